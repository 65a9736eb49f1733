// The kit menu, the own-kit chooser and what the editor shows when a kit has finished loading.

#include "RumbelkantEditor.h"

#include "KitMenu.h"

#include "drums/KitDiscovery.h"
#include "drums/RegularFile.h"

namespace
{
// Strips of groups the loaded kit does not play fade back, so the playable ones stand out.
constexpr float unplayedStripAlpha = 0.4f;
} // namespace

void RumbelkantEditor::refreshKitMenu()
{
    const auto currentKit = processorRef.getCurrentKitInfo();
    const auto menu = kitmenu::buildMenu (processorRef.installedKits, currentKit, drums::isRegularFile (currentKit.sfzFile));

    kitMenu.clear (juce::dontSendNotification);

    for (const auto& item : menu.items)
    {
        if (item.separatorBefore)
            kitMenu.addSeparator();

        kitMenu.addItem (item.text, item.id);
    }

    kitMenu.setSelectedId (menu.selectedId, juce::dontSendNotification);

    if (menu.textWhenNothingSelected.isNotEmpty())
        kitMenu.setTextWhenNothingSelected (menu.textWhenNothingSelected);
}

void RumbelkantEditor::kitMenuChanged()
{
    const auto pick = kitmenu::pickForMenuId (kitMenu.getSelectedId(), processorRef.installedKits,
                                              processorRef.getCurrentKitInfo().id);

    switch (pick.action)
    {
        case kitmenu::Pick::Action::chooseOwnKit:
            chooseOwnKit();
            break;

        case kitmenu::Pick::Action::selectInstalledKit:
            processorRef.selectKit (processorRef.installedKits[pick.installedKitIndex]);
            break;

        case kitmenu::Pick::Action::nothing:
            break;
    }
}

// The menu keeps showing the chooser's entry until the chooser has answered and the menu is rebuilt.
void RumbelkantEditor::chooseOwnKit()
{
    fileChooser = std::make_unique<juce::FileChooser> (juce::String (juce::CharPointer_UTF8 ("Drum-Kit im SFZ-Format w\xc3\xa4hlen")),
                                                       juce::File(), "*.sfz", true, false, nullptr);

    // The chooser drops this callback when it is destroyed, which the editor's destruction does first.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser) { ownKitChosen (chooser.getResult()); });
}

void RumbelkantEditor::ownKitChosen (const juce::File& chosenFile)
{
    // Whatever its name, an existing file is handed on; its load reports its own errors.
    if (chosenFile != juce::File() && drums::isRegularFile (chosenFile))
        processorRef.selectKit (drums::makeUserKitInfo (chosenFile));

    refreshKitMenu();
}

void RumbelkantEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The copy keeps the kit alive while it is shown, even if the loader publishes a newer one meanwhile.
    const auto kit = processorRef.getKit();

    stage.setKit (kit);
    keyboard.setKit (kit);
    refreshKitMenu();
    showKitStatus (kit.get());
    dimUnplayedStrips (kit.get());
    content.repaint();
}

void RumbelkantEditor::showKitStatus (const drums::Kit* kit)
{
    if (kit == nullptr)
    {
        kitStatus.setButtonText ({});
        return;
    }

    const auto status = kitmenu::describeKit (*kit);
    kitStatus.setButtonText (status.text);

    // Taken verbatim: what the browser launcher gets is exactly the address that was checked.
    kitStatus.setURL (juce::URL::createWithoutParsing (status.linkUrl));
    kitStatus.setTooltip (status.tooltip); // after the URL, which replaces the tooltip
    kitStatus.setEnabled (status.linkEnabled);
}

void RumbelkantEditor::dimUnplayedStrips (const drums::Kit* kit)
{
    const auto played = playedGroups (kit);

    for (size_t group = 0; group < strips.size(); ++group)
    {
        auto& strip = strips[group];
        const auto alpha = played[group] ? 1.0f : unplayedStripAlpha;

        strip.nameButton.setAlpha (alpha);
        strip.muteButton.setAlpha (alpha);

        for (auto& knob : strip.knobs)
            knob.slider.setAlpha (alpha);
    }
}
