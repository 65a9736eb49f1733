// The editor's kit menu, own-kit chooser and status line on a processor with real kit folders.

#include "drums/KitDiscovery.h"
#include "editor/KitMenu.h"

#include "support/DrumStageTesting.h"
#include "support/EditorProbe.h"
#include "support/KitFolders.h"
#include "support/MessageLoop.h"
#include "support/ProcessorDriving.h"
#include "support/Texts.h"

namespace
{
// The combo box's items as "id:text", with "|" for a separator.
juce::String describeMenu (juce::ComboBox& box)
{
    // Collects one entry per menu item by walking the root popup menu, so separators appear in the
    // description as well as selectable items.
    juce::StringArray items;

    // The iterator visits items in menu order and next() returns false once they run out, so an
    // empty menu gives an empty string.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        // A separator has no meaningful id or text, so it is reduced to "|". For example, items 1
        // Alpha, a separator and 1000 give "1:Alpha | 1000:…".
        items.add (item.isSeparator ? juce::String ("|") : juce::String (item.itemID) + ":" + item.text);
    }

    // The entries are joined with spaces so a whole menu can be compared as one string, such as
    // "1:Alpha 2:Beta | " followed by loadEntry.
    return items.joinIntoString (" ");
}

// This is the expected last menu item, id 1000 with the chooser entry's text. It is built through
// testsupport::utf8 so its non-ASCII bytes compare equal to the editor's text.
const juce::String loadEntry = testsupport::utf8 ("1000:Eigenes SFZ-Kit laden \xe2\x80\xa6");

// The fixture builds a processor over one folder holding exactly two installed kits, plus a
// second, empty temporary folder for user kits that individual tests write.
class EditorKitMenu : public ::testing::Test
{
protected:
    // The processor's kits in its own order: "1:Alpha 2:Beta" or the other way round.
    juce::String installedItems() const
    {
        // This needs at least two installed kits. Combo ids are list positions plus one, so the
        // expectation follows whatever order the processor discovered the kits in.
        return "1:" + processor->installedKits[0].name + " 2:" + processor->installedKits[1].name;
    }

    // Maps a kit id to its expected combo id, which is its position plus one. It returns 0 when
    // the kit is not installed, the same value getSelectedId reports when nothing is selected.
    int idOfKit (const juce::String& kitId) const
    {
        for (int i = 0; i < processor->installedKits.size(); ++i)
            if (processor->installedKits[i].id == kitId)
                return i + 1;

        return 0;
    }

    // Returns the folder it filled so it can be used inline in the processor's member initializer.
    static juce::File writeTwoKits (const juce::File& folder)
    {
        testsupport::writeInstalledKit (folder, testsupport::namedKit ("alpha", "Alpha"));
        testsupport::writeInstalledKit (folder, testsupport::namedKit ("beta", "Beta"));
        return folder;
    }

    testsupport::TemporaryFolder kitFolder { "rumbelkant-editor-kits" };
    testsupport::TemporaryFolder userFolder { "rumbelkant-editor-user" };
    // Declared after kitFolder, so by member initialization order the folder already exists and
    // holds both kits when the processor scans it.
    std::unique_ptr<RumbelkantProcessor> processor
        = std::make_unique<RumbelkantProcessor> (juce::Array<juce::File> { writeTwoKits (kitFolder.getFolder()) });
};
} // namespace

TEST_F (EditorKitMenu, ListsTheInstalledKitsAndSelectsTheCurrentOne)
{
    // No load is awaited here, so the menu and its selection are expected to come straight from
    // the processor's current kit.
    RumbelkantEditor editor (*processor);
    EditorProbe probe (editor);

    // Installed kits come first, then a separator, then the chooser entry.
    EXPECT_EQ (describeMenu (probe.kitMenu()), installedItems() + " | " + loadEntry);
    EXPECT_EQ (probe.kitMenu().getSelectedId(), 1);
    EXPECT_EQ (probe.kitMenu().getText(), processor->installedKits[0].name);
    EXPECT_EQ (probe.kitMenu().getTooltip(), "Mitgelieferte Kits oder ein eigenes Kit im SFZ-Format");
}

TEST_F (EditorKitMenu, PickingAnotherKitSelectsItAndPickingTheCurrentOneLoadsNothing)
{
    // Waits so the initial load has settled and loadGeneration is stable before the counts below
    // are compared.
    ASSERT_TRUE (testsupport::waitUntilLoaded (*processor));
    RumbelkantEditor editor (*processor);
    EditorProbe probe (editor);
    auto& menu = probe.kitMenu();

    const auto secondId = processor->installedKits[1].id;
    // Each selection below is checked against this snapshot of the generation counter.
    const auto generation = processor->loadGeneration.load();

    // Id 1 is the current kit, so selecting it must not start a load.
    menu.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor->loadGeneration.load(), generation);

    // Id 0 clears the selection, and that must not start a load either.
    menu.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (processor->loadGeneration.load(), generation);

    // Picking a different kit switches the processor's current kit synchronously and raises the
    // generation by exactly one.
    menu.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor->getCurrentKitInfo().id, secondId);
    EXPECT_EQ (processor->loadGeneration.load(), generation + 1);

    // The finished load rebuilds the menu around the new kit.
    ASSERT_TRUE (testsupport::waitUntilLoaded (*processor));
    // The menu rebuild arrives through the message loop, so messages are pumped until the status
    // text begins with the second kit's name.
    testsupport::pumpMessagesUntil ([&] { return probe.kitStatus().getButtonText().startsWith (processor->installedKits[1].name); });
    // The selected id is looked up by kit id rather than assumed, because the rebuilt menu lists
    // the kits in the processor's order.
    EXPECT_EQ (menu.getSelectedId(), idOfKit (secondId));
}

