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

// Fixed colours that recur across the window.
const juce::Colour navyColour { 0xff0a2147 };        // the glow's middle, the combo box's lower edge
const juce::Colour skyBlueColour { 0xff8fd0ff };     // labels, arrows, the product name, hover outlines
const juce::Colour panelLineColour { 0xff1d3b66 };   // knob tracks, strip panel and stage outlines
const juce::Colour warmYellowColour { 0xffffcf3f };  // the warm end of stripes, arcs and hit labels
const juce::Colour warmOrangeColour { 0xffff7a2a };  // the hot end: mute on, held keys, value arcs
const juce::Colour paleBlueTextColour { 0xffcfe3ff }; // value boxes, button and menu texts

// The colour of a drum group (0..8, the order of drums::drumGroupIds) on strips, keys and bars.
juce::Colour groupColour (int group) noexcept;
