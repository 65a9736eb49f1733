#pragma once

#include "StagePieces.h"

#include "drums/Kit.h"

// What a click on the drum picture plays and what the pointer's tooltip says, for a kit (nullptr when
// none is loaded: then every piece plays its notes and the engine, having no kit, sounds nothing).
// The forms taking a piece take the one pieceAtPosition found for the point, so that a mouse event
// hit-tests the outlines once.

// Whether a click on the piece can play: no kit, or the kit maps the piece's default note.
bool isPieceAvailable (StagePiece piece, const drums::Kit* kit) noexcept;

// The note a click at the point plays, by piece, zone and modifier; a zone or alternative note the kit
// lacks falls back to the piece's default note. -1 outside every piece and on a piece the kit lacks.
int noteAtPosition (juce::Point<float> position, bool modifier, const drums::Kit* kit);
int noteOnPiece (StagePiece piece, juce::Point<float> position, bool modifier, const drums::Kit* kit);

// The velocity of a click: 127 at the top of the piece's outline down to 72 at its bottom, as a drummer
// plays harder on the near edge of a drum. Only meaningful on a piece.
int velocityAtPosition (juce::Point<float> position);
int velocityOnPiece (StagePiece piece, juce::Point<float> position);

// A note's display text: its drum name (the kit's own label first), " · " and its note name with middle
// C as C3 and its number, e.g. "Snare · D1 (38)".
juce::String pieceTooltipText (int note, const drums::Kit* kit);

// The tooltip over the point: what a click and a modifier click play, that the kit lacks the piece, or
// nothing off the pieces.
juce::String stageTooltipText (juce::Point<float> position, const drums::Kit* kit);
juce::String stageTooltipText (StagePiece piece, juce::Point<float> position, const drums::Kit* kit);
