#pragma once

#include "CymbalStyle.h"
#include "StagePieces.h"

// The metal of the kit that is not a drum: the cymbals, the hi-hat's two layers and the cowbell. Each
// painter draws at rest in stage units; random textures come from the seed alone, so a piece looks the
// same at every render.

// One cymbal with lathe rings, hammer marks (ride and china), sheens, rim light and, unless left out,
// its bell. Restores the graphics state it changes.
void drawCymbal (juce::Graphics& g, const CymbalGeometry& geometry, CymbalStyle style, int seed, bool withoutBell);

// The felt washer, rod end and wing nut on top of a cymbal stand, at the cymbal's untilted centre.
void drawCymbalNut (juce::Graphics& g, juce::Point<float> centre);

// The hi-hat's lower cymbal (no bell, sitting just below the upper one) and its upper cymbal with the
// pull rod, clutch and felt; the stage lifts the upper layer as the hi-hat opens.
void drawLowerHiHat (juce::Graphics& g, int seed);
void drawUpperHiHat (juce::Graphics& g, int seed);

// The cowbell on its mount rod, in cowbellRect.
void drawCowbell (juce::Graphics& g);
