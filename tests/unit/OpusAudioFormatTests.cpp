#include "drums/OpusAudioFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (RUMBELKANT_TEST_FIXTURES).getChildFile (name);
}

std::unique_ptr<juce::AudioFormatReader> openOpus (const juce::File& file)
{
    drums::OpusAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true));
}

std::unique_ptr<juce::AudioFormatReader> openOpus (const juce::MemoryBlock& data)
{
    drums::OpusAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (
        format.createReaderFor (new juce::MemoryInputStream (data, true), true));
}

juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);
    reader.read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// The tone's frequency from its rising crossings, with hysteresis so that codec noise in the quiet
// lead-in and tail does not count.
double toneFrequency (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate)
{
    const auto* data = buffer.getReadPointer (channel);
    int first = -1, last = -1, crossings = 0;
    bool below = false;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (data[i] < -0.1f)
            below = true;

        if (below && data[i] > 0.1f)
        {
            below = false;

            if (first < 0)
                first = i;
            else
                ++crossings;

            last = i;
        }
    }

    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

float middleRms (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto margin = buffer.getNumSamples() / 10;
    return buffer.getRMSLevel (channel, margin, buffer.getNumSamples() - 2 * margin);
}

struct ToneFixture
{
    const char* file;
    int channels;
    juce::int64 frames;
    std::vector<double> frequencies;
};

const std::vector<ToneFixture> opusTones {
    { "tone-1k-mono.opus", 1, 4800, { 1000.0 } },
    { "tone-1k-500-stereo.opus", 2, 24000, { 1000.0, 500.0 } },
};
} // namespace

TEST (OpusAudioFormat, DescribesItselfAsAReadOnlyOpusFormat)
{
    drums::OpusAudioFormat format;
    EXPECT_EQ (format.getFormatName(), "Opus file");
    EXPECT_TRUE (format.canHandleFile (juce::File ("/tmp/snare.opus")));
    EXPECT_FALSE (format.canHandleFile (juce::File ("/tmp/snare.ogg")));
    EXPECT_EQ (format.getPossibleSampleRates(), juce::Array<int> { 48000 });

    juce::MemoryOutputStream out;
    EXPECT_EQ (format.createWriterFor (&out, 48000.0, 2, 16, {}, 0), nullptr);
}

TEST (OpusAudioFormat, ReadsTheFixtureTones)
{
    for (const auto& tone : opusTones)
    {
        SCOPED_TRACE (tone.file);
        const auto reader = openOpus (fixture (tone.file));
        ASSERT_NE (reader, nullptr);

        EXPECT_EQ (reader->getFormatName(), "Opus file");
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ ((int) reader->numChannels, tone.channels);
        EXPECT_EQ (reader->lengthInSamples, tone.frames);
        EXPECT_TRUE (reader->usesFloatingPointData);

        const auto buffer = readAll (*reader);

        for (int channel = 0; channel < tone.channels; ++channel)
        {
            SCOPED_TRACE (channel);
            EXPECT_NEAR (toneFrequency (buffer, channel, 48000.0), tone.frequencies[(size_t) channel],
                         tone.frequencies[(size_t) channel] * 0.01);
            EXPECT_NEAR (middleRms (buffer, channel), 0.5f / std::sqrt (2.0f), 0.03f);
        }
    }
}

// The lag in -2..2 frames at which a piece read on its own lines up best with the whole decode.
int bestLag (const juce::AudioBuffer<float>& piece, const juce::AudioBuffer<float>& whole, int start)
{
    int best = 0;
    double bestError = std::numeric_limits<double>::max();

    for (int lag = -2; lag <= 2; ++lag)
    {
        double error = 0.0;

        for (int channel = 0; channel < piece.getNumChannels(); ++channel)
            for (int i = 2; i < piece.getNumSamples() - 2; ++i)
                error += juce::square (piece.getSample (channel, i) - whole.getSample (channel, start + i + lag));

        if (error < bestError)
        {
            bestError = error;
            best = lag;
        }
    }

    return best;
}

