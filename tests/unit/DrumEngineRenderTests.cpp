// Rendering: interpolation, the end of a sample, release envelopes, group gain ramps, perspectives and
// output layouts, and pitches that arithmetic cannot hold.

#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace enginetest;

namespace
{
// Every frame of a channel, for comparing whole renders.
std::vector<float> frames (const juce::AudioBuffer<float>& buffer, int channel)
{
    // Copies the channel into a vector so that EXPECT_EQ compares whole renders frame by frame and
    // prints both sides on a mismatch.
    const auto* data = buffer.getReadPointer (channel);
    return { data, data + buffer.getNumSamples() };
}

// An engine playing one stereo sample of constant level 1 on note 38 (the snare group) at its own rate.
struct ConstantVoice
{
    TestKit kit;
    // Members start in declaration order: the kit, then the region added to it, then the engine
    // built from kit.get(), then the reference into that engine, so each initialiser can use the
    // ones above it.
    int region = kit.addRegion (makeRegion (38, 38, kit.addConstant (5000, 1.0f, 2)));
    std::unique_ptr<drums::DrumEngine> engine = makeEngine (kit.get());
    // This is a reference into the engine's own settings, so tests change the group's level, pan
    // or mute between renders and the next render ramps to them.
    drums::GroupSettings& snare = engine->groupSettings[1];

    // Every test built on this struct begins with one voice already sounding.
    ConstantVoice() { engine->noteOn (38, 100); }
};
} // namespace

