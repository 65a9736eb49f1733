/*
 * Tests a read-only Opus reader against fixture files and against byte blocks built from them:
 * tone decoding at 48 kHz, piecewise reads forwards and backwards across seeks, silence past the
 * end, rejection of non-Opus or truncated-header data, truncated and damaged files, and who keeps
 * the stream. The helpers open a reader from a new format object and decode a whole file into one
 * buffer. Other helpers measure frequency, middle RMS, lag and differences so that lossy output
 * can be compared. The last test opens an MP3 fixture through JUCE's basic formats.
 */
#include "drums/OpusAudioFormat.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
std::unique_ptr<juce::AudioFormatReader> openOpus (const juce::File& file)
{
    drums::OpusAudioFormat format;
    // release() gives up the unique_ptr's hold on the stream. In JUCE the flag is
    // deleteStreamIfOpeningFails, so a failed open deletes the stream; a reader that opens keeps
    // it. A failed open gives a null unique_ptr, which the tests check.
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true));
}

// This takes raw bytes so that tests can feed garbage, cut-short or damaged copies of a fixture
// without writing files.
std::unique_ptr<juce::AudioFormatReader> openOpus (juce::MemoryBlock data)
{
    drums::OpusAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (
        format.createReaderFor (new juce::MemoryInputStream (std::move (data)), true));
}

juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    // The buffer holds the whole stream. lengthInSamples is int64 and is narrowed to int here.
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);
    reader.read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// The tone's frequency from its rising crossings, with hysteresis so that codec noise in the quiet
// lead-in and tail does not count.
double toneFrequency (const juce::AudioBuffer<float>& buffer, int channel, double sampleRate)
{
    // A crossing counts only after the signal has gone below -0.1 and then risen above 0.1. The
    // first crossing sets the origin, and each later one adds a period. For 1 kHz at 48 kHz, 100
    // crossings 48 frames apart give 99 * 48000 / 4752 = 1000 Hz.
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

    // The function returns 0 when fewer than two crossings were found, so a silent channel fails
    // the frequency check.
    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

float middleRms (const juce::AudioBuffer<float>& buffer, int channel)
{
    // The margin skips the first and last tenth, where the codec fades in and out. For 4800
    // frames, RMS is taken over frames 480..4319.
    const auto margin = buffer.getNumSamples() / 10;
    return buffer.getRMSLevel (channel, margin, buffer.getNumSamples() - 2 * margin);
}

struct ToneFixture
{
    const char* file;
    int channels;
    juce::int64 frames;
    // There is one expected frequency per channel, indexed by channel number.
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
    // The format cannot write, so it gives no writer even for valid parameters.
    EXPECT_EQ (format.createWriterFor (&out, 48000.0, 2, 16, {}, 0), nullptr);
}

TEST (OpusAudioFormat, ReadsTheFixtureTones)
{
    for (const auto& tone : opusTones)
    {
        SCOPED_TRACE (tone.file);
        const auto reader = openOpus (testsupport::fixture (tone.file));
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
            // The tolerance is 1% of the expected frequency, so ±10 Hz for 1 kHz.
            EXPECT_NEAR (toneFrequency (buffer, channel, 48000.0), tone.frequencies[(size_t) channel],
                         tone.frequencies[(size_t) channel] * 0.01);
            // A sine of amplitude 0.5 has RMS 0.5/√2 ≈ 0.354.
            EXPECT_NEAR (middleRms (buffer, channel), 0.5f / std::sqrt (2.0f), 0.03f);
        }
    }
}

