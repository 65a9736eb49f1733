#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's design surface: 1100 x 800 units, scaled uniformly with the window's width. Every
// rectangle here is in design units.
namespace layout
{
constexpr int designWidth = 1100;
constexpr int designHeight = 800;
constexpr int minimumWidth = 825;
constexpr int minimumHeight = 600;
constexpr int maximumWidth = 2200;
constexpr int maximumHeight = 1600;
constexpr double aspectRatio = 1.375;

// Nine strip columns in drum-group order, then the master column.
constexpr int numColumns = 10;
constexpr int masterColumn = 9;

// The surface's scale for a window width.
inline float scaleForWidth (int width) noexcept { return (float) width / (float) designWidth; }

// The left edge of a column: ten columns share the width of the drum picture (1068 from x = 16).
inline int columnX (int column) noexcept { return juce::roundToInt (16.0f + 106.8f * (float) column); }

inline juce::Rectangle<int> columnPanel (int column) noexcept { return { columnX (column) + 3, 522, 101, 122 }; }
inline juce::Rectangle<int> nameButtonBounds (int column) noexcept { return { columnX (column) + 7, 529, 67, 20 }; }
inline juce::Rectangle<int> muteButtonBounds (int column) noexcept { return { columnX (column) + 76, 529, 22, 20 }; }
inline juce::Rectangle<int> masterLabelBounds() noexcept { return { columnX (masterColumn) + 7, 529, 93, 20 }; }

// Knob 0, 1 or 2 of a column: a third of the panel's inner width plus 2 units on either side.
inline juce::Rectangle<int> knobBounds (int column, int knob) noexcept
{
    return { columnX (column) + 5 + 31 * knob, 554, 35, 70 };
}

const juce::Rectangle<int> websiteLinkBounds { 18, 8, 330, 92 };
const juce::Rectangle<int> kitLabelBounds { 598, 12, 58, 30 };
const juce::Rectangle<int> kitMenuBounds { 662, 12, 420, 30 };
const juce::Rectangle<int> viewLabelBounds { 778, 48, 58, 26 };
const juce::Rectangle<int> kitStatusBounds { 442, 80, 640, 20 };
const juce::Rectangle<int> stageBounds { 16, 112, 1068, 400 };
const juce::Rectangle<int> keyboardBounds { 16, 654, 1068, 132 };

inline juce::Rectangle<int> viewButtonBounds (int button) noexcept { return { 842 + 120 * button, 48, 120, 26 }; }
} // namespace layout