// On the ramp 3 + 0.5k the cubic must return exactly ramp[i] + 0.5t, compared with EXPECT_EQ and
// not a tolerance. Indices run from 1 to 35 so the frames at i - 1 and i + 2 lie inside the 40.
TEST (DrumEngineRender, CubicInterpolationIsExactOnALinearRamp)
{
    std::vector<float> ramp (40);

    for (size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = 3.0f + 0.5f * (float) k;

    for (int index = 1; index < 36; ++index)
        for (float t : { 0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f })
            EXPECT_EQ (drums::DrumEngine::cubicInterpolate (ramp.data(), index, t), ramp[(size_t) index] + 0.5f * t)
                << "index " << index << " fraction " << t;

    // The first frame stands in for the one before it.
    const float curve[] = { 1.0f, 2.0f, 4.0f, 8.0f };
    const float sameNeighbours[] = { 1.0f, 1.0f, 2.0f, 4.0f };
    // Index 0 of {1, 2, 4, 8} has no frame before it. The second array writes that frame out as a
    // copy of the first, and both give 1.375 at fraction 0.5.
    EXPECT_EQ (drums::DrumEngine::cubicInterpolate (curve, 0, 0.5f), 1.375f);
    EXPECT_EQ (drums::DrumEngine::cubicInterpolate (sameNeighbours, 1, 0.5f), 1.375f);

    // At fraction 0 the value is the frame itself, whatever its neighbours.
    juce::Random random (7);
    const auto frames = noise (random, 64);

    // Indices stop at 59 so the frame at index + 2 still lies inside the 64.
    for (int index = 0; index < 60; ++index)
        EXPECT_EQ (drums::DrumEngine::cubicInterpolate (frames.data(), index, 0.0f), frames[(size_t) index]);
}

// A 22050 Hz ramp 3 + 0.5k played at 44100 Hz moves 0.5 sample frames per output frame. Output
// frame k reads position k / 2 and should be exactly 3 + 0.25k; for k = 10, position 5 gives 5.5.
TEST (DrumEngineRender, ResampledRampComesOutExact)
{
    TestKit kit;
    kit.addRegion (makeRegion (38, 38, kit.addRamp (200, 3.0f, 0.5f, 2, 22050.0)));
    auto engine = makeEngine (kit.get(), 44100.0);
    engine->noteOn (38, 100);

    const auto out = render (*engine, 300);

    // Frames 0 and 1 are skipped. Frame 1 reads between sample frames 0 and 1, where the missing
    // frame before the start is replaced by the first one, so the curve there is not the ramp.
    for (int k = 2; k < 300; ++k)
    {
        EXPECT_EQ (out.getSample (0, k), 3.0f + 0.25f * (float) k) << "frame " << k;
        EXPECT_EQ (out.getSample (1, k), out.getSample (0, k));
    }
}

TEST (DrumEngineRender, VoiceStopsExactlyAtTheEndOfItsSample)
{
    struct Case { int length; double sampleRate; std::int64_t offset; };
    // The cases give increments of 1, 0.75, 2.5, a non-dyadic 40000 / 44100 and 3.0. They also
    // cover an offset of 9 that leaves one frame, a one-frame sample, 0.25 on four frames (sixteen
    // frames heard), and longer samples with and without an offset.
    const Case cases[] = { { 10, 44100, 0 }, { 10, 33075, 0 }, { 10, 110250, 0 }, { 10, 40000, 0 },
                           { 10, 132300, 0 }, { 10, 44100, 9 }, { 1, 44100, 0 }, { 4, 11025, 0 }, { 300, 44100, 0 },
                           { 700, 48000, 123 } };

    for (const auto& c : cases)
    {
        TestKit kit;
        auto region = makeRegion (38, 38, kit.addConstant (c.length, 1.0f, 2, c.sampleRate));
        region.offset = c.offset;
        kit.addRegion (region);
        auto engine = makeEngine (kit.get());
        engine->noteOn (38, 100);

        // The pointer is taken before rendering and read after the voice has stopped, so the test
        // relies on voice slots staying in place while inactive.
        const auto* voice = activeVoices (*engine).at (0);
        // The expected count repeats the voice's own steps. Length 10 at 110250 Hz steps by 2.5
        // and hears positions 0, 2.5, 5 and 7.5, so four frames, ending at position 10; EXPECT_EQ
        // checks that bit for bit against the voice.
        const double increment = c.sampleRate / 44100.0;
        double position = (double) c.offset;
        int framesHeard = 0;

        for (; position < c.length; position += increment)
            ++framesHeard;

        const auto out = render (*engine, 1000);
        const auto label = ::testing::Message() << "length " << c.length << " rate " << c.sampleRate << " offset " << c.offset;

        ASSERT_TRUE (allFinite (out)) << label << ": read outside the sample";
        EXPECT_FALSE (voice->active) << label;
        EXPECT_EQ (voice->position, position) << label;
        // Each case starts on a whole frame, so frame 0 is the stored value 1 with no
        // interpolation.
        EXPECT_EQ (out.getSample (0, 0), 1.0f) << label;

        // Silence from framesHeard on, together with a non-zero frame just before it, pins the
        // stop to that exact frame.
        for (int k = framesHeard; k < 1000; ++k)
            ASSERT_EQ (out.getSample (0, k), 0.0f) << label << ", frame " << k;

        EXPECT_NE (out.getSample (0, framesHeard - 1), 0.0f) << label;
    }
}

// Six voices at level 1 keep sounding, so each frame is 6 plus the fading voice. At 50 Hz its
// envelope drops from 1 to 0.5 to 0, which squared gives 0.25 then 0, so the frames are 6.25, 6,
// 6. At 100 Hz it drops by 0.25, which squared gives 0.5625, 0.25, 0.0625, 0. The envelope steps
// once before the first frame is written.
TEST (DrumEngineRender, ReleaseEnvelopeIsSquared)
{
    // Seven hits at 50 and 100 Hz: the 40 ms fade of the oldest voice is a step of 0.5 or 0.25 per frame.
    const std::pair<double, std::vector<float>> cases[] = { { 50.0, { 6.25f, 6.0f, 6.0f } },
                                                            { 100.0, { 6.5625f, 6.25f, 6.0625f, 6.0f, 6.0f } } };

    for (const auto& [rate, expected] : cases)
    {
        TestKit kit;
        kit.addRegion (makeRegion (38, 38, kit.addConstant (100, 1.0f, 2, rate)));
        auto engine = makeEngine (kit.get(), rate);

        for (int i = 0; i < 7; ++i)
            engine->noteOn (38, 100);

        const auto out = render (*engine, (int) expected.size());
        EXPECT_EQ (frames (out, 0), expected) << "rate " << rate;
        // Once its fade ends, the faded voice is no longer active, leaving six.
        EXPECT_EQ (activeVoices (*engine).size(), 6u);
    }
}

TEST (DrumEngineRender, EmptyRenderChangesNothing)
{
    ConstantVoice v;
    v.snare.pan = 1.0f;

    // Zero and negative lengths must leave both the buffer and the voice's position untouched.
    for (int numFrames : { 0, -5 })
    {
        juce::AudioBuffer<float> out (2, 8);
        out.clear();
        v.engine->render (out, 0, numFrames);
        EXPECT_EQ (out.getMagnitude (0, 8), 0.0f);
        EXPECT_EQ (activeVoices (*v.engine).at (0)->position, 0.0);
    }

    // The next stretch ramps from the old gains.
    EXPECT_EQ (frames (render (*v.engine, 4), 0), (std::vector<float> { 0.75f, 0.5f, 0.25f, 0.0f }));
}

TEST (DrumEngineRender, GroupGainsRampToTheirTargetsOnTheLastFrame)
{
    ConstantVoice v;
    using Frames = std::vector<float>;

    // Pan 1 targets left 0 and right 1. Starting from gains of 1, left steps by (0 - 1) / 4 and
    // lands on 0 on the fourth frame, not after it.
    v.snare.pan = 1.0f;
    auto out = render (*v.engine, 4);
    EXPECT_EQ (frames (out, 0), (Frames { 0.75f, 0.5f, 0.25f, 0.0f }));
    EXPECT_EQ (frames (out, 1), (Frames { 1.0f, 1.0f, 1.0f, 1.0f }));

    v.snare.pan = -1.0f;
    // From left 0 and right 1, an eight-frame stretch steps by 0.125 on each side.
    out = render (*v.engine, 8);
    EXPECT_EQ (frames (out, 0), (Frames { 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f }));
    EXPECT_EQ (frames (out, 1), (Frames { 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f }));

    v.snare.pan = 5.0f; // acts like 1
    // Pan 5 is clamped, so the gains ramp back to left 0 and right 1 from where the last stretch
    // left them.
    out = render (*v.engine, 4);
    EXPECT_EQ (frames (out, 0), (Frames { 0.75f, 0.5f, 0.25f, 0.0f }));
    EXPECT_EQ (frames (out, 1), (Frames { 0.25f, 0.5f, 0.75f, 1.0f }));

    // A long stretch: the gain advances by repeated addition across the whole stretch.
    v.snare.pan = 0.0f;
    v.snare.levelDb = -6.0f;
    v.engine->groupSettings[0].levelDb = -100.0f; // another group's ramp does not touch this one
    const float target = drums::decibelsToGain (-6.0f);
    // The test rebuilds the expected ramp with the same float additions, step = (target - start) /
    // 1000, so any change in how the engine accumulates steps shows up as a bit difference.
    out = render (*v.engine, 1000);

    float left = 0.0f, right = 1.0f;
    const float leftStep = (target - left) / 1000.0f, rightStep = (target - right) / 1000.0f;

    for (int k = 0; k < 1000; ++k)
    {
        left += leftStep;
        right += rightStep;
        ASSERT_EQ (out.getSample (0, k), left) << "frame " << k;
        ASSERT_EQ (out.getSample (1, k), right) << "frame " << k;
    }

    // Repeated addition lands on the target up to its rounding; the next stretch holds the exact target.
    EXPECT_NEAR (out.getSample (0, 999), target, 1e-4f);
    EXPECT_NEAR (out.getSample (1, 999), target, 1e-4f);

    out = render (*v.engine, 300);
    EXPECT_EQ (frames (out, 0), Frames (300, target));
    EXPECT_EQ (frames (out, 1), Frames (300, target));
}

// With no voice sounding a render adds nothing, yet the group gains still move to their targets: a
// hit after the silence starts at the new gains, and a change during the silence ramps no later.
TEST (DrumEngineRender, GroupGainsMoveWhileNothingSounds)
{
    ConstantVoice v;
    // stopAllVoices leaves the engine with no sounding voice, which is the case this test is
    // about.
    v.engine->stopAllVoices();
    EXPECT_FALSE (v.engine->hasActiveVoices());

    v.snare.pan = 1.0f;
    // Nothing sounds, so this stretch stays silent while the gains still reach the pan 1 targets.
    EXPECT_EQ (render (*v.engine, 64).getMagnitude (0, 64), 0.0f);

    v.engine->noteOn (38, 100);
    EXPECT_TRUE (v.engine->hasActiveVoices());
    // The first frame after the hit is already at left 0 and right 1, with no ramp from the old
    // gains.
    auto out = render (*v.engine, 4);
    EXPECT_EQ (frames (out, 0), std::vector<float> (4, 0.0f));
    EXPECT_EQ (frames (out, 1), std::vector<float> (4, 1.0f));

    // A change and a render with nothing sounding, then the same stretch with the voice: no ramp.
    v.engine->stopAllVoices();
    v.snare.levelDb = -6.0f;
    v.snare.pan = 0.0f;
    // A one-frame silent render takes the gains to the new targets, so the following eight frames
    // all sit at the -6 dB gain.
    render (*v.engine, 1);
    v.engine->noteOn (38, 100);
    out = render (*v.engine, 8);
    EXPECT_EQ (frames (out, 0), std::vector<float> (8, drums::decibelsToGain (-6.0f)));

    // A voice that ends inside a render leaves the engine without sounding voices.
    TestKit kit;
    // Ten frames of sample at the engine's rate end well inside the 64-frame render.
    kit.addRegion (makeRegion (38, 38, kit.addConstant (10, 1.0f)));
    auto engine = makeEngine (kit.get());
    engine->noteOn (38, 100);
    render (*engine, 64);
    EXPECT_FALSE (engine->hasActiveVoices());
}

TEST (DrumEngineRender, MuteSilencesThroughTheRampWhileVoicesRun)
{
    ConstantVoice v;
    // Mute acts as a zero target, so left ramps from 1 to 0 over the first stretch like any other
    // gain change.
    v.snare.mute = true;

    auto out = render (*v.engine, 4);
    EXPECT_EQ (frames (out, 0), (std::vector<float> { 0.75f, 0.5f, 0.25f, 0.0f }));

    out = render (*v.engine, 100);
    EXPECT_EQ (out.getMagnitude (0, 100), 0.0f);

    const auto* voice = activeVoices (*v.engine).at (0);
    // Muting does not pause the voice: after 4 + 100 frames at increment 1, its position is 104.
    EXPECT_EQ (voice->position, 104.0);

    v.snare.mute = false;
    out = render (*v.engine, 4);
    // Unmuting ramps back up from 0, shown here on the right channel, which pan 0 also takes from
    // 0 to 1.
    EXPECT_EQ (frames (out, 1), (std::vector<float> { 0.25f, 0.5f, 0.75f, 1.0f }));

    // prepare jumps to the group gains at once.
    v.snare.mute = true;
    // prepare sets the gains to their targets without a ramp. It also silences voices, so the
    // voice has to be started again.
    v.engine->prepare (44100.0);
    v.engine->noteOn (38, 100);
    EXPECT_EQ (render (*v.engine, 16).getMagnitude (0, 16), 0.0f);
}

TEST (DrumEngineRender, PerspectivesAndOutputLayouts)
{
    TestKit kit;
    auto left = makeRegion (36, 36, kit.addConstant (100, 0.5f));
    left.pan = -100.0f;
    kit.addRegion (left);
    kit.addRegion (makeRegion (38, 38, kit.addSample ({ std::vector<float> (100, 0.25f), std::vector<float> (100, 0.75f) })));
    kit.addRegion (makeRegion (40, 40, kit.addConstant (100, 0.5f)));

    struct Case { int note; bool audience; int channels; float expectedLeft, expectedRight; };
    // Fully left, a mono 0.5 comes out as 0.5 * sqrt2 on that side and 0 on the other; centred, it
    // comes out as 0.5 on each side.
    const float sqrt2 = 1.4142135f;
    // The audience view swaps left and right. A one-channel output holds the average of the two
    // sides, as 0.25 * sqrt2 and 0.5 show; the right value of one-channel cases goes unchecked.
    const Case cases[] = {
        { 36, false, 2, 0.5f * sqrt2, 0.0f }, { 36, true, 2, 0.0f, 0.5f * sqrt2 }, { 36, false, 1, 0.25f * sqrt2, 0.0f },
        { 38, false, 2, 0.25f, 0.75f },       { 38, true, 2, 0.75f, 0.25f },       { 38, true, 1, 0.5f, 0.0f },
        { 38, false, 3, 0.25f, 0.75f },       { 40, true, 1, 0.5f, 0.0f },         { 40, false, 2, 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (kit.get());
        engine->audienceView = c.audience;
        engine->noteOn (c.note, 100);

        juce::AudioBuffer<float> out (c.channels, 32);
        out.clear();

        // Channels past the second are filled with 9 so that any write to them shows up.
        for (int channel = 2; channel < c.channels; ++channel)
            juce::FloatVectorOperations::fill (out.getWritePointer (channel), 9.0f, 32);

        engine->render (out, 0, 32);
        const auto label = ::testing::Message() << "note " << c.note << (c.audience ? " audience, " : " drummer, ")
                                                << c.channels << " channels";

        for (int k = 0; k < 32; ++k)
        {
            ASSERT_NEAR (out.getSample (0, k), c.expectedLeft, 1e-6f) << label;

            if (c.channels > 1)
            {
                ASSERT_NEAR (out.getSample (1, k), c.expectedRight, 1e-6f) << label;
            }

            for (int channel = 2; channel < c.channels; ++channel)
                ASSERT_EQ (out.getSample (channel, k), 9.0f) << label;
        }
    }
}

TEST (DrumEngineRender, RendersIntoTheGivenStretchOnly)
{
    ConstantVoice v;
    juce::AudioBuffer<float> out (2, 64);
    out.clear();
    // Start frame 10 and length 20 cover frames 10 to 29; the rest of the buffer must keep its
    // zeros.
    v.engine->render (out, 10, 20);

    for (int k = 0; k < 64; ++k)
        EXPECT_EQ (out.getSample (0, k), k >= 10 && k < 30 ? 1.0f : 0.0f) << "frame " << k;
}

// Pitches and levels that arithmetic cannot hold never start a voice; huge but finite increments play a
// frame and stop; nothing reads outside the sample. Every such note-on still counts as a hit.
TEST (DrumEngineRender, UnboundedPitchOrLevelNeverReadsOutsideTheSample)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        std::function<void (drums::Region&, drums::SampleBuffer&, drums::GroupSettings&)> change;
        bool starts;
        bool endsAtOnce;
    };
    // starts says whether the note-on makes a voice, and endsAtOnce whether that voice plays one
    // frame and stops. Transpose 400 is an increment of 2^(400/12), about 2^33, which is finite,
    // so one frame plays. 12000 gives 2^1000, which still fits a double. 20000 gives 2^1666, past
    // a double's range, so no voice starts. -1000 gives 2^-83, which starts but barely moves.
    const Case cases[] = {
        { "transpose 400 semitones", [] (auto& r, auto&, auto&) { r.transpose = 400.0f; }, true, true },
        { "transpose 12000 semitones", [] (auto& r, auto&, auto&) { r.transpose = 12000.0f; }, true, true },
        { "transpose 20000 semitones", [] (auto& r, auto&, auto&) { r.transpose = 20000.0f; }, false, false },
        { "transpose -1000 semitones", [] (auto& r, auto&, auto&) { r.transpose = -1000.0f; }, true, false },
        { "transpose -20000 semitones", [] (auto& r, auto&, auto&) { r.transpose = -20000.0f; }, false, false },
        { "transpose -inf", [] (auto& r, auto&, auto&) { r.transpose = -inf; }, false, false },
        { "key tracking 1e6", [] (auto& r, auto&, auto&) { r.pitchKeytrack = 1.0e6f; r.pitchKeycenter = 0; }, false, false },
        { "key centre far away", [] (auto& r, auto&, auto&) { r.pitchKeytrack = 100.0f; r.pitchKeycenter = INT_MIN; }, false, false },
        { "tune NaN", [] (auto& r, auto&, auto&) { r.tune = nan; }, false, false },
        { "tune inf", [] (auto& r, auto&, auto&) { r.tune = inf; }, false, false },
        { "group tune NaN", [] (auto&, auto&, auto& g) { g.tune = nan; }, false, false },
        { "group tune 1e30", [] (auto&, auto&, auto& g) { g.tune = 1.0e30f; }, false, false },
        { "sample rate 0", [] (auto&, auto& s, auto&) { s.sampleRate = 0.0; }, false, false },
        { "sample rate NaN", [] (auto&, auto& s, auto&) { s.sampleRate = (double) nan; }, false, false },
        { "sample rate 1e300", [] (auto&, auto& s, auto&) { s.sampleRate = 1.0e300; }, true, true },
        { "volume 1e6 dB", [] (auto& r, auto&, auto&) { r.volume = 1.0e6f; }, false, false },
        { "volume NaN", [] (auto& r, auto&, auto&) { r.volume = nan; }, true, false },
        { "pan NaN", [] (auto& r, auto&, auto&) { r.pan = nan; }, false, false },
        { "velocity tracking inf", [] (auto& r, auto&, auto&) { r.ampVeltrack = inf; }, false, false },
        { "offset past the end", [] (auto& r, auto&, auto&) { r.offset = INT64_MAX; }, true, true },
    };

    for (const auto& c : cases)
    {
        TestKit kit;
        const int sample = kit.addRamp (50, 0.5f, 0.01f);
        auto region = makeRegion (60, 60, sample);
        // The engine starts without a kit so the settings of note 60's group can be changed before
        // setKit. The change goes to the region copy before it enters the kit, and to the kit's
        // sample in place.
        auto engine = makeEngine (nullptr);
        c.change (region, *(*kit).samples[(size_t) sample], engine->groupSettings[(size_t) drums::drumGroupForNote (60)]);
        kit.addRegion (region);
        engine->setKit (kit.get());

        engine->noteOn (60, 90);
        // The hit and its velocity are recorded whether or not a voice starts.
        EXPECT_EQ (engine->hitCount[60].load(), 1) << c.name;
        EXPECT_EQ (engine->lastVelocity[60].load(), 90) << c.name;
        ASSERT_EQ (activeVoices (*engine).size(), c.starts ? 1u : 0u) << c.name;

        const auto out = render (*engine, 512);
        ASSERT_TRUE (allFinite (out)) << c.name;
        // Whatever starts, the output stays finite and no louder than 2.
        EXPECT_LE (out.getMagnitude (0, 512), 2.0f) << c.name;

        if (c.endsAtOnce)
        {
            EXPECT_TRUE (activeVoices (*engine).empty()) << c.name;
            // Only the first frame may sound: channel 0 from frame 1 on must be silent.
            EXPECT_EQ (out.getMagnitude (0, 1, 511), 0.0f) << c.name;
        }
    }
}

