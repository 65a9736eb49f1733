/* Runs a GUI program and closes its window as a window manager's close button does: starts the program,
   waits for a shown top-level window of the given name, lets it run for a while, asks the window shown
   then to close (WM_DELETE_WINDOW) and waits for the program to end. Exits with the program's exit
   status, or 124 when the window never showed or the program did not end, saying what it saw.

   Only shown (mapped) windows count: a program may make and replace a window of the same name before it
   shows one (a framework window that changes its style while it is built), and a handle to that one is
   gone by the time the close request is sent. The window is looked up again right before the request.

   Other programs on the same display make and destroy windows while the tree is walked: the errors for
   windows that vanish between listing and asking are ignored (the default handler would end this
   program), and such a window simply does not match.

   It keeps its display connection open from before the program starts, so the window-manager atoms the
   program looks up exist even on a bare X server without a window manager. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static XErrorEvent lastError;

static int rememberError (Display* display, XErrorEvent* error)
{
    (void) display;
    lastError = *error;
    return 0;
}

static int isShownWindowNamed (Display* display, Window window, const char* name)
{
    XTextProperty windowName;
    int matches = 0;

    if (XGetWMName (display, window, &windowName) && windowName.value != NULL)
    {
        matches = windowName.format == 8 && strcmp ((const char*) windowName.value, name) == 0;
        XFree (windowName.value);
    }

    XWindowAttributes attributes;
    return matches && XGetWindowAttributes (display, window, &attributes) && attributes.map_state == IsViewable;
}

static Window findShownWindow (Display* display, Window window, const char* name)
{
    if (isShownWindowNamed (display, window, name))
        return window;

    Window root, parent, *children = NULL, found = None;
    unsigned int numChildren = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &numChildren))
    {
        for (unsigned int i = 0; i < numChildren && found == None; ++i)
            found = findShownWindow (display, children[i], name);

        if (children != NULL)
            XFree (children);
    }

    return found;
}

/* Asks the window to close; returns 0 when the X server took the request, else the error it answered. */
static int askToClose (Display* display, Window window)
{
    XEvent event;
    memset (&event, 0, sizeof (event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    XSync (display, False);
    lastError.error_code = Success;
    XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
    return lastError.error_code;
}

/* Waits up to `seconds` for the child to end; returns its exit status, or -1 while it still runs. */
static int waitForExit (pid_t child, double seconds)
{
    for (int i = 0; i < (int) (seconds * 10); ++i)
    {
        int status = 0;

        if (waitpid (child, &status, WNOHANG) == child)
            return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

        usleep (100000);
    }

    return -1;
}

/* Waits up to `seconds` for a shown window of that name while the child runs; None if it never showed
   or the child ended first (then *status holds its exit status). */
static Window waitForShownWindow (Display* display, pid_t child, const char* name, double seconds, int* status)
{
    for (int i = 0; i < (int) (seconds * 10); ++i)
    {
        if ((*status = waitForExit (child, 0.1)) >= 0)
            return None;

        const Window window = findShownWindow (display, DefaultRootWindow (display), name);

        if (window != None)
            return window;
    }

    return None;
}

/* Says what it saw, ends the child and returns the exit status for "did not end or never showed". */
static int giveUp (pid_t child, const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    vfprintf (stderr, format, arguments);
    va_end (arguments);
    fputc ('\n', stderr);
    kill (child, SIGKILL);
    waitpid (child, NULL, 0);
    return 124;
}

/* Waits for the child's window, lets the child run, asks the window shown then to close and waits for
   the child to end; returns its exit status, or 124 (having said what it saw). */
static int closeWhenShown (Display* display, pid_t child, const char* name, double secondsToRun)
{
    int status = -1;
    const Window first = waitForShownWindow (display, child, name, 60.0, &status);

    if (status >= 0)
    {
        fprintf (stderr, "the program ended with %d before it showed a window named %s\n", status, name);
        return 124;
    }

    if (first == None)
        return giveUp (child, "no window named %s was shown within 60 s", name);

    if ((status = waitForExit (child, secondsToRun)) >= 0)
    {
        fprintf (stderr, "the program ended on its own with %d while its window 0x%lx was shown\n", status,
                 (unsigned long) first);
        return 124;
    }

    const Window window = findShownWindow (display, DefaultRootWindow (display), name);

    if (window == None)
        return giveUp (child, "the window named %s (0x%lx when it showed) is no longer shown", name,
                       (unsigned long) first);

    const int error = askToClose (display, window);

    if (error != Success)
    {
        char text[256];
        XGetErrorText (display, error, text, sizeof (text));
        fprintf (stderr, "the close request to window 0x%lx failed: %s\n", (unsigned long) window, text);
    }

    if ((status = waitForExit (child, 60.0)) < 0)
    {
        const Window now = findShownWindow (display, DefaultRootWindow (display), name);
        return giveUp (child, "the program did not end within 60 s after its window 0x%lx was asked to close; "
                              "the window named %s shown now: 0x%lx (0x0: none)",
                       (unsigned long) window, name, (unsigned long) now);
    }

    return status;
}

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf (stderr, "usage: %s <window name> <seconds to run> <program> [arguments]\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay (NULL);

    if (display == NULL)
    {
        fprintf (stderr, "no display\n");
        return 2;
    }

    XSetErrorHandler (rememberError);
    XInternAtom (display, "WM_PROTOCOLS", False);
    XInternAtom (display, "WM_DELETE_WINDOW", False);
    XSync (display, False);

    const pid_t child = fork();

    if (child == 0)
    {
        execvp (argv[3], argv + 3);
        _exit (127);
    }

    const int status = closeWhenShown (display, child, argv[1], atof (argv[2]));
    XCloseDisplay (display);
    return status;
}
