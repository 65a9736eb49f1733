// The built plug-in played through JUCE's VST3 hosting: a saved state names a kit written here, MIDI
// goes in, and the rendered audio comes back, as in any host.
#include "HostedPlugin.h"

#include "support/GeneratedKit.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int kick = 36;

// The plug-in's own saved state (the block it writes for its host) with the given root and parameters.
juce::MemoryBlock pluginState (const testsupport::GeneratedKit& kit, const juce::String& params)
{
    const auto xml = juce::parseXML ("<RUMBELKANT kitId=\"" + kit.getId() + "\" kitPath=\"" + kit.getSfz().getFullPathName()
                                     + "\">" + params + "</RUMBELKANT>");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// A host keeps the component's state inside its own state block: swap the component's part.
void restorePluginState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    component->deleteAllTextElements();
    component->addTextElement (state.toBase64Encoding());

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    plugin.setStateInformation (changed.getData(), (int) changed.getSize());
}

// The plug-in's own state as the host stored it.
std::unique_ptr<juce::XmlElement> savedPluginState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

juce::AudioBuffer<float> play (juce::AudioPluginInstance& plugin, std::vector<std::pair<int, juce::MidiMessage>> events = {})
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;

    for (const auto& [frame, message] : events)
        midi.addEvent (message, frame);

    plugin.processBlock (buffer, midi);
    return buffer;
}

bool isSilent (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int k = from; k < to; ++k)
            if (buffer.getSample (channel, k) != 0.0f)
                return false;

    return true;
}

// Hits the kick until it sounds, the sign that the kit has loaded; then silences it.
bool waitForTheKit (juce::AudioPluginInstance& plugin)
{
    const auto sounds = testsupport::waitUntil ([&]
    {
        const auto output = play (plugin, { { 0, juce::MidiMessage::noteOn (10, kick, (juce::uint8) 127) } });
        return ! isSilent (output, 0, blockSize);
    }, 60.0, std::chrono::milliseconds (5));

    if (sounds)
        play (plugin, { { 0, juce::MidiMessage::controllerEvent (1, 120, 0) } });

    return sounds;
}

const juce::String dryParameters = "<PARAM id=\"room\" value=\"0\"/><PARAM id=\"human\" value=\"0\"/>"
                                   "<PARAM id=\"volume\" value=\"0\"/>";

class HostPlayback : public ::testing::Test
{
protected:
    // As a host opening a project: restore the state, then start the audio.
    void SetUp() override
    {
        ASSERT_NE (plugin, nullptr);
        restorePluginState (*plugin, pluginState (kit, dryParameters));
        plugin->prepareToPlay (rate, blockSize);
        ASSERT_TRUE (waitForTheKit (*plugin)) << "the kit named in the state never sounded";
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    // One 48 kHz float WAV on the kick: a decaying two-tone sound whose every frame differs.
    const testsupport::GeneratedKit kit { { kick }, 12000, rate };
    const std::vector<float>& sound = kit.getSound (kick);
    std::unique_ptr<juce::AudioPluginInstance> plugin = HostedPlugin::create (rate, blockSize);
};
} // namespace

TEST_F (HostPlayback, ANoteSoundsTheSampleFromItsFrameOn)
{
    constexpr int frame = 100;
    const auto output = play (*plugin, { { frame, juce::MidiMessage::noteOn (10, kick, (juce::uint8) 127) } });

    EXPECT_TRUE (isSilent (output, 0, frame));

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        const float gain = output.getSample (channel, frame + 300) / sound[300];
        EXPECT_GT (gain, 0.3f);

        for (int k = 0; k < blockSize - frame; ++k)
            ASSERT_NEAR (output.getSample (channel, frame + k), gain * sound[(size_t) k], 1e-5f) << "frame " << frame + k;
    }
}

// JUCE's host hands controllers to the plug-in as parameter changes at the start of the block (the
// frame-exact handling is proven in the unit tests): a block with the controller is silent from its
// frame on, and so is the next one.
TEST_F (HostPlayback, ControllersOneTwentyAndOneTwentyThreeSilence)
{
    for (const int controller : { 120, 123 })
    {
        SCOPED_TRACE (controller);
        EXPECT_FALSE (isSilent (play (*plugin, { { 0, juce::MidiMessage::noteOn (10, kick, (juce::uint8) 127) } }), 0, blockSize));

        const auto output = play (*plugin, { { 200, juce::MidiMessage::controllerEvent (3, controller, 0) } });
        EXPECT_TRUE (isSilent (output, 200, blockSize));
        EXPECT_TRUE (isSilent (play (*plugin), 0, blockSize));
    }
}

TEST_F (HostPlayback, AStateRoundTripKeepsEveryParameterAndTheKit)
{
    int index = 0;

    for (auto* parameter : plugin->getParameters())
    {
        if (parameter->getName (100).startsWith ("MIDI CC") || parameter->getName (100) == "Bypass")
            continue;

        // Every group stays audible, so that the restored copy can be heard to play the kit.
        const float value = (float) ((index++ * 29) % 97) / 96.0f;
        const bool isMute = parameter->getName (100).endsWith ("Stumm");
        parameter->setValueNotifyingHost (isMute ? 0.0f : parameter->getNumSteps() == 2 ? std::round (value) : value);
    }

    play (*plugin);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    const auto own = savedPluginState (*plugin);
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (own->getTagName(), "RUMBELKANT");
    EXPECT_EQ (own->getStringAttribute ("kitId"), kit.getId());
    EXPECT_EQ (own->getStringAttribute ("kitPath"), kit.getSfz().getFullPathName());

    auto other = HostedPlugin::create (rate, blockSize);
    ASSERT_NE (other, nullptr);
    other->prepareToPlay (rate, blockSize);
    other->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto& expected = plugin->getParameters();
    const auto& actual = other->getParameters();
    ASSERT_EQ (actual.size(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
    {
        if (expected[i]->getName (100).startsWith ("MIDI CC"))
            continue;

        EXPECT_EQ (actual[i]->getText (actual[i]->getValue(), 100), expected[i]->getText (expected[i]->getValue(), 100))
            << expected[i]->getName (100);
    }

    const auto restored = savedPluginState (*other);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("kitId"), kit.getId());
    EXPECT_TRUE (waitForTheKit (*other));
    other->releaseResources();
}
