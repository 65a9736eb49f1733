#pragma once

#include "StagePieces.h"

// What the drum picture draws over its cached layers on every frame, in stage units: the flash of a hit,
// the outline of the piece under the pointer, the labels of the latest hits, the kit's loading state and
// the frame. Cheap to draw: a few gradients, outlines and texts.

void paintFlashOverlay (juce::Graphics& g, StagePiece piece, float flash, const juce::AffineTransform& pieceTransform);

void paintHoverOutline (juce::Graphics& g, StagePiece piece, const juce::AffineTransform& pieceTransform);

// The hit label's font and its box next to the piece (centred on the piece's layer, just below a cymbal,
// above a drum), kept inside the stage's height.
juce::Font hitLabelFont();
juce::Rectangle<float> hitLabelBox (StagePiece piece, float textWidth) noexcept;
void paintHitLabel (juce::Graphics& g, StagePiece piece, const juce::String& text, float alpha);

// The text over the stage: the status message (a failed load's error), else that a kit is loading, else,
// with no kit at all, how to get one. Empty when there is nothing to say.
juce::String statusOverlayText (bool loading, bool hasKit, const juce::String& message);

// The status box for a text of the given width: centred at the top, the text's width plus room for the
// rounded ends, but never wider than the stage less a margin, so a long path ends in an ellipsis
// instead of running off both sides.
juce::Font statusOverlayFont();
juce::Rectangle<float> statusOverlayBox (float textWidth, float width) noexcept;
void paintStatusOverlay (juce::Graphics& g, const juce::String& text, float width);

void paintStageFrame (juce::Graphics& g, float width, float height);
