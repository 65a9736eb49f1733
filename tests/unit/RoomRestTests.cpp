// The room's convolution rests while nothing reaches it. A processor whose room rests must sound like
// one whose room runs through every silence: through the sound, the silence and the moment between,
// with the room amount and the output gain ramping while it rests.

#include "support/ProcessorDriving.h"

using namespace testsupport;

namespace
{
constexpr double rate = 48000.0;
constexpr int kick = 36, snare = 38;
constexpr int second = (int) rate;

class RoomRest : public ::testing::Test
{
protected:
    // Both processors prepared alike for the block size, the room at 0.6, playing the kit.
    void prepare (int newBlockSize, int newNumChannels)
    {
        blockSize = newBlockSize;
        numChannels = newNumChannels;

        for (auto* processor : { &resting, &running })
        {
            setDry (*processor);
            setParameter (*processor, "room", 0.6f);
            processor->prepareToPlay (rate, blockSize);
        }
    }

    // Renders the same frames on both and expects the same output; returns the resting one's output.
    Channels renderBoth (int numFrames, const std::vector<TimedMessage>& messages = {})
    {
        const auto output = render (resting, numFrames, blockSize, messages, numChannels);
        const auto reference = render (running, numFrames, blockSize, messages, numChannels);
        expectSameFrames (output, reference, 1e-6f, (size_t) numChannels);
        return output;
    }

    void setBoth (const juce::String& id, float value)
    {
        setParameter (resting, id, value);
        setParameter (running, id, value);
    }

    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "the room runs on the audio thread alone";
#endif
        running.keepRoomRunningForTesting (true);
        ASSERT_TRUE (selectAndPlay (resting, kit));
        ASSERT_TRUE (selectAndPlay (running, kit));
    }

    GeneratedKit kit { { kick, snare } };
    RumbelkantProcessor resting { noKitFolders }, running { noKitFolders };
    int blockSize = 512, numChannels = 2;
};
} // namespace

// Hits, two seconds of silence (the room rests once the impulse has died away), a hit that wakes it
// at a frame inside a block, and the rest again: in block lengths that do and do not divide the
// convolution's partitions, on a stereo and a mono output.
TEST_F (RoomRest, ARestingRoomSoundsLikeOneThatNeverRests)
{
    const std::pair<int, int> cases[] { { 512, 2 }, { 64, 2 }, { 100, 2 }, { 32, 1 }, { 1000, 1 } };

    for (const auto& [size, channels] : cases)
    {
        SCOPED_TRACE (juce::String (size) + " frames, " + juce::String (channels) + " channels");
        prepare (size, channels);

        renderBoth (2 * second, { { 0, noteOn (kick) }, { 3000, noteOn (snare, 90) } });
        ASSERT_TRUE (resting.isRoomResting());
        ASSERT_FALSE (running.isRoomResting());

        // The wet tail after the hit is well above the tolerance the outputs are compared with.
        const auto woken = renderBoth (second / 2, { { 777, noteOn (kick) } });
        EXPECT_FALSE (resting.isRoomResting());
        EXPECT_GT (peak (woken), 0.1f);

        renderBoth (2 * second);
        EXPECT_TRUE (resting.isRoomResting());
    }
}

// The room amount and the output level change while the room rests; both ramps are half-way when the
// next hit comes, and go on exactly as they would have.
TEST_F (RoomRest, RoomAndVolumeRampOnWhileTheRoomRests)
{
    for (const int size : { 512, 64 })
    {
        SCOPED_TRACE (size);
        prepare (size, 2);

        renderBoth (2 * second, { { 0, noteOn (snare) } });
        ASSERT_TRUE (resting.isRoomResting());

        setBoth ("room", 0.1f);
        setBoth ("volume", -6.0f);
        renderBoth (512);
        EXPECT_TRUE (resting.isRoomResting());

        renderBoth (second, { { 0, noteOn (kick) }, { 200, noteOn (snare) } });

        setBoth ("room", 0.9f);
        setBoth ("volume", 0.0f);
        renderBoth (2 * second);
        EXPECT_TRUE (resting.isRoomResting());
    }
}
