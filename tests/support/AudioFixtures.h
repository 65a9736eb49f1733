#pragma once

// The encoded audio files kept in tests/fixtures (see the README there), and damaged copies of them.

#include <juce_core/juce_core.h>

namespace testsupport
{
inline juce::File fixture (const char* name)
{
    return juce::File (RUMBELKANT_TEST_FIXTURES).getChildFile (name);
}

// The fixture's bytes; empty when it cannot be read.
inline juce::MemoryBlock loadFixture (const char* name)
{
    juce::MemoryBlock data;
    fixture (name).loadFileAsData (data);
    return data;
}

// The stereo Opus fixture with one byte changed, which breaks the checksum of the page that holds
// frames 5448 to 8327.
inline juce::MemoryBlock damagedOpus()
{
    auto data = loadFixture ("tone-1k-500-stereo.opus");

    // A fixture that cannot be read stays empty, for the test to fail on.
    if (data.getSize() > 3000)
        data[3000] = (char) (data[3000] ^ 0x5a);

    return data;
}
} // namespace testsupport
