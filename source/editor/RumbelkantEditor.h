#pragma once

#include "Backdrop.h"
#include "DrumKeyboard.h"
#include "DrumStage.h"
#include "InstrumentStrip.h"
#include "TolvaLookAndFeel.h"

#include "processor/RumbelkantProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The instrument's window: a design surface of 1100 x 800 units, scaled with the window's width, holding
// the header with the kit menu and the perspective switch, the drawn drum kit, a strip per drum group,
// the master column and the on-screen keyboard.
class RumbelkantEditor : public juce::AudioProcessorEditor,
                         public juce::ChangeListener
{
public:
    explicit RumbelkantEditor (RumbelkantProcessor& p);
    ~RumbelkantEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The design surface: paints the backdrop behind every control and is their parent.
    class Content : public juce::Component
    {
    public:
        Content();
        ~Content() override;

        void paint (juce::Graphics& g) override;

        // Panels behind the nine strips and the master column, in design units; empty until laid out.
        std::array<juce::Rectangle<int>, 10> columnPanels;

    private:
        void paintHeader (juce::Graphics& g);
        void paintColumnPanel (juce::Graphics& g, int column);

        std::unique_ptr<juce::Drawable> badge;
        GlowCache glow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

private:
    friend struct EditorProbe;

    void configureKnob (Knob& knob, const juce::String& parameterId, const juce::String& tooltip);
    void setUpHeader();
    void setUpViewButtons();
    void setUpStrip (int group);
    void setUpMasterColumn();

    void refreshKitMenu();
    void kitMenuChanged();
    void chooseOwnKit();
    void ownKitChosen (const juce::File& chosenFile);
    void showKitStatus (const drums::Kit* kit);
    void dimUnplayedStrips (const drums::Kit* kit);

    void auditionGroup (int group);
    void viewButtonClicked (size_t button);
    void viewParameterChanged (float value);

    RumbelkantProcessor& processorRef;
    TolvaLookAndFeel lookAndFeel;
    Content content;
    juce::TooltipWindow tooltipWindow { this, 600 };
    juce::HyperlinkButton websiteLink;
    DrumStage stage;
    DrumKeyboard keyboard;
    juce::Label kitLabel;
    juce::Label viewLabel;
    juce::ComboBox kitMenu;
    std::array<juce::TextButton, 2> viewButtons;
    std::unique_ptr<juce::ParameterAttachment> viewAttachment;
    juce::HyperlinkButton kitStatus;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::array<InstrumentStrip, drums::numDrumGroups> strips;
    juce::Label masterLabel;
    std::array<Knob, 3> masterKnobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RumbelkantEditor)
};
