#include "AllocationCounter.h"
#include "support/ProcessorDriving.h"

#include <limits>

using namespace testsupport;

namespace
{
// The thread sanitizer, which looks for races rather than allocations, runs a quarter of the blocks:
// it slows the room's convolution down too much for more.
#if defined(__SANITIZE_THREAD__)
constexpr int numBlocks = 2500;
#else
constexpr int numBlocks = 10000;
#endif

std::vector<int> notesFrom (int first, int count)
{
    std::vector<int> notes;

    for (int i = 0; i < count; ++i)
        notes.push_back (first + i);

    return notes;
}
} // namespace

// Ten thousand blocks of everything a live set throws at the instrument: dense hits, pad hits from the
// editor, kit switches and failed loads, parameter moves (now and then to a value that is no number),
// controllers 120 and 123, and block lengths from one frame to four times the prepared size. The audio
// thread must not allocate or free once, and every frame it renders is a number.
TEST (RealTime, TheAudioThreadNeitherAllocatesNorFrees)
{
    constexpr int preparedSize = 64;
    GeneratedKit kitA { notesFrom (35, 12), 2400 }, kitB { notesFrom (38, 12), 2400, 44100.0 };
    GeneratedKit broken { GeneratedKit::SfzText { "<region> sample=missing.wav key=36\n" } };
    const GeneratedKit* selections[] { &kitB, &broken, &kitA, &kitB, &kitA, &broken, &kitB };

    RumbelkantProcessor processor { noKitFolders };
    processor.prepareToPlay (48000.0, preparedSize);
    ASSERT_TRUE (selectAndPlay (processor, kitA));

    juce::AudioBuffer<float> buffer (2, 4 * preparedSize);
    juce::MidiBuffer midi;
    juce::Random random (7);

    const int blockSizes[] { 64, 1, 32, 63, 17, 48, 150, 256, 24, 3 };
    const char* const movingParameters[] { "volume", "room", "human", "view", "kick_level", "snare_pan",
                                           "hihat_tune", "tom1_mute", "cymbals_level", "perc_pan" };
    const drums::Kit* lastKit = getPlayingKit (processor);
    int kitSwitches = 0;
    bool allFinite = true;

    allocationCounter::resetCounts();

    constexpr int blocksPerSelection = numBlocks / 7;

    for (int block = 0; block < numBlocks; ++block)
    {
        const int numFrames = blockSizes[block % 10];
        buffer.setSize (2, numFrames, false, false, true);

        for (int hit = 0; hit < 3; ++hit)
            midi.addEvent (noteOn (35 + random.nextInt (16), 1 + random.nextInt (127), 1 + random.nextInt (16)),
                           random.nextInt (numFrames));

        if (block % 89 == 0)
            midi.addEvent (controller (block % 2 == 0 ? 120 : 123, 1 + random.nextInt (16)), random.nextInt (numFrames));

        if (block % 37 == 0)
            processor.triggerPad (36 + random.nextInt (10), 1 + random.nextInt (127));

        if (block % 7 == 0)
        {
            auto* parameter = processor.parameters.getParameter (movingParameters[random.nextInt (10)]);
            parameter->setValueNotifyingHost (block % 91 == 0 ? std::numeric_limits<float>::quiet_NaN() : random.nextFloat());
        }

        if (block % blocksPerSelection == blocksPerSelection / 2)
            processor.selectKit (kitInfo (*selections[block / blocksPerSelection]));

        {
            const allocationCounter::ScopedCount counting;
            processor.processBlock (buffer, midi);
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int k = 0; k < numFrames; ++k)
                allFinite = allFinite && std::isfinite (buffer.getSample (channel, k));

        if (getPlayingKit (processor) != lastKit)
            ++kitSwitches;

        lastKit = getPlayingKit (processor);
    }

    const auto counts = allocationCounter::getCounts();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_GE (kitSwitches, 3);
    EXPECT_TRUE (allFinite);
}

// A host's MIDI buffer may come with no room beyond its own events (JUCE 7's standalone player reserves
// none). Hits from the editor, long system-exclusive messages and a flood of more events than the
// processor keeps room for must not make the audio thread allocate; the hits still play.
TEST (RealTime, AHostMidiBufferWithoutRoomToSpareIsNeverGrown)
{
    GeneratedKit kit { notesFrom (35, 12), 2400 };
    RumbelkantProcessor processor { noKitFolders };
    processor.prepareToPlay (48000.0, 64);
    ASSERT_TRUE (selectAndPlay (processor, kit));

    juce::AudioBuffer<float> buffer (2, 64);
    const juce::uint8 sysex[] { 0xf0, 0x43, 0x10, 0x4c, 0x00, 0x00, 0x7e, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0xf7 };
    auto countHits = [&processor]
    {
        int hits = 0;

        for (const auto& count : processor.engine.hitCount)
            hits += count.load();

        return hits;
    };

    const int hitsBefore = countHits();
    int padHits = 0;
    allocationCounter::resetCounts();

    for (int block = 0; block < 400; ++block)
    {
        juce::MidiBuffer midi;
        const int numHostEvents = block % 100 == 99 ? 5000 : block % 3;

        for (int event = 0; event < numHostEvents; ++event)
            midi.addEvent (noteOn (35 + event % 12, 100), event % 64);

        if (block % 5 == 0)
            midi.addEvent (sysex, (int) sizeof (sysex), 10);

        midi.data.minimiseStorageOverheads();

        if (block % 2 == 0)
        {
            processor.triggerPad (36 + block % 8, 100);
            ++padHits;
        }

        const allocationCounter::ScopedCount counting;
        processor.processBlock (buffer, midi);
    }

    const auto counts = allocationCounter::getCounts();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_GE (countHits() - hitsBefore, padHits + 4 * 4000);
}

// The counter itself sees allocations made inside a scope, in C++ and through the C allocator that
// JUCE's buffers use, and nothing outside one.
TEST (RealTime, TheCounterSeesEveryKindOfAllocation)
{
    auto countWhile = [] (auto&& action)
    {
        allocationCounter::resetCounts();
        {
            const allocationCounter::ScopedCount counting;
            action();
        }
        return allocationCounter::getCounts();
    };

    static std::unique_ptr<juce::String> escaped;
    const auto cpp = countWhile ([] { escaped = std::make_unique<juce::String> ("text"); escaped.reset(); });
    EXPECT_GE (cpp.allocations, 1);
    EXPECT_GE (cpp.frees, 1);

    const auto c = countWhile ([] { juce::HeapBlock<float> block (100); block.realloc (1000); });
    EXPECT_GE (c.allocations, 2);
    EXPECT_GE (c.frees, 1);

    auto outside = std::make_unique<int> (1);
    EXPECT_EQ (allocationCounter::getCounts().allocations, c.allocations);
}
