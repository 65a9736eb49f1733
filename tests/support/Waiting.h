#pragma once

// Waiting for work another thread does (a kit load, a hand-over), by polling with a deadline.

#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

namespace testsupport
{
// Calls poll() until it returns true or the time is up, pausing between calls; returns the last answer.
template <typename Poll>
bool waitUntil (Poll&& poll, double timeoutSeconds = 60.0, std::chrono::microseconds pause = std::chrono::milliseconds (1))
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;

    for (;;)
    {
        if (poll())
            return true;

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        std::this_thread::sleep_for (pause);
    }
}
} // namespace testsupport
