#pragma once

#include <juce_core/juce_core.h>

// True for an existing regular file. FIFOs and devices, which File::existsAsFile accepts, are not kit
// files: reading one would block or never end.
bool isKitFile (const juce::File& file);
