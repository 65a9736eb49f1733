#pragma once

#include <juce_core/juce_core.h>

namespace drums
{
// Reads an SFZ file and returns its text with comments removed, "#include" lines replaced by the
// preprocessed text of the included file and "#define" names applied. Every line ends with "\n".
// Never fails: an unreadable file gives an empty text.
juce::String preprocessSfz (const juce::File& file, int depth);
} // namespace drums