TEST_F (EditorKitMenu, TheOwnKitChoosersAnswerSelectsOnlyAnExistingFileAndAlwaysRebuildsTheMenu)
{
    ASSERT_TRUE (testsupport::waitUntilLoaded (*processor));
    RumbelkantEditor editor (*processor);
    EditorProbe probe (editor);
    auto& menu = probe.kitMenu();

    // The own kit is a renamed copy of the written kit.sfz in the same folder. Its menu name
    // therefore comes from the file name, not from the recipe's name.
    const auto ownKit = testsupport::writeInstalledKit (userFolder.getFolder(), testsupport::namedKit ("own", "ignored"))
                            .getSiblingFile ("Mein_Kit.sfz");
    ownKit.getSiblingFile ("kit.sfz").copyFileTo (ownKit);

    // An empty File, a path that does not exist and a directory: none of these may start a load.
    const juce::File notChosen[] { juce::File(), userFolder.getChildFile ("missing.sfz"), userFolder.getFolder() };

    for (const auto& file : notChosen)
    {
        const auto generation = processor->loadGeneration.load();
        // Moves the menu onto the chooser entry without running its change handler, so only
        // ownKitChosen decides the outcome.
        menu.setSelectedId (kitmenu::chooseOwnKitId, juce::dontSendNotification);

        probe.ownKitChosen (file);

        EXPECT_EQ (processor->loadGeneration.load(), generation) << file.getFullPathName();
        // Even a refused answer rebuilds the menu, which moves the selection from the chooser
        // entry back to the current kit at id 1.
        EXPECT_EQ (menu.getSelectedId(), 1) << file.getFullPathName();
    }

    menu.setSelectedId (kitmenu::chooseOwnKitId, juce::dontSendNotification);
    probe.ownKitChosen (ownKit);

    // Listed and selected at once, before its load has finished.
    EXPECT_EQ (processor->getCurrentKitInfo().id, "user:" + ownKit.getFullPathName());
    // The own kit gets id 999 in its own section between two separators. Its label is the file
    // name with the underscore shown as a space, plus a suffix.
    EXPECT_EQ (describeMenu (menu), installedItems() + " | 999:Mein Kit (eigenes Kit) | " + loadEntry);
    EXPECT_EQ (menu.getSelectedId(), kitmenu::ownKitId);

    // Once loaded, the status line adds the file's path.
    ASSERT_TRUE (testsupport::waitUntilLoaded (*processor));
    const auto expected = testsupport::utf8 ("Mein Kit \xc2\xb7 ") + ownKit.getFullPathName();
    // The status text is the name, the dot separator and the path. Messages are pumped because the
    // text changes only after the load.
    EXPECT_TRUE (testsupport::pumpMessagesUntil ([&] { return probe.kitStatus().getButtonText() == expected; }))
        << probe.kitStatus().getButtonText();
}

TEST_F (EditorKitMenu, AUserKitWhoseFileWasDeletedIsNeitherListedNorSelected)
{
    const auto ownKit = testsupport::writeInstalledKit (userFolder.getFolder(), testsupport::namedKit ("own", "ignored"));
    // Selects and loads the user kit, then deletes its file before the editor is created.
    processor->selectKit (drums::makeUserKitInfo (ownKit));
    ASSERT_TRUE (testsupport::waitUntilLoaded (*processor));
    ownKit.deleteFile();

    RumbelkantEditor editor (*processor);
    EditorProbe probe (editor);

    // A user kit whose file is gone gets no 999 entry.
    EXPECT_EQ (describeMenu (probe.kitMenu()), installedItems() + " | " + loadEntry);
    EXPECT_EQ (probe.kitMenu().getSelectedId(), 0);
    // Installed kits exist, so the placeholder text stays empty rather than reporting that none
    // are installed.
    EXPECT_EQ (probe.kitMenu().getTextWhenNothingSelected(), juce::String());
}

