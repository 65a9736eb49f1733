// How the drum picture moves with the engine's hits: the per-piece records tick by tick, the hi-hat's
// opening, the transforms, the stage's repaints, and hits that a host sends through the audio callback.

#include "editor/StageAnimation.h"

#include "support/DrumStageTesting.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

namespace
{
// The engine's counters, as the audio thread bumps them.
class Hits : public ::testing::Test
{
protected:
    void hit (int note, int velocity, int times = 1)
    {
        velocities[(size_t) note] = (std::uint8_t) velocity;
        counters[(size_t) note] += times;
    }

    bool tick() { return animation.tick (counters, velocities); }

    // Ticks until the value is 0 (at most `limit` ticks); returns the tick that made it 0.
    template <typename Value>
    int ticksUntilZero (Value value, int limit = 400)
    {
        for (int t = 1; t <= limit; ++t)
        {
            tick();

            if (value() == 0.0f)
                return t;
        }

        return -1;
    }

    HitCounters counters {};
    HitVelocities velocities {};
    StageAnimation animation { counters };
};

bool fixes (const juce::AffineTransform& t, juce::Point<float> p)
{
    return p.transformedBy (t).getDistanceFrom (p) < 1.0e-3f;
}
} // namespace

TEST_F (Hits, ACrashHitFlashesSwingsAndShowsItsLabelFromTheFirstTick)
{
    hit (49, 127);
    EXPECT_TRUE (tick());

    const auto& crash = animation[4];
    EXPECT_FLOAT_EQ (crash.flash, 0.86f);
    EXPECT_FLOAT_EQ (crash.wobble, 3.51f);
    EXPECT_FLOAT_EQ (crash.phase, 0.5f);
    EXPECT_EQ (crash.lastNote, 49);
    EXPECT_FLOAT_EQ (crash.labelAlpha, 1.0f - 1.0f / 90.0f);

    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        if (piece != 4)
        {
            EXPECT_EQ (animation[piece].lastNote, -1) << piece;
        }
    }
}

TEST_F (Hits, ASofterHitFlashesLessAndDrumsDoNotSwing)
{
    animation.triggerPieceAnimation (38, 64);
    EXPECT_FLOAT_EQ (animation[10].flash, 64 / 127.f * 0.65f + 0.35f);
    EXPECT_NEAR (animation[10].flash, 0.6776f, 1.0e-4f);
    EXPECT_EQ (animation[10].wobble, 0.0f);

    tick();
    EXPECT_NEAR (animation[10].flash, 0.582701f, 1.0e-6f);

    // A soft hit on a piece still moving from a hard one neither dims nor calms it.
    hit (49, 127);
    tick();
    const auto moving = animation[4];
    hit (49, 1);
    tick();
    EXPECT_FLOAT_EQ (animation[4].flash, moving.flash * 0.86f);
    EXPECT_FLOAT_EQ (animation[4].wobble, moving.wobble * 0.975f);
}

TEST_F (Hits, AChokeStopsTheSwingAndRenamesTheLabel)
{
    hit (49, 127);
    tick();
    const auto wobble = animation[4].wobble;
    const auto phase = animation[4].phase;

    animation.triggerPieceAnimation (89, 127);
    EXPECT_FLOAT_EQ (animation[4].wobble, wobble * 0.15f);
    EXPECT_FLOAT_EQ (animation[4].phase, phase);
    EXPECT_EQ (animation[4].lastNote, 89);
    EXPECT_FLOAT_EQ (animation[4].labelAlpha, 1.0f);

    // On a resting cymbal the choke still lights it a little.
    animation.triggerPieceAnimation (96, 127);
    EXPECT_FLOAT_EQ (animation[0].flash, 0.3f);
    EXPECT_EQ (animation[0].wobble, 0.0f);
}

TEST_F (Hits, FlashLabelAndSwingsLastTheirTicks)
{
    hit (38, 127);
    EXPECT_EQ (ticksUntilZero ([&] { return animation[10].flash; }), 36);

    const struct
    {
        int note;
        StagePiece piece;
        int ticks;
    } swings[] = { { 49, 4, 234 }, { 51, 1, 215 }, { 55, 3, 116 }, { 42, 12, 71 } };

    for (const auto& s : swings)
    {
        hit (s.note, 127);
        EXPECT_EQ (ticksUntilZero ([&] { return animation[s.piece].wobble; }), s.ticks) << s.note;
    }

    // Drawn while above 0.01 and 0.02.
    hit (36, 127);
    auto flashDrawn = 0, labelDrawn = 0;

    for (int t = 1; t <= 120; ++t)
    {
        tick();
        flashDrawn = animation[8].flash > 0.01f ? t : flashDrawn;
        labelDrawn = animation[8].labelAlpha > 0.02f ? t : labelDrawn;
    }

    EXPECT_EQ (flashDrawn, 30);
    EXPECT_EQ (labelDrawn, 88);
    EXPECT_EQ (animation[8].labelAlpha, 0.0f);
}

