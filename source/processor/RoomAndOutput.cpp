// Preparation, the room reverb and the output stage (smoothed gain and soft clipper).
#include "RoomImpulse.h"
#include "RumbelkantProcessor.h"
#include "SoftClip.h"

#include "drums/Decibels.h"

namespace
{
bool isSilent (const float* samples, int numFrames) noexcept
{
    for (int i = 0; i < numFrames; ++i)
        if (samples[i] != 0.0f)
            return false;

    return true;
}

// Moves a smoother on by numFrames frames exactly as that many calls of getNextValue would.
void skipFrames (juce::SmoothedValue<float>& value, int numFrames) noexcept
{
    for (int i = 0; i < numFrames && value.isSmoothing(); ++i)
        value.getNextValue();
}
} // namespace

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

    // The convolution keeps the input of the last impulse length in partitions of 512 frames, the
    // input of the impulse's head in blocks of the prepared size rounded up to a power of two, and an
    // overlap and an output block of each. After the impulse's length of silence and four of the larger
    // blocks all of them hold zeros, and it gives exactly what it would give after any more silence.
    const auto partition = (juce::int64) std::max (juce::nextPowerOfTwo (maxBlock), roomHeadFrames);
    roomSilenceToRest = (int) std::min ((juce::int64) room.getCurrentIRSize() + 4 * partition,
                                        (juce::int64) std::numeric_limits<int>::max());

    // Just reset, the convolution holds nothing but zeros: it rests until the first sound.
    roomSilentFrames = roomSilenceToRest;
    roomResting = ! roomNeverRests;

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

// Sends the dry kit through the room and mixes the wet signal back at half the smoothed room amount;
// true when the room added anything. While the room rests nothing reaches it and it adds nothing:
// its convolution would give zeros.
bool RumbelkantProcessor::processRoom (juce::AudioBuffer<float>& buffer, int numFrames, bool drySilent) noexcept
{
    const int numChannels = buffer.getNumChannels();

    if (! prepared || numChannels < 1)
        return false;

    const int rightSource = numChannels > 1 ? 1 : 0;
    const bool inputSilent = drySilent
                          || (isSilent (buffer.getReadPointer (0), numFrames)
                              && isSilent (buffer.getReadPointer (rightSource), numFrames));

    if (inputSilent && roomResting)
    {
        skipFrames (roomMix, numFrames);
        return false;
    }

    roomResting = false;
    convolveRoom (buffer, numFrames, inputSilent);
    return true;
}

// Runs the convolution over the block and mixes its output in; starts the room's rest when the input
// has been silent for long enough and the convolution gave nothing but zeros. The convolution never
// sees more frames at once than it was prepared for, so a long block neither overruns its buffers nor
// makes the room buffer grow here.
void RumbelkantProcessor::convolveRoom (juce::AudioBuffer<float>& buffer, int numFrames, bool inputSilent) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int stretchLength = roomBuffer.getNumSamples();
    const int rightSource = numChannels > 1 ? 1 : 0;
    bool wetSilent = inputSilent;

    for (int start = 0; start < numFrames; start += stretchLength)
    {
        const int length = std::min (stretchLength, numFrames - start);

        juce::FloatVectorOperations::copy (roomBuffer.getWritePointer (0), buffer.getReadPointer (0, start), length);
        juce::FloatVectorOperations::copy (roomBuffer.getWritePointer (1), buffer.getReadPointer (rightSource, start),
                                           length);

        juce::dsp::AudioBlock<float> wet (roomBuffer.getArrayOfWritePointers(), 2, 0, (size_t) length);
        room.process (juce::dsp::ProcessContextReplacing<float> (wet));

        wetSilent = wetSilent && isSilent (roomBuffer.getReadPointer (0), length)
                              && isSilent (roomBuffer.getReadPointer (1), length);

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

    roomSilentFrames = inputSilent ? (int) std::min ((juce::int64) roomSilenceToRest, (juce::int64) roomSilentFrames + numFrames)
                                   : 0;
    roomResting = wetSilent && roomSilentFrames >= roomSilenceToRest && ! roomNeverRests;
}

// Applies the smoothed output gain to the dry kit and the room alike, then the soft clipper. A silent
// block stays silent through both, so only the gain moves on.
void RumbelkantProcessor::applyOutputStage (juce::AudioBuffer<float>& buffer, int numFrames, bool silent) noexcept
{
    if (silent)
    {
        skipFrames (outputGain, numFrames);
        return;
    }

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
