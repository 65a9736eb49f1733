#pragma once

#include <juce_core/juce_core.h>

namespace drums
{
// True for an existing regular file (or a link to one); false for folders, pipes and devices.
// File::existsAsFile accepts pipes and devices too, and reading one whole may block or never end.
bool isRegularFile (const juce::File& file);
} // namespace drums
