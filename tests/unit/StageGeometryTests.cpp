// Where the drum picture's pieces lie, which piece a point hits, and what the pointer's tooltip says.

#include "editor/StageClicks.h"

#include "support/ShownKits.h"
#include "support/Texts.h"

#include <gtest/gtest.h>

// Checks pieceBounds against a table of thirteen expected layer rectangles, indexed by piece
// number, within 0.005 units so that rounded fractional sizes such as 63.74 pass. The table needs
// one entry per piece, since the loop below indexes it without a bounds check.
TEST (StageGeometry, LayerBoundsHoldEachPieceWithItsStandsAndSwing)
{
    const std::vector<juce::Rectangle<float>> expected {
        { 4.0f, 53.0f, 156.0f, 63.74f },      { 80.0f, 86.0f, 232.0f, 83.29f },   { 280.0f, 29.0f, 184.0f, 76.59f },
        { 494.0f, 47.0f, 92.0f, 44.65f },     { 660.0f, 32.0f, 196.0f, 78.08f },  { 240.0f, 232.0f, 164.0f, 168.0f },
        { 401.42f, 107.0f, 129.16f, 100.0f }, { 543.15f, 106.0f, 117.70f, 92.0f }, { 396.0f, 176.0f, 276.0f, 224.0f },
        // The cowbell's layer reaches 6 further down than its body's margin, for the rod it hangs from.
        { 428.0f, 172.0f, 46.0f, 60.0f },     { 676.0f, 250.0f, 136.0f, 86.0f },  { 806.0f, 186.0f, 144.0f, 48.0f },
        { 806.0f, 130.0f, 144.0f, 104.0f },
    };

    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        const auto bounds = pieceBounds (piece);
        const auto& e = expected[(size_t) piece];
        EXPECT_NEAR (bounds.getX(), e.getX(), 0.005f) << "piece " << piece;
        EXPECT_NEAR (bounds.getY(), e.getY(), 0.005f) << "piece " << piece;
        EXPECT_NEAR (bounds.getWidth(), e.getWidth(), 0.005f) << "piece " << piece;
        EXPECT_NEAR (bounds.getHeight(), e.getHeight(), 0.005f) << "piece " << piece;
    }

    // -1 and 13 are the nearest indices below and above the thirteen pieces; both must give an
    // empty rectangle rather than a neighbour's bounds.
    EXPECT_TRUE (pieceBounds (-1).isEmpty());
    EXPECT_TRUE (pieceBounds (13).isEmpty());
}

// Each case pairs a stage point with the piece pieceAtPosition must return, where -1 means no
// piece. Where pieces overlap, the one drawn on top wins, and a point lying exactly on the kick's
// outline, top or bottom, counts as outside it.
TEST (StageGeometry, PointsHitThePieceDrawnOnTop)
{
    const struct
    {
        juce::Point<float> point;
        StagePiece piece;
    } cases[] = {
        { { 534.0f, 298.0f }, 8 },   // kick's centre
        { { 450.0f, 190.0f }, 9 },   // inside both the cowbell and Tom 2: the cowbell lies on top
        { { 878.0f, 212.0f }, 12 },  // the hi-hat: the upper cymbal takes every click
        { { 878.0f, 224.0f }, 12 },  // on the lower cymbal, covered by the upper one's outline
        { { 878.0f, 380.0f }, 12 },  // the pedal
        { { 878.0f, 230.0f }, -1 },  // below the cymbals, above the pedal
        { { 534.0f, 204.0f }, -1 },  // exactly the top of the kick's outline
        { { 534.0f, 392.0f }, -1 },  // exactly its bottom
        { { 744.0f, 276.0f }, 10 },  // snare
        { { 322.0f, 330.0f }, 5 },   // floor tom's shell
        { { 196.0f, 124.0f }, 1 },   // ride
        { { 82.0f, 82.0f }, 0 },     // china
        { { 540.0f, 70.0f }, 3 },    // splash
        { { 1000.0f, 40.0f }, -1 },  // empty stage
    };

    // The point's text in the failure message tells which case failed.
    for (const auto& c : cases)
        EXPECT_EQ (pieceAtPosition (c.point), c.piece) << c.point.toString();

    // pieceOutline must also be empty for the same out-of-range indices.
    EXPECT_TRUE (pieceOutline (-1).isEmpty());
    EXPECT_TRUE (pieceOutline (13).isEmpty());
}

