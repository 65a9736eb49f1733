#pragma once

// Kits written to disk as real WAV files and kit.sfz text, and helpers that drive a processor as a host
// would: prepare it, set parameters, feed it blocks and wait for a kit to reach the audio thread.

#include "processor/RumbelkantProcessor.h"

#include "drums/KitDiscovery.h"

#include "TestKits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace proctest
{
using Channels = std::vector<std::vector<float>>;

// A sound whose every frame differs, so an offset of one frame shows: a decaying two-tone wave.
inline std::vector<float> makeTone (int length, float level, float frequency, double sampleRate)
{
    std::vector<float> frames ((size_t) length);

    for (int k = 0; k < length; ++k)
    {
        const auto t = (double) k / sampleRate;
        frames[(size_t) k] = level * (float) (std::exp (-t * 8.0)
                                              * (0.7 * std::sin (juce::MathConstants<double>::twoPi * frequency * t + 0.3)
                                                 + 0.3 * std::sin (juce::MathConstants<double>::twoPi * frequency * 2.3 * t)));
    }

    return frames;
}

// A kit folder in the temporary directory with a kit.sfz and one WAV per note; removed on destruction.
class GeneratedKit
{
public:
    // One mono sample per note, each a tone of its own pitch; key=N plays note N without key tracking.
    explicit GeneratedKit (const std::vector<int>& notes, int length = 4800, double sampleRate = 48000.0,
                           const juce::String& extraRegionOpcodes = {})
    {
        juce::String sfz;

        for (const auto note : notes)
        {
            const auto name = "note" + juce::String (note) + ".wav";
            sounds[note] = makeTone (length, 0.4f, 110.0f + 7.0f * (float) note, sampleRate);
            testkits::writeSample (folder.getChildFile (name), { sounds[note] }, sampleRate);
            sfz << "<region> sample=" << name << " key=" << note << " " << extraRegionOpcodes << "\n";
        }

        folder.getChildFile ("kit.sfz").replaceWithText (sfz);
    }

    struct SfzText
    {
        juce::String text;
    };

    // A kit folder with the given SFZ text and no samples.
    explicit GeneratedKit (const SfzText& sfz) { folder.getChildFile ("kit.sfz").replaceWithText (sfz.text); }

    juce::File getSfz() const { return folder.getChildFile ("kit.sfz"); }
    drums::KitInfo getInfo() const { return drums::makeUserKitInfo (getSfz()); }
    juce::String getId() const { return getInfo().id; }
    const std::vector<float>& getSound (int note) const { return sounds.at (note); }

    // A name of its own: test programs of other build trees may be writing kits at the same moment.
    const testkits::TemporaryFolder temporaryFolder { "rumbelkant-kit" };
    const juce::File folder = temporaryFolder.getFolder();

private:
    std::map<int, std::vector<float>> sounds;

    JUCE_DECLARE_NON_COPYABLE (GeneratedKit)
};

inline void setParameter (RumbelkantProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float getParameter (RumbelkantProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// No room, no humanize, unity output gain: the output is the dry kit.
inline void setDry (RumbelkantProcessor& processor)
{
    setParameter (processor, "room", 0.0f);
    setParameter (processor, "human", 0.0f);
    setParameter (processor, "volume", 0.0f);
}

inline const drums::Kit* getPlayingKit (const RumbelkantProcessor& processor) { return processor.engine.getKit(); }

// Feeds silent blocks until the audio thread plays the kit with this id and its load has ended.
inline ::testing::AssertionResult waitUntilPlaying (RumbelkantProcessor& processor, const juce::String& kitId,
                                                    int blockSize = 64, double timeoutSeconds = 60.0)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        processor.processBlock (buffer, midi);
        const auto* kit = getPlayingKit (processor);

        if (kit != nullptr && kit->info.id == kitId && ! processor.loading)
            return ::testing::AssertionSuccess();

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    const auto* kit = getPlayingKit (processor);
    return ::testing::AssertionFailure() << "waited for " << kitId << ", playing "
                                         << (kit != nullptr ? kit->info.id : juce::String ("nothing"))
                                         << ", loading " << processor.loading.load() << ", status \""
                                         << processor.getStatusMessage() << "\"";
}

// Waits (without audio) until no load is under way.
inline bool waitUntilLoaded (RumbelkantProcessor& processor, double timeoutSeconds = 60.0)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;

    while (processor.loading)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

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

// Every frame of the first `numChannels` channels of `actual` is within `tolerance` of `expected`.
inline void expectSameFrames (const Channels& actual, const Channels& expected, float tolerance, size_t numChannels)
{
    for (size_t channel = 0; channel < numChannels; ++channel)
        for (size_t k = 0; k < expected[channel].size(); ++k)
            ASSERT_NEAR (actual[channel][k], expected[channel][k], tolerance) << "channel " << channel << ", frame " << k;
}

// Renders numFrames frames in blocks of blockSize (the last one shorter), each message in the block that
// holds its frame; returns the output channel by channel.
inline Channels render (RumbelkantProcessor& processor, int numFrames, int blockSize,
                        const std::vector<TimedMessage>& messages = {}, int numChannels = 2)
{
    Channels output ((size_t) numChannels, std::vector<float> ((size_t) numFrames));
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numFrames; start += blockSize)
    {
        const int length = std::min (blockSize, numFrames - start);
        buffer.setSize (numChannels, length, false, false, true);

        for (const auto& m : messages)
            if (m.frame >= start && m.frame < start + length)
                midi.addEvent (m.message, m.frame - start);

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            std::copy_n (buffer.getReadPointer (channel), length, output[(size_t) channel].begin() + start);
    }

    return output;
}
} // namespace proctest
