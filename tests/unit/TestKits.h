#pragma once

// Kits and samples generated on the fly in a temporary folder, for tests and benchmarks.

#include "drums/Kit.h"
#include "drums/KitDiscovery.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
 #define RUMBELKANT_TESTKITS_HAVE_FIFOS 1
#else
 #define RUMBELKANT_TESTKITS_HAVE_FIFOS 0
#endif

namespace testkits
{
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix = "rumbelkant-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (prefix + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "", false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively (false); }

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

// Writes a text file (UTF-8, no byte-order mark), creating its folder; returns the file.
inline juce::File writeTextFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

// Writes "kit.sfz" (or another name) with the given text into a kit folder; returns the file.
inline juce::File writeKit (const juce::File& kitFolder, const juce::String& sfzText, const juce::String& fileName = "kit.sfz")
{
    return writeTextFile (kitFolder.getChildFile (fileName), sfzText);
}

// The value every written sample holds at a frame of a channel: a quiet tone per channel.
inline float sampleValue (int frame, int channel)
{
    return 0.5f * std::sin (0.01f * (float) frame * (float) (channel + 1));
}

// The JUCE format that writes files with this extension (.wav, .aif/.aiff, .flac, .ogg).
inline std::unique_ptr<juce::AudioFormat> formatForExtension (const juce::String& extension)
{
    const auto ext = extension.toLowerCase().trimCharactersAtStart (".");

    if (ext == "wav")                   return std::make_unique<juce::WavAudioFormat>();
    if (ext == "aif" || ext == "aiff")  return std::make_unique<juce::AiffAudioFormat>();
    if (ext == "flac")                  return std::make_unique<juce::FlacAudioFormat>();
    if (ext == "ogg")                   return std::make_unique<juce::OggVorbisAudioFormat>();
    return {};
}

// A writer for a new file in the format its extension names, or null.
inline std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& file, int channels, double sampleRate,
                                                              int bitsPerSample)
{
    auto format = formatForExtension (file.getFileExtension());

    if (format == nullptr)
        return {};

    file.getParentDirectory().createDirectory();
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

// Writes the given frames, one vector per channel, to a file in the format its extension names.
inline bool writeSample (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate,
                         int bitsPerSample = 32)
{
    auto writer = createWriter (file, (int) channels.size(), sampleRate, bitsPerSample);

    if (writer == nullptr)
        return false;

    std::vector<const float*> pointers;

    for (const auto& channel : channels)
        pointers.push_back (channel.data());

    return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels.front().size());
}

// Writes a sample file in the format its extension names, holding sampleValue (frame, channel) for
// the given number of frames and channels. Ogg Vorbis ignores the bit depth. Returns success.
inline bool writeSample (const juce::File& file, int frames, int channels = 1, double sampleRate = 44100.0,
                         int bitsPerSample = 16)
{
    auto writer = createWriter (file, channels, sampleRate, bitsPerSample);

    if (writer == nullptr)
        return false;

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

#if RUMBELKANT_TESTKITS_HAVE_FIFOS
// Makes a named pipe: opening it for reading blocks until a writer comes, so it must never be read.
inline bool makeFifo (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}
#endif
} // namespace testkits
