#include "ProcessThreads.h"

#include "Waiting.h"

#if JUCE_LINUX
namespace testsupport
{
namespace
{
// The kernel's own count of the process's threads, taken at one moment.
int threadCountFromStatus()
{
    return juce::File ("/proc/self/status").loadFileAsString().fromFirstOccurrenceOf ("\nThreads:", false, false)
                                                            .trim().getIntValue();
}
} // namespace

// Reading /proc/self/task is no snapshot: while one thread ends, the listing can skip another that
// lives on. A listing counts only when it holds as many threads as the kernel counted before and after.
int countThreadsOfThisProcess (const juce::String& name)
{
    int count = -1;

    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const int before = threadCountFromStatus();
        const auto tasks = juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false);
        count = 0;

        for (const auto& task : tasks)
            if (name.isEmpty() || task.getChildFile ("comm").loadFileAsString().trim() == name)
                ++count;

        if (tasks.size() == before && threadCountFromStatus() == before)
            break;
    }

    return count;
}

int waitForThreadCount (int expected, const juce::String& name, double timeoutSeconds)
{
    int count = -1;
    waitUntil ([&] { return (count = countThreadsOfThisProcess (name)) == expected; }, timeoutSeconds);
    return count;
}
} // namespace testsupport
#endif
