// How a note-on starts and fades voices: choke groups, the per-note limit, stealing, and the pitch,
// start, pan and gain of a new voice.

#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <climits>

using namespace enginetest;

namespace
{
// Per-frame envelope decrement that takes a voice from 1 to 0 over the given seconds. The tests
// compare against it with exact equality, so it has to match the engine's arithmetic. The max with
// 1 keeps a zero or negative time at one frame instead of dividing by zero. Example: 48000 Hz over
// 0.04 s gives 1/1920.
float releaseStepFor (float sampleRate, float seconds) { return 1.0f / std::max (sampleRate * seconds, 1.0f); }

// Counts the active voices with a positive releaseStep, which are the ones fading out; a voice
// that still sounds in full has a step of 0.
int countReleasing (const drums::DrumEngine& engine)
{
    int count = 0;

    for (const auto* voice : activeVoices (engine))
        count += voice->releaseStep > 0.0f ? 1 : 0;

    return count;
}
} // namespace

TEST (DrumEngineVoices, ChokeFadesOverTheChokedVoicesOwnRelease)
{
    TestKit kit;
    const int sample = kit.addConstant (48000, 0.5f);

    // The expected fades show the choke using the choked region's own release, held between 6 ms
    // and 120 ms: releases of 0 and -1 give 0.006 s, 1.0 gives 0.12 s, and 0.05 and 0.12 stay as
    // they are. Regions with offBy 2 or 0 are not turned off by the choker's group and keep
    // sounding.
    struct Case { int note, offBy; float release, fadeSeconds; }; // fadeSeconds 0: not choked
    const Case cases[] = { { 46, 1, 0.05f, 0.05f }, { 44, 1, 0.0f, 0.006f }, { 49, 1, 1.0f, 0.12f },
                           { 51, 1, -1.0f, 0.006f }, { 55, 1, 0.12f, 0.12f }, { 52, 2, 0.05f, 0.0f },
                           { 53, 0, 0.05f, 0.0f } };

    for (const auto& c : cases)
    {
        auto region = makeRegion (c.note, c.note, sample);
        region.offBy = c.offBy;
        region.ampegRelease = c.release;
        kit.addRegion (region);
    }

    // The choker sits in group 1, so its note-on fades every voice whose region has offBy 1. Its
    // own offBy 3 names a group that no region here belongs to.
    auto choker = makeRegion (42, 42, sample);
    choker.group = 1;
    choker.offBy = 3;
    kit.addRegion (choker);

    auto engine = makeEngine (kit.get(), 48000.0);

    // Voices are started in case order. The loop below relies on activeVoices listing them in that
    // order, with the choker last.
    for (const auto& c : cases)
        engine->noteOn (c.note, 100);

    engine->noteOn (42, 100);

    const auto voices = activeVoices (*engine);
    // No audio has been rendered yet, so the choked voices are still active and all eight are
    // listed.
    ASSERT_EQ (voices.size(), std::size (cases) + 1);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // Exact equality holds because the expected step comes from the same formula as the
        // engine's.
        EXPECT_EQ (voices[i]->releaseStep, c.fadeSeconds > 0.0f ? releaseStepFor (48000.0f, c.fadeSeconds) : 0.0f)
            << "note " << c.note;
    }

    EXPECT_EQ (voices.back()->releaseStep, 0.0f) << "the choking voice itself sounds";
}

