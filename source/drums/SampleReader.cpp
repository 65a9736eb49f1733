#include "SampleReader.h"

#include "OpusAudioFormat.h"
#include "RegularFile.h"

#include <cmath>
#include <new>

namespace drums
{
namespace
{
// At most this many seconds of a sample are kept.
constexpr int maxSampleSeconds = 30;

// A header may claim any rate; the 30-second cap is computed at no more than this one.
constexpr double maxTrustedSampleRate = 768000.0;

// Bytes read from a sample file at a time.
constexpr int readBufferSize = 1 << 18;

// A float file may hold values that are no numbers. One of them would silence everything it reaches,
// the room's reverb for good, so it becomes silence here.
void silenceNonFiniteValues (juce::AudioBuffer<float>& buffer, int numFrames) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numFrames; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

// Decodes the first frames of a sample (at most 30 seconds) straight into a float buffer with four
// zero frames behind them. Fails on an empty sample or when the memory cannot be had.
std::unique_ptr<SampleBuffer> decodeSample (juce::AudioFormatReader& reader, bool sizeBoundsFrames, juce::int64 fileSize)
{
    const auto rate = reader.sampleRate;

    if (! (rate > 0.0) || ! std::isfinite (rate))
        return {};

    auto frames = juce::jmin (reader.lengthInSamples,
                              (juce::int64) juce::jmin (rate, maxTrustedSampleRate) * maxSampleSeconds);

    // An uncompressed file cannot hold more frames than its bytes allow, whatever its header says.
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8);

    if (sizeBoundsFrames && bytesPerFrame > 0)
        frames = juce::jmin (frames, fileSize / bytesPerFrame);

    if (frames < 1)
        return {};

    const auto numFrames = (int) frames;
    const auto channels = juce::jlimit (1, 2, (int) reader.numChannels);
    auto sample = std::make_unique<SampleBuffer>();
    sample->sampleRate = rate;

    try
    {
        sample->buffer.setSize (channels, numFrames + SampleBuffer::paddingFrames);
    }
    catch (const std::bad_alloc&)
    {
        return {}; // too big for this machine: counts as a sample that failed to read
    }

    // What the reader does not deliver stays silent. A reader that fails part of the way, on a file
    // cut short or damaged, has still delivered the audio it decoded: that is kept.
    auto& buffer = sample->buffer;
    buffer.clear();

    if (reader.numChannels >= 1)
        reader.read (buffer.getArrayOfWritePointers(), channels, 0, numFrames);

    silenceNonFiniteValues (buffer, numFrames);
    return sample;
}

// Whether the file's size limits the reader's frame count: only for a reader of an uncompressed
// format. A container may hand its data to a reader of another format (a WAV file that holds Ogg
// Vorbis is read by the Ogg Vorbis reader), so the format of the reader counts, not the one asked.
bool sizeBoundsFramesOf (const juce::AudioFormatReader& reader)
{
    auto& manager = getFormatManager();

    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
        if (auto* format = manager.getKnownFormat (i); format->getFormatName() == reader.getFormatName())
            return ! format->isCompressed();

    return false;
}

} // namespace

juce::AudioFormatManager& getFormatManager()
{
    struct Formats
    {
        Formats()
        {
            manager.registerBasicFormats();
            manager.registerFormat (new OpusAudioFormat(), false);
        }
        juce::AudioFormatManager manager;
    };

    static Formats formats;
    return formats.manager;
}

std::unique_ptr<SampleBuffer> readSample (const juce::File& file)
{
    if (! isRegularFile (file))
        return {};

    auto& manager = getFormatManager();

    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
    {
        auto* format = manager.getKnownFormat (i);

        if (! format->canHandleFile (file))
            continue;

        auto fileStream = file.createInputStream();

        if (fileStream == nullptr)
            continue;

        // Readers ask for a few kilobytes at a time; one large buffer saves most of the system calls.
        const auto fileSize = fileStream->getTotalLength();
        auto* stream = new juce::BufferedInputStream (fileStream.release(), readBufferSize, true);
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream, true));

        if (reader != nullptr)
            return decodeSample (*reader, sizeBoundsFramesOf (*reader), fileSize);
    }

    return {};
}

} // namespace drums
