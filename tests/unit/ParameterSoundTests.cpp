// What the parameters do to the sound, heard through the audio callback.
#include "support/GeneratedSamples.h"
#include "support/DryKitFixture.h"
#include "support/ProcessorDriving.h"

#include "drums/Decibels.h"

#include "processor/SoftClip.h"

using namespace testsupport;

namespace
{
// Both tests below use the fixture's rate and block size, including the perspective test, which
// builds its own processor outside the fixture.
constexpr auto rate = DryKitFixture::rate;
constexpr auto blockSize = DryKitFixture::blockSize;

class ParameterSound : public DryKitFixture
{
protected:
    // The references are taken after the fixture's own setup and before any test changes a
    // parameter, so they hold each drum alone at the default settings.
    void SetUp() override
    {
        DryKitFixture::SetUp();
        kickAlone = playFromSilence ({ { 0, noteOn (kick) } });
        snareAlone = playFromSilence ({ { 0, noteOn (snare) } });
    }

    // Plays the given hits into the fixture's processor at its rate and block size, 4096 frames
    // unless told otherwise.
    Channels playFromSilence (const std::vector<TimedMessage>& hits, int numFrames = 4096)
    {
        return testsupport::playFromSilence (processor, rate, blockSize, hits, numFrames);
    }

    Channels kickAlone, snareAlone;
};

// Per-channel factors that a drum's solo reference is multiplied by to form the expected mix.
struct Gains
{
    float left, right;
};

// The settings are applied in order before the case plays. The gains describe the mix that should
// result from them.
struct ParameterCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    Gains kickGains, snareGains;
    float outputGain;
};

// The level factors that the expected mixes use for cases set to -6, -12 and +6 dB.
const float minus6dB = drums::decibelsToGain (-6.0f);
const float minus12dB = drums::decibelsToGain (-12.0f);
const float plus6dB = drums::decibelsToGain (6.0f);
} // namespace

// The kick and the snare hit together, each group scaled by its level, mute and pan, the sum by the
// output gain and then the soft clipper.
TEST_F (ParameterSound, GroupAndOutputParametersShapeTheKit)
{
    // The expected gains encode a pan law. Panning lowers the far side linearly and keeps the near
    // side at 1. For example, snare_pan 0.5 gives left 0.5 and right 1, and -0.25 gives right
    // 0.75. A mute wins over any level, and other groups' parameters leave the kick and snare
    // untouched.
    const ParameterCase cases[] {
        { "nothing changed", {}, { 1, 1 }, { 1, 1 }, 1 },
        { "the kick muted", { { "kick_mute", 1 } }, { 0, 0 }, { 1, 1 }, 1 },
        { "the snare muted", { { "snare_mute", 1 } }, { 1, 1 }, { 0, 0 }, 1 },
        { "other groups muted and turned down", { { "hihat_mute", 1 }, { "tom1_level", -30 }, { "ride_pan", 1 } },
          { 1, 1 }, { 1, 1 }, 1 },
        { "the kick 6 dB down", { { "kick_level", -6 } }, { minus6dB, minus6dB }, { 1, 1 }, 1 },
        { "the kick hard left", { { "kick_pan", -1 } }, { 1, 0 }, { 1, 1 }, 1 },
        { "the snare half right", { { "snare_pan", 0.5f } }, { 1, 1 }, { 0.5f, 1 }, 1 },
        { "the snare down and a little left", { { "snare_level", -12 }, { "snare_pan", -0.25f } },
          { 1, 1 }, { minus12dB, 0.75f * minus12dB }, 1 },
        { "the kick muted at any level", { { "kick_mute", 1 }, { "kick_level", 6 } }, { 0, 0 }, { 1, 1 }, 1 },
        { "the output 6 dB down", { { "volume", -6 } }, { 1, 1 }, { 1, 1 }, minus6dB },
        { "the output 6 dB up, clipped softly", { { "volume", 6 } }, { 1, 1 }, { 1, 1 }, plus6dB },
        { "the kick 6 dB up, clipped softly", { { "kick_level", 6 } }, { plus6dB, plus6dB }, { 1, 1 }, 1 },
    };

    for (const auto& c : cases)
    {
        // Labels any failure below with the case name, since every case shares the same
        // assertions.
        SCOPED_TRACE (c.name);

        for (const auto& [id, value] : c.settings)
            setParameter (processor, id, value);

        const auto output = playFromSilence ({ { 0, noteOn (kick) }, { 0, noteOn (snare) } });

        // Each changed parameter is put back to its default, so the next case starts from the
        // state the references were recorded in.
        for (const auto& [id, value] : c.settings)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        // Re-applies room 0, humanize 0 and volume 0 dB after the defaults are restored.
        setDry (processor);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            const float kickGain = channel == 0 ? c.kickGains.left : c.kickGains.right;
            const float snareGain = channel == 0 ? c.snareGains.left : c.snareGains.right;

            for (size_t k = 0; k < output[channel].size(); ++k)
            {
                // The expected sound is linear in the group gains until the clipper. For "the
                // snare down and a little left", the left channel is kick + minus12dB × snare and
                // the right is kick + 0.75 × minus12dB × snare.
                const float dry = kickGain * kickAlone[channel][k] + snareGain * snareAlone[channel][k];
                ASSERT_NEAR (output[channel][k], softClip (c.outputGain * dry), 1e-5f) << "channel " << channel << ", frame " << k;
            }
        }
    }
}

