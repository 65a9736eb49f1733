/*
 * Tests how the processor saves and restores its state: a full round trip, and restores that must
 * leave the current kit and parameters as they are. The helpers save into a MemoryBlock, build a
 * block from hand-written XML with copyXmlToBinary, restore a block, and read every parameter's
 * normalised value. Kit checks compare loadGeneration before and after a restore. An unchanged
 * count means no kit load was begun. Each test makes its own processor with noKitFolders and its
 * own GeneratedKit, so no test depends on another.
 */
#include "support/ProcessorDriving.h"

using namespace testsupport;

namespace
{
juce::MemoryBlock saveState (RumbelkantProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Wraps the XML the same way a saved state is stored, so a test can restore text written by hand.
// The jassert only catches malformed test text in debug builds; otherwise a null xml would be
// dereferenced.
juce::MemoryBlock stateFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (xmlText);
    jassert (xml != nullptr);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

void restore (RumbelkantProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Reads getValue() from each parameter in getParameters() order. These are normalised 0..1 values,
// so two processors can be compared index by index whatever each parameter's real range is.
std::vector<float> normalisedValues (RumbelkantProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// The root element names the kit both by id and by the full path of its SFZ file, with params
// placed between the tags as child elements.
juce::String userKitState (const GeneratedKit& kit, const juce::String& params = {})
{
    return "<RUMBELKANT kitId=\"" + kit.getId() + "\" kitPath=\"" + kit.getSfz().getFullPathName() + "\">" + params
           + "</RUMBELKANT>";
}
} // namespace

TEST (SavedState, ARoundTripKeepsEveryParameterAndTheKit)
{
    GeneratedKit kit { { 36 } };
    RumbelkantProcessor original { noKitFolders };
    original.selectKit (kitInfo (kit));

    int index = 0;

    for (auto* parameter : original.getParameters())
    {
        // Spreads the values over 0..1 in a fixed pattern so that neighbouring parameters differ:
        // index 3 gives (3 * 37) % 101 = 10, so 0.10, and index 5 gives 185 % 101 = 84, so 0.84.
        const float value = (float) ((index++ * 37) % 101) / 100.0f;
        // A parameter with two steps only stores 0 or 1, so its value is rounded first; otherwise
        // the restored value would not match the one set.
        parameter->setValueNotifyingHost (parameter->getNumSteps() == 2 ? std::round (value) : value);
    }

    const auto block = saveState (original);
    // copyXmlToBinary writes an eight-byte header before the XML text, so a block of eight bytes
    // or fewer holds no state.
    ASSERT_GT (block.getSize(), 8u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "RUMBELKANT");
    EXPECT_EQ (xml->getStringAttribute ("kitId"), kit.getId());
    EXPECT_EQ (xml->getStringAttribute ("kitPath"), kit.getSfz().getFullPathName());
    // The state must hold exactly 40 child elements, so adding or dropping a saved parameter shows
    // up here.
    EXPECT_EQ (xml->getNumChildElements(), 40);

    // A fresh processor, so every value and the kit can only have come from the block.
    RumbelkantProcessor restored { noKitFolders };
    restore (restored, block);

    const auto expected = normalisedValues (original), actual = normalisedValues (restored);
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-6f) << original.getParameters()[(int) i]->getName (100);

    EXPECT_EQ (restored.getCurrentKitInfo().id, kit.getId());
    // Restoring selects the saved kit; the test then waits until that kit is actually playing, not
    // just named.
    EXPECT_TRUE (waitUntilPlaying (restored, kit.getId()));
}

TEST (SavedState, RestoringTheKitThatIsAlreadyCurrentDoesNotReloadIt)
{
    GeneratedKit kit { { 36 } };
    RumbelkantProcessor processor { noKitFolders };
    ASSERT_TRUE (selectAndPlay (processor, kit));

    // A load started by the restore would change this count, so an equal count after the restore
    // shows the kit was not reloaded.
    const int generation = processor.loadGeneration;
    restore (processor, stateFromXml ("<RUMBELKANT kitId=\"" + kit.getId() + "\"/>"));

    EXPECT_EQ (processor.loadGeneration, generation);
    EXPECT_FALSE (processor.loading);
    // The state named only the id, yet the tree still holds the current kit's path as well as its
    // id.
    EXPECT_EQ (processor.parameters.state["kitId"].toString(), kit.getId());
    EXPECT_EQ (processor.parameters.state["kitPath"].toString(), kit.getSfz().getFullPathName());
}

// A state that names no usable kit leaves the current one playing and names it in the tree.
TEST (SavedState, AStateWithoutAUsableKitKeepsTheCurrentOne)
{
    GeneratedKit kit { { 36 } };
    const auto folder = kit.folder;
    const auto missing = folder.getChildFile ("gone/kit.sfz").getFullPathName();

    // Each pair is a kitId and a kitPath: nothing at all, a file that does not exist, an id no
    // installed kit has (no kit folders are searched), a relative path, and a folder instead of a
    // file.
    std::vector<std::pair<juce::String, juce::String>> cases {
        { "", "" },
        { "user:" + missing, missing },
        { "no installed kit by this name", "" },
        { "user:relative/kit.sfz", "relative/kit.sfz" },
        { "user:" + folder.getFullPathName(), folder.getFullPathName() },
    };

#if RUMBELKANT_HAVE_FIFOS
    // A named pipe carries an SFZ name but is not a regular file.
    const auto fifo = folder.getChildFile ("fifo.sfz").getFullPathName();
    ASSERT_TRUE (testsupport::makeFifo (juce::File (fifo)));
    cases.push_back ({ "user:" + fifo, fifo });
#endif
#if JUCE_LINUX
    // An endless device that is not a regular file.
    cases.push_back ({ "user:/dev/zero", "/dev/zero" });
#endif

    RumbelkantProcessor processor { noKitFolders };
    ASSERT_TRUE (selectAndPlay (processor, kit));

    for (const auto& [kitId, kitPath] : cases)
    {
        SCOPED_TRACE (kitId);
        const int generation = processor.loadGeneration;
        restore (processor, stateFromXml ("<RUMBELKANT kitId=\"" + kitId + "\" kitPath=\"" + kitPath + "\"/>"));

        // None of these may start a load, leave the processor loading, or replace the kit named in
        // the tree.
        EXPECT_EQ (processor.loadGeneration, generation);
        EXPECT_FALSE (processor.loading);
        EXPECT_EQ (processor.getCurrentKitInfo().id, kit.getId());
        EXPECT_EQ (processor.parameters.state["kitId"].toString(), kit.getId());
        EXPECT_EQ (processor.parameters.state["kitPath"].toString(), kit.getSfz().getFullPathName());
    }
}

TEST (SavedState, ForeignOrBrokenDataChangesNothing)
{
    GeneratedKit kit { { 36 } }, other { { 38 } };
    RumbelkantProcessor processor { noKitFolders };
    ASSERT_TRUE (selectAndPlay (processor, kit));
    setParameter (processor, "volume", -12.0f);

    // A well-formed state for the other kit with volume 3. The broken cases are made from it, so a
    // restore that took it would change both the kit and the volume.
    const auto otherKit = userKitState (other, "<PARAM id=\"volume\" value=\"3\"/>");
    auto badMagic = stateFromXml (otherKit);
    static_cast<char*> (badMagic.getData())[0] = 'X';
    auto truncated = stateFromXml (otherKit);
    // Only the eight-byte header is left; the XML after it is gone.
    truncated.setSize (8);

    // The foreign root is valid XML naming a real kit, so only its tag can cause the rejection.
    // The last case keeps the valid magic but follows it with bytes that do not parse as XML.
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", truncated },
        { "wrong magic", badMagic },
        { "another root", stateFromXml ("<OTHERPLUGIN kitId=\"" + other.getId() + "\"><PARAM id=\"volume\" value=\"3\"/></OTHERPLUGIN>") },
        { "not XML", [] { juce::MemoryBlock b; b.append ("VC2!\x05\0\0\0<<<<<", 13); return b; }() },
    };

    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        const int generation = processor.loadGeneration;
        restore (processor, block);

        // The volume set before the loop must survive every case, as must the kit.
        EXPECT_EQ (getParameter (processor, "volume"), -12.0f);
        EXPECT_EQ (processor.loadGeneration, generation);
        EXPECT_EQ (processor.getCurrentKitInfo().id, kit.getId());
    }
}