// The crash reaches the per-note limit before the hat arrives, so one crash is already fading when
// the choke comes. The choke must leave that faster fade and its envelope alone and give the other
// crashes their own 0.1 s release. It must also reach an earlier voice of the hat's own note.
TEST (DrumEngineVoices, ChokeReachesReleasingAndSameNoteVoicesAndOnlySpeedsUp)
{
    TestKit kit;
    const int sample = kit.addConstant (48000, 0.5f);
    auto crash = makeRegion (49, 49, sample);
    crash.offBy = 1;
    crash.ampegRelease = 0.1f;
    kit.addRegion (crash);

    // An open hi-hat that chokes itself.
    auto hat = makeRegion (46, 46, sample);
    hat.group = 1;
    hat.offBy = 1;
    kit.addRegion (hat);

    auto engine = makeEngine (kit.get(), 48000.0);

    // The seventh note-on of note 49 finds six unfaded voices, so the oldest crash starts a 40 ms
    // fade. That is a step of 1/1920 at 48000 Hz, faster than the 0.1 s the choke would give.
    for (int i = 0; i < 7; ++i)
        engine->noteOn (49, 100);

    const auto crashes = activeVoices (*engine);
    ASSERT_EQ (countReleasing (*engine), 1);
    EXPECT_EQ (crashes.front()->releaseStep, releaseStepFor (48000.0f, 0.04f));

    // Fifty frames at 1/1920 per frame bring that envelope to about 0.974, so the checks below can
    // tell whether the choke restarts it.
    render (*engine, 50);
    const float faded = crashes.front()->envelope;
    EXPECT_LT (faded, 1.0f);

    engine->noteOn (46, 100);

    EXPECT_EQ (crashes.front()->releaseStep, releaseStepFor (48000.0f, 0.04f)) << "a faster fade is kept";
    EXPECT_EQ (crashes.front()->envelope, faded) << "the envelope carries on";

    // The six crashes that were still sounding fade over their region's 0.1 s release.
    for (size_t i = 1; i < crashes.size(); ++i)
        EXPECT_EQ (crashes[i]->releaseStep, releaseStepFor (48000.0f, 0.1f));

    // The hat's voice is the newest, and the choke its own note-on sends does not catch it.
    const auto* firstHat = activeVoices (*engine).back();
    EXPECT_EQ (firstHat->releaseStep, 0.0f);

    // A second hat note-on chokes the first hat, which fades over 6 ms, while the new hat voice
    // sounds.
    engine->noteOn (46, 100);
    EXPECT_EQ (firstHat->releaseStep, releaseStepFor (48000.0f, 0.006f));
    EXPECT_EQ (activeVoices (*engine).back()->releaseStep, 0.0f);
}

TEST (DrumEngineVoices, SixUnfadedVoicesPerNoteFadeTheOldestOver40Milliseconds)
{
    TestKit kit;
    const int sample = kit.addConstant (48000, 0.5f, 2, 48000.0);
    kit.addRegion (makeRegion (38, 38, sample));
    kit.addRegion (makeRegion (40, 40, sample));
    kit.addRegion (makeRegion (40, 40, sample));

    auto engine = makeEngine (kit.get(), 48000.0);
    const float step = releaseStepFor (48000.0f, 0.04f);

    // Six voices of note 38 are the limit. The voice being started is not counted against it, so
    // none fades yet.
    for (int i = 0; i < 6; ++i)
        engine->noteOn (38, 100);

    EXPECT_EQ (countReleasing (*engine), 0) << "voices about to start are not counted";

    // The seventh note-on finds six unfaded voices and fades the oldest, voices[0], at the 40 ms
    // step.
    engine->noteOn (38, 100);
    auto voices = activeVoices (*engine);
    EXPECT_EQ (countReleasing (*engine), 1);
    EXPECT_EQ (voices[0]->releaseStep, step);

    // The eighth note-on passes over voices[0], which is already fading, and fades voices[1].
    engine->noteOn (38, 100);
    EXPECT_EQ (countReleasing (*engine), 2);
    EXPECT_EQ (voices[1]->releaseStep, step) << "the oldest unfaded voice";

    // A note-on of two regions: at most one voice is faded per note-on.
    for (int i = 0; i < 3; ++i)
        engine->noteOn (40, 100);

    // Three note-ons of note 40 start six voices, two per note-on, and reach the limit without a
    // fade.
    EXPECT_EQ (countReleasing (*engine), 2);
    // The fourth note-on puts the note two voices over the limit but fades only one. The fifth
    // fades one more, so four voices fade in all.
    engine->noteOn (40, 100);
    EXPECT_EQ (countReleasing (*engine), 3);
    engine->noteOn (40, 100);
    EXPECT_EQ (countReleasing (*engine), 4);

    // The fade lasts as many frames as the envelope takes to fall to 0.
    int framesHeard = 0;

    // Counts the frames after which the envelope, stepped the same way, is still above zero. Float
    // rounding may put the end one frame either side of 1920.
    for (float envelope = 1.0f; (envelope -= step) > 0.0f;)
        ++framesHeard;

    EXPECT_NEAR (framesHeard, 1920, 1);
    // All four fades began before any rendering, so they end on the same frame. The voices are
    // still active after framesHeard frames and gone one frame later.
    render (*engine, framesHeard);
    EXPECT_TRUE (voices[0]->active && voices[1]->active);
    render (*engine, 1);
    EXPECT_FALSE (voices[0]->active || voices[1]->active);
    // Of note 38's eight voices, six remain; of note 40's ten voices, eight remain.
    EXPECT_EQ (activeVoices (*engine).size(), 6u + 8u);
}

