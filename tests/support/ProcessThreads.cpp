#include "ProcessThreads.h"

#include "Waiting.h"

#if JUCE_LINUX
namespace testsupport
{
int countThreadsOfThisProcess (const juce::String& name)
{
    const auto tasks = juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false);

    if (name.isEmpty())
        return tasks.size();

    int count = 0;

    for (const auto& task : tasks)
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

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
