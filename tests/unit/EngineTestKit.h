#pragma once

// Hand-built kits and small helpers for driving the drum engine directly in tests.

#include "drums/Decibels.h"
#include "drums/DrumEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace enginetest
{
// The engine's random generator, run separately as a reference.
struct ReferenceRandom
{
    std::uint32_t state = 0x9E3779B9u;

    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state >> 8) / 16777216.0f;
    }
};

// A kit built by hand. Each sample channel lives between runs of NaN guard frames, so any read before
// the first frame or past the four silent frames turns the output into NaN.
class TestKit
{
public:
    static constexpr int guardFrames = 16;

    TestKit() : kit (std::make_unique<drums::Kit>()) {}

    // Adds a sample with the given frames per channel (the silent frames are appended); returns its index.
    int addSample (const std::vector<std::vector<float>>& channels, double sampleRate = 44100.0)
    {
        const int length = (int) channels.front().size();
        const int numFrames = length + drums::SampleBuffer::paddingFrames;
        std::vector<float*> channelPointers;

        for (const auto& frames : channels)
        {
            auto& stored = *storage.emplace_back (std::make_unique<std::vector<float>> (
                (size_t) (numFrames + 2 * guardFrames), std::numeric_limits<float>::quiet_NaN()));
            std::copy (frames.begin(), frames.end(), stored.begin() + guardFrames);
            std::fill_n (stored.begin() + guardFrames + length, drums::SampleBuffer::paddingFrames, 0.0f);
            channelPointers.push_back (stored.data() + guardFrames);
        }

        auto sample = std::make_unique<drums::SampleBuffer>();
        sample->buffer.setDataToReferTo (channelPointers.data(), (int) channelPointers.size(), numFrames);
        sample->sampleRate = sampleRate;
        kit->samples.push_back (std::move (sample));
        return (int) kit->samples.size() - 1;
    }

    // A sample that holds one level on every frame of every channel.
    int addConstant (int length, float level, int numChannels = 1, double sampleRate = 44100.0)
    {
        return addSample (std::vector<std::vector<float>> ((size_t) numChannels, std::vector<float> ((size_t) length, level)),
                          sampleRate);
    }

    // A sample whose frame k holds start + k * slope on every channel.
    int addRamp (int length, float start, float slope, int numChannels = 1, double sampleRate = 44100.0)
    {
        std::vector<float> frames ((size_t) length);

        for (int k = 0; k < length; ++k)
            frames[(size_t) k] = start + (float) k * slope;

        return addSample (std::vector<std::vector<float>> ((size_t) numChannels, frames), sampleRate);
    }

    // Adds a region and lists it on every note of its key range when it plays on attack. Add every region
    // before the engine plays: the engine points into the region vector.
    int addRegion (const drums::Region& region)
    {
        kit->regions.push_back (region);
        const int index = (int) kit->regions.size() - 1;

        if (region.attackTrigger)
        {
            for (int note = std::max (region.lokey, 0); note <= std::min (region.hikey, 127); ++note)
            {
                kit->regionsForNote[(size_t) note].push_back (index);
                kit->mappedNotes.set ((size_t) note);
            }
        }

        return index;
    }

    // The index in the kit's regions of the region a voice plays.
    int regionIndexOf (const drums::Voice& voice) const { return (int) (voice.region - kit->regions.data()); }

    const drums::Kit* get() const { return kit.get(); }
    drums::Kit& operator*() { return *kit; }

private:
    std::unique_ptr<drums::Kit> kit;
    std::vector<std::unique_ptr<std::vector<float>>> storage;
};

// A region on notes lokey..hikey that plays its sample at the sample's own pitch and at full gain on every
// velocity.
inline drums::Region makeRegion (int lokey, int hikey, int sampleIndex)
{
    drums::Region region;
    region.lokey = lokey;
    region.hikey = hikey;
    region.pitchKeycenter = lokey;
    region.pitchKeytrack = 0.0f;
    region.ampVeltrack = 0.0f;
    region.sampleIndex = sampleIndex;
    return region;
}

// Adds a region on one note that plays the sample, as `change` alters makeRegion's; returns its index.
template <typename Change>
int addNoteRegion (TestKit& kit, int note, int sampleIndex, Change&& change)
{
    auto region = makeRegion (note, note, sampleIndex);
    change (region);
    return kit.addRegion (region);
}

// `length` frames of white noise between -1 and 1, drawn from the generator in turn.
inline std::vector<float> noise (juce::Random& random, int length)
{
    std::vector<float> frames ((size_t) length);

    for (auto& value : frames)
        value = random.nextFloat() * 2.0f - 1.0f;

    return frames;
}

// An engine set up for exact values: no humanize, drummer's perspective, group gains at 1 without a ramp.
inline std::unique_ptr<drums::DrumEngine> makeEngine (const drums::Kit* kit, double sampleRate = 44100.0)
{
    auto engine = std::make_unique<drums::DrumEngine>();
    engine->humanize = 0.0f;
    engine->audienceView = false;
    engine->prepare (sampleRate);
    engine->setKit (kit);
    return engine;
}

// The active voices, oldest first.
inline std::vector<const drums::Voice*> activeVoices (const drums::DrumEngine& engine)
{
    std::vector<const drums::Voice*> result;

    for (const auto& voice : engine.getVoices())
        if (voice.active)
            result.push_back (&voice);

    std::sort (result.begin(), result.end(), [] (auto* a, auto* b) { return a->startOrder < b->startOrder; });
    return result;
}

// The regions of the active voices, oldest voice first.
inline std::vector<int> playingRegions (const drums::DrumEngine& engine, const TestKit& kit)
{
    std::vector<int> result;

    for (const auto* voice : activeVoices (engine))
        result.push_back (kit.regionIndexOf (*voice));

    return result;
}

// Renders numFrames into a cleared buffer.
inline juce::AudioBuffer<float> render (drums::DrumEngine& engine, int numFrames, int numChannels = 2)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);
    buffer.clear();
    engine.render (buffer, 0, numFrames);
    return buffer;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            if (! std::isfinite (buffer.getSample (channel, k)))
                return false;

    return true;
}
} // namespace enginetest