TEST (DrumEngineVoices, AFullPoolStealsAReleasingVoiceElseTheOldest)
{
    TestKit kit;
    const int sample = kit.addConstant (48000, 0.5f);
    const int other = kit.addConstant (48000, 0.25f);
    kit.addRegion (makeRegion (0, 100, sample));
    auto chokable = makeRegion (101, 126, sample);
    chokable.offBy = 5;
    kit.addRegion (chokable);
    auto choker = makeRegion (127, 127, other);
    choker.group = 5;
    const int chokerRegion = kit.addRegion (choker);

    auto engine = makeEngine (kit.get());
    const auto& voices = engine->getVoices();

    // Notes 0 to 126 fill voice slots 0 to 126 in order, and a second note 0 fills slot 127, so
    // all 128 voices are in use.
    for (int note = 0; note <= 126; ++note)
        engine->noteOn (note, 100);

    engine->noteOn (0, 100);
    ASSERT_EQ (activeVoices (*engine).size(), 128u);

    // Nothing releases: the oldest voice is taken over at once.
    engine->noteOn (1, 100);
    // With no voice fading, slot 0, the first one started, is reused for note 1. Its startOrder of
    // 129 shows it counts as the 129th start.
    EXPECT_EQ (voices[0].note, 1);
    EXPECT_EQ (voices[0].startOrder, 129u);
    EXPECT_EQ (voices[0].releaseStep, 0.0f);
    EXPECT_EQ (activeVoices (*engine).size(), 128u);

    // The choke fades the voices of notes 101..126; the oldest of them gives way first.
    engine->noteOn (127, 100);
    // The choke fades the 26 voices of notes 101 to 126. The choker's own voice takes the oldest
    // of them, slot 101, which leaves 25 fading.
    EXPECT_EQ (countReleasing (*engine), 25);
    EXPECT_EQ (voices[101].note, 127);
    // The stolen slot is fully set up for the new region: the choker's region, a full envelope, no
    // release and the choker's own sample.
    EXPECT_EQ (kit.regionIndexOf (voices[101]), chokerRegion);
    EXPECT_EQ (voices[101].releaseStep, 0.0f);
    EXPECT_EQ (voices[101].envelope, 1.0f);
    EXPECT_EQ (voices[101].sample, kit.get()->samples[(size_t) other].get());

    // The next note-on takes the next oldest fading voice, slot 102, rather than slot 1, which is
    // the oldest sounding voice.
    engine->noteOn (2, 100);
    EXPECT_EQ (voices[102].note, 2);
    EXPECT_EQ (countReleasing (*engine), 24);
}

