/*
 * Tests the processor's audio callback on the dry kit that DryKitFixture provides. The tests cover
 * where a hit lands in a block, which MIDI messages sound or silence voices, the volume ramp, the
 * room, independence from block length, mono output, supported layouts and non-finite input. Most
 * tests first render a lone kick as a reference, then render their case and compare it frame by
 * frame with expectShifted or expectSilent. The fixture's processor is reused between cases, so
 * silence() runs after each one to stop the voices and prepare again before the next render.
 */
#include "support/GeneratedSamples.h"
#include "support/DryKitFixture.h"
#include "support/ProcessorDriving.h"

#include "drums/Decibels.h"

#include "processor/RoomImpulse.h"

using namespace testsupport;

namespace
{
constexpr auto rate = DryKitFixture::rate;

class AudioCallback : public DryKitFixture
{
protected:
    // Silences every voice and lets the room's tail die away.
    void silence()
    {
        // Controller 120 at frame 0 stops every voice in this block. Preparing again afterwards
        // lets the next render start from the same prepared state the reference started from.
        render (processor, 512, 512, { { 0, controller (120) } });
        processor.prepareToPlay (rate, 512);
    }

    // The kick hit at frame 0, rendered alone.
    Channels reference (int numFrames)
    {
        silence();
        // Renders in blocks of 512 frames, the block size the fixture prepares for in silence().
        auto result = render (processor, numFrames, 512, { { 0, noteOn (kick) } });
        silence();
        return result;
    }
};

void expectSilent (const Channels& output, int from, int to)
{
    // ASSERT inside this void helper returns only from the helper, so the first failing frame is
    // reported and the test goes on to its next case.
    for (const auto& channel : output)
        for (int k = from; k < to; ++k)
            ASSERT_EQ (channel[(size_t) k], 0.0f) << "frame " << k;
}

// Frames [from, to) of output equal the reference shifted by `shift` frames.
void expectShifted (const Channels& output, const Channels& reference, int shift, int from, int to)
{
    for (size_t channel = 0; channel < output.size(); ++channel)
        for (int k = from; k < to; ++k)
            ASSERT_NEAR (output[channel][(size_t) k], reference[channel][(size_t) (k - shift)], 1e-6f)
                << "channel " << channel << ", frame " << k;
}
} // namespace

TEST_F (AudioCallback, AHitSoundsTheSampleFromItsOwnFrame)
{
    const auto ref = reference (1024);

    // Dry at unity gain, the output is the sample itself times a fixed pan gain per channel.
    const auto& sound = kit.getSound (kick);

    for (const auto& channel : ref)
    {
        // The per-channel pan gain is measured at frame 200, which needs sound[200] to be
        // non-zero. The gain must exceed 0.3 so that a nearly silent channel cannot pass the
        // comparison.
        const float gain = channel[200] / sound[200];
        EXPECT_GT (gain, 0.3f);

        for (int k = 0; k < 1024; ++k)
            ASSERT_NEAR (channel[(size_t) k], gain * sound[(size_t) k], 1e-5f) << "frame " << k;
    }

    // Frame 1, a middle frame and frame 511, the last frame of the first 512-frame block, each
    // delay the whole sound by exactly that many frames.
    for (const int frame : { 1, 100, 511 })
    {
        SCOPED_TRACE (frame);
        const auto output = render (processor, 1024, 512, { { frame, noteOn (kick) } });
        expectSilent (output, 0, frame);
        expectShifted (output, ref, frame, frame, 1024);
        silence();
    }
}

TEST_F (AudioCallback, ControllersOneTwentyAndOneTwentyThreeSilenceEveryChannelAtTheirFrame)
{
    const auto ref = reference (1024);
    // Each pair is a controller number and a MIDI channel. Controllers 120 (all sound off) and 123
    // (all notes off) must silence the kit whatever channel they arrive on.
    const std::pair<int, int> cases[] { { 120, 1 }, { 123, 1 }, { 120, 16 }, { 123, 10 } };

    for (const auto& [number, channel] : cases)
    {
        SCOPED_TRACE (juce::String (number) + " on channel " + juce::String (channel));
        const auto output = render (processor, 1024, 512,
                                    { { 0, noteOn (kick) }, { 200, controller (number, channel) } });
        // The kick starts at frame 0 and the controller arrives at frame 200. Frames before 200
        // must match the reference, and every frame from 200 on must be exactly zero.
        expectShifted (output, ref, 0, 0, 200);
        expectSilent (output, 200, 1024);
        silence();
    }
}

