#pragma once

#include "Kit.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace drums
{
// Reads one sample file into memory with the first registered format that opens it: at most 30 seconds,
// one or two channels, values that are no numbers silenced, four silent frames appended. Nothing when
// the file is no regular file, no format opens it, it holds no frame or the memory cannot be had.
// Safe to call from several threads at once.
std::unique_ptr<SampleBuffer> readSample (const juce::File& file);

// The process-wide format manager with every sample format the instrument reads.
juce::AudioFormatManager& getFormatManager();
} // namespace drums