TEST (DrumEngineVoices, PitchFollowsRegionGroupTuneAndRates)
{
    struct Case
    {
        float groupTune, transpose;
        int note, keycenter;
        float keytrack, tune;
        double sampleRate, outputRate, expected;
    };
    // Expected increments add group tune, transpose, the keytracked distance from the keycenter
    // and tune in cents, then scale by sample rate over output rate. Example: group tune 3,
    // transpose 2, note 40 over keycenter 38 at keytrack 50 (1 semitone) and tune 50 (0.5
    // semitones) add to 6.5 semitones, giving 2^(6.5/12). An output rate of 0, -1 or NaN acts as
    // 44100, so a 22050 Hz sample then plays at 0.5.
    const Case cases[] = {
        { 0, 0, 38, 38, 0, 0, 44100, 44100, 1.0 },        { 0, 12, 38, 38, 0, 0, 44100, 44100, 2.0 },
        { 0, 0, 50, 38, 100, 0, 44100, 44100, 2.0 },       { 0, 0, 62, 38, 50, 0, 44100, 44100, 2.0 },
        { 0, 0, 26, 38, 100, 0, 44100, 44100, 0.5 },       { 0, 0, 38, 38, 0, 1200, 44100, 44100, 2.0 },
        { -12, 0, 38, 38, 0, 0, 44100, 44100, 0.5 },       { 12, -12, 36, 36, 0, -1200, 44100, 44100, 0.5 },
        { 0, 7, 38, 38, 0, 0, 44100, 44100, std::pow (2.0, 7.0 / 12.0) },
        { 3, 2, 40, 38, 50, 50, 44100, 44100, std::pow (2.0, 6.5 / 12.0) },
        { 0, 0, 38, 38, 0, 0, 48000, 24000, 2.0 },         { 0, 0, 42, 42, 0, 0, 44100, 48000, 0.91875 },
        { 0, 0, 38, 38, 0, 0, 44100, 0, 1.0 },             { 0, 0, 38, 38, 0, 0, 22050, -1, 0.5 },
        { 0, 0, 38, 38, 0, 0, 44100, std::numeric_limits<double>::quiet_NaN(), 1.0 },
    };

    for (const auto& c : cases)
    {
        TestKit kit;
        auto region = makeRegion (c.note, c.note, kit.addConstant (100, 0.5f, 1, c.sampleRate));
        region.transpose = c.transpose;
        region.pitchKeycenter = c.keycenter;
        region.pitchKeytrack = c.keytrack;
        region.tune = c.tune;
        kit.addRegion (region);

        auto engine = makeEngine (kit.get(), c.outputRate);

        // Every group is first detuned by 5 semitones, so only the setting of the note's own group
        // may reach the increment. Reading any other group would show up as a factor of 2^(5/12).
        for (auto& settings : engine->groupSettings)
            settings.tune = 5.0f;

        engine->groupSettings[(size_t) drums::drumGroupForNote (c.note)].tune = c.groupTune;
        engine->noteOn (c.note, 100);

        ASSERT_EQ (activeVoices (*engine).size(), 1u);
        // The tolerance is relative: one part per million of the expected value.
        EXPECT_NEAR (activeVoices (*engine)[0]->increment, c.expected, c.expected * 1e-6)
            << "note " << c.note << " transpose " << c.transpose << " tune " << c.tune << " rate " << c.outputRate;
    }
}

TEST (DrumEngineVoices, StartOffsetIsKeptInsideTheSample)
{
    const std::int64_t length = 100;
    // Offsets are held between 0 and length - 1. Negative values, even INT64_MIN, start at 0, and
    // 100 or INT64_MAX start on the last frame, 99.
    const std::pair<std::int64_t, double> cases[] = { { -5, 0.0 }, { INT64_MIN, 0.0 }, { 0, 0.0 }, { 10, 10.0 },
                                                      { 99, 99.0 }, { 100, 99.0 }, { INT64_MAX, 99.0 } };

    for (const auto& [offset, expected] : cases)
    {
        TestKit kit;
        auto region = makeRegion (38, 38, kit.addConstant ((int) length, 0.5f));
        region.offset = offset;
        kit.addRegion (region);

        auto engine = makeEngine (kit.get());
        engine->noteOn (38, 100);
        ASSERT_EQ (activeVoices (*engine).size(), 1u);
        EXPECT_EQ (activeVoices (*engine)[0]->position, expected) << "offset " << offset;
    }
}

