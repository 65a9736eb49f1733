#include "OpusAudioFormat.h"

#include <opusfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace drums
{
namespace
{
const char* const opusFormatName = "Opus file";

// Opus always decodes at 48 kHz, whatever rate the original had.
constexpr int opusSampleRate = 48000;

// The longest Opus packet is 120 ms: a buffer of this many frames always takes a whole packet.
constexpr int decodeBufferFrames = 5760;

// Decode errors in a row after which the rest of a read is given up as silence.
constexpr int maxDecodeErrorsInARow = 16;

//==============================================================================
// libopusfile reads through these callbacks from the reader's juce::InputStream.
int readCallback (void* stream, unsigned char* buffer, int numBytes)
{
    if (numBytes <= 0)
        return 0;

    return static_cast<juce::InputStream*> (stream)->read (buffer, numBytes);
}

int seekCallback (void* stream, opus_int64 offset, int whence)
{
    auto& in = *static_cast<juce::InputStream*> (stream);
    juce::int64 base = 0;

    if (whence == SEEK_CUR)
        base = in.getPosition();
    else if (whence == SEEK_END)
        base = in.getTotalLength();
    else if (whence != SEEK_SET)
        return -1;

    if (base < 0 || (offset > 0 && base > std::numeric_limits<juce::int64>::max() - offset))
        return -1;

    const auto target = base + offset;

    if (target < 0)
        return -1;

    return in.setPosition (target) ? 0 : -1;
}

opus_int64 tellCallback (void* stream)
{
    return static_cast<juce::InputStream*> (stream)->getPosition();
}

//==============================================================================
class OpusReader final : public juce::AudioFormatReader
{
public:
    explicit OpusReader (juce::InputStream* stream)
        : AudioFormatReader (stream, opusFormatName)
    {
        const OpusFileCallbacks callbacks { readCallback, seekCallback, tellCallback, nullptr };
        int error = 0;
        file = op_open_callbacks (input, &callbacks, nullptr, 0, &error);

        if (file == nullptr)
            return;

        // The length is known only for a seekable stream; without it the reader is of no use.
        const auto totalFrames = op_seekable (file) != 0 ? op_pcm_total (file, -1) : -1;
        const auto channels = getMostChannelsOfAnyLink();

        if (totalFrames < 0 || channels < 1)
        {
            close();
            return;
        }

        sampleRate = opusSampleRate;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        numChannels = (unsigned int) channels;
        lengthInSamples = totalFrames;

        decodeBuffer.resize ((size_t) decodeBufferFrames * (size_t) channels);
    }

    ~OpusReader() override { close(); }

    bool isOpen() const noexcept { return file != nullptr; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        const auto framesRead = decodeInto (destChannels, numDestChannels, startOffsetInDestBuffer,
                                            startSampleInFile, numSamples);

        if (framesRead < numSamples)
            clearFrames (destChannels, numDestChannels, startOffsetInDestBuffer + framesRead, numSamples - framesRead);

        return framesRead == numSamples;
    }

private:
    int getMostChannelsOfAnyLink() const
    {
        int most = 0;

        for (int link = 0; link < op_link_count (file); ++link)
            most = std::max (most, op_channel_count (file, link));

        return most;
    }

    // Copies frames from startFrame on into the destination, decoding and seeking as needed.
    // Returns how many frames it delivered; fewer than asked when the stream failed.
    int decodeInto (int* const* destChannels, int numDestChannels, int destOffset,
                    juce::int64 startFrame, int numFrames)
    {
        int done = 0;
        int failuresInARow = 0;

        while (done < numFrames && failuresInARow < maxDecodeErrorsInARow)
        {
            const auto position = startFrame + done;

            if (position >= decodedStart && position < decodedStart + decodedFrames)
            {
                const auto offset = (int) (position - decodedStart);
                const auto count = std::min (decodedFrames - offset, numFrames - done);
                copyDecoded (destChannels, numDestChannels, destOffset + done, offset, count);
                done += count;
                failuresInARow = 0;
                continue;
            }

            if (! decodeNextPacket (position))
            {
                ++failuresInARow;
                continue;
            }

            if (decodedStart > position)
            {
                // A hole in the stream skipped these frames: they stay silent.
                const auto count = (int) std::min<juce::int64> (decodedStart - position, numFrames - done);
                clearFrames (destChannels, numDestChannels, destOffset + done, count);
                done += count;
                failuresInARow = 0;
            }
            else if (decodedStart + decodedFrames <= position)
            {
                ++failuresInARow;
            }
        }

        return done;
    }

    // Makes the decode buffer hold the packet that follows `position`, seeking there first when the
    // decoder stands elsewhere.
    bool decodeNextPacket (juce::int64 position)
    {
        if (op_pcm_tell (file) != position)
        {
            decodedFrames = 0;

            if (op_pcm_seek (file, position) != 0)
                return decodeFromStartUpTo (position);
        }

        return decodePacket();
    }

    // A seek fails when the audio it needs to settle the decoder lies in a damaged part. Decoding
    // from the start instead passes the damage the way reading straight through does.
    bool decodeFromStartUpTo (juce::int64 position)
    {
        if (op_pcm_seek (file, 0) != 0)
            return false;

        while (decodePacket())
            if (decodedStart + decodedFrames > position)
                return true;

        return false;
    }

    // Decodes the next packet into the decode buffer. A damaged part of the stream is reported once,
    // as a hole; the packets behind it decode again, later than the frames asked for.
    bool decodePacket()
    {
        int link = 0;
        int frames = OP_HOLE;

        for (int holes = 0; frames == OP_HOLE && holes < maxDecodeErrorsInARow; ++holes)
            frames = op_read_float (file, decodeBuffer.data(), (int) decodeBuffer.size(), &link);

        if (frames <= 0)
            return false;

        decodedChannels = std::max (1, op_channel_count (file, link));
        decodedFrames = std::min (frames, (int) (decodeBuffer.size() / (size_t) decodedChannels));
        decodedStart = op_pcm_tell (file) - decodedFrames;
        return true;
    }

    void copyDecoded (int* const* destChannels, int numDestChannels, int destOffset, int sourceFrame, int count) const
    {
        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            if (destChannels[channel] == nullptr)
                continue;

            auto* dest = reinterpret_cast<float*> (destChannels[channel]) + destOffset;

            if (channel >= decodedChannels)
            {
                std::fill (dest, dest + count, 0.0f);
                continue;
            }

            const auto* source = decodeBuffer.data() + (size_t) sourceFrame * (size_t) decodedChannels + (size_t) channel;

            for (int i = 0; i < count; ++i)
                dest[i] = source[(size_t) i * (size_t) decodedChannels];
        }
    }

    static void clearFrames (int* const* destChannels, int numDestChannels, int destOffset, int count)
    {
        for (int channel = 0; channel < numDestChannels; ++channel)
            if (destChannels[channel] != nullptr)
                std::fill_n (reinterpret_cast<float*> (destChannels[channel]) + destOffset, count, 0.0f);
    }

    void close()
    {
        if (file != nullptr)
            op_free (file);

        file = nullptr;
    }

    OggOpusFile* file = nullptr;
    std::vector<float> decodeBuffer;
    juce::int64 decodedStart = 0;
    int decodedFrames = 0;
    int decodedChannels = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpusReader)
};
} // namespace

//==============================================================================
OpusAudioFormat::OpusAudioFormat() : AudioFormat (opusFormatName, ".opus") {}

juce::Array<int> OpusAudioFormat::getPossibleSampleRates() { return { opusSampleRate }; }
juce::Array<int> OpusAudioFormat::getPossibleBitDepths() { return { 32 }; }
bool OpusAudioFormat::canDoStereo() { return true; }
bool OpusAudioFormat::canDoMono() { return true; }
bool OpusAudioFormat::isCompressed() { return true; }

juce::AudioFormatReader* OpusAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<OpusReader> (sourceStream);

    if (reader->isOpen())
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* OpusAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                          const juce::StringPairArray&, int)
{
    return nullptr;
}
} // namespace drums
