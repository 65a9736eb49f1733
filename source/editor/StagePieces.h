#pragma once

#include <juce_graphics/juce_graphics.h>

// The thirteen pieces of the drawn drum kit and where they stand, in stage units (1068 x 400, x to the
// right, y downwards). A piece is its index, which is also its drawing order (higher lies on top):
// 0 China, 1 Ride, 2 Crash 2, 3 Splash, 4 Crash 1, 5 Floor Tom, 6 Tom 2, 7 Tom 1, 8 Kick, 9 Cowbell,
// 10 Snare, 11 the lower and 12 the upper hi-hat cymbal (12 takes every hi-hat click).
using StagePiece = int;

constexpr int numStagePieces = 13;

// The pieces other code singles out by name.
constexpr StagePiece kickPiece = 8;
constexpr StagePiece cowbellPiece = 9;
constexpr StagePiece lowerHiHatPiece = 11;
constexpr StagePiece upperHiHatPiece = 12;

// A cymbal seen at an angle: centre, horizontal and vertical radius, tilt in degrees (clockwise).
struct CymbalGeometry
{
    float cx, cy, r, ry, tilt;
};

// A tom or the snare: centre and radii of the top head, shell depth below it, tilt in degrees about the
// middle of the bottom edge (cx, cy + depth).
struct DrumGeometry
{
    float cx, cy, rx, ry, depth, tilt;
};

// The stage's size in its own units.
constexpr float stageWidth = 1068.0f;
constexpr float stageHeight = 400.0f;

// The kick's front head: a circle, clickable a little beyond its hoop's outer edge.
const juce::Point<float> kickCentre { 534.0f, 298.0f };
constexpr float kickRadius = 94.0f;
constexpr float kickHoopRadius = 92.0f;

// The cowbell's body and the hi-hat's pedal.
const juce::Rectangle<float> cowbellRect { 438.0f, 182.0f, 26.0f, 34.0f };
const juce::Rectangle<float> hiHatPedalRect { 846.0f, 362.0f, 64.0f, 34.0f };

// The piece's display name (static ASCII); "" outside 0..12.
const char* pieceName (StagePiece piece) noexcept;

// The note a plain click on the piece plays when no zone applies; -1 outside 0..12.
int defaultNoteForPiece (StagePiece piece) noexcept;

// The piece a played note animates; -1 for notes no piece shows.
StagePiece pieceForNote (int note) noexcept;

bool isCymbalPiece (StagePiece piece) noexcept;

// The geometry of a cymbal piece (0..4, 11, 12) or a drum piece (5, 6, 7, 10); nullptr for any other.
const CymbalGeometry* cymbalGeometry (StagePiece piece) noexcept;
const DrumGeometry* drumGeometry (StagePiece piece) noexcept;

// The piece's clickable shape: a cymbal grown by 3 sideways and 4 up and down (the upper hi-hat with its
// pedal), a drum's grown head, shell and bottom edge turned by its tilt, the kick's circle, the cowbell's
// body grown by 3. Empty outside 0..12.
juce::Path pieceOutline (StagePiece piece);

// The piece whose outline holds the point, from the top layer down (the lower hi-hat cymbal is never
// hit: the upper one takes its clicks); -1 for none.
StagePiece pieceAtPosition (juce::Point<float> position);

// The point's normalised radius in the ellipse (centre, radii, tilt in degrees): 0 at the centre, 1 on
// the rim.
float ellipseRadius (juce::Point<float> position, float cx, float cy, float rx, float ry, float tiltDegrees) noexcept;

// Where the piece's cached layer sits: its art with room for the stands, swings and the lifted hi-hat.
// Empty outside 0..12.
juce::Rectangle<float> pieceBounds (StagePiece piece) noexcept;
