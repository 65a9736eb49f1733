/*
 * Declares a JUCE audio format that opens ".opus" files and gives readers that decode to 32-bit
 * float at 48 kHz, in mono or stereo; its writer factory always returns null.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace drums
{
// Reads Ogg Opus files (".opus") through libopusfile. Read-only: it creates no writer.
class OpusAudioFormat : public juce::AudioFormat
{
public:
    OpusAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    // Returns null when the stream does not open as Opus; the stream is then deleted only if
    // deleteStreamIfOpeningFails is set.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    using juce::AudioFormat::createWriterFor;
};
} // namespace drums
