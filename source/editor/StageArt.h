#pragma once

#include "StagePieces.h"

// The painters of the drum picture's cached layers. They draw in stage units and keep no state, so every
// render of a layer gives the same picture; the stage renders them only when the kit or its size changes.
void paintBackgroundLayer (juce::Graphics& g);

// One piece's layer: its art in the kit's shell finish ("black", "red", "blonde", "natural", "birch";
// anything else draws black), with the kit's name on the kick's front head. Other indices draw nothing.
void paintPieceLayer (juce::Graphics& g, StagePiece piece, const juce::String& finish, const juce::String& kitName);
