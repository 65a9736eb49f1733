/*
 * Checks what a host reads from a processor built with no kit folders. That covers its name, a 4 s
 * tail, MIDI in but not out, an editor, one program named "Standard" for any index, and a single
 * stereo output bus with no inputs. It also checks the parameter tree: four top-level parameters
 * in a fixed order, then nine groups in drum-group order with four parameters each, 40 in all,
 * every one with version hint 1.
 */
#include "processor/RumbelkantProcessor.h"

#include "support/KitFolders.h"

#include <gtest/gtest.h>

TEST (ProcessorProperties, WhatTheHostAsksFor)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };

    EXPECT_EQ (processor.getName(), "Rumbelkant");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 4.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Hosts that validate VST3 program lists refuse a program without a name.
    for (int index : { 0, 1, -1 })
        EXPECT_EQ (processor.getProgramName (index), "Standard");

    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (ProcessorProperties, ParameterTreeHasFourTopParametersAndNineGroups)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };
    const auto& tree = processor.getParameterTree();

    std::vector<juce::String> topIds;

    // Only nodes that hold a parameter count here, so the group nodes are skipped. The order of
    // the top-level ids must match.
    for (auto* node : tree)
        if (auto* param = node->getParameter())
            topIds.push_back (dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID());

    EXPECT_EQ (topIds, (std::vector<juce::String> { "volume", "room", "human", "view" }));

    // Passing false lists only direct subgroups, so nested groups would not be counted.
    const auto groups = tree.getSubgroups (false);
    ASSERT_EQ (groups.size(), 9);

    for (int g = 0; g < groups.size(); ++g)
    {
        // Each group's id prefixes the ids of its four parameters, in the order level, pan, tune,
        // mute.
        const juce::String id = drums::drumGroupIds[(size_t) g];
        EXPECT_EQ (groups[g]->getID(), id);
        EXPECT_EQ (groups[g]->getName(), juce::String (drums::drumGroupNames[(size_t) g]));
        EXPECT_EQ (groups[g]->getSeparator(), " | ");

        std::vector<juce::String> ids;

        for (auto* param : groups[g]->getParameters (false))
            ids.push_back (dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID());

        EXPECT_EQ (ids, (std::vector<juce::String> { id + "_level", id + "_pan", id + "_tune", id + "_mute" }));
    }

    // 4 + 9 × 4 = 40, so no parameter lies outside the layout checked above.
    ASSERT_EQ (processor.getParameters().size(), 40);

    for (auto* param : processor.getParameters())
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (param)->getVersionHint(), 1);
}