// The room comes in over 0.05 s: each frame adds its share of the fully wet sound.
TEST_F (ParameterSound, TheRoomRampsInOverFiftyMilliseconds)
{
    const std::vector<TimedMessage> hits { { 0, noteOn (kick) }, { 700, noteOn (snare) } };
    const auto dry = playFromSilence (hits);

    // A fully wet reference, recorded from silence with the same hits as the dry one.
    setParameter (processor, "room", 1.0f);
    const auto wet = playFromSilence (hits);

    setParameter (processor, "room", 0.0f);
    // Prepares again and renders one silent block at room 0, so the step to 1 starts from a value
    // already processed as 0.
    processor.prepareToPlay (rate, blockSize);
    render (processor, blockSize, blockSize);
    setParameter (processor, "room", 1.0f);
    const auto ramped = render (processor, 4096, blockSize, hits);

    const int rampFrames = (int) (0.05 * rate);
    float largestWet = 0.0f;

    for (size_t channel = 0; channel < 2; ++channel)
        for (int k = 0; k < 4096; ++k)
        {
            // Frame 0 already carries 1/rampFrames of the wet difference. At 48000 Hz, rampFrames
            // is 2400, so frame 1199 is halfway and frame 2399 onwards is fully wet.
            const float share = std::min (1.0f, (float) (k + 1) / (float) rampFrames);
            const auto i = (size_t) k;
            largestWet = std::max (largestWet, std::abs (wet[channel][i] - dry[channel][i]));
            ASSERT_NEAR (ramped[channel][i], dry[channel][i] + share * (wet[channel][i] - dry[channel][i]), 1e-5f)
                << "channel " << channel << ", frame " << k;
        }

    // If the room added nothing, dry and wet would match and the ramp check would pass for any
    // ramp.
    EXPECT_GT (largestWet, 0.01f);
}

// A new prepare stops the sounding hits and cuts the room's tail at once.
TEST_F (ParameterSound, PrepareToPlayStopsTheVoicesAndCutsTheRoomsTail)
{
    // The room is fully on so that a tail exists for the prepare to cut.
    setParameter (processor, "room", 1.0f);

    // The run without a prepare is the control. Its tail still sounds after 1024 frames, which
    // shows that the zero in the prepared run comes from the prepare.
    for (const bool prepareAgain : { false, true })
    {
        SCOPED_TRACE (prepareAgain ? "prepared again" : "played on");
        playFromSilence ({ { 0, noteOn (kick) }, { 0, noteOn (snare) } }, 1024);

        if (prepareAgain)
            processor.prepareToPlay (rate, blockSize);

        const auto largest = peak (render (processor, 8192, blockSize));

        // Only an exact zero proves that neither a voice nor any of the room's tail survived.
        if (prepareAgain)
            EXPECT_EQ (largest, 0.0f);
        else
            EXPECT_GT (largest, 0.01f);
    }
}

// The audience looks at the kit from the front: every region's pan and every stereo sample's sides
// are mirrored against the drummer's view.
TEST (ParameterSoundPerspective, TheAudienceHearsTheDrummersPictureMirrored)
{
    // The two regions sit off-centre on different sides, so the drummer's picture is not symmetric
    // and a missing swap would show.
    GeneratedKit kit { GeneratedKit::SfzText { "<region> sample=mono.wav key=36 pan=-60\n"
                                               "<region> sample=stereo.wav key=38 pan=30\n" } };
    // The two tones differ in level and pitch, so the stereo sample's two sides can be told apart
    // when swapped.
    const auto left = makeTone (4800, 0.3f, 180.0f, rate), right = makeTone (4800, 0.2f, 410.0f, rate);
    ASSERT_TRUE (testsupport::writeSample (kit.folder.getChildFile ("mono.wav"), { left }, rate));
    ASSERT_TRUE (testsupport::writeSample (kit.folder.getChildFile ("stereo.wav"), { left, right }, rate));

    RumbelkantProcessor processor { noKitFolders };
    setDry (processor);
    ASSERT_TRUE (selectAndPlay (processor, kit));

    // The choice's index: 0 "Publikum", 1 "Drummer".
    auto play = [&] (float view)
    {
        setParameter (processor, "view", view);
        return playFromSilence (processor, rate, blockSize, { { 0, noteOn (36) }, { 100, noteOn (38) } }, 4096);
    };

    const auto drummer = play (1.0f);
    const auto audience = play (0.0f);
    float largestDifference = 0.0f;

    for (int k = 0; k < 4096; ++k)
    {
        const auto i = (size_t) k;
        // The audience's left must equal the drummer's right frame by frame, and the audience's
        // right must equal the drummer's left.
        ASSERT_NEAR (audience[0][i], drummer[1][i], 1e-5f) << "frame " << k;
        ASSERT_NEAR (audience[1][i], drummer[0][i], 1e-5f) << "frame " << k;
        largestDifference = std::max (largestDifference, std::abs (drummer[0][i] - drummer[1][i]));
    }

    // A symmetric picture would make the mirror check pass even without any mirroring.
    EXPECT_GT (largestDifference, 0.05f) << "the drummer's picture is not symmetric";
}
