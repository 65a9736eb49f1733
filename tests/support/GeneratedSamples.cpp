/*
 * Generates test audio and writes it to files: createWriter picks a format from the extension and
 * opens a fresh file, and the two writeSample overloads feed it either given frames or frames
 * computed from sampleValue in fixed blocks; makeTone builds the decaying sounds kits play.
 */
#include "GeneratedSamples.h"

#include <cmath>

namespace testsupport
{
namespace
{
std::unique_ptr<juce::AudioFormat> formatForExtension (const juce::String& extension)
{
    // ".WAV" becomes "wav", so the dotted, any-case extension from getFileExtension matches the
    // names below.
    const auto ext = extension.toLowerCase().trimCharactersAtStart (".");

    if (ext == "wav")                   return std::make_unique<juce::WavAudioFormat>();
    if (ext == "aif" || ext == "aiff")  return std::make_unique<juce::AiffAudioFormat>();
    if (ext == "flac")                  return std::make_unique<juce::FlacAudioFormat>();
    if (ext == "ogg")                   return std::make_unique<juce::OggVorbisAudioFormat>();
    return {};
}
} // namespace

float sampleValue (int frame, int channel)
{
    // Channel c advances 0.01 × (c + 1) radians per frame, so each channel has its own frequency
    // and swapped channels show; values stay within ±0.5.
    return 0.5f * std::sin (0.01f * (float) frame * (float) (channel + 1));
}

std::vector<float> makeTone (int length, float level, float frequency, double sampleRate)
{
    std::vector<float> frames ((size_t) length);

    for (int k = 0; k < length; ++k)
    {
        const auto t = (double) k / sampleRate;
        // exp (-8t) halves the level about every 87 ms; the 0.3 rad phase keeps frame 0 nonzero.
        frames[(size_t) k] = level * (float) (std::exp (-t * 8.0)
                                              * (0.7 * std::sin (juce::MathConstants<double>::twoPi * frequency * t + 0.3)
                                                 + 0.3 * std::sin (juce::MathConstants<double>::twoPi * frequency * 2.3 * t)));
    }

    return frames;
}

std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& file, int channels, double sampleRate,
                                                       int bitsPerSample)
{
    auto format = formatForExtension (file.getFileExtension());

    if (format == nullptr)
        return {};

    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the old one is removed first; otherwise new
    // data would follow its stale contents.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());

    if (stream == nullptr)
        return {};

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bitsPerSample, {}, 0));

    if (writer != nullptr)
        stream.release(); // the writer owns it now

    return writer;
}

bool writeSample (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate,
                  int bitsPerSample)
{
    auto writer = createWriter (file, (int) channels.size(), sampleRate, bitsPerSample);

    if (writer == nullptr)
        return false;

    std::vector<const float*> pointers;

    for (const auto& channel : channels)
        pointers.push_back (channel.data());

    // The frame count comes from the first channel, so channels must not be empty and every vector
    // needs at least that many frames.
    return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels.front().size());
}

bool writeSample (const juce::File& file, int frames, int channels, double sampleRate, int bitsPerSample)
{
    auto writer = createWriter (file, channels, sampleRate, bitsPerSample);

    if (writer == nullptr)
        return false;

    // For example 20000 frames are written as 8192, 8192 and 3616.
    constexpr int blockSize = 8192;
    juce::AudioBuffer<float> block (channels, blockSize);

    for (int start = 0; start < frames; start += blockSize)
    {
        const auto count = juce::jmin (blockSize, frames - start);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < count; ++i)
                block.setSample (c, i, sampleValue (start + i, c));

        if (! writer->writeFromAudioSampleBuffer (block, 0, count))
            return false;
    }

    return true;
}
} // namespace testsupport