TEST (DrumEngineVoices, GainFollowsVolumeAndVelocity)
{
    struct Case { float volume, veltrack; int velocity; float expected; };
    // Expected gain is the volume as a decibel factor times (1 - veltrack) + veltrack * velocity /
    // 127. Velocity 0 at full veltrack gives 1/127 of the +6 dB factor, as velocity 1 would. -100
    // dB and below give silence, and +20 dB at veltrack 0.25 and velocity 127 gives 10.
    const Case cases[] = { { 0, 0, 100, 1.0f },      { -6, 0, 100, 0.5011872f },   { 0, 1, 127, 1.0f },
                           { 0, 1, 64, 64 / 127.0f }, { 0, 0.5f, 1, 0.5f + 0.5f / 127 }, { 6, 1, 0, 1.9952623f / 127 },
                           { -100, 0, 100, 0.0f },  { -120, 1, 127, 0.0f },       { 20, 0.25f, 127, 10.0f } };

    for (const auto& c : cases)
    {
        TestKit kit;
        // The sample has two channels at centre pan, which the pan test shows leaves both gains at
        // 1, so only volume and velocity shape them.
        auto region = makeRegion (38, 38, kit.addConstant (100, 0.5f, 2));
        region.volume = c.volume;
        region.ampVeltrack = c.veltrack;
        kit.addRegion (region);

        auto engine = makeEngine (kit.get());
        engine->noteOn (38, c.velocity);

        const auto* voice = activeVoices (*engine).at (0);
        // The tolerance grows with expected values above 1, so the factor of 10 is checked to the
        // same relative precision as the others.
        EXPECT_NEAR (voice->gainL, c.expected, 1e-6f * std::max (1.0f, c.expected)) << "volume " << c.volume << " velocity " << c.velocity;
        EXPECT_EQ (voice->gainL, voice->gainR);
    }
}

TEST (DrumEngineVoices, PanLawsInBothPerspectives)
{
    const float sqrt2 = 1.4142135f;
    // quarter is pi/8. A mono pan of 50 puts the constant-power angle at 3 * pi/8 in the drummer's
    // view and at pi/8 in the audience's, because the audience view mirrors the pan.
    const float quarter = juce::MathConstants<float>::pi * 0.125f;

    struct Case { int channels; float pan; bool audience; float left, right; bool swapped; };
    // Mono pans by constant power: cos and sin of an angle from 0 to pi/2, times sqrt2, so the
    // centre gives 1 on both sides. Stereo pans by balance and turns down only the far side: pan
    // 50 halves the left, and -25 leaves 0.75 on the right. In the audience view, stereo mirrors
    // the gains and sets swapChannels.
    const Case cases[] = {
        { 1, -100, false, sqrt2, 0, false },  { 1, -100, true, 0, sqrt2, false }, { 1, 0, false, 1, 1, false },
        { 1, 0, true, 1, 1, false },          { 1, 100, false, 0, sqrt2, false },
        { 1, 50, false, std::cos (3 * quarter) * sqrt2, std::sin (3 * quarter) * sqrt2, false },
        { 1, 50, true, std::cos (quarter) * sqrt2, std::sin (quarter) * sqrt2, false },
        { 2, 0, false, 1, 1, false },         { 2, 0, true, 1, 1, true },          { 2, -100, false, 1, 0, false },
        { 2, -100, true, 0, 1, true },        { 2, 50, false, 0.5f, 1, false },    { 2, 50, true, 1, 0.5f, true },
        { 2, -25, false, 1, 0.75f, false },
    };
    const float gain = drums::decibelsToGain (-6.0f);

    for (const auto& c : cases)
    {
        TestKit kit;
        auto region = makeRegion (38, 38, kit.addConstant (100, 0.5f, c.channels));
        region.pan = c.pan;
        // Every case plays at -6 dB, so the expected pan factors are multiplied by that gain.
        region.volume = -6.0f;
        kit.addRegion (region);

        auto engine = makeEngine (kit.get());
        engine->audienceView = c.audience;
        engine->noteOn (38, 100);

        const auto* voice = activeVoices (*engine).at (0);
        const auto label = ::testing::Message() << c.channels << " channels, pan " << c.pan << (c.audience ? " audience" : " drummer");
        EXPECT_NEAR (voice->gainL, c.left * gain, 1e-6f) << label;
        EXPECT_NEAR (voice->gainR, c.right * gain, 1e-6f) << label;
        EXPECT_EQ (voice->swapChannels, c.swapped) << label;
    }
}