// ellipseRadius is read here as a normalised distance: 0 at the centre and 1 on the rim of an
// ellipse given by its centre, two radii and a tilt in degrees.
TEST (StageGeometry, EllipseRadiusIsZeroAtTheCentreAndOneOnTheTurnedRim)
{
    EXPECT_FLOAT_EQ (ellipseRadius ({ 196.0f, 124.0f }, 196.0f, 124.0f, 108.0f, 24.0f, -6.0f), 0.0f);

    // The rim's end on the long axis, turned by the tilt.
    const auto angle = juce::degreesToRadians (-6.0f);
    // The centre moved 108 along the long axis turned by -6 degrees, about (303.41, 112.71). Its
    // radius comes out as 1 only if the tilt is undone before dividing by the radii.
    const juce::Point<float> rim { 196.0f + 108.0f * std::cos (angle), 124.0f + 108.0f * std::sin (angle) };
    EXPECT_NEAR (ellipseRadius (rim, 196.0f, 124.0f, 108.0f, 24.0f, -6.0f), 1.0f, 1.0e-5f);
    // With no tilt, a point 18 above the centre (276 - 18 = 258) lies at the end of the short
    // radius 18, so it too gives 1.
    EXPECT_NEAR (ellipseRadius ({ 744.0f, 258.0f }, 744.0f, 276.0f, 60.0f, 18.0f, 0.0f), 1.0f, 1.0e-6f);
}

// A piece counts as available when the kit maps the note the piece plays by default. With no kit
// at all, every piece counts.
TEST (StageGeometry, PiecesAreAvailableWhenTheKitMapsTheirDefaultNote)
{
    // This kit maps the kick's 36 and the hi-hat's 42 but not the floor tom's default note.
    const auto withoutFloorTom = testsupport::makeShownKit ({ 36, 38, 41, 42 });

    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
        EXPECT_TRUE (isPieceAvailable (piece, nullptr)) << piece;

    // Piece 8, the kick, is judged by note 36, which this kit maps.
    EXPECT_TRUE (isPieceAvailable (8, withoutFloorTom.get()));
    EXPECT_TRUE (isPieceAvailable (11, withoutFloorTom.get()));  // judged by the hi-hat's 42
    EXPECT_FALSE (isPieceAvailable (5, withoutFloorTom.get()));  // 41 is mapped, 43 is not
    // An index outside the kit is never available, even with a kit given.
    EXPECT_FALSE (isPieceAvailable (-1, withoutFloorTom.get()));
}

