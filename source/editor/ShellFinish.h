#pragma once

#include <juce_graphics/juce_graphics.h>

// The surface pattern of a drum finish.
enum class FinishGrain
{
    none = 0,
    sparkle = 1,
    woodGrain = 2,
    staves = 3
};

// The look of a kit's drums: shell colours and pattern, the kick's front head and its lettering, and
// whether the snare is a metal shell rather than one of the set.
struct ShellFinish
{
    juce::Colour body;       // base colour of every shell
    juce::Colour light;      // sparkle specks, light grain lines, blend target of the staves
    juce::Colour dark;       // dark grain lines, every fourth stave
    FinishGrain grain;
    juce::Colour headColour; // the kick's front head
    juce::Colour logoColour; // rings and lettering on a light front head
    bool metalSnare;
};

// The finish a kit names: "red", "blonde", "birch" or "natural", compared byte for byte; any other
// name, the empty one included, is the black finish.
ShellFinish shellColours (const juce::String& finishName);
