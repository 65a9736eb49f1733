#pragma once

// The threads of this process, as Linux lists them in /proc/self/task. A thread that has finished its
// work leaves the list a moment after the code that stopped it has returned: the framework detaches its
// threads, so waiting for one ends when its work is done, not when the system has taken it away. Counts
// are therefore waited for rather than read once.

#include <juce_core/juce_core.h>

#if JUCE_LINUX
namespace testsupport
{
// The number of this process's threads, or of those with the given name when one is given.
int countThreadsOfThisProcess (const juce::String& name = {});

// Waits up to `timeoutSeconds` for that number to become `expected`; returns the last number read.
int waitForThreadCount (int expected, const juce::String& name = {}, double timeoutSeconds = 10.0);
} // namespace testsupport
#endif
