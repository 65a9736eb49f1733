#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// How a cymbal is drawn. Ride and china are the dark, hammered cymbals; crash, splash and hi-hat share
// the bright bronze and differ only by their size.
enum class CymbalStyle
{
    crash = 0,
    ride = 1,
    splash = 2,
    china = 3,
    hiHat = 4
};

// The bronze of a cymbal: highlight, body and rim.
struct CymbalColours
{
    juce::uint32 light, mid, edge;
};

constexpr CymbalColours brightBronze { 0xfff7dc94, 0xffd8a94c, 0xff9a6e22 };
constexpr CymbalColours darkBronze { 0xffe1bd6c, 0xffb68a38, 0xff6e4d17 };

constexpr bool isDarkCymbal (CymbalStyle style) noexcept
{
    return style == CymbalStyle::ride || style == CymbalStyle::china;
}

constexpr const CymbalColours& cymbalColours (CymbalStyle style) noexcept
{
    return isDarkCymbal (style) ? darkBronze : brightBronze;
}

// The light and dark wedges across a cymbal: a polar angle (0 at 3 o'clock, clockwise, in units of pi),
// half the wedge's opening in radians, its colour and its strength on bright and on dark bronze.
struct CymbalSheen
{
    float angleOverPi, halfWidth;
    juce::uint32 argb;
    float brightAlpha, darkAlpha;
};

constexpr std::array<CymbalSheen, 4> cymbalSheens { { { 0.62f, 0.16f, 0xfffffbe8, 0.6f, 0.45f },
                                                      { 1.62f, 0.12f, 0xfffffbe8, 0.42f, 0.3f },
                                                      { 0.1f, 0.22f, 0xff2a1a02, 0.18f, 0.18f },
                                                      { 1.12f, 0.22f, 0xff2a1a02, 0.22f, 0.22f } } };