TEST (SavedState, TheRootTagIsMatchedWithoutRegardToCase)
{
    GeneratedKit kit { { 36 } };
    RumbelkantProcessor processor { noKitFolders };
    // The lower-case root still restores both the child parameter and the kit.
    restore (processor, stateFromXml ("<rumbelkant kitId=\"" + kit.getId() + "\" kitPath=\"" + kit.getSfz().getFullPathName()
                                      + "\"><PARAM id=\"volume\" value=\"-10\"/></rumbelkant>"));

    EXPECT_EQ (getParameter (processor, "volume"), -10.0f);
    EXPECT_EQ (processor.getCurrentKitInfo().id, kit.getId());
}

// JUCE parses "nan" and "inf", and neither clamping nor snapping removes a NaN: such values take the
// parameter's default, so no level, pan or tuning that reaches the engine is ever non-finite.
TEST (SavedState, NonFiniteValuesTakeTheParametersDefaults)
{
    RumbelkantProcessor processor { noKitFolders };
    // A value other than the default, so reading 0 after the restore shows the NaN was replaced,
    // not skipped.
    setParameter (processor, "kick_tune", 5.0f);

    restore (processor, stateFromXml ("<RUMBELKANT>"
                                      "<PARAM id=\"kick_tune\" value=\"nan\"/>"
                                      "<PARAM id=\"snare_level\" value=\"inf\"/>"
                                      "<PARAM id=\"volume\" value=\"-inf\"/>"
                                      "<PARAM id=\"room\" value=\"1e39\"/>"
                                      "<PARAM id=\"hihat_pan\" value=\"-NaN\"/>"
                                      "<PARAM id=\"view\" value=\"nan\"/>"
                                      "<PARAM id=\"human\" value=\"0.5\"/>"
                                      "</RUMBELKANT>"));

    // 1e39 overflows a float, so room too takes its default of 0.2. human is finite and shows that
    // ordinary values are still applied as given.
    const std::pair<const char*, float> expected[] {
        { "kick_tune", 0.0f }, { "snare_level", 0.0f }, { "volume", -3.0f }, { "room", 0.2f },
        { "hihat_pan", 0.0f }, { "view", 0.0f }, { "human", 0.5f },
    };

    for (const auto& [id, value] : expected)
        EXPECT_NEAR (getParameter (processor, id), value, 1e-6f) << id;

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // One block is processed so that the engine holds the restored parameter values before they
    // are checked.
    processor.processBlock (buffer, midi);

    for (const auto& settings : processor.engine.groupSettings)
    {
        EXPECT_TRUE (std::isfinite (settings.levelDb));
        EXPECT_TRUE (std::isfinite (settings.pan));
        EXPECT_TRUE (std::isfinite (settings.tune));
    }

    EXPECT_TRUE (std::isfinite (processor.engine.humanize));

    // Saving again must write only finite values, so a later restore cannot bring a NaN back.
    const auto block = saveState (processor);
    const auto saved = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (saved, nullptr);

    for (const auto* param : saved->getChildIterator())
        EXPECT_TRUE (std::isfinite (param->getStringAttribute ("value").getFloatValue())) << param->toString();
}
