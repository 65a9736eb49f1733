#pragma once

// Sample files written on the fly in the formats the instrument reads, with sounds whose every frame
// is known.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace testsupport
{
// The value every sample written by the frame-count writeSample holds at a frame of a channel: a
// quiet tone per channel.
float sampleValue (int frame, int channel);

// A sound whose every frame differs, so an offset of one frame shows: a decaying two-tone wave.
std::vector<float> makeTone (int length, float level, float frequency, double sampleRate);

// A writer for a new file in the format its extension names (.wav, .aif/.aiff, .flac, .ogg), or null.
std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& file, int channels, double sampleRate,
                                                       int bitsPerSample);

// Writes the given frames, one vector per channel, to a file in the format its extension names.
bool writeSample (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate,
                  int bitsPerSample = 32);

// Writes a sample file in the format its extension names, holding sampleValue (frame, channel) for
// the given number of frames and channels. Ogg Vorbis ignores the bit depth. Returns success.
bool writeSample (const juce::File& file, int frames, int channels = 1, double sampleRate = 44100.0,
                  int bitsPerSample = 16);
} // namespace testsupport
