/*
 * Checks the room impulse and the output soft clipper sample by sample, against formulas and
 * values restated here. The impulse is rebuilt from a reference noise source: a one-pole low pass,
 * an exponential decay, an 8 ms fade-in and four fixed reflections per channel. A further test
 * feeds drum-like input through JUCE's non-uniform partitioned convolution and its uniform
 * default, and requires both to agree.
 */
#include "processor/RoomImpulse.h"
#include "processor/SoftClip.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The noise of the room, from the C library's own drand48 family as an independent reference:
// jrand48 steps the same 48-bit generator and returns bits 16 to 47.
class ReferenceNoise
{
public:
    // The generator must start from this exact state, 4711 and two zero words, for the noise to
    // match the room's.
    ReferenceNoise() { state[0] = 4711; }

    float next()
    {
        // jrand48 returns a signed value, and the cast reads its bits as unsigned before scaling
        // by 2^-32. The min is needed because 0xFFFFFFFF rounds to 4294967296 as a float, which
        // would give exactly 1.0.
        const auto bits = (std::uint32_t) jrand48 (state);
        return std::min ((float) bits * 0x1p-32f, 0.9999999f);
    }

private:
    unsigned short state[3] {};
};
} // namespace

TEST (RoomImpulse, IsLowPassedDecayingNoiseWithFourReflectionsPerChannel)
{
    const auto impulse = makeRoomImpulse (44100.0);
    ASSERT_EQ (impulse.getNumChannels(), 2);
    // The length is 0.9 s of frames: 0.9 × 44100 = 39690.
    ASSERT_EQ (impulse.getNumSamples(), 39690);

    // Each right-channel reflection falls 88 frames after its left-channel twin, for example 573 −
    // 485.
    const int reflectionFrames[2][4] { { 485, 749, 1014, 1367 }, { 573, 837, 1102, 1455 } };
    const float reflectionAmounts[4] { 0.5f, 0.35f, 0.3f, 0.22f };
    // One generator serves both channels, so the right channel's noise continues where the left's
    // ended. The low-pass state, by contrast, restarts for each channel.
    ReferenceNoise noise;

    for (int channel = 0; channel < 2; ++channel)
    {
        float lowPassed = 0.0f;

        for (int k = 0; k < impulse.getNumSamples(); ++k)
        {
            const float t = (float) k / 44100.0f;
            lowPassed += ((2.0f * noise.next() - 1.0f) - lowPassed) * 0.35f;
            // The decay has a time constant of 0.18 s. For the first 8 ms, about 353 frames at
            // 44100 Hz, a linear fade-in scales the noise.
            float expected = std::exp (-t / 0.18f) * lowPassed * (t < 0.008f ? t / 0.008f : 1.0f);

            for (int r = 0; r < 4; ++r)
                if (k == reflectionFrames[channel][r])
                    expected += reflectionAmounts[r];

            // Float equality within four ULPs, so the reference must follow the same arithmetic as
            // the impulse builder.
            ASSERT_FLOAT_EQ (impulse.getSample (channel, k), expected) << "channel " << channel << ", frame " << k;
        }
    }

    // At frame 0, t is 0, so the fade-in factor is 0 and no reflection lands there. The sample is
    // therefore exactly zero.
    EXPECT_EQ (impulse.getSample (0, 0), 0.0f);
    EXPECT_EQ (impulse.getSample (1, 0), 0.0f);
}

TEST (RoomImpulse, LengthFollowsTheRateAndEveryBuildIsTheSame)
{
    // The length is 0.9 s at any rate: 43200 frames at 48000 Hz and 86400 at 96000 Hz.
    EXPECT_EQ (makeRoomImpulse (48000.0).getNumSamples(), 43200);
    EXPECT_EQ (makeRoomImpulse (96000.0).getNumSamples(), 86400);

    const auto a = makeRoomImpulse (48000.0);
    const auto b = makeRoomImpulse (48000.0);

    // Bitwise identity shows that two builds at one rate do not differ at all.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * 43200), 0);
}

TEST (SoftClip, PassesQuietSamplesAndBendsLoudOnesTowardsOne)
{
    // Samples up to 0.89 pass unchanged. Beyond that they bend, with 1.0 becoming 0.97378, and
    // from 2 onwards they are held at ±1. Negative inputs mirror positive ones.
    const std::pair<float, float> cases[] {
        { 0.0f, 0.0f }, { 0.5f, 0.5f }, { -0.5f, -0.5f }, { 0.889f, 0.889f }, { 0.89f, 0.89f },
        { 1.0f, 0.97378f }, { -1.0f, -0.97378f }, { 1.2f, 0.99922f }, { 2.0f, 1.0f }, { -2.0f, -1.0f },
        { 1000.0f, 1.0f },
    };

    for (const auto& [input, expected] : cases)
        EXPECT_NEAR (softClip (input), expected, 5e-6f) << input;

    // Exact comparisons: saturation is exactly ±1, and a quiet sample passes through untouched.
    EXPECT_EQ (softClip (2.0f), 1.0f);
    EXPECT_EQ (softClip (-2.0f), -1.0f);
    EXPECT_EQ (softClip (0.5f), 0.5f);
}

// The room runs on JUCE's non-uniform partitioned convolution, which is far cheaper at small blocks;
// it must sound exactly like the default uniform one.
TEST (RoomConvolution, NonUniformPartitionsSoundLikeTheUniformDefault)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int numFrames = 48000;

    // The non-uniform engine is given 512 as its partition setting.
    juce::dsp::Convolution uniform, nonUniform { juce::dsp::Convolution::NonUniform { 512 } };

    for (auto* room : { &uniform, &nonUniform })
    {
        // Both engines load the same impulse with identical trim and normalise settings, so only
        // the partitioning differs.
        room->loadImpulseResponse (makeRoomImpulse (rate), rate, juce::dsp::Convolution::Stereo::yes,
                                   juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::yes);
        room->prepare ({ rate, (juce::uint32) blockSize, 2 });
        room->reset();
    }

    juce::Random random (42);
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    double largestDifference = 0.0, largestLevel = 0.0;

    for (int start = 0; start < numFrames; start += blockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                // Sparse hits over quiet noise, as a drum kit sends the room.
                const float hit = (start + i) % 6000 < 40 ? 0.8f : 0.0f;
                a.setSample (channel, i, hit + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
            }

        // Both engines get identical input, so any difference comes from the partitioning alone.
        b.makeCopyOf (a);
        juce::dsp::AudioBlock<float> blockA (a), blockB (b);
        uniform.process (juce::dsp::ProcessContextReplacing<float> (blockA));
        nonUniform.process (juce::dsp::ProcessContextReplacing<float> (blockB));

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                largestDifference = std::max (largestDifference, (double) std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
                largestLevel = std::max (largestLevel, (double) std::abs (a.getSample (channel, i)));
            }
    }

    // Output that stayed near silent would make the difference check pass without proving
    // anything.
    EXPECT_GT (largestLevel, 0.05);
    EXPECT_LT (largestDifference, 1e-6);
}
