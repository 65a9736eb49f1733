#pragma once

#include "ShellFinish.h"

// The bass drum seen from the front: shell and hoop in the kit's finish, spurs, the front head with
// the maker's name, the product word and the kit's name, a port hole and ten claws.
void drawKick (juce::Graphics& g, const ShellFinish& finish, const juce::String& kitName, int seed);

// Only a dark front head (the black finish's) carries light lettering; light heads take the finish's
// logo colour.
bool hasDarkFrontHead (const ShellFinish& finish) noexcept;
juce::Colour kickLetteringColour (const ShellFinish& finish) noexcept;
