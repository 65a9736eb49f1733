// The pure parts of the drum picture: the finish table, the lug layout, the chrome and the colour
// arithmetic the art is built on.

#include "editor/CymbalStyle.h"
#include "editor/HardwareArt.h"
#include "editor/KickArt.h"
#include "editor/PieceArt.h"
#include "editor/ShellArt.h"

#include <gtest/gtest.h>

namespace
{
// One expected row for shellColours: each colour as packed ARGB, the grain kind, and whether the
// snare shell is metal rather than the finish.
struct FinishCase
{
    const char* name;
    juce::uint32 body, light, dark;
    FinishGrain grain;
    juce::uint32 headColour, logoColour;
    bool metalSnare;
};

// The fallback finish; the near-miss rows below copy every field from this row, so a change to the
// black finish is made here alone.
const FinishCase black { "black", 0xff17181d, 0xff6d7a8c, 0xff050506, FinishGrain::none, 0xff121214, 0xffe8ecf2, true };

TEST (ShellFinishes, EachNameGivesItsFinishAndEveryOtherNameTheBlackOne)
{
    // Known names first, then names differing only in case, a leading or trailing space, emptiness
    // or an unknown word, all of which expect black with a metal snare.
    const FinishCase cases[] {
        { "red", 0xffa0121f, 0xffff6a6a, 0xff3a0308, FinishGrain::sparkle, 0xfff1ede2, 0xffb0101e, true },
        { "blonde", 0xffd8ad72, 0xfff3d7a6, 0xff8a5f2c, FinishGrain::woodGrain, 0xfff1ede2, 0xff6b4520, false },
        { "birch", 0xffe2c595, 0xfff6e2bd, 0xff7a3a1e, FinishGrain::staves, 0xfff1ede2, 0xff7a3a1e, false },
        { "natural", 0xffa86e38, 0xffe0a768, 0xff4e2c10, FinishGrain::woodGrain, 0xfff1ede2, 0xff4e2c10, false },
        black,
        // A finish name is matched byte for byte: near misses draw the black kit.
        { "Red", black.body, black.light, black.dark, black.grain, black.headColour, black.logoColour, true },
        { " red", black.body, black.light, black.dark, black.grain, black.headColour, black.logoColour, true },
        { "red ", black.body, black.light, black.dark, black.grain, black.headColour, black.logoColour, true },
        { "", black.body, black.light, black.dark, black.grain, black.headColour, black.logoColour, true },
        { "walnut", black.body, black.light, black.dark, black.grain, black.headColour, black.logoColour, true },
    };

    for (const auto& expected : cases)
    {
        // Tags every failure inside the loop with the finish name being checked.
        SCOPED_TRACE (expected.name);
        const auto finish = shellColours (expected.name);
        // Comparing getARGB values means alpha must match as well as red, green and blue.
        EXPECT_EQ (finish.body.getARGB(), expected.body);
        EXPECT_EQ (finish.light.getARGB(), expected.light);
        EXPECT_EQ (finish.dark.getARGB(), expected.dark);
        EXPECT_EQ (finish.grain, expected.grain);
        EXPECT_EQ (finish.headColour.getARGB(), expected.headColour);
        EXPECT_EQ (finish.logoColour.getARGB(), expected.logoColour);
        EXPECT_EQ (finish.metalSnare, expected.metalSnare);
    }
}

TEST (ShellFinishes, OnlyTheBlackKitHasADarkFrontHeadWithLightLettering)
{
    EXPECT_TRUE (hasDarkFrontHead (shellColours ("black")));
    // The lettering on the black kit is its own fixed colour, one step off black's logoColour
    // (0xffe9edf2 against 0xffe8ecf2), while every other finish letters the kick in its
    // logoColour.
    EXPECT_EQ (kickLetteringColour (shellColours ("black")).getARGB(), 0xffe9edf2u);

    for (const auto* name : { "red", "blonde", "birch", "natural" })
    {
        SCOPED_TRACE (name);
        const auto finish = shellColours (name);
        EXPECT_FALSE (hasDarkFrontHead (finish));
        EXPECT_EQ (kickLetteringColour (finish), finish.logoColour);
    }
}

// The boolean argument is false for the toms and true for the snare, whose lugs come to seven; the
// toms are looked up through drumGeometry, so changing a drum's depth can change its lug count.
TEST (DrumShells, LugLayoutFollowsTheDrum)
{
    const auto& floorTom = *drumGeometry (5);
    EXPECT_EQ (lugCount (floorTom.depth, false), 6);
    EXPECT_TRUE (hasSeparateLugs (floorTom.depth));

    for (const auto tom : { 6, 7 })
    {
        EXPECT_EQ (lugCount (drumGeometry (tom)->depth, false), 5);
        EXPECT_FALSE (hasSeparateLugs (drumGeometry (tom)->depth));
    }

    EXPECT_EQ (lugCount (drumGeometry (10)->depth, true), 7);
    EXPECT_FALSE (hasSeparateLugs (drumGeometry (10)->depth));

    // Exactly 80 deep still has lugs centred on the shell.
    EXPECT_EQ (lugCount (80.0f, false), 5);
    // A depth of 80 falls on the centred side of the split, giving five lugs and no separate lugs.
    EXPECT_FALSE (hasSeparateLugs (80.0f));
}

// A linear gradient between exactly the two given points; the pure white stop sits at 0.44, just
// before the middle, and the darkest stops lie at both ends.
TEST (Chrome, GradientHasItsSevenStopsFromEdgeToEdge)
{
    const auto gradient = chromeGradient ({ 10.0f, 20.0f }, { 30.0f, 20.0f });
    const std::pair<double, juce::uint32> stops[] { { 0.0, 0xff2e3238 },  { 0.18, 0xff8c939b }, { 0.34, 0xfff4f6f8 },
                                                    { 0.44, 0xffffffff }, { 0.58, 0xff9aa2aa }, { 0.78, 0xff545a61 },
                                                    { 1.0, 0xff272b30 } };

    ASSERT_EQ (gradient.getNumColours(), 7);
    EXPECT_FALSE (gradient.isRadial);
    EXPECT_EQ (gradient.point1, juce::Point<float> (10.0f, 20.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (30.0f, 20.0f));

    for (int i = 0; i < 7; ++i)
    {
        // Stop positions come back as doubles, hence the small tolerance rather than exact
        // equality.
        EXPECT_NEAR (gradient.getColourPosition (i), stops[i].first, 1.0e-6);
        EXPECT_EQ (gradient.getColour (i).getARGB(), stops[i].second);
    }
}

// The gradient crosses the rod through its midpoint, half the width to each side: the rod from
// (100,50) to (100,150) at width 6 has midpoint (100,100), giving x = 103 and 97; the rod from
// (0,10) to (40,10) at width 4 gives y = 8 and 12.
TEST (Chrome, RodGradientRunsAcrossTheRodEvenWithoutLength)
{
    // Downwards: from the right edge to the left; to the right: from the top edge to the bottom.
    const auto down = chromeRodGradient ({ 100.0f, 50.0f }, { 100.0f, 150.0f }, 6.0f);
    EXPECT_EQ (down.point1, juce::Point<float> (103.0f, 100.0f));
    EXPECT_EQ (down.point2, juce::Point<float> (97.0f, 100.0f));

    const auto right = chromeRodGradient ({ 0.0f, 10.0f }, { 40.0f, 10.0f }, 4.0f);
    EXPECT_EQ (right.point1, juce::Point<float> (20.0f, 8.0f));
    EXPECT_EQ (right.point2, juce::Point<float> (20.0f, 12.0f));

    // A rod with both ends at one point has no direction; the gradient must still have finite ends
    // more than a unit apart so it can be drawn.
    const auto knob = chromeRodGradient ({ 5.0f, 5.0f }, { 5.0f, 5.0f }, 4.0f);
    EXPECT_TRUE (std::isfinite (knob.point1.x) && std::isfinite (knob.point1.y));
    EXPECT_TRUE (std::isfinite (knob.point2.x) && std::isfinite (knob.point2.y));
    EXPECT_GT (knob.point1.getDistanceFrom (knob.point2), 1.0f);
}

// The colours the art derives from its constants, worked out by hand from the framework's rules:
// darker and brighter truncate, withAlpha rounds halves to even.
TEST (ArtColours, DerivedColoursComeOutAsWorkedOut)
{
    // The bronze constants come from the cymbal style; only these derived shades are checked here.
    const juce::Colour brightEdge (brightBronze.edge), brightMid (brightBronze.mid);
    const juce::Colour darkEdge (darkBronze.edge), darkMid (darkBronze.mid);
    const juce::Colour cream (0xfff1ede2), blackHead (0xff121214);

    // The alpha cases work out as 0.55 × 255 = 140.25 giving 0x8c, 0.06 × 255 = 15.3 giving 0x0f,
    // and 0.12 × 255 = 30.6 giving 0x1f; the uint8 form of withAlpha sets 0xcc directly.
    const std::pair<juce::Colour, juce::uint32> cases[] {
        { brightEdge.darker (0.55f), 0xff634615 },
        { darkEdge.darker (0.55f), 0xff46310e },
        { brightMid.darker (0.25f), 0xffac873c },
        { darkMid.darker (0.25f), 0xff916e2c },
        { brightEdge.darker (0.4f).withAlpha ((juce::uint8) 0xcc), 0xcc6e4e18 },
        { darkEdge.darker (0.4f).withAlpha ((juce::uint8) 0xcc), 0xcc4e3710 },
        { cream.brighter (0.12f), 0xfff2eee5 },
        { cream.darker (0.35f), 0xffb2afa7 },
        { blackHead.brighter (0.12f), 0xff2b2b2d },
        { blackHead.darker (0.35f), 0xff0d0d0e },
        { juce::Colour (0xffb08440).withAlpha (0.55f), 0x8cb08440 },
        { juce::Colour (0xff6d1e24).withAlpha (0.55f), 0x8c6d1e24 },
        { juce::Colours::black.withAlpha (0.3f), 0x4c000000 },
        { juce::Colours::black.withAlpha (0.06f), 0x0f000000 },
        { juce::Colours::black.withAlpha (0.12f), 0x1f000000 },
    };

    // On failure the actual colour is printed with its alpha, so the differing channel can be read
    // off.
    for (const auto& [colour, expected] : cases)
        EXPECT_EQ (colour.getARGB(), expected) << colour.toDisplayString (true);
}

// These three expected seeds pin the per-piece values, so pieces 0, 8 and 12 keep the same seeded
// detail between runs.
TEST (PieceSeeds, EveryPieceHasItsOwnFixedSeed)
{
    EXPECT_EQ (pieceSeed (0), 13);
    EXPECT_EQ (pieceSeed (8), 7829);
    EXPECT_EQ (pieceSeed (12), 11737);
}
} // namespace