TEST_F (Hits, TheHiHatOpensAndClosesWithItsNotes)
{
    hit (46, 100);
    tick();
    EXPECT_FLOAT_EQ (animation.getHiHatOpenness(), 0.35f);

    auto ticks = 1;

    while (std::abs (animation.getHiHatOpenness() - 1.0f) > 0.002f && ticks < 100)
    {
        tick();
        ++ticks;
    }

    EXPECT_EQ (ticks, 15);

    const auto open = animation.getHiHatOpenness();
    hit (42, 100);
    tick();
    EXPECT_FLOAT_EQ (animation.getHiHatOpenness(), open - open * 0.6f);
    ticks = 1;

    while (animation.getHiHatOpenness() > 0.002f && ticks < 100)
    {
        tick();
        ++ticks;
    }

    EXPECT_EQ (ticks, 7);

    hit (88, 100);
    tick();
    EXPECT_FLOAT_EQ (animation.getHiHatOpennessTarget(), 0.55f);

    // The pedal closes it like the closed hi-hat; a note without a piece leaves it.
    hit (44, 100);
    hit (39, 100);
    tick();
    EXPECT_EQ (animation.getHiHatOpennessTarget(), 0.0f);
}

TEST_F (Hits, ACounterChangeIsOneHitWithTheLatestVelocity)
{
    hit (36, 127);
    hit (36, 40, 2);
    tick();
    EXPECT_FLOAT_EQ (animation[8].flash, (40 / 127.f * 0.65f + 0.35f) * 0.86f);

    // A counter that goes back is a change too.
    for (int t = 0; t < 40; ++t)
        tick();

    counters[36] = 0;
    tick();
    EXPECT_GT (animation[8].flash, 0.0f);
}

TEST_F (Hits, AnIdlePictureStopsRepaintingAfterOneLastFrame)
{
    EXPECT_TRUE (tick()) << "the first tick paints once";

    for (int t = 0; t < 10; ++t)
        EXPECT_FALSE (tick());

    // A note without a piece is taken and forgotten.
    hit (39, 127);
    EXPECT_FALSE (tick());

    hit (56, 127);
    auto painted = 0;

    for (int t = 0; t < 200; ++t)
        painted += tick() ? 1 : 0;

    // The cowbell's label is the last to go: 89 ticks above 0, then one more frame at rest.
    EXPECT_EQ (painted, 90);
}

TEST_F (Hits, TransformsSwingCymbalsAndSquashDrumsAboutTheirFixedPoints)
{
    for (const auto note : { 38, 43, 36, 42, 49, 56 })
        hit (note, 127);

    tick();
    tick();

    // Drums squash down onto their bottom edge; the kick swells from its foot.
    const auto& snare = *drumGeometry (10);
    const auto squash = animation.pieceTransform (10);
    EXPECT_TRUE (fixes (squash, { snare.cx, snare.cy + snare.depth }));
    EXPECT_GT (juce::Point<float> (snare.cx, snare.cy).transformedBy (squash).y, snare.cy);
    EXPECT_TRUE (fixes (animation.pieceTransform (8), { 534.0f, 390.0f }));
    EXPECT_FALSE (fixes (animation.pieceTransform (8), kickCentre));
    EXPECT_TRUE (animation.pieceTransform (9).isIdentity());

    // Cymbals turn about their centres; the open hi-hat's upper cymbal rises, the lower one never does
    // and swings at 40 percent.
    const auto& crash = *cymbalGeometry (4);
    EXPECT_TRUE (fixes (animation.pieceTransform (4), { crash.cx, crash.cy }));
    EXPECT_FALSE (fixes (animation.pieceTransform (4), { crash.cx + crash.r, crash.cy }));

    animation.triggerPieceAnimation (46, 127);
    tick();
    tick();
    const auto& hiHat = *cymbalGeometry (12);
    const juce::Point<float> centre { hiHat.cx, hiHat.cy };
    const juce::Point<float> rim { hiHat.cx + hiHat.r, hiHat.cy };
    EXPECT_TRUE (fixes (animation.pieceTransform (11), centre));
    EXPECT_NEAR (centre.transformedBy (animation.pieceTransform (12)).y, hiHat.cy - 11.0f * animation.getHiHatOpenness(), 1.0e-3f);

    const auto upperAngle = std::asin ((rim.transformedBy (animation.pieceTransform (12)).y
                                        - centre.transformedBy (animation.pieceTransform (12)).y) / hiHat.r);
    const auto lowerAngle = std::asin ((rim.transformedBy (animation.pieceTransform (11)).y - hiHat.cy) / hiHat.r);
    EXPECT_NE (upperAngle, 0.0f);
    EXPECT_NEAR (lowerAngle, 0.4f * upperAngle, 1.0e-4f);
}