// The lag in -2..2 frames at which a piece read on its own lines up best with the whole decode.
int bestLag (const juce::AudioBuffer<float>& piece, const juce::AudioBuffer<float>& whole, int start)
{
    // Ties keep the earlier, more negative lag, because the comparison is strict.
    int best = 0;
    double bestError = std::numeric_limits<double>::max();

    for (int lag = -2; lag <= 2; ++lag)
    {
        double error = 0.0;

        // Frames 2..size-3 are skipped at each end so that start+i+lag, with a lag of ±2, stays
        // inside the piece's own span of the whole.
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
    const auto file = testsupport::fixture ("tone-1k-500-stereo.opus");
    const auto reader = openOpus (file);
    ASSERT_NE (reader, nullptr);
    const auto whole = readAll (*reader);
    const auto length = whole.getNumSamples();

    std::vector<std::pair<int, int>> pieces;

    // Sizes grow as s*3+7: 1, 10, 37, 118, 361, 1090, 3277, 9838. For 24000 frames the ninth piece
    // starts at 14732 and is clipped to 9268.
    for (int start = 0, size = 1; start < length; start += size, size = size * 3 + 7)
        pieces.emplace_back (start, std::min (size, length - start));

    // Forwards, uneven pieces continue the decode and give exactly the whole.
    {
        const auto pieceReader = openOpus (file);
        juce::AudioBuffer<float> assembled (2, length);

        // Each piece goes to the same offset in the destination that it has in the file, so the
        // assembled buffer lines up frame for frame with the whole.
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

    // Going through the pieces in reverse makes every read jump back before the previous one.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    {
        const auto [start, size] = *it;
        SCOPED_TRACE (start);
        juce::AudioBuffer<float> piece (2, size), fresh (2, size);
        ASSERT_TRUE (pieceReader->read (&piece, 0, size, start, true, true));
        // Each piece gets a new reader, which is destroyed at the end of the statement, so this
        // result starts from one seek on an untouched decoder.
        ASSERT_TRUE (openOpus (file)->read (&fresh, 0, size, start, true, true));

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (piece.getSample (channel, i), fresh.getSample (channel, i))
                    << "channel " << channel << " frame " << i;

        // For pieces of 1 frame the error loop is empty, every lag ties at 0 and bestLag returns
        // -2. Only the pieces of 118 frames and more are checked.
        if (size >= 64)
        {
            EXPECT_EQ (bestLag (piece, whole, start), 0);
        }
    }
}

TEST (OpusAudioFormat, ReadsPastTheEndAsSilence)
{
    const auto reader = openOpus (testsupport::fixture ("tone-1k-mono.opus"));
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> buffer (1, 200);
    // The ones make any frame that read leaves untouched show up in the magnitude checks.
    const auto fillWithOnes = [&buffer] { juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 200); };

    fillWithOnes();
    // This reads 100 frames inside the file and 100 past its end. Magnitude below 1 proves the
    // first half was overwritten, and exactly 0 proves the second half was cleared.
    reader->read (&buffer, 0, 200, reader->lengthInSamples - 100, true, false);
    EXPECT_GT (buffer.getMagnitude (0, 0, 100), 0.0f);
    EXPECT_LT (buffer.getMagnitude (0, 0, 100), 1.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 100, 100), 0.0f);

    fillWithOnes();
    // A read that starts wholly past the end must still zero all 200 frames.
    reader->read (&buffer, 0, 200, reader->lengthInSamples + 5000, true, false);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 200), 0.0f);
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

bool framesEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int numFrames)
{
    // The loop uses a's channel count, so b needs at least as many channels and numFrames frames.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < numFrames; ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;

    return true;
}

TEST (OpusAudioFormat, NoReaderForDataThatIsNoOpusOrEndsInTheHeaders)
{
    const auto good = testsupport::loadFixture ("tone-1k-500-stereo.opus");
    ASSERT_GT (good.getSize(), 1000u);
    // Each prefix copies the first size bytes of the fixture, cutting it inside or at the end of a
    // header.
    const auto prefix = [&good] (size_t size) { return juce::MemoryBlock (good.getData(), size); };

    juce::MemoryBlock garbage (4096);
    // The fixed seed makes the garbage the same on every run.
    juce::Random random (17);

    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    auto badIdHeader = good;
    badIdHeader[36] = (char) 0x7f; // the channel count of the Opus id header's mapping family 0 must be 1 or 2

    // The fixture's id header ends at byte 47, its comment header at byte 841.
    for (const auto& data : { juce::MemoryBlock(), garbage, prefix (20), prefix (47), prefix (100), prefix (800), badIdHeader })
    {
        SCOPED_TRACE ((int) data.getSize());
        EXPECT_EQ (openOpus (data), nullptr);
    }
}

TEST (OpusAudioFormat, FileCutShortReadsAsFarAsItGoes)
{
    const auto good = testsupport::loadFixture ("tone-1k-500-stereo.opus");
    const auto whole = readAll (*openOpus (good));

    // The reader opens on only the first half of the bytes and reports only the frames it can
    // reach.
    const auto reader = openOpus (juce::MemoryBlock (good.getData(), good.getSize() / 2));
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->lengthInSamples, 8000);
    EXPECT_LT (reader->lengthInSamples, 24000);

    const auto buffer = readAll (*reader);
    // Frames before the cut must match the intact file bit for bit.
    EXPECT_TRUE (framesEqual (buffer, whole, 8000));
}

