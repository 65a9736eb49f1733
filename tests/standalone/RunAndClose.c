/* Runs a GUI program and closes its window as a window manager's close button does: starts the program,
   waits for a top-level window of the given name, lets it run for a while, asks the window to close
   (WM_DELETE_WINDOW) and waits for the program to end. Exits with the program's exit status, or 124
   when the window never showed or the program did not end.

   It keeps its display connection open from before the program starts, so the window-manager atoms the
   program looks up exist even on a bare X server without a window manager. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static Window findWindow (Display* display, Window window, const char* name)
{
    XTextProperty windowName;
    int matches = 0;

    if (XGetWMName (display, window, &windowName) && windowName.value != NULL)
    {
        matches = windowName.format == 8 && strcmp ((const char*) windowName.value, name) == 0;
        XFree (windowName.value);
    }

    if (matches)
        return window;

    Window root, parent, *children = NULL, found = None;
    unsigned int numChildren = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &numChildren))
    {
        for (unsigned int i = 0; i < numChildren && found == None; ++i)
            found = findWindow (display, children[i], name);

        if (children != NULL)
            XFree (children);
    }

    return found;
}

static void askToClose (Display* display, Window window)
{
    XEvent event;
    memset (&event, 0, sizeof (event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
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

    XInternAtom (display, "WM_PROTOCOLS", False);
    XInternAtom (display, "WM_DELETE_WINDOW", False);
    XSync (display, False);

    const pid_t child = fork();

    if (child == 0)
    {
        execvp (argv[3], argv + 3);
        _exit (127);
    }

    Window window = None;

    for (int i = 0; i < 600 && window == None; ++i)
    {
        if (waitForExit (child, 0.1) >= 0)
        {
            fprintf (stderr, "the program ended before it showed a window\n");
            return 124;
        }

        window = findWindow (display, DefaultRootWindow (display), argv[1]);
    }

    if (window == None)
    {
        fprintf (stderr, "no window named %s\n", argv[1]);
        kill (child, SIGKILL);
        return 124;
    }

    int status = waitForExit (child, atof (argv[2]));

    if (status >= 0)
    {
        fprintf (stderr, "the program ended on its own\n");
        return 124;
    }

    askToClose (display, window);
    status = waitForExit (child, 60.0);

    if (status < 0)
    {
        fprintf (stderr, "the program did not end after its window was closed\n");
        kill (child, SIGKILL);
        return 124;
    }

    XCloseDisplay (display);
    return status;
}
