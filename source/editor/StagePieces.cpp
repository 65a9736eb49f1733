/*
 * Holds the fixed layout of the drum picture in stage units. It answers each piece's name, default
 * note and geometry, which piece a note belongs to, each piece's clickable outline, the bounds of
 * its layer, and which piece lies under a point. Cymbals are tilted ellipses about their centre.
 * Drums are a top ellipse, a body of the given depth and a bottom ellipse, tilted about the middle
 * of the bottom edge. The kick and the cowbell have no geometry record and use their own
 * constants. Pieces are indices 0 to numStagePieces - 1, and -1 means none.
 */
#include "StagePieces.h"

#include <array>
#include <cmath>

namespace
{
// Indexed by piece; both hi-hat cymbals share the one name.
constexpr std::array<const char*, numStagePieces> pieceNames { "China", "Ride",  "Crash 2", "Splash", "Crash 1",
                                                               "Floor Tom", "Tom 2", "Tom 1", "Kick", "Cowbell",
                                                               "Snare", "HiHat", "HiHat" };

// Each default note also appears in pieceForNote under the same piece, so a hit on the default
// note animates the piece it came from. Both hi-hats default to 42, which pieceForNote sends to
// the upper one.
constexpr std::array<int, numStagePieces> defaultNotes { 52, 51, 57, 55, 49, 43, 47, 48, 36, 56, 38, 42, 42 };

// The upper and lower hi-hat cymbals share one record.
constexpr CymbalGeometry china { 82.0f, 82.0f, 70.0f, 15.0f, -8.0f };
constexpr CymbalGeometry ride { 196.0f, 124.0f, 108.0f, 24.0f, -6.0f };
constexpr CymbalGeometry crash2 { 372.0f, 62.0f, 84.0f, 19.0f, -10.0f };
constexpr CymbalGeometry splash { 540.0f, 70.0f, 38.0f, 9.0f, 4.0f };
constexpr CymbalGeometry crash1 { 758.0f, 66.0f, 90.0f, 20.0f, 9.0f };
constexpr CymbalGeometry hiHat { 878.0f, 212.0f, 64.0f, 12.0f, 0.0f };

constexpr DrumGeometry floorTom { 322.0f, 262.0f, 74.0f, 22.0f, 102.0f, 0.0f };
constexpr DrumGeometry tom2 { 466.0f, 130.0f, 50.0f, 15.0f, 54.0f, -7.0f };
constexpr DrumGeometry tom1 { 602.0f, 128.0f, 45.0f, 14.0f, 48.0f, 7.0f };
constexpr DrumGeometry snare { 744.0f, 276.0f, 60.0f, 18.0f, 34.0f, 0.0f };

bool isPiece (StagePiece piece) noexcept { return piece >= 0 && piece < numStagePieces; }
} // namespace

const char* pieceName (StagePiece piece) noexcept
{
    return isPiece (piece) ? pieceNames[(size_t) piece] : "";
}

int defaultNoteForPiece (StagePiece piece) noexcept
{
    return isPiece (piece) ? defaultNotes[(size_t) piece] : -1;
}

// Several notes lead to each piece: zones, chokes and alternatives. Every note a click on the
// stage can play maps back here to the clicked piece. Other notes give -1, and
// triggerPieceAnimation then only moves the hi-hat target.
StagePiece pieceForNote (int note) noexcept
{
    switch (note)
    {
        case 52: case 95: case 96:                  return 0;
        case 51: case 53: case 59: case 91: case 98: return 1;
        case 57: case 90:                           return 2;
        case 55:                                    return 3;
        case 49: case 89: case 94:                  return 4;
        case 41: case 43: case 93:                  return 5;
        case 45: case 47: case 92:                  return 6;
        case 48: case 50:                           return 7;
        case 35: case 36:                           return kickPiece;
        case 56:                                    return cowbellPiece;
        case 37: case 38: case 40: case 97:         return 10;
        case 42: case 44: case 46: case 88:         return upperHiHatPiece;
        default:                                    return -1;
    }
}

bool isCymbalPiece (StagePiece piece) noexcept
{
    // Pieces 0 to 4 are the hanging cymbals, plus both hi-hat cymbals: the same set cymbalGeometry
    // answers for.
    return (piece >= 0 && piece <= 4) || piece == lowerHiHatPiece || piece == upperHiHatPiece;
}

const CymbalGeometry* cymbalGeometry (StagePiece piece) noexcept
{
    switch (piece)
    {
        case 0:  return &china;
        case 1:  return &ride;
        case 2:  return &crash2;
        case 3:  return &splash;
        case 4:  return &crash1;
        // Both hi-hat cymbals share one record. The upper one differs only by its lift in
        // pieceTransform and by its pedal in pieceOutline.
        case lowerHiHatPiece:
        case upperHiHatPiece: return &hiHat;
        default: return nullptr;
    }
}

const DrumGeometry* drumGeometry (StagePiece piece) noexcept
{
    switch (piece)
    {
        case 5:  return &floorTom;
        case 6:  return &tom2;
        case 7:  return &tom1;
        case 10: return &snare;
        default: return nullptr;
    }
}

