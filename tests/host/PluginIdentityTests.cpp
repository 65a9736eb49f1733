/*
 * Tests what a host sees when it loads the built plug-in through JUCE's VST3 hosting: the scan
 * result, the buses and MIDI flags, and every parameter's order, ID, group, texts and steps. It
 * also checks how typed values round-trip to text and the size of the editor the plug-in opens.
 * Parameters whose names start with "MIDI CC" and the one named "Bypass" are left out before
 * comparing. The expected list from expectedParameters is matched by index, so its order is the
 * layout order.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <map>

TEST (HostedPlugin, ScanShowsOneDrumInstrument)
{
    // A VST3 bundle is a directory, so a missing build fails here with its path instead of showing
    // up as an empty scan.
    ASSERT_TRUE (HostedPlugin::getBundle().isDirectory()) << HostedPlugin::getBundle().getFullPathName();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, HostedPlugin::getBundle().getFullPathName());

    ASSERT_EQ (found.size(), 1);
    const auto& d = *found.getFirst();
    EXPECT_EQ (d.name, "Rumbelkant");
    EXPECT_EQ (d.manufacturerName, "Tolva Soft");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Instrument|Drum");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (d.pluginFormatName, "VST3");
}

TEST (HostedPlugin, InstanceTakesMidiAndHasOneStereoOutput)
{
    auto plugin = HostedPlugin::create();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Rumbelkant");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 4.0);
}

namespace
{
struct ExpectedParameter
{
    juce::String id, name, group, textAtMinimum, textAtMaximum, textAtDefault;
    int numSteps;
};

// Float parameters reach a VST3 host as continuous ones; choices and switches with their steps.
constexpr int continuous = 0x7fffffff;

// Builds the 40 expected parameters: four global ones with no group, then level, pan, tune and
// mute for each of the nine groups, in the order the host must list them.
std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> expected {
        { "volume", juce::String (juce::CharPointer_UTF8 ("Lautst\xc3\xa4rke")), "", "-40.0 dB", "6.0 dB", "-3.0 dB", continuous },
        { "room", "Raum", "", "0 %", "100 %", "20 %", continuous },
        { "human", "Humanize", "", "0 %", "100 %", "30 %", continuous },
        { "view", "Perspektive", "", "Publikum", "Drummer", "Publikum", 2 },
    };

    const std::pair<const char*, const char*> groups[] {
        { "kick", "Kick" }, { "snare", "Snare" }, { "hihat", "HiHat" }, { "tom1", "Tom 1" }, { "tom2", "Tom 2" },
        { "floortom", "Floor Tom" }, { "cymbals", "Becken" }, { "ride", "Ride" }, { "perc", "Percussion" },
    };

    for (const auto& [id, name] : groups)
    {
        const juce::String g (id), n (name);
        // The id prefix names the parameter ID, while the display name serves both as the name
        // prefix and as the group name.
        expected.push_back ({ g + "_level", n + " Pegel", n, "-30.0 dB", "6.0 dB", "0.0 dB", continuous });
        expected.push_back ({ g + "_pan", n + " Panorama", n, "L 100", "R 100", "Mitte", continuous });
        expected.push_back ({ g + "_tune", n + " Stimmung", n, "-12.0 HT", "+12.0 HT", "0.0 HT", continuous });
        expected.push_back ({ g + "_mute", n + " Stumm", n, "Off", "On", "Off", 2 });
    }

    return expected;
}

// Searches every subgroup recursively and compares pointers against each subgroup's direct
// parameters. It returns an empty name for a parameter in no subgroup, which is what the global
// parameters expect.
juce::String groupNameOf (const juce::AudioProcessorParameterGroup& tree, const juce::AudioProcessorParameter* p)
{
    for (auto* group : tree.getSubgroups (true))
        for (auto* param : group->getParameters (false))
            if (param == p)
                return group->getName();

    return {};
}
} // namespace

TEST (HostedPlugin, ParametersAsTheHostSeesThem)
{
    auto plugin = HostedPlugin::create();
    ASSERT_NE (plugin, nullptr);

    std::map<juce::String, juce::AudioProcessorParameter*> byName;
    std::vector<juce::String> order;

    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (1024);

        if (name.startsWith ("MIDI CC ") || name == "Bypass")
            continue;

        // The map gives lookup by name, and the vector keeps the order in which the host listed
        // the parameters.
        byName[name] = p;
        order.push_back (name);
    }

    const auto expected = expectedParameters();
    // The counts must match before the loop indexes order by positions in expected.
    ASSERT_EQ (order.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id.toStdString());

        EXPECT_EQ (order[i], e.name) << "layout order";
        // operator[] inserts null for a name it does not know, which the following assertion
        // catches.
        auto* p = byName[e.name];
        ASSERT_NE (p, nullptr);

        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        // The expected ID is the JUCE hash of the string ID with its top bit cleared, written in
        // decimal, so it is always non-negative.
        EXPECT_EQ (hosted->getParameterID(), juce::String (e.id.hashCode() & 0x7fffffff));

        EXPECT_EQ (groupNameOf (plugin->getParameterTree(), p), e.group);
        EXPECT_EQ (p->getText (0.0f, 1024), e.textAtMinimum);
        EXPECT_EQ (p->getText (1.0f, 1024), e.textAtMaximum);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 1024), e.textAtDefault);
        // On a new instance the current value must equal the default, so it must show the same
        // text.
        EXPECT_EQ (p->getText (p->getValue(), 1024), e.textAtDefault);
        EXPECT_EQ (p->getNumSteps(), e.numSteps);
        EXPECT_TRUE (p->isAutomatable());
    }
}

TEST (HostedPlugin, TypedTextsGiveWhatTheUserTyped)
{
    auto plugin = HostedPlugin::create();
    ASSERT_NE (plugin, nullptr);

    struct Case { const char* parameter; const char* typed; const char* shown; };

    const Case cases[] {
        { "Raum", "20", "20 %" }, { "Raum", "45 %", "45 %" }, { "Humanize", "5 %", "5 %" },
        { "Kick Panorama", "L 35", "L 35" }, { "Kick Panorama", "Mitte", "Mitte" }, { "Snare Panorama", "R 80", "R 80" },
        { "Ride Pegel", "-3 dB", "-3.0 dB" }, { "Tom 1 Stimmung", "+2 HT", "+2.0 HT" },
        { "Tom 2 Stimmung", "-7.5 HT", "-7.5 HT" }, { "Perspektive", "Drummer", "Drummer" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " <- " + c.typed);
        juce::AudioProcessorParameter* param = nullptr;

        for (auto* p : plugin->getParameters())
            if (p->getName (1024) == c.parameter)
                param = p;

        ASSERT_NE (param, nullptr);
        // Parses the typed text into a normalized value and formats it again; for example, "20" on
        // Raum comes back as "20 %".
        EXPECT_EQ (param->getText (param->getValueForText (c.typed), 1024), juce::String (c.shown));
    }
}

// The host gets the instrument's own editor at its design size (the generic one would be a list of
// forty parameters of another size).
TEST (HostedPlugin, OpensItsOwnEditor)
{
    auto plugin = HostedPlugin::create();
    ASSERT_NE (plugin, nullptr);

    // The unique_ptr owns the editor, and it is reset before the plugin because a JUCE editor must
    // be deleted before its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 800);

    editor.reset();
    plugin.reset();
}
