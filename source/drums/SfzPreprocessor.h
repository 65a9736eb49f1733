#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace drums
{
// The most text one SFZ file and everything it includes may add up to, without their comments.
// Includes that would go past it are skipped like missing ones, so self-including files cannot
// exhaust memory.
constexpr std::size_t maxPreprocessedBytes = (std::size_t) 64 * 1024 * 1024;

// Reads an SFZ file and returns its text with comments removed, "#include" lines replaced by the
// preprocessed text of the included file and "#define" names applied. Every line ends with "\n".
// Never fails: an unreadable file, or one that is not a regular file (a folder, a pipe, a device),
// gives an empty text. `maxBytes` bounds the text read from all files together (each file counted
// once), the text the includes bring in without comments (each include counted), and the result.
juce::String preprocessSfz (const juce::File& file, int depth, std::size_t maxBytes = maxPreprocessedBytes);
} // namespace drums