namespace
{
float radians (float degrees) noexcept { return juce::degreesToRadians (degrees); }

// A margin of 3 units across and 4 down widens the thin cymbal's target. The outline is built
// about the origin, then tilted and moved to the centre.
juce::Path cymbalOutline (const CymbalGeometry& c)
{
    juce::Path path;
    path.addEllipse (-c.r - 3.0f, -c.ry - 4.0f, 2.0f * c.r + 6.0f, 2.0f * c.ry + 8.0f);
    path.applyTransform (juce::AffineTransform::rotation (radians (c.tilt)).translated (c.cx, c.cy));
    return path;
}

// The union of the top ellipse, the body from cy down by depth, and the bottom ellipse, each 3
// units wider on every side. The whole shape is rotated about the bottom centre. Example: the
// snare spans x 681..807 before rotation (744 ± 63).
juce::Path drumOutline (const DrumGeometry& d)
{
    const auto left = d.cx - d.rx - 3.0f;
    const auto width = 2.0f * d.rx + 6.0f;

    juce::Path path;
    path.addEllipse (left, d.cy - d.ry - 3.0f, width, 2.0f * d.ry + 6.0f);
    path.addRectangle (left, d.cy, width, d.depth);
    path.addEllipse (left, d.cy + d.depth - d.ry, width, 2.0f * d.ry);
    path.applyTransform (juce::AffineTransform::rotation (radians (d.tilt), d.cx, d.cy + d.depth));
    return path;
}

juce::Rectangle<float> cymbalBounds (StagePiece piece, const CymbalGeometry& c) noexcept
{
    // The upper hi-hat's layer leaves room above for the cymbal lifted by the open hi-hat.
    const auto marginAbove = piece == upperHiHatPiece ? 70.0f : 14.0f;
    const auto left = c.cx - c.r - 8.0f;
    const auto top = c.cy - c.ry - marginAbove;
    const auto right = c.cx + c.r + 8.0f;
    // The bottom reaches further down by the amount the tilt lowers the ellipse's far end. For
    // example, crash 1 at 9° adds sin 9° × 90 ≈ 14 units.
    const auto bottom = c.cy + c.ry + std::abs (std::sin (radians (c.tilt))) * c.r + 10.0f;
    return { left, top, right - left, bottom - top };
}

juce::Rectangle<float> drumBounds (StagePiece piece, const DrumGeometry& d) noexcept
{
    // A tilted drum leans sideways by up to sin(tilt) × depth, and the bounds widen by that much
    // on both sides. Tom 2 at -7° with depth 54 leans about 6.6 units.
    const auto lean = std::abs (std::sin (radians (d.tilt))) * d.depth;
    const auto x = d.cx - d.rx - 8.0f - lean;
    const auto width = 2.0f * d.rx + 16.0f + 2.0f * lean;
    const auto top = d.cy - d.ry - 8.0f;

    // The floor tom's legs reach down to the floor line.
    if (piece == 5)
        return { x, top, width, stageHeight - top };

    // The height is the top ellipse, the body and the bottom ellipse's lower half, plus 8 units of
    // margin at each end.
    return { x, top, width, 2.0f * d.ry + d.depth + 16.0f };
}
} // namespace

// Pieces without a geometry record fall through to the kick's circle or to the cowbell's rectangle
// grown by 3; any other index gives an empty path.
juce::Path pieceOutline (StagePiece piece)
{
    if (const auto* cymbal = cymbalGeometry (piece))
    {
        auto path = cymbalOutline (*cymbal);

        if (piece == upperHiHatPiece)
            path.addRectangle (hiHatPedalRect);

        return path;
    }

    if (const auto* drum = drumGeometry (piece))
        return drumOutline (*drum);

    juce::Path path;

    if (piece == kickPiece)
        path.addEllipse (kickCentre.x - kickRadius, kickCentre.y - kickRadius, 2.0f * kickRadius, 2.0f * kickRadius);
    else if (piece == cowbellPiece)
        path.addRectangle (cowbellRect.expanded (3.0f));

    return path;
}

StagePiece pieceAtPosition (juce::Point<float> position)
{
    // Searched from the highest index down, so where outlines overlap the highest index wins. The
    // lower hi-hat is skipped, so the shared cymbal always resolves to the upper one, whose
    // outline also holds the pedal.
    for (StagePiece piece = numStagePieces - 1; piece >= 0; --piece)
        if (piece != lowerHiHatPiece && pieceOutline (piece).contains (position, 1.0f))
            return piece;

    return -1;
}

float ellipseRadius (juce::Point<float> position, float cx, float cy, float rx, float ry, float tiltDegrees) noexcept
{
    // The point is rotated back by the tilt about the centre, then scaled by the radii. Example: a
    // point rx to the right of an untilted centre gives 1, and the centre itself gives 0.
    const auto p = position.transformedBy (juce::AffineTransform::rotation (-radians (tiltDegrees), cx, cy));
    const auto dx = (p.x - cx) / rx;
    const auto dy = (p.y - cy) / ry;
    return std::sqrt (dx * dx + dy * dy);
}

juce::Rectangle<float> pieceBounds (StagePiece piece) noexcept
{
    if (const auto* cymbal = cymbalGeometry (piece))
        return cymbalBounds (piece, *cymbal);

    if (const auto* drum = drumGeometry (piece))
        return drumBounds (piece, *drum);

    if (piece == kickPiece)
        return { 396.0f, 176.0f, 276.0f, 224.0f };

    // The cowbell's body with room for its clamp, and below for the rod it hangs from.
    if (piece == cowbellPiece)
        return cowbellRect.expanded (10.0f).withTrimmedBottom (-6.0f);

    return {};
}
