/*
 * Sets up the instrument: each parameter is bound once to its atomic value and its default, kits
 * are discovered in the given folders and the first one is selected, and the destructor stops any
 * load before members go away. The default constructor and the plugin entry point use the
 * machine's kit folders.
 */
#include "RumbelkantProcessor.h"

#include "drums/KitDiscovery.h"
#include "editor/RumbelkantEditor.h"

RumbelkantProcessor::RumbelkantProcessor() : RumbelkantProcessor (drums::getKitSearchFolders()) {}

RumbelkantProcessor::RumbelkantProcessor (const juce::Array<juce::File>& kitSearchFolders)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "RUMBELKANT", createParameterLayout())
{
    volumeParam = bindParameter ("volume");
    roomParam = bindParameter ("room");
    humanParam = bindParameter ("human");
    viewParam = bindParameter ("view");

    for (int group = 0; group < drums::numDrumGroups; ++group)
    {
        // Each group's parameters are looked up by the group's id plus a suffix, such as "_level".
        const juce::String id = drums::drumGroupIds[(size_t) group];
        auto& params = groupParams[(size_t) group];
        params.level = bindParameter (id + "_level");
        params.pan = bindParameter (id + "_pan");
        params.tune = bindParameter (id + "_tune");
        params.mute = bindParameter (id + "_mute");
    }

    installedKits = drums::discoverKits (kitSearchFolders);

    // When no kit is found, nothing is selected here.
    if (! installedKits.isEmpty())
        selectKit (installedKits.getFirst());
}

RumbelkantProcessor::~RumbelkantProcessor()
{
    // A running load stops at its next region once it is superseded, and then publishes nothing;
    // it must have finished before any member it touches is destroyed.
    ++loadGeneration;
    // Removes queued jobs, asks a running one to stop, and waits with no time limit (-1) until it
    // has returned.
    loaderPool.removeAllJobs (true, -1);
}

RumbelkantProcessor::ParameterValue RumbelkantProcessor::bindParameter (const juce::String& id)
{
    auto* parameter = parameters.getParameter (id);
    jassert (parameter != nullptr);
    // getDefaultValue is normalised to 0..1, so it is converted to the parameter's own range to
    // match the raw values that load() reads.
    return { parameters.getRawParameterValue (id), parameter->convertFrom0to1 (parameter->getDefaultValue()) };
}

const juce::String RumbelkantProcessor::getName() const { return "Rumbelkant"; }
void RumbelkantProcessor::releaseResources() {}
double RumbelkantProcessor::getTailLengthSeconds() const { return 4.0; }
bool RumbelkantProcessor::acceptsMidi() const { return true; }
bool RumbelkantProcessor::producesMidi() const { return false; }
bool RumbelkantProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* RumbelkantProcessor::createEditor()
{
    // The host takes ownership of the editor it gets from here.
    return new RumbelkantEditor (*this);
}

// One program. The VST3 shell always publishes a program list, and a program there needs a name.
int RumbelkantProcessor::getNumPrograms() { return 1; }
int RumbelkantProcessor::getCurrentProgram() { return 0; }
void RumbelkantProcessor::setCurrentProgram (int) {}
const juce::String RumbelkantProcessor::getProgramName (int) { return "Standard"; }
void RumbelkantProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new RumbelkantProcessor();
}
