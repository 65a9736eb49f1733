/*
 * Gives each drum group one of nine fixed colours; numbers outside 0..8 are clamped, so -1 gets
 * group 0's colour.
 */
#include "Palette.h"

#include <array>

juce::Colour groupColour (int group) noexcept
{
    static constexpr std::array<juce::uint32, 9> colours { 0xffff7a2a, 0xffffcf3f, 0xff8fd0ff, 0xff2aa7ff, 0xff3fd0c0,
                                                           0xff7f8cff, 0xfff2b84b, 0xffe08ad8, 0xff9be36b };
    return juce::Colour (colours[(size_t) juce::jlimit (0, 8, group)]);
}
