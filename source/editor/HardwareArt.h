#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The chrome of the drawn kit: stands, rods, clamps, lugs and hoops all share one polished-metal
// gradient, laid across the part's width, so the hardware reads as one set.
struct ChromeStop
{
    double position;
    juce::uint32 argb;
};

constexpr std::array<ChromeStop, 7> chromeStops { { { 0.0, 0xff2e3238 },
                                                    { 0.18, 0xff8c939b },
                                                    { 0.34, 0xfff4f6f8 },
                                                    { 0.44, 0xffffffff },
                                                    { 0.58, 0xff9aa2aa },
                                                    { 0.78, 0xff545a61 },
                                                    { 1.0, 0xff272b30 } } };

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
