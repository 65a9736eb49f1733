#pragma once

#include "Kit.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace drums
{
// The most regions a kit file may hold, far beyond any real kit; regions after them are ignored, so
// that no text, however long, makes the region table grow without end.
constexpr std::size_t maxRegions = 100000;

// Parses the kit's SFZ file and reads all its samples into a playable kit. On failure returns an
// empty pointer and writes the German error text; on success the error is left untouched.
// `isCancelled` (may be empty) is asked at the start of every region.
std::unique_ptr<Kit> loadKit (const KitInfo& info, juce::String& error, const std::function<bool()>& isCancelled);

// The process-wide format manager with every sample format the instrument reads.
juce::AudioFormatManager& getFormatManager();
} // namespace drums
