/*
 * Turns a kit's finish name into its drum colours by a linear search of a small table of named
 * finishes, converting each record's packed colour words into juce::Colour values; a name not in
 * the table gets the black finish.
 */
#include "ShellFinish.h"

#include <array>

namespace
{
struct NamedFinish
{
    const char* name;
    juce::uint32 body, light, dark;
    FinishGrain grain;
    juce::uint32 headColour, logoColour;
    bool metalSnare;
};

// Every light finish has the same cream front head on the kick.
constexpr std::array<NamedFinish, 4> namedFinishes { {
    { "red", 0xffa0121f, 0xffff6a6a, 0xff3a0308, FinishGrain::sparkle, 0xfff1ede2, 0xffb0101e, true },
    { "blonde", 0xffd8ad72, 0xfff3d7a6, 0xff8a5f2c, FinishGrain::woodGrain, 0xfff1ede2, 0xff6b4520, false },
    { "birch", 0xffe2c595, 0xfff6e2bd, 0xff7a3a1e, FinishGrain::staves, 0xfff1ede2, 0xff7a3a1e, false },
    { "natural", 0xffa86e38, 0xffe0a768, 0xff4e2c10, FinishGrain::woodGrain, 0xfff1ede2, 0xff4e2c10, false },
} };

// Kept outside the table, so it is reached only through the fallback below, never by the search.
constexpr NamedFinish blackFinish { "black", 0xff17181d, 0xff6d7a8c, 0xff050506, FinishGrain::none,
                                    0xff121214, 0xffe8ecf2, true };

ShellFinish toShellFinish (const NamedFinish& f)
{
    return { juce::Colour (f.body), juce::Colour (f.light), juce::Colour (f.dark), f.grain,
             juce::Colour (f.headColour), juce::Colour (f.logoColour), f.metalSnare };
}
} // namespace

ShellFinish shellColours (const juce::String& finishName)
{
    // The comparison is exact and case-sensitive, so "Red" falls through to black; the first match
    // wins.
    for (const auto& finish : namedFinishes)
        if (finishName == finish.name)
            return toShellFinish (finish);

    return toShellFinish (blackFinish);
}
