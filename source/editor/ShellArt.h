#pragma once

#include "ShellFinish.h"
#include "StagePieces.h"

// The toms and the snare: shell in the kit's finish, chrome lugs and hoops, coated batter head. All
// painters draw in stage units and restore any graphics state they change.

// One tom or the snare at rest, turned by its tilt about the middle of its bottom edge.
void drawDrumShell (juce::Graphics& g, const DrumGeometry& geometry, const ShellFinish& finish, bool isSnare, int seed);

// The finish surface (colour, pattern from the seed, cylinder shading) clipped to a shell's path;
// centreX and radiusX are the cylinder the shading follows.
void drawShellFinish (juce::Graphics& g, const juce::Path& shell, float centreX, float radiusX,
                      const ShellFinish& finish, int seed);

// How many lugs a drum carries, and whether a deep drum has a separate lug at each head.
int lugCount (float depth, bool isSnare) noexcept;
bool hasSeparateLugs (float depth) noexcept;