// Each tooltip names the note's label, note name and number. A second part after the separator
// names what a modifier click plays, and it is dropped when the kit lacks that note or the zone
// has no alternative, as with the pedal. The point picks the zone: the snare's upper edge gives
// the rim and the hi-hat's top gives the open hat. A ride kit without the bell note falls back to
// the plain ride. A piece the kit lacks gets a sentence of its own, and the empty stage gets an
// empty string.
TEST (StageGeometry, TooltipsNameWhatAClickAndAModifierClickPlay)
{
    const auto full = testsupport::makeShownKit (testsupport::allPieceNotes);
    auto labelled = testsupport::makeShownKit (testsupport::allPieceNotes);
    // Only note 36's label changes, so only the kick's first name differs from the unlabelled
    // case.
    labelled->noteLabels[36] = "Bassdrum";
    const auto withoutFloorTom = testsupport::makeShownKit ({ 36, 38, 41, 42 });
    const auto rideWithoutBell = testsupport::makeShownKit ({ 51 });
    // Mapping 59 as well brings back the modifier-click part that the kit without it drops.
    const auto rideWithoutBellWithRide2 = testsupport::makeShownKit ({ 51, 59 });

    const struct
    {
        const drums::Kit* kit;
        juce::Point<float> point;
        const char* tooltip;
    } cases[] = {
        { nullptr, { 534.0f, 298.0f }, "Kick \xc2\xb7 C1 (36)  \xc2\xb7  Alt-Klick: Kick 2 \xc2\xb7 B0 (35)" },
        { labelled.get(), { 534.0f, 298.0f }, "Bassdrum \xc2\xb7 C1 (36)  \xc2\xb7  Alt-Klick: Kick 2 \xc2\xb7 B0 (35)" },
        { full.get(), { 744.0f, 276.0f }, "Snare \xc2\xb7 D1 (38)  \xc2\xb7  Alt-Klick: Sidestick \xc2\xb7 C#1 (37)" },
        { full.get(), { 744.0f, 260.0f }, "Snare Rand \xc2\xb7 E1 (40)  \xc2\xb7  Alt-Klick: Sidestick \xc2\xb7 C#1 (37)" },
        { full.get(), { 878.0f, 212.0f }, "HiHat zu \xc2\xb7 F#1 (42)  \xc2\xb7  Alt-Klick: HiHat halboffen \xc2\xb7 E5 (88)" },
        { full.get(), { 878.0f, 201.0f }, "HiHat offen \xc2\xb7 A#1 (46)  \xc2\xb7  Alt-Klick: HiHat halboffen \xc2\xb7 E5 (88)" },
        { full.get(), { 878.0f, 380.0f }, "HiHat Pedal \xc2\xb7 G#1 (44)" },
        { full.get(), { 196.0f, 121.0f }, "Ride Glocke \xc2\xb7 F2 (53)  \xc2\xb7  Alt-Klick: Ride 2 \xc2\xb7 B2 (59)" },
        { rideWithoutBell.get(), { 196.0f, 121.0f }, "Ride \xc2\xb7 D#2 (51)" },
        { rideWithoutBellWithRide2.get(), { 196.0f, 121.0f }, "Ride \xc2\xb7 D#2 (51)  \xc2\xb7  Alt-Klick: Ride 2 \xc2\xb7 B2 (59)" },
        { full.get(), { 450.0f, 190.0f }, "Cowbell \xc2\xb7 G#2 (56)" },
        { nullptr, { 540.0f, 70.0f }, "Splash \xc2\xb7 G2 (55)" },
        { withoutFloorTom.get(), { 322.0f, 300.0f }, "Floor Tom \xe2\x80\x93 in diesem Kit nicht vorhanden" },
        { withoutFloorTom.get(), { 878.0f, 212.0f }, "HiHat zu \xc2\xb7 F#1 (42)" },
        { nullptr, { 1000.0f, 40.0f }, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (stageTooltipText (c.point, c.kit), testsupport::utf8 (c.tooltip)) << c.point.toString();
}

// Note names count middle C (60) as C3, so 36 is C1 and 35 is B0. A kit's own label replaces the
// built-in name.
TEST (StageGeometry, NoteTextsUseTheKitsLabelsAndMiddleCAsC3)
{
    auto kit = testsupport::makeShownKit ({ 38, 60 });
    kit->noteLabels[60] = "Gong";

    EXPECT_EQ (pieceTooltipText (38, nullptr), testsupport::utf8 ("Snare \xc2\xb7 D1 (38)"));
    EXPECT_EQ (pieceTooltipText (35, nullptr), testsupport::utf8 ("Kick 2 \xc2\xb7 B0 (35)"));
    EXPECT_EQ (pieceTooltipText (60, kit.get()), testsupport::utf8 ("Gong \xc2\xb7 C3 (60)"));
    // With no kit and no built-in name for note 100, the name before the separator is empty.
    EXPECT_EQ (pieceTooltipText (100, nullptr), testsupport::utf8 (" \xc2\xb7 E6 (100)"));
}