// The largest difference between two buffers over frames [start, end).
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    float largest = 0.0f;

    // The loop uses a's channel count, and both buffers must cover [start, end).
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = start; i < end; ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}

// Reads the whole file backwards in pieces of 1000 frames, so that every piece needs a seek.
juce::AudioBuffer<float> readBackwardsInPieces (juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> pieces ((int) reader.numChannels, (int) reader.lengthInSamples);

    // Starts run from length-1000 down to 0, so 24000 frames give 24 pieces. When the length is
    // not a multiple of 1000, the frames below the last start are never read.
    for (int start = pieces.getNumSamples() - 1000; start >= 0; start -= 1000)
        reader.read (&pieces, start, 1000, start, true, true);

    return pieces;
}

TEST (OpusAudioFormat, DamagedPageReadsAsSilenceAndTheAudioAfterItPlays)
{
    const auto good = testsupport::loadFixture ("tone-1k-500-stereo.opus");

    // One flipped byte breaks the checksum of the page with frames 5448 to 8327. The decoder then
    // needs 80 ms of the following audio to settle, so it plays again from frame 12168 on.
    const auto damaged = testsupport::damagedOpus();
    constexpr int holeStart = 5448, audioAgain = 12168, end = 24000;

    const auto reader = openOpus (damaged);
    ASSERT_NE (reader, nullptr);
    // Damage inside the file does not change the reported length.
    EXPECT_EQ (reader->lengthInSamples, end);

    // After the hole the decoder starts afresh: within a packet it sounds like the undamaged file
    // read the same way.
    auto expectHoleThenAudio = [&] (const juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& undamaged)
    {
        EXPECT_TRUE (allFinite (buffer));
        // 5000 frames lie wholly before the damaged page, so they must match exactly.
        EXPECT_TRUE (framesEqual (buffer, undamaged, 5000));

        for (int channel = 0; channel < 2; ++channel)
        {
            // The hole must be exact silence, not noise or decoder garbage.
            EXPECT_EQ (buffer.getMagnitude (channel, holeStart, audioAgain - holeStart), 0.0f) << channel;
            EXPECT_GT (buffer.getMagnitude (channel, audioAgain, end - audioAgain), 0.4f) << channel;
        }

        // After 960 frames (20 ms) past audioAgain, the output must be within 1e-3 of the
        // undamaged file.
        EXPECT_LT (largestDifference (buffer, undamaged, audioAgain + 960, end), 1.0e-3f);
    };

    expectHoleThenAudio (readAll (*reader), readAll (*openOpus (good)));

    // Reading backwards seeks into and across the hole again and again.
    expectHoleThenAudio (readBackwardsInPieces (*reader), readBackwardsInPieces (*openOpus (good)));
}

TEST (OpusAudioFormat, LeavesTheStreamToTheCallerWhenAskedTo)
{
    juce::MemoryInputStream notOpus ("this is not an opus file", 24, false);
    drums::OpusAudioFormat format;
    // With false, the failed open must leave the stream alone. This stream lives on the stack and
    // must not be deleted.
    EXPECT_EQ (format.createReaderFor (&notOpus, false), nullptr);
    // The stream is still whole and readable after the failed open.
    EXPECT_EQ (notOpus.getTotalLength(), 24);
}

TEST (SampleFormats, Mp3FixtureOpensThroughTheBasicFormats)
{
    juce::AudioFormatManager manager;
    manager.registerBasicFormats();

    const std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (testsupport::fixture ("tone-1k-mono.mp3")));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_GE (reader->lengthInSamples, 4800);
    // The length may exceed 4800 by up to three MP3 frames of 1152 samples of padding.
    EXPECT_LE (reader->lengthInSamples, 4800 + 3 * 1152);

    const auto buffer = readAll (*reader);
    EXPECT_NEAR (toneFrequency (buffer, 0, 48000.0), 1000.0, 10.0);
    // The RMS bound is loose because MP3 shapes the level differently from the Opus fixtures.
    EXPECT_GT (middleRms (buffer, 0), 0.25f);
}
