// Preparation, the room reverb and the output stage (smoothed gain and soft clipper).
#include "RoomImpulse.h"
#include "RumbelkantProcessor.h"
#include "SoftClip.h"

#include "drums/Decibels.h"

void RumbelkantProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const int maxBlock = std::max (1, maximumExpectedSamplesPerBlock);

    engine.prepare (rate);

    // Loaded before prepare, the impulse is installed by prepare itself rather than later by the
    // convolution's background thread: the room is in place from the first block, and renders repeat.
    buildRoomImpulse (rate);
    room.prepare ({ rate, (juce::uint32) maxBlock, 2 });
    room.reset();

    // The room runs in stretches of at most this many frames, whatever the host's block length.
    roomBuffer.setSize (2, maxBlock);
    prepared = true;

    outputGain.reset (rate, 0.02);
    outputGain.setCurrentAndTargetValue (drums::decibelsToGain (volumeParam.load()));
    roomMix.reset (rate, 0.05);
    roomMix.setCurrentAndTargetValue (roomParam.load());

    keyboardState.reset();
    blockMidi.ensureSize ((size_t) (hostMidiRoom + injectedMidiRoom));
    updateParameters();
}

void RumbelkantProcessor::buildRoomImpulse (double sampleRate)
{
    room.loadImpulseResponse (makeRoomImpulse (sampleRate), sampleRate, juce::dsp::Convolution::Stereo::yes,
                              juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::yes);
}

// Sends the dry kit through the room and mixes the wet signal back at half the smoothed room amount.
// The convolution never sees more frames at once than it was prepared for, so a long block neither
// overruns its buffers nor makes the room buffer grow here.
void RumbelkantProcessor::processRoom (juce::AudioBuffer<float>& buffer, int numFrames) noexcept
{
    const int numChannels = buffer.getNumChannels();

    if (! prepared || numChannels < 1)
        return;

    const int stretchLength = roomBuffer.getNumSamples();
    const int rightSource = numChannels > 1 ? 1 : 0;

    for (int start = 0; start < numFrames; start += stretchLength)
    {
        const int length = std::min (stretchLength, numFrames - start);

        juce::FloatVectorOperations::copy (roomBuffer.getWritePointer (0), buffer.getReadPointer (0, start), length);
        juce::FloatVectorOperations::copy (roomBuffer.getWritePointer (1), buffer.getReadPointer (rightSource, start),
                                           length);

        juce::dsp::AudioBlock<float> wet (roomBuffer.getArrayOfWritePointers(), 2, 0, (size_t) length);
        room.process (juce::dsp::ProcessContextReplacing<float> (wet));

        if (roomMix.isSmoothing())
        {
            for (int i = 0; i < length; ++i)
            {
                const float amount = roomMix.getNextValue() * 0.5f;

                for (int channel = 0; channel < numChannels; ++channel)
                    buffer.getWritePointer (channel)[start + i] += amount * roomBuffer.getSample (std::min (channel, 1), i);
            }
        }
        else
        {
            const float amount = roomMix.getTargetValue() * 0.5f;

            for (int channel = 0; channel < numChannels; ++channel)
                juce::FloatVectorOperations::addWithMultiply (buffer.getWritePointer (channel, start),
                                                              roomBuffer.getReadPointer (std::min (channel, 1)),
                                                              amount, length);
        }
    }
}

// Applies the smoothed output gain to the dry kit and the room alike, then the soft clipper.
void RumbelkantProcessor::applyOutputStage (juce::AudioBuffer<float>& buffer, int numFrames) noexcept
{
    const int numChannels = buffer.getNumChannels();

    if (outputGain.isSmoothing())
    {
        for (int i = 0; i < numFrames; ++i)
        {
            const float gain = outputGain.getNextValue();

            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = buffer.getWritePointer (channel);
                samples[i] = softClip (gain * samples[i]);
            }
        }

        return;
    }

    const float gain = outputGain.getTargetValue();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numFrames; ++i)
            samples[i] = softClip (gain * samples[i]);
    }
}
