// The engine renders on the widest instruction set the processor has (scalar, SSE2, AVX2); every path
// must give the same output, bit for bit.

#include "EngineTestKit.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
constexpr drums::RenderPath allPaths[] { drums::RenderPath::scalar, drums::RenderPath::sse2, drums::RenderPath::avx2 };

const char* nameOf (drums::RenderPath path)
{
    switch (path)
    {
        case drums::RenderPath::scalar: return "scalar";
        case drums::RenderPath::sse2:   return "SSE2";
        case drums::RenderPath::avx2:   return "AVX2";
    }

    return "?";
}

// Mono and stereo samples at other rates than the output's, played down and up by up to three octaves,
// choked voices fading out, voices that end inside a render, hits at a sample's first frame and group
// settings moving while they play.
struct BusyKit
{
    BusyKit()
    {
        juce::Random random (5);
        const int mono = kit.addSample ({ noise (random, 6000) }, 44100.0);
        const int stereo = kit.addSample ({ noise (random, 5000), noise (random, 5000) }, 48000.0);
        const int shortStereo = kit.addSample ({ noise (random, 300), noise (random, 300) }, 96000.0);

        addNoteRegion (kit, 36, mono, [] (auto& r) { r.pan = -30.0f; r.transpose = -12.0f; });
        addNoteRegion (kit, 38, stereo, [] (auto& r) { r.pan = 40.0f; r.ampVeltrack = 1.0f; r.tune = 13.0f; });
        addNoteRegion (kit, 42, mono, [] (auto& r) { r.group = 1; r.transpose = 7.0f; });
        addNoteRegion (kit, 46, stereo, [] (auto& r) { r.offBy = 1; r.ampegRelease = 0.003f; r.offset = 100; });
        addNoteRegion (kit, 49, shortStereo, [] (auto& r) { r.transpose = 24.0f; r.tune = 37.0f; });
        addNoteRegion (kit, 51, stereo, [] (auto& r) { r.transpose = 36.0f; r.group = 2; });
        addNoteRegion (kit, 53, mono, [] (auto& r) { r.offBy = 2; r.ampegRelease = 0.02f; r.offset = 4000; r.tune = -700.0f; });
    }

    TestKit kit;
};

// Plays the same hits and moves on an engine that renders on the path, in stretches of varied length.
juce::AudioBuffer<float> play (const BusyKit& busy, drums::RenderPath path, bool audience, int numChannels)
{
    auto engine = makeEngine (busy.kit.get(), 44100.0);
    EXPECT_TRUE (engine->setRenderPath (path));
    engine->humanize = 0.7f;
    engine->audienceView = audience;

    constexpr int totalFrames = 6000;
    const int notes[] { 36, 38, 42, 46, 49, 51, 53 };
    juce::AudioBuffer<float> out (numChannels, totalFrames);
    out.clear();
    juce::Random random (17);

    for (int frame = 0, stretch = 0; frame < totalFrames; ++stretch)
    {
        for (int hit = random.nextInt (3); hit > 0; --hit)
            engine->noteOn (notes[random.nextInt ((int) std::size (notes))], 1 + random.nextInt (127));

        // Now and then a group's level or pan moves, and the next stretch ramps to it.
        if (stretch % 3 == 0)
        {
            auto& settings = engine->groupSettings[(size_t) random.nextInt (drums::numDrumGroups)];
            settings.levelDb = -12.0f * random.nextFloat();
            settings.pan = random.nextFloat() * 2.0f - 1.0f;
        }

        const int numFrames = std::min (totalFrames - frame, 1 + random.nextInt (stretch % 2 == 0 ? 40 : 300));
        engine->render (out, frame, numFrames);
        frame += numFrames;
    }

    return out;
}
} // namespace

TEST (DrumEnginePaths, EveryPathRendersTheScalarPathsOutputBitForBit)
{
    BusyKit busy;
    int pathsCompared = 0;

    for (const bool audience : { false, true })
    {
        for (const int numChannels : { 1, 2 })
        {
            const auto reference = play (busy, drums::RenderPath::scalar, audience, numChannels);
            ASSERT_TRUE (allFinite (reference));
            ASSERT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.1f);

            for (const auto path : allPaths)
            {
                if (path == drums::RenderPath::scalar || ! drums::canRenderOn (path))
                    continue;

                const auto output = play (busy, path, audience, numChannels);
                ++pathsCompared;

                for (int channel = 0; channel < numChannels; ++channel)
                    ASSERT_EQ (std::memcmp (output.getReadPointer (channel), reference.getReadPointer (channel),
                                            sizeof (float) * (size_t) reference.getNumSamples()), 0)
                        << nameOf (path) << (audience ? ", audience, " : ", drummer, ") << numChannels
                        << " channels, channel " << channel;
            }
        }
    }

    // Every x86-64 processor has SSE2.
    EXPECT_GE (pathsCompared, 4);
}

TEST (DrumEnginePaths, AnEngineStartsOnTheWidestPathAndRefusesOnesTheProcessorLacks)
{
    drums::DrumEngine engine;
    EXPECT_EQ (engine.getRenderPath(), drums::getFastestRenderPath());
    EXPECT_TRUE (drums::canRenderOn (drums::RenderPath::scalar));

    for (const auto path : allPaths)
    {
        SCOPED_TRACE (nameOf (path));
        EXPECT_EQ (engine.setRenderPath (path), drums::canRenderOn (path));
        EXPECT_EQ (engine.getRenderPath(), drums::canRenderOn (path) ? path : drums::RenderPath::sse2);
    }

    const auto fastest = drums::getFastestRenderPath();
    EXPECT_EQ (fastest, drums::canRenderOn (drums::RenderPath::avx2) ? drums::RenderPath::avx2 : drums::RenderPath::sse2);
}
