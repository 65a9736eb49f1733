#pragma once

// Runs the message thread's pending work from a test that is itself on the message thread: async updates,
// change messages, timer callbacks and, under a display, window events.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own step of its message loop (one message, or none when the queue is empty).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
// Delivers messages until done() holds or the time is up; returns done().
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! done())
    {
        if ((int) (juce::Time::getMillisecondCounter() - start) > timeoutMs)
            return done();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

// Delivers every message that arrives within the given time.
inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
} // namespace testsupport