TEST (OpusAudioFormat, ReadingInPiecesEqualsReadingWhole)
{
    const auto file = fixture ("tone-1k-500-stereo.opus");
    const auto reader = openOpus (file);
    ASSERT_NE (reader, nullptr);
    const auto whole = readAll (*reader);
    const auto length = whole.getNumSamples();

    std::vector<std::pair<int, int>> pieces;

    for (int start = 0, size = 1; start < length; start += size, size = size * 3 + 7)
        pieces.emplace_back (start, std::min (size, length - start));

    // Forwards, uneven pieces continue the decode and give exactly the whole.
    {
        const auto pieceReader = openOpus (file);
        juce::AudioBuffer<float> assembled (2, length);

        for (const auto& [start, size] : pieces)
            ASSERT_TRUE (pieceReader->read (&assembled, start, size, start, true, true));

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (assembled.getSample (channel, i), whole.getSample (channel, i))
                    << "channel " << channel << " frame " << i;
    }

    // Backwards, every piece needs a seek. Opus decodes after a seek with a freshly primed decoder, so
    // the samples come close to the continuous decode but not bit for bit: each piece must equal the
    // same piece read by a fresh reader, and line up with the whole without a lag.
    const auto pieceReader = openOpus (file);

    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    {
        const auto [start, size] = *it;
        SCOPED_TRACE (start);
        juce::AudioBuffer<float> piece (2, size), fresh (2, size);
        ASSERT_TRUE (pieceReader->read (&piece, 0, size, start, true, true));
        ASSERT_TRUE (openOpus (file)->read (&fresh, 0, size, start, true, true));

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (piece.getSample (channel, i), fresh.getSample (channel, i))
                    << "channel " << channel << " frame " << i;

        if (size >= 64)
        {
            EXPECT_EQ (bestLag (piece, whole, start), 0);
        }
    }
}

TEST (OpusAudioFormat, ReadsPastTheEndAsSilence)
{
    const auto reader = openOpus (fixture ("tone-1k-mono.opus"));
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> buffer (1, 200);
    buffer.applyGain (0.0f);
    buffer.setSample (0, 0, 1.0f);
    reader->read (&buffer, 0, 200, reader->lengthInSamples - 100, true, false);

    EXPECT_GT (buffer.getMagnitude (0, 0, 100), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 100, 100), 0.0f);

    reader->read (&buffer, 0, 200, reader->lengthInSamples + 5000, true, false);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 200), 0.0f);
}

TEST (OpusAudioFormat, BrokenFilesGiveNoReaderOrSilenceWithoutCrashing)
{
    juce::MemoryBlock good;
    ASSERT_TRUE (fixture ("tone-1k-500-stereo.opus").loadFileAsData (good));

    const auto prefix = [&good] (size_t size) { return juce::MemoryBlock (good.getData(), size); };

    juce::MemoryBlock garbage (4096);
    juce::Random random (17);

    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    // Files that are no Opus at all, or that end inside the headers.
    for (const auto& data : { juce::MemoryBlock(), garbage, prefix (20), prefix (60), prefix (100) })
    {
        SCOPED_TRACE ((int) data.getSize());
        EXPECT_EQ (openOpus (data), nullptr);
    }

    // Files cut short or damaged inside the audio may open; reading them gives finite values only.
    auto damaged = good;

    for (size_t i = 400; i < damaged.getSize(); i += 97)
        damaged[i] = (char) (damaged[i] ^ 0x5a);

    for (const auto& data : { prefix (good.getSize() / 2), prefix (good.getSize() - 1), damaged })
    {
        SCOPED_TRACE ((int) data.getSize());

        if (const auto reader = openOpus (data))
        {
            ASSERT_LE (reader->numChannels, 2u);
            ASSERT_LE (reader->lengthInSamples, 24000);
            const auto buffer = readAll (*reader);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
        }
    }
}

TEST (OpusAudioFormat, LeavesTheStreamToTheCallerWhenAskedTo)
{
    juce::MemoryInputStream notOpus ("this is not an opus file", 24, false);
    drums::OpusAudioFormat format;
    EXPECT_EQ (format.createReaderFor (&notOpus, false), nullptr);
    EXPECT_EQ (notOpus.getTotalLength(), 24);
}

TEST (OpusAudioFormat, Mp3FixtureOpensThroughTheBasicFormats)
{
    juce::AudioFormatManager manager;
    manager.registerBasicFormats();

    const std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (fixture ("tone-1k-mono.mp3")));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_GE (reader->lengthInSamples, 4800);
    EXPECT_LE (reader->lengthInSamples, 4800 + 3 * 1152);

    const auto buffer = readAll (*reader);
    EXPECT_NEAR (toneFrequency (buffer, 0, 48000.0), 1000.0, 10.0);
    EXPECT_GT (middleRms (buffer, 0), 0.25f);
}
