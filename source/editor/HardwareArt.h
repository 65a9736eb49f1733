#pragma once

#include <juce_graphics/juce_graphics.h>

// The chrome of the drawn kit: stands, rods, clamps, lugs and hoops all share one polished-metal
// gradient, laid across the part's width, so the hardware reads as one set.

// The chrome gradient running from one edge of a part (p1) to the other (p2).
juce::ColourGradient chromeGradient (juce::Point<float> p1, juce::Point<float> p2);

// A round chrome rod with rounded ends; its gradient runs across the rod, so it looks the same in
// every direction. Coinciding end points still draw a round knob.
void drawChromeRod (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness);

// The rod's gradient: across it, from one edge through its middle to the other (for a rod running
// downwards, from its right edge to its left).
juce::ColourGradient chromeRodGradient (juce::Point<float> from, juce::Point<float> to, float thickness);

// A soft elliptical shadow on the floor, darkest at the centre.
void drawFloorShadow (juce::Graphics& g, juce::Point<float> centre, float radiusX, float radiusY, float alpha);

// Three chrome legs from the hub down to the floor, with rubber feet, a shadow and the hub's clamp.
void drawTripodBase (juce::Graphics& g, juce::Point<float> hub, float floorY, float spread);

// A chrome clamp on a stand: a rounded block with the gradient across it.
void drawChromeClamp (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
