#pragma once

// Drives a processor as a host would: builds it on kit folders of the test's own, sets parameters,
// feeds it blocks with timed MIDI and waits for a kit to reach the audio thread.

#include "GeneratedKit.h"
#include "KitFolders.h"

#include "processor/RumbelkantProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport
{
using Channels = std::vector<std::vector<float>>;

// The description the instrument makes of a generated kit chosen as a file.
drums::KitInfo kitInfo (const GeneratedKit& kit);

void setParameter (RumbelkantProcessor& processor, const juce::String& id, float value);
float getParameter (RumbelkantProcessor& processor, const juce::String& id);

// No room, no humanize, unity output gain: the output is the dry kit.
void setDry (RumbelkantProcessor& processor);

inline const drums::Kit* getPlayingKit (const RumbelkantProcessor& processor) { return processor.engine.getKit(); }

// Feeds silent blocks until the audio thread plays the kit with this id and its load has ended.
::testing::AssertionResult waitUntilPlaying (RumbelkantProcessor& processor, const juce::String& kitId,
                                             int blockSize = 64, double timeoutSeconds = 60.0);

// Selects the generated kit and feeds silent blocks until the audio thread plays it.
::testing::AssertionResult selectAndPlay (RumbelkantProcessor& processor, const GeneratedKit& kit);

// Waits (without audio) until no load is under way.
bool waitUntilLoaded (RumbelkantProcessor& processor, double timeoutSeconds = 60.0);

inline juce::MidiMessage noteOn (int note, int velocity = 127, int channel = 10)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

inline juce::MidiMessage controller (int number, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, number, 0);
}

struct TimedMessage
{
    int frame;
    juce::MidiMessage message;
};

// Renders numFrames frames in blocks of blockSize (the last one shorter), each message in the block that
// holds its frame; returns the output channel by channel.
Channels render (RumbelkantProcessor& processor, int numFrames, int blockSize,
                 const std::vector<TimedMessage>& messages = {}, int numChannels = 2);

// Stops every voice and the room's tail with a new prepare, lets the group gains reach the parameters in a
// silent block, then renders numFrames frames with the hits.
Channels playFromSilence (RumbelkantProcessor& processor, double sampleRate, int blockSize,
                          const std::vector<TimedMessage>& hits, int numFrames = 4096);

// The largest magnitude of any frame on any channel.
float peak (const Channels& output);

// Every frame of the first `numChannels` channels of `actual` is within `tolerance` of `expected`.
void expectSameFrames (const Channels& actual, const Channels& expected, float tolerance, size_t numChannels);
} // namespace testsupport
