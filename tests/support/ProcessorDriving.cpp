/*
 * Drives a processor from a test: parameters are set through their normalised host values, kit
 * selection is awaited by rendering silent blocks, and render cuts a frame span into blocks, puts
 * each timed MIDI message into the block that holds its frame and gathers the output per channel.
 */
#include "ProcessorDriving.h"

#include "GeneratedSamples.h"
#include "Waiting.h"

#include "drums/KitDiscovery.h"

namespace testsupport
{
drums::KitInfo kitInfo (const GeneratedKit& kit)
{
    return drums::makeUserKitInfo (kit.getSfz());
}

void setParameter (RumbelkantProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // Values come in the parameter's own range and are converted to 0..1, as a host sends them.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float getParameter (RumbelkantProcessor& processor, const juce::String& id)
{
    // Returns the plain value in the parameter's own range; the id must name an existing
    // parameter.
    return processor.parameters.getRawParameterValue (id)->load();
}

void setDry (RumbelkantProcessor& processor)
{
    setParameter (processor, "room", 0.0f);
    setParameter (processor, "human", 0.0f);
    setParameter (processor, "volume", 0.0f);
}

::testing::AssertionResult waitUntilPlaying (RumbelkantProcessor& processor, const juce::String& kitId,
                                             int blockSize, double timeoutSeconds)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    const auto playing = waitUntil ([&]
    {
        // Each poll renders one silent block so the audio side can take up a newly loaded kit
        // before it is checked.
        processor.processBlock (buffer, midi);
        const auto* kit = getPlayingKit (processor);
        // A matching id alone is not enough: a load still under way also fails the check.
        return kit != nullptr && kit->info.id == kitId && ! processor.loading;
    }, timeoutSeconds);

    if (playing)
        return ::testing::AssertionSuccess();

    // On timeout the failure names what is playing, the loading flag and the status text.
    const auto* kit = getPlayingKit (processor);
    return ::testing::AssertionFailure() << "waited for " << kitId << ", playing "
                                         << (kit != nullptr ? kit->info.id : juce::String ("nothing"))
                                         << ", loading " << processor.loading.load() << ", status \""
                                         << processor.getStatusMessage() << "\"";
}

::testing::AssertionResult selectAndPlay (RumbelkantProcessor& processor, const GeneratedKit& kit)
{
    processor.selectKit (kitInfo (kit));
    return waitUntilPlaying (processor, kit.getId());
}

bool waitUntilLoaded (RumbelkantProcessor& processor, double timeoutSeconds)
{
    return waitUntil ([&] { return ! processor.loading; }, timeoutSeconds);
}

Channels render (RumbelkantProcessor& processor, int numFrames, int blockSize,
                 const std::vector<TimedMessage>& messages, int numChannels)
{
    Channels output ((size_t) numChannels, std::vector<float> ((size_t) numFrames));
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numFrames; start += blockSize)
    {
        const int length = std::min (blockSize, numFrames - start);
        // The last block is shorter: 1000 frames in blocks of 512 render 512, then 488.
        buffer.setSize (numChannels, length, false, false, true);

        for (const auto& m : messages)
            if (m.frame >= start && m.frame < start + length)
                midi.addEvent (m.message, m.frame - start);

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            std::copy_n (buffer.getReadPointer (channel), length, output[(size_t) channel].begin() + start);
    }

    return output;
}

Channels playFromSilence (RumbelkantProcessor& processor, double sampleRate, int blockSize,
                          const std::vector<TimedMessage>& hits, int numFrames)
{
    processor.prepareToPlay (sampleRate, blockSize);
    // One silent block, its output discarded, runs before the hits are rendered.
    render (processor, blockSize, blockSize);
    return render (processor, numFrames, blockSize, hits);
}

float peak (const Channels& output)
{
    float level = 0.0f;

    for (const auto& channel : output)
        for (const auto value : channel)
            level = std::max (level, std::abs (value));

    return level;
}

void expectSameFrames (const Channels& actual, const Channels& expected, float tolerance, size_t numChannels)
{
    // Compares the first numChannels channels over expected's length and stops at the first frame
    // out of tolerance.
    for (size_t channel = 0; channel < numChannels; ++channel)
        for (size_t k = 0; k < expected[channel].size(); ++k)
            ASSERT_NEAR (actual[channel][k], expected[channel][k], tolerance) << "channel " << channel << ", frame " << k;
}
} // namespace testsupport