// Long stretches and stretches of a frame or two give the same samples, bit for bit, while the group
// gains hold: for resampled mono and stereo samples, fading voices, both perspectives and both layouts.
TEST (DrumEngineRender, StretchLengthsDoNotChangeTheSound)
{
    juce::Random random (11);
    TestKit kit;
    const int mono = kit.addSample ({ noise (random, 3000) }, 44100.0);
    const int stereo = kit.addSample ({ noise (random, 2000), noise (random, 2000) }, 48000.0);
    addNoteRegion (kit, 36, mono, [] (auto& r) { r.pan = -30.0f; r.transpose = 5.0f; });
    addNoteRegion (kit, 38, stereo, [] (auto& r) { r.pan = 40.0f; r.ampVeltrack = 1.0f; });
    addNoteRegion (kit, 42, mono, [] (auto& r) { r.group = 1; r.tune = -13.0f; });
    addNoteRegion (kit, 46, stereo, [] (auto& r) { r.offBy = 1; r.ampegRelease = 0.01f; r.offset = 100; });
    addNoteRegion (kit, 49, stereo, [] (auto& r) { r.tune = 37.0f; r.transpose = -3.0f; r.volume = -4.0f; });

    // The hits are in ascending frame order, which the play loop needs because it fires the next
    // hit only when the frame reaches it. Two hits share frame 0.
    std::vector<std::pair<int, int>> hits { { 0, 36 }, { 0, 46 }, { 5, 49 }, { 130, 42 }, { 131, 46 } };

    for (int i = 0; i < 9; ++i)
        hits.push_back ({ 200 + 37 * i, 38 });

    hits.push_back ({ 700, 42 });
    hits.push_back ({ 701, 36 });
    constexpr int totalFrames = 4000;

    const auto play = [&] (bool audience, int numChannels, int longestStretch)
    {
        auto engine = makeEngine (kit.get(), 44100.0);
        engine->humanize = 0.5f;
        engine->audienceView = audience;

        juce::AudioBuffer<float> out (numChannels, totalFrames);
        out.clear();
        juce::Random stretches (3);
        int frame = 0;
        size_t nextHit = 0;

        while (frame < totalFrames)
        {
            for (; nextHit < hits.size() && hits[nextHit].first == frame; ++nextHit)
                engine->noteOn (hits[nextHit].second, 30 + (int) nextHit * 7);

            // Stretches end at the next hit, so both runs fire each note-on on the same frame and
            // differ only in how the span between hits is cut up. untilHit is at least 1 once the
            // hits at this frame have fired.
            const int untilHit = nextHit < hits.size() ? hits[nextHit].first - frame : totalFrames - frame;
            const int numFrames = std::min (untilHit, 1 + stretches.nextInt (longestStretch));
            engine->render (out, frame, numFrames);
            frame += numFrames;
        }

        return out;
    };

    for (const bool audience : { false, true })
    {
        for (const int numChannels : { 1, 2 })
        {
            // Stretches of 1 to 3 frames are compared against stretches of up to 700. Both engines
            // start fresh and get the same note-ons, so their humanize draws match too.
            const auto framewise = play (audience, numChannels, 3);
            const auto long_ = play (audience, numChannels, 700);
            ASSERT_TRUE (allFinite (long_));
            EXPECT_GT (long_.getMagnitude (0, totalFrames), 0.1f);

            for (int channel = 0; channel < numChannels; ++channel)
                EXPECT_EQ (frames (framewise, channel), frames (long_, channel))
                    << (audience ? "audience, " : "drummer, ") << numChannels << " channels, channel " << channel;
        }
    }
}
