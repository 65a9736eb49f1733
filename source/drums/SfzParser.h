#pragma once

#include "Kit.h"

#include <array>
#include <cstddef>
#include <vector>

namespace drums
{
// The most regions a kit file may hold, far beyond any real kit; regions after them are ignored, so
// that no text, however long, makes the region table grow without end.
constexpr std::size_t maxRegions = 100000;

// What a kit's SFZ text describes, before any sample is read.
struct SfzKit
{
    // Every region, in file order, at most maxRegions. Region::sampleIndex is the index of its sample
    // file in sampleFiles, or -1 when the region names no sample file (none at all, or a generated
    // sound such as "*sine").
    std::vector<Region> regions;

    // One file per distinct sample text, in order of first use; found under the kit's folder and the
    // control header's default_path.
    std::vector<juce::File> sampleFiles;

    // The kit's own names for notes, from label_keyN in the control header ("" where none).
    std::array<juce::String, 128> noteLabels;
};

// Reads preprocessed SFZ text: the control header's settings, then every region with the opcodes of its
// group, master and global headers merged under its own. Names no file it does not open.
SfzKit parseSfz (const juce::String& text, const juce::File& kitFolder);
} // namespace drums
