// Placeholders until the kit pipeline, the audio callback, the room and the saved state are built.
#include "RumbelkantProcessor.h"

// Hands the host's sample rate to the engine; the block size is not used.
void RumbelkantProcessor::prepareToPlay (double sampleRate, int) { engine.prepare (sampleRate); }

void RumbelkantProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // The audio and the MIDI it was given are both cleared, so each block leaves silence and
    // passes no events on.
    buffer.clear();
    midi.clear();
}

void RumbelkantProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Saves the parameters' value tree as XML in JUCE's binary wrapper. If no XML can be made,
    // destData is left as it was.
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void RumbelkantProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Restores only data that reads as XML with the tree's own root tag; anything else leaves the
    // current state untouched.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool RumbelkantProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    // Only a mono or stereo main output is accepted.
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void RumbelkantProcessor::selectKit (const drums::KitInfo&) {}
drums::KitInfo RumbelkantProcessor::findKit (const juce::String&, const juce::String&) const { return {}; }
// Each getter copies its value under kitLock, so a reader never sees the value halfway through a
// change.
juce::String RumbelkantProcessor::getStatusMessage() const { const juce::ScopedLock sl (kitLock); return statusMessage; }
std::shared_ptr<drums::Kit> RumbelkantProcessor::getKit() const { const juce::ScopedLock sl (kitLock); return uiKit; }
drums::KitInfo RumbelkantProcessor::getCurrentKitInfo() const { const juce::ScopedLock sl (kitLock); return currentKit; }
void RumbelkantProcessor::triggerPad (int, int) {}
void RumbelkantProcessor::buildRoomImpulse (double) {}
void RumbelkantProcessor::startLoading (const drums::KitInfo&) {}
void RumbelkantProcessor::adoptPendingKit() noexcept {}
void RumbelkantProcessor::updateParameters() noexcept {}