TEST (EditorKitMenuWithoutKits, OffersOnlyTheChooserAndSaysNoKitsAreInstalled)
{
    testsupport::TemporaryFolder emptyFolder;
    // Built over an empty folder, so the processor has no installed kits at all.
    RumbelkantProcessor processor (juce::Array<juce::File> { emptyFolder.getFolder() });
    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);

    // Only the chooser entry remains, with no separator ahead of it.
    EXPECT_EQ (describeMenu (probe.kitMenu()), loadEntry);
    EXPECT_EQ (probe.kitMenu().getSelectedId(), 0);
    EXPECT_EQ (probe.kitMenu().getTextWhenNothingSelected(), "Keine Kits installiert");
    // The status line is empty while no kit is loaded.
    EXPECT_EQ (probe.kitStatus().getButtonText(), juce::String());

    // With no kit loaded, none of the nine strips is dimmed.
    for (int group = 0; group < 9; ++group)
        EXPECT_EQ (probe.strip (group).nameButton.getAlpha(), 1.0f) << group;

    // A user kit whose file has since gone: the menu falls back to saying that no kits are installed.
    const auto ownKit = testsupport::writeInstalledKit (emptyFolder.getFolder(), testsupport::namedKit ("own", "ignored"));
    // Chooses the user kit directly, without first setting the menu to the chooser entry.
    probe.ownKitChosen (ownKit);
    EXPECT_EQ (probe.kitMenu().getSelectedId(), kitmenu::ownKitId);
    ASSERT_TRUE (testsupport::waitUntilLoaded (processor));
    ownKit.deleteFile();
    // Calls the editor's change-listener callback directly with a null source, so the menu is
    // rebuilt right after the file was deleted.
    editor.changeListenerCallback (nullptr);
    EXPECT_EQ (describeMenu (probe.kitMenu()), loadEntry);
    EXPECT_EQ (probe.kitMenu().getSelectedId(), 0);
}

TEST (EditorKitStatus, ShowsTheLoadedKitLinksOnlyPlainWebAddressesAndDimsStripsTheKitDoesNotPlay)
{
    // Each row holds a kit recipe with its expected status text, link, tooltip, enabled state and
    // the alpha of each of the nine group strips.
    struct Case
    {
        testsupport::KitRecipe kit;
        juce::String text, url, tooltip;
        bool enabled;
        std::array<float, 9> alphas;
    };

    // The separator between status parts, built through utf8 like the other non-ASCII
    // expectations.
    const auto dot = testsupport::utf8 (" \xc2\xb7 ");
    // The first case expects a link to the first web address and both addresses in the tooltip,
    // one per line. The second expects no link, a disabled status, the raw address as its only
    // tooltip, and text reporting one missing sample.
    const Case cases[] {
        { { "plain", "Plain", { 36, 38 }, 0, "Tolva Soft", "CC0 1.0", "https://www.tolvasoft.de", "https://cc.org/zero" },
          "Plain" + dot + "Samples: Tolva Soft" + dot + "Lizenz CC0 1.0, bearbeitet",
          "https://www.tolvasoft.de", "https://www.tolvasoft.de\nhttps://cc.org/zero", true,
          { 1.0f, 1.0f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f } },
        { { "unsafe", "Unsafe", { 27, 42 }, 1, {}, {}, "http://a;>/tmp/x;\\", {} },
          "Unsafe" + dot + "1 Samples fehlen", {}, "http://a;>/tmp/x;\\", false,
          { 0.4f, 0.4f, 1.0f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own folder and processor, so its kit is the only one installed and is
        // the one loaded at start.
        testsupport::TemporaryFolder kitFolder;
        testsupport::writeInstalledKit (kitFolder.getFolder(), c.kit);
        RumbelkantProcessor processor (juce::Array<juce::File> { kitFolder.getFolder() });
        ASSERT_TRUE (testsupport::waitUntilLoaded (processor));

        RumbelkantEditor editor (processor);
        EditorProbe probe (editor);
        auto& status = probe.kitStatus();

        // The picture and the keyboard show the loaded kit as soon as the window opens.
        EXPECT_EQ (DrumStageTesting::kitName (probe.stage()), c.kit.name);
        // An ASSERT, so the dereference on the next line is never reached with a null kit.
        ASSERT_NE (probe.keyboard().getKit(), nullptr);
        EXPECT_EQ (probe.keyboard().getKit()->info.name, c.kit.name);

        EXPECT_EQ (status.getButtonText(), c.text) << c.kit.name;
        EXPECT_EQ (status.getURL().toString (true), c.url) << c.kit.name;
        EXPECT_EQ (status.getTooltip(), c.tooltip) << c.kit.name;
        EXPECT_EQ (status.isEnabled(), c.enabled) << c.kit.name;

        for (int group = 0; group < 9; ++group)
        {
            auto& strip = probe.strip (group);
            // 1.0 marks a strip the kit plays and 0.4 a dimmed one. The name button, the mute
            // button and every knob of the strip share one alpha.
            const auto alpha = c.alphas[(size_t) group];
            EXPECT_EQ (strip.nameButton.getAlpha(), alpha) << c.kit.name << " group " << group;
            EXPECT_EQ (strip.muteButton.getAlpha(), alpha) << c.kit.name << " group " << group;

            for (auto& knob : strip.knobs)
                EXPECT_EQ (knob.slider.getAlpha(), alpha) << c.kit.name << " group " << group;
        }

        // The three master knobs stay at full alpha whatever the kit.
        for (int knob = 0; knob < 3; ++knob)
            EXPECT_EQ (probe.masterKnob (knob).slider.getAlpha(), 1.0f);
    }
}
