// The saved state: the parameter tree as XML with the selected kit's "kitId" and "kitPath".
#include "RumbelkantProcessor.h"

#include "drums/RegularFile.h"

#include <cmath>

namespace
{
// A stored value such as "nan" or "inf" survives JUCE's clamping and snapping: such a parameter takes
// its default instead, so a non-finite level or tuning never reaches the engine.
void replaceNonFiniteValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier valueKey ("value");

    for (auto child : tree)
    {
        auto* parameter = parameters.getParameter (child.getProperty ("id").toString());

        if (parameter == nullptr || ! child.hasProperty (valueKey))
            continue;

        if (! std::isfinite ((float) child.getProperty (valueKey)))
            child.setProperty (valueKey, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}
} // namespace

void RumbelkantProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void RumbelkantProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    replaceNonFiniteValues (restored, parameters);
    parameters.replaceState (restored);

    const auto kitPath = parameters.state.getProperty ("kitPath").toString();
    const auto kitId = parameters.state.getProperty ("kitId").toString();
    const auto info = findKit (kitId, kitPath);

    if (drums::isRegularFile (info.sfzFile) && info.id != getCurrentKitInfo().id)
    {
        selectKit (info);
        return;
    }

    // The tree always names the kit that really plays.
    storeKitIdentity (getCurrentKitInfo());
}