TEST_F (AudioCallback, NoteOffsVelocityZeroAndOtherMessagesPlayNothing)
{
    // The kick's hit counter is read first, so only hits from this render can change it.
    const int hitsBefore = processor.engine.hitCount[kick].load();

    // Note-off, note-on with velocity 0 (a note-off under MIDI convention), pitch wheel, program
    // change, controller 64 and aftertouch, all for the kick.
    const auto output = render (processor, 1024, 512,
                                { { 0, juce::MidiMessage::noteOff (10, kick) },
                                  { 10, juce::MidiMessage::noteOn (10, kick, (juce::uint8) 0) },
                                  { 20, juce::MidiMessage::pitchWheel (10, 9000) },
                                  { 30, juce::MidiMessage::programChange (10, 3) },
                                  { 40, controller (64) },
                                  { 50, juce::MidiMessage::aftertouchChange (10, kick, 100) } });

    expectSilent (output, 0, 1024);
    EXPECT_EQ (processor.engine.hitCount[kick].load(), hitsBefore);
}

TEST_F (AudioCallback, AnEventAtOrPastTheBlockEndSoundsFromTheNextBlock)
{
    const auto ref = reference (1024);

    for (const int position : { 512, 700 })
    {
        SCOPED_TRACE (position);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (noteOn (kick), position);
        processor.processBlock (buffer, midi);

        // The buffer is emptied even when its event lies at or beyond the block end. The late kick
        // is silent here and sounds from the first frame of the next block, exactly as in the
        // reference.
        EXPECT_TRUE (midi.isEmpty());
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        expectSilent (Channels { std::vector<float> (left, left + 512), std::vector<float> (right, right + 512) }, 0, 512);

        const auto next = render (processor, 512, 512);
        expectShifted (next, ref, 0, 0, 512);
        silence();
    }
}

TEST_F (AudioCallback, APadHitFromTheEditorPlaysAtTheStartOfTheNextBlock)
{
    const auto ref = reference (1024);
    const int hitsBefore = processor.engine.hitCount[snare].load();
    // The pad is triggered from outside the audio callback. The next render must match the
    // reference from frame 0, must not leave the kick held in the keyboard state, and must not
    // count a snare hit.
    processor.triggerPad (kick, 127);

    const auto output = render (processor, 1024, 512);
    expectShifted (output, ref, 0, 0, 1024);
    EXPECT_FALSE (processor.keyboardState.isNoteOn (10, kick));
    EXPECT_EQ (processor.engine.hitCount[snare].load(), hitsBefore);
}

