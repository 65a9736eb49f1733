#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours. Every part of the window draws with these, so the header, the strips, the
// keyboard and the drum picture read as one surface.
const juce::Colour surfaceColour { 0xff12386e };
const juce::Colour accentColour { 0xff2aa7ff };
const juce::Colour deepColour { 0xff061430 };
const juce::Colour brightTextColour { 0xffffffff };
const juce::Colour shadowColour { 0xff000000 };
const juce::Colour outlineColour { 0xff2f5f9e };
const juce::Colour mutedTextColour { 0xffa9bbd6 };

// The colour of a drum group (0..8, the order of drums::drumGroupIds) on strips, keys and bars.
juce::Colour groupColour (int group) noexcept;