//==============================================================================
TEST (StageTimer, AnIdleStageRepaintsOnceAndThenNotAtAll)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };
    DrumStage stage { processor };
    stage.setBounds (0, 0, 1068, 400);
    stage.setVisible (true);
    auto& repaints = testsupport::RepaintCounter::installOn (stage);

    for (int t = 0; t < 20; ++t)
        stage.timerCallback();

    EXPECT_EQ (repaints.count, 1);

    testsupport::countHit (processor.engine, 49, 100);

    for (int t = 0; t < 400; ++t)
        stage.timerCallback();

    // The crash swings for over 200 ticks, and is painted once more at rest.
    EXPECT_GT (repaints.count, 200);
    const auto afterHit = repaints.count;

    for (int t = 0; t < 20; ++t)
        stage.timerCallback();

    EXPECT_EQ (repaints.count, afterHit);
}

TEST (StageTimer, HitsPlayedBeforeTheStageExistedNeverAnimateIt)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };
    testsupport::countHit (processor.engine, 36, 127);

    DrumStage stage { processor };
    stage.timerCallback();
    EXPECT_EQ (DrumStageTesting::animation (stage)[8].lastNote, -1);
}

// A host's notes reach the engine through the audio callback; the stage sees only what the engine played.
TEST (StageTimer, HitsFromTheHostAnimateTheirPieces)
{
    constexpr int kick = 36, snare = 38, crash = 49, openHiHat = 46;
    testsupport::GeneratedKit kit { { kick, snare, crash, openHiHat } };
    RumbelkantProcessor processor { testsupport::noKitFolders };
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (testsupport::selectAndPlay (processor, kit));

    DrumStage stage { processor };
    stage.setKit (processor.getKit());
    stage.timerCallback();

    testsupport::render (processor, 512, 256, { { 10, testsupport::noteOn (snare, 100) },
                                             { 300, testsupport::noteOn (crash, 127, 1) },
                                             { 301, testsupport::noteOn (openHiHat, 64, 3) },
                                             { 302, testsupport::noteOn (40, 127) } }); // the kit has no rim shot
    stage.timerCallback();

    const auto& animation = DrumStageTesting::animation (stage);
    EXPECT_EQ (animation[10].lastNote, snare);
    EXPECT_FLOAT_EQ (animation[10].flash, (100 / 127.f * 0.65f + 0.35f) * 0.86f);
    EXPECT_EQ (animation[4].lastNote, crash);
    EXPECT_FLOAT_EQ (animation[4].wobble, 3.6f * 0.975f);
    EXPECT_EQ (animation[12].lastNote, openHiHat);
    EXPECT_FLOAT_EQ (animation.getHiHatOpennessTarget(), 1.0f);
    EXPECT_EQ (animation[8].lastNote, -1);

    // A click on the stage goes the same way: into the keyboard state, through the next block, then
    // into the picture.
    stage.mouseDown (testsupport::mouseEventAt (stage, { 534.0f, 251.0f }, juce::ModifierKeys::leftButtonModifier));
    stage.timerCallback();
    EXPECT_EQ (animation[8].lastNote, -1) << "nothing moves before the engine has played it";

    testsupport::render (processor, 256, 256);
    stage.timerCallback();
    EXPECT_EQ (animation[8].lastNote, kick);
    EXPECT_FLOAT_EQ (animation[8].flash, (113 / 127.f * 0.65f + 0.35f) * 0.86f);
}