TEST_F (AudioCallback, TheMidiBufferIsEmptyAfterEveryBlock)
{
    // 256 frames is shorter than the block size the processor was prepared for.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (noteOn (kick), 3);
    midi.addEvent (controller (7), 100);
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (AudioCallback, VolumeChangesRampOverTwentyMilliseconds)
{
    const auto ref = reference (2048);

    setParameter (processor, "volume", -3.0f);
    // Preparing while the volume is -3 dB makes -3 dB the starting gain. Setting 0 dB afterwards
    // then starts a ramp from -3 dB up to unity.
    processor.prepareToPlay (rate, 512);
    setParameter (processor, "volume", 0.0f);

    const auto output = render (processor, 2048, 512, { { 0, noteOn (kick) } });
    const float start = drums::decibelsToGain (-3.0f);
    // 960 frames of ramp, which is 20 ms at 48 kHz.
    const int rampFrames = 960;

    for (int k = 0; k < 2048; ++k)
    {
        // The ramp is linear and reaches its target at the last ramp frame. With start ≈ 0.708 (-3
        // dB), frame 479 expects 0.708 + 0.292 × 480/960 ≈ 0.854, and frame 959 expects exactly 1.
        const float expectedGain = k < rampFrames ? start + (1.0f - start) * (float) (k + 1) / (float) rampFrames : 1.0f;
        ASSERT_NEAR (output[0][(size_t) k], expectedGain * ref[0][(size_t) k], 1e-5f) << "frame " << k;
    }
}

// The dry output plus the room: the kit convolved with the room impulse, at one level for both channels,
// from the first block in any block length; the room amount scales it.
TEST_F (AudioCallback, TheRoomAddsTheConvolvedKitFromTheFirstBlockInAnyBlockLength)
{
    constexpr int numFrames = 3000;
    const auto dry = reference (numFrames);

    // A processor prepared once, for 64 frames, given one block far longer than that.
    auto wetWithRoom = [this, &dry] (float room)
    {
        // A processor prepared for 64 frames but rendered in a single 4096-frame block shows that
        // the room works from the first block in any block length.
        RumbelkantProcessor fresh { noKitFolders };
        setDry (fresh);
        setParameter (fresh, "room", room);
        EXPECT_TRUE (selectAndPlay (fresh, kit));
        fresh.prepareToPlay (rate, 64);
        auto wet = render (fresh, 4096, 4096, { { 0, noteOn (kick) } });

        // Subtracting the dry reference leaves only the room's contribution in the first numFrames
        // frames.
        for (size_t channel = 0; channel < 2; ++channel)
            for (size_t k = 0; k < (size_t) numFrames; ++k)
                wet[channel][k] -= dry[channel][k];

        return wet;
    };

    const auto full = wetWithRoom (1.0f);
    const auto half = wetWithRoom (0.5f);

    // The kit convolved directly with the room impulse, at every seventh frame.
    const auto impulse = makeRoomImpulse (rate);
    Channels convolved (2);
    double product = 0.0, energy = 0.0;

    for (int channel = 0; channel < 2; ++channel)
    {
        // Only every seventh frame is computed, because the direct convolution costs k steps per
        // frame.
        for (int k = 0; k < numFrames; k += 7)
        {
            double wet = 0.0;

            for (int j = 0; j <= k; ++j)
                wet += (double) dry[(size_t) channel][(size_t) (k - j)] * impulse.getSample (channel, j);

            convolved[(size_t) channel].push_back ((float) wet);
            product += wet * full[(size_t) channel][(size_t) k];
            energy += wet * wet;
        }
    }

    // The least-squares level that best maps the direct convolution onto the rendered room. For
    // example, if full were exactly 0.3 × convolved, product would be 0.3 × energy and level would
    // be 0.3.
    const auto level = product / energy;
    ASSERT_GT (level, 0.0);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        for (size_t i = 0; i < convolved[channel].size(); ++i)
        {
            const auto k = i * 7;
            ASSERT_NEAR (full[channel][k], level * convolved[channel][i], 2e-5) << "channel " << channel << ", frame " << k;
            // Room 0.5 must give exactly half the room output of 1.0, so the room amount acts as a
            // linear gain.
            ASSERT_NEAR (half[channel][k], 0.5f * full[channel][k], 1e-5f) << "channel " << channel << ", frame " << k;
        }
    }
}

TEST_F (AudioCallback, ALongBlockSoundsLikeTheSameFramesInPreparedBlocks)
{
    setParameter (processor, "room", 0.6f);
    const std::vector<TimedMessage> hits { { 0, noteOn (kick) }, { 1000, noteOn (snare) }, { 3000, noteOn (kick) } };

    processor.prepareToPlay (rate, 64);
    const auto inPreparedBlocks = render (processor, 8192, 64, hits);

    // Preparing again before the second render lets both renders start from the same state,
    // differing only in block length.
    processor.prepareToPlay (rate, 64);
    const auto inLongBlocks = render (processor, 8192, 4096, hits);

    expectSameFrames (inLongBlocks, inPreparedBlocks, 1e-5f, 2);
}

TEST_F (AudioCallback, RendersAreRepeatableFromTheFirstBlock)
{
    setParameter (processor, "room", 1.0f);
    const std::vector<TimedMessage> hits { { 0, noteOn (kick) }, { 300, noteOn (snare) } };

    processor.prepareToPlay (rate, 256);
    const auto first = render (processor, 4096, 256, hits);

    // A second processor built the same way must render the same frames to within 1e-6, so nothing
    // in the output may depend on the instance.
    RumbelkantProcessor other { noKitFolders };
    setDry (other);
    setParameter (other, "room", 1.0f);
    ASSERT_TRUE (selectAndPlay (other, kit));
    other.prepareToPlay (rate, 256);
    const auto second = render (other, 4096, 256, hits);

    expectSameFrames (second, first, 1e-6f, 2);
}

