/*
 * Turns a point on the drum picture into the note and velocity a click there plays, and into the
 * tooltip that describes it. Each query finds the piece with pieceAtPosition, then picks a note
 * from the piece's zone or its modifier alternative. It then checks the kit: a piece whose default
 * note the kit lacks plays nothing, and a zone or alternative note the kit lacks falls back to
 * that default. Tooltips run the same note choice twice, without and with the modifier, so they
 * name what a click would play.
 */
#include "StageClicks.h"

#include "NoteNames.h"

#include "drums/DrumGroups.h"

namespace
{
// The modifier's name in tooltips; the right mouse button works the same.
const juce::String altKeyLabel { "Alt" };

// The candidate if the kit can play it, else the piece's default note.
int mappedOr (int candidate, StagePiece piece, const drums::Kit* kit) noexcept
{
    // Example: a bell click on the ride gives 53; a kit that lacks 53 but has 51 gets 51, the
    // ride's default.
    return kit == nullptr || kit->mapsNote (candidate) ? candidate : defaultNoteForPiece (piece);
}

// The point's normalised distance from the piece's centre inside its own tilted ellipse: 0 at the
// centre, 1 on the rim. Callers pass only pieces 1, 10 and the upper hi-hat, and each of these has
// a cymbal or drum record.
float zoneRadius (juce::Point<float> position, StagePiece piece) noexcept
{
    if (const auto* c = cymbalGeometry (piece))
        return ellipseRadius (position, c->cx, c->cy, c->r, c->ry, c->tilt);

    const auto* d = drumGeometry (piece);
    return ellipseRadius (position, d->cx, d->cy, d->rx, d->ry, d->tilt);
}

int plainClickNote (juce::Point<float> position, StagePiece piece)
{
    switch (piece)
    {
        case 1:               return zoneRadius (position, piece) < 0.26f ? 53 : 51;                       // bell
        // The rim zone needs both the outer ring and a point above y 296. The snare's head ellipse
        // ends at 294 (cy 276 plus ry 18), so points further down lie on the shell.
        case 10:              return zoneRadius (position, piece) > 0.8f && position.y < 296.0f ? 40 : 38; // rim, not shell
        // Beyond 0.72 of the radius plays 46, which also sets the hi-hat's animation target to
        // fully open.
        case upperHiHatPiece: return zoneRadius (position, piece) > 0.72f ? 46 : 42;                       // edge: open
        default:              return defaultNoteForPiece (piece);
    }
}

// The alternative notes; pieces with no case here, such as the splash and the cowbell, return
// their default note, so their tooltip shows no alternative.
int modifierClickNote (StagePiece piece)
{
    switch (piece)
    {
        case 0:  return 96;
        case 1:  return 59;
        case 2:  return 90;
        case 4:  return 89;
        case 5:  return 41;
        case 6:  return 45;
        case 7:  return 50;
        case kickPiece: return 35;
        case 10: return 37;
        case upperHiHatPiece: return 88;
        default: return defaultNoteForPiece (piece);
    }
}
} // namespace

bool isPieceAvailable (StagePiece piece, const drums::Kit* kit) noexcept
{
    return kit == nullptr || kit->mapsNote (defaultNoteForPiece (piece));
}

int noteOnPiece (StagePiece piece, juce::Point<float> position, bool modifier, const drums::Kit* kit)
{
    // A negative piece means the point missed every outline.
    if (piece < 0 || ! isPieceAvailable (piece, kit))
        return -1;

    // The pedal plays the pedal hi-hat whatever the modifier.
    if (piece == upperHiHatPiece && hiHatPedalRect.contains (position))
        return mappedOr (44, piece, kit);

    return mappedOr (modifier ? modifierClickNote (piece) : plainClickNote (position, piece), piece, kit);
}

int noteAtPosition (juce::Point<float> position, bool modifier, const drums::Kit* kit)
{
    return noteOnPiece (pieceAtPosition (position), position, modifier, kit);
}

int velocityOnPiece (StagePiece piece, juce::Point<float> position)
{
    const auto bounds = pieceOutline (piece).getBounds();
    // rel is the point's fraction of the way down the outline's bounding box, clamped to 0..1, and
    // the jmax keeps an empty outline from dividing by zero. Example: a quarter of the way down
    // gives 72 + 55 × 0.75 = 113.25, which rounds to 113.
    const auto rel = juce::jlimit (0.0f, 1.0f, (position.y - bounds.getY()) / juce::jmax (bounds.getHeight(), 1.0f));
    // On a finite point this is 72..127; the limits keep a point that is no number (NaN) a valid velocity.
    return juce::jlimit (40, 127, juce::roundToInt (72.0f + 55.0f * (1.0f - rel)));
}

int velocityAtPosition (juce::Point<float> position)
{
    return velocityOnPiece (pieceAtPosition (position), position);
}

juce::String pieceTooltipText (int note, const drums::Kit* kit)
{
    // The kit's own name for the note comes first; with no kit, the General MIDI name is used.
    const auto name = kit != nullptr ? kit->getNoteName (note) : juce::String (drums::gmDrumName (note));
    return name + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + noteNameWithNumber (note);
}

juce::String stageTooltipText (StagePiece piece, juce::Point<float> position, const drums::Kit* kit)
{
    if (piece < 0)
        return {};

    // An unavailable piece shows its name and the kit-lacks text, with no note.
    if (! isPieceAvailable (piece, kit))
        return juce::String (pieceName (piece))
               + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x93 in diesem Kit nicht vorhanden"));

    const auto plain = noteOnPiece (piece, position, false, kit);
    const auto alternative = noteOnPiece (piece, position, true, kit);
    auto text = pieceTooltipText (plain, kit);

    // The alternative appears only when it differs from the plain note. A modifier note that falls
    // back to the default, or a piece with no alternative, leaves the plain text on its own.
    if (alternative != plain && alternative != -1)
        text << juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) << altKeyLabel << "-Klick: "
             << pieceTooltipText (alternative, kit);

    return text;
}

juce::String stageTooltipText (juce::Point<float> position, const drums::Kit* kit)
{
    return stageTooltipText (pieceAtPosition (position), position, kit);
}