// A mono output gets the left channel of the kit, and the room fed with it, mixed back from the left.
TEST_F (AudioCallback, AMonoOutputSoundsLikeTheLeftChannelOfAStereoOne)
{
    setParameter (processor, "room", 0.5f);
    const std::vector<TimedMessage> hits { { 0, noteOn (kick) }, { 900, noteOn (snare) } };

    processor.prepareToPlay (rate, 128);
    const auto stereo = render (processor, 4096, 128, hits);

    processor.prepareToPlay (rate, 128);
    // The same hits rendered to one output channel must match the stereo render's left channel.
    const auto mono = render (processor, 4096, 128, hits, 1);

    expectSameFrames (mono, stereo, 1e-6f, 1);
}

TEST (AudioCallbackLayouts, MonoAndStereoOutputsOnly)
{
    RumbelkantProcessor processor { noKitFolders };

    // Only mono and stereo outputs are accepted. 5.1, quadraphonic and a disabled output are
    // rejected.
    const std::pair<juce::AudioChannelSet, bool> cases[] {
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::disabled(), false },
        { juce::AudioChannelSet::quadraphonic(), false },
    };

    for (const auto& [output, supported] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), supported) << output.getDescription();
    }
}

TEST (AudioCallbackUnprepared, ABlockBeforePrepareOverwritesWhatTheHostLeftInTheBuffer)
{
    RumbelkantProcessor processor { noKitFolders };
    juce::AudioBuffer<float> buffer (2, 300);

    // Filling the buffer with 5.0 makes any frame the processor leaves untouched show up as
    // non-zero.
    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < 300; ++k)
            buffer.setSample (channel, k, 5.0f);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < 300; ++k)
            ASSERT_EQ (buffer.getSample (channel, k), 0.0f);
}

// One value that is no number, in a sample or from the host's automation of any parameter, would reach
// the room and stay in it for good. The output stays finite in every block.
TEST (AudioCallbackHostileInput, NonFiniteSamplesAndParametersNeverReachTheOutput)
{
    constexpr double rate = 48000.0;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Both regions play the same file, one on key 36 and one on key 38.
    GeneratedKit kit { GeneratedKit::SfzText { "<region> sample=broken.wav key=36\n<region> sample=broken.wav key=38\n" } };
    auto tone = makeTone (4800, 0.4f, 200.0f, rate);
    // A NaN and an infinity sit in the middle of the tone, so both hits play through them.
    tone[100] = nan;
    tone[101] = std::numeric_limits<float>::infinity();
    ASSERT_TRUE (testsupport::writeSample (kit.folder.getChildFile ("broken.wav"), { tone }, rate, 32));

    RumbelkantProcessor processor { noKitFolders };
    processor.prepareToPlay (rate, 256);
    ASSERT_TRUE (selectAndPlay (processor, kit));

    auto expectFinite = [] (const Channels& output)
    {
        for (const auto& channel : output)
            for (size_t k = 0; k < channel.size(); ++k)
                ASSERT_TRUE (std::isfinite (channel[k])) << "frame " << k;
    };

    const std::vector<TimedMessage> hits { { 0, noteOn (36) }, { 10, noteOn (38) } };
    expectFinite (render (processor, 4096, 256, hits));

    // The float parameters take the value as it comes; the choice turns it into an index of its own.
    const std::pair<const char*, bool> automations[] {
        { "kick_pan", true }, { "kick_tune", true }, { "kick_level", true }, { "snare_pan", true },
        { "snare_tune", true }, { "snare_level", true }, { "volume", true }, { "room", true }, { "human", true },
        { "kick_mute", true }, { "view", false },
    };

    for (const auto& [id, becomesNaN] : automations)
    {
        SCOPED_TRACE (id);
        processor.prepareToPlay (rate, 256);
        auto* parameter = processor.parameters.getParameter (id);
        // The parameter's value is saved so that it can be restored after one block of NaN.
        const auto before = parameter->getValue();

        // For one block, as a host's automation would set it.
        parameter->setValueNotifyingHost (nan);
        // Confirms that the NaN really reached the processor's parameter value before the render
        // is checked, except for the choice parameter.
        ASSERT_EQ (std::isnan (getParameter (processor, id)), becomesNaN);
        expectFinite (render (processor, 256, 256, hits));

        parameter->setValueNotifyingHost (before);
        // A longer render after restoring the value shows that no non-finite value stayed behind
        // in the processor's state, such as the room's.
        expectFinite (render (processor, 4096, 256, hits));
    }
}
