/*
 * Builds the instrument window. The constructor sets the look-and-feel, parents every control to
 * one design-sized content component, ties each control to its processor parameter through an
 * attachment, and listens for kit changes before showing the current kit at once. resized keeps
 * the content at the design size and scales it to the window's width, so all bounds come from the
 * layout in design units. Strip name buttons audition a drum group, and the two view buttons both
 * set and mirror the view parameter.
 */
#include "RumbelkantEditor.h"

#include "EditorLayout.h"
#include "KitMenu.h"
#include "Palette.h"
#include "UiFont.h"

namespace
{
const juce::String makerWebsite ("https://www.tolvasoft.de");
const juce::String makerWebsiteHost ("www.tolvasoft.de");

// A strip's name button plays its group as a firm hit.
constexpr int auditionVelocity = 110;

// The knobs' arc runs from lower left over the top to lower right, with the gap at the bottom.
constexpr float knobStartAngle = 3.9269908f;
// The sweep is 8.6393798 - 3.9269908 = 4.712389 radians, three quarters of a turn, leaving a
// quarter turn open at the bottom.
constexpr float knobEndAngle = 8.6393798f;


// Texts with non-ASCII characters are written as UTF-8 byte escapes and pass through here, so
// juce::String is told their encoding.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

RumbelkantEditor::RumbelkantEditor (RumbelkantProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      stage (p),
      keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (content);
    content.addAndMakeVisible (stage);

    setUpHeader();

    for (int group = 0; group < drums::numDrumGroups; ++group)
        setUpStrip (group);

    setUpMasterColumn();
    content.addAndMakeVisible (keyboard);

    // The controls were added before they could see the look-and-feel: give them its colours and fonts.
    content.sendLookAndFeelChange();

    // Registered before the first manual update below, so a kit that finishes loading after this
    // point still reaches the editor.
    processorRef.kitChangeBroadcaster.addChangeListener (this);

    // Show the kit that is already loaded at once, without waiting for the next load to finish.
    changeListenerCallback (nullptr);

    setResizable (true, true);
    setResizeLimits (layout::minimumWidth, layout::minimumHeight, layout::maximumWidth, layout::maximumHeight);
    getConstrainer()->setFixedAspectRatio (layout::aspectRatio);
    setSize (layout::designWidth, layout::designHeight);
}

RumbelkantEditor::~RumbelkantEditor()
{
    // Removed first, so the broadcaster cannot call back into an editor that is being destroyed.
    processorRef.kitChangeBroadcaster.removeChangeListener (this);

    // The members go before the component base does, so nothing may still draw with the look-and-feel.
    setLookAndFeel (nullptr);
}

// Draws nothing itself: the content child paints the backdrop behind the controls.
void RumbelkantEditor::paint (juce::Graphics&) {}

void RumbelkantEditor::setUpHeader()
{
    // No text: a click area over the badge and the company title that the content paints.
    websiteLink.setURL (juce::URL (makerWebsite));
    websiteLink.setTooltip (makerWebsiteHost); // after the URL, which replaces the tooltip
    websiteLink.setTitle ("Tolva Soft Website");
    content.addAndMakeVisible (websiteLink);

    kitLabel.setText ("KIT", juce::dontSendNotification);
    kitLabel.setJustificationType (juce::Justification::centredRight);
    content.addAndMakeVisible (kitLabel);

    kitMenu.setTooltip ("Mitgelieferte Kits oder ein eigenes Kit im SFZ-Format");
    kitMenu.onChange = [this] { kitMenuChanged(); };
    content.addAndMakeVisible (kitMenu);

    viewLabel.setText ("SICHT", juce::dontSendNotification);
    viewLabel.setJustificationType (juce::Justification::centredRight);
    content.addAndMakeVisible (viewLabel);

    setUpViewButtons();

    // kitStatus is a hyperlink button; passing false keeps the 11-unit font instead of resizing it
    // to the button's height.
    kitStatus.setFont (uiFont (11.0f, juce::Font::plain), false, juce::Justification::centredRight);
    content.addAndMakeVisible (kitStatus);
}

// The two buttons never toggle themselves: they only show the parameter, whoever changed it.
void RumbelkantEditor::setUpViewButtons()
{
    auto& view = *processorRef.parameters.getParameter ("view");
    // No undo manager is passed. The callback gets the parameter's own value rather than a
    // normalised one, and in the shown code it is the only place that sets the buttons' toggle
    // states.
    viewAttachment = std::make_unique<juce::ParameterAttachment> (view, [this] (float value) { viewParameterChanged (value); },
                                                                  nullptr);

    const juce::String tooltips[] { "Stereobild wie im Bild: HiHat rechts, Floor Tom links",
                                    "Stereobild vom Hocker aus: HiHat links, Floor Tom rechts" };
    // Button i shows choice i, so the parameter needs at least two choices, in the same order as
    // the buttons.
    const auto choices = view.getAllValueStrings();

    for (size_t i = 0; i < viewButtons.size(); ++i)
    {
        auto& button = viewButtons[i];
        button.setButtonText (choices[(int) i]);
        button.setTooltip (tooltips[i]);
        // Joined edges draw the pair as one split control: the left button joins on its right, the
        // right one on its left.
        button.setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight : juce::Button::ConnectedOnLeft);
        button.onClick = [this, i] { viewButtonClicked (i); };
        content.addAndMakeVisible (button);
    }

    // Sent after the buttons are set up, so the parameter's current value lights its button at
    // once instead of waiting for the next change.
    viewAttachment->sendInitialUpdate();
}

void RumbelkantEditor::setUpStrip (int group)
{
    auto& strip = strips[(size_t) group];
    // Parameter ids are this prefix plus a suffix: a prefix p gives p_mute, p_level, p_pan and
    // p_tune.
    const juce::String prefix = drums::drumGroupIds[(size_t) group];
    const juce::String name = drums::drumGroupNames[(size_t) group];

    strip.nameButton.setButtonText (name);
    strip.nameButton.setTooltip (name + " anspielen");
    strip.nameButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    strip.nameButton.setColour (juce::TextButton::textColourOffId, brightTextColour);
    strip.nameButton.onClick = [this, group] { auditionGroup (group); };
    content.addAndMakeVisible (strip.nameButton);

    strip.muteButton.setButtonText ("M");
    strip.muteButton.setTooltip ("Stumm");
    // Unlike the view buttons, the mute button toggles itself; the attachment below carries its
    // state to and from the parameter.
    strip.muteButton.setClickingTogglesState (true);
    strip.muteButton.setColour (juce::TextButton::buttonOnColourId, warmOrangeColour);
    content.addAndMakeVisible (strip.muteButton);

    strip.muteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.parameters, prefix + "_mute", strip.muteButton);

    configureKnob (strip.knobs[0], prefix + "_level", name + ": Pegel");
    configureKnob (strip.knobs[1], prefix + "_pan", name + ": Panorama");
    configureKnob (strip.knobs[2], prefix + "_tune", name + utf8 (": Stimmung in Halbt\xc3\xb6nen"));
}

void RumbelkantEditor::setUpMasterColumn()
{
    masterLabel.setText ("Master", juce::dontSendNotification);
    masterLabel.setJustificationType (juce::Justification::centred);
    masterLabel.setColour (juce::Label::textColourId, brightTextColour);
    content.addAndMakeVisible (masterLabel);

    configureKnob (masterKnobs[0], "human",
                   utf8 ("Humanize: kleine Schwankungen in Lautst\xc3\xa4rke und Stimmung, wie bei einem echten Drummer"));
    configureKnob (masterKnobs[1], "room", "Raumanteil");
    configureKnob (masterKnobs[2], "volume", "Ausgangspegel");
}

void RumbelkantEditor::configureKnob (Knob& knob, const juce::String& parameterId, const juce::String& tooltip)
{
    auto& slider = knob.slider;
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 14);
    slider.setTooltip (tooltip);
    // Passing true stops a drag at the arc's ends, so turning past the top value does not wrap
    // round to the bottom.
    slider.setRotaryParameters (knobStartAngle, knobEndAngle, true);
    slider.setColour (juce::Slider::textBoxTextColourId, paleBlueTextColour);
    content.addAndMakeVisible (slider);

    // Attached last, after the slider is styled; the attachment takes the range and the current
    // value from the parameter.
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processorRef.parameters,
                                                                                              parameterId, slider);
}

void RumbelkantEditor::resized()
{
    // The content keeps the design size and is only scaled, so every bounds set below is in design
    // units, whatever the window size.
    content.setBounds (0, 0, layout::designWidth, layout::designHeight);
    content.setTransform (juce::AffineTransform::scale (layout::scaleForWidth (getWidth())));

    websiteLink.setBounds (layout::websiteLinkBounds);
    kitLabel.setBounds (layout::kitLabelBounds);
    kitMenu.setBounds (layout::kitMenuBounds);
    viewLabel.setBounds (layout::viewLabelBounds);

    for (size_t i = 0; i < viewButtons.size(); ++i)
        viewButtons[i].setBounds (layout::viewButtonBounds ((int) i));

    kitStatus.setBounds (layout::kitStatusBounds);

    for (int column = 0; column < layout::numColumns; ++column)
    {
        content.columnPanels[(size_t) column] = layout::columnPanel (column);
        // The master column takes the master knobs and its label; every other column number is
        // also the index of its strip.
        auto& knobs = column == layout::masterColumn ? masterKnobs : strips[(size_t) column].knobs;

        if (column == layout::masterColumn)
        {
            masterLabel.setBounds (layout::masterLabelBounds());
        }
        else
        {
            strips[(size_t) column].nameButton.setBounds (layout::nameButtonBounds (column));
            strips[(size_t) column].muteButton.setBounds (layout::muteButtonBounds (column));
        }

        for (size_t knob = 0; knob < knobs.size(); ++knob)
            knobs[knob].slider.setBounds (layout::knobBounds (column, (int) knob));
    }

    stage.setBounds (layout::stageBounds);
    keyboard.setBounds (layout::keyboardBounds);
}

void RumbelkantEditor::auditionGroup (int group)
{
    auto kit = processorRef.getKit();

    if (kit == nullptr)
        return;

    // A negative result means there is no listed note for the group; then the lowest note the kit
    // maps to it is tried.
    auto note = listedAuditionNote (*kit, group);

    if (note < 0)
    {
        // Taken afresh: a newer kit may have arrived meanwhile.
        kit = processorRef.getKit();
        note = kit != nullptr ? lowestMappedNote (*kit, group) : -1;
    }

    // Still negative: the group has no note in this kit, so the button plays nothing.
    if (note < 0)
        return;

    processorRef.triggerPad (note, auditionVelocity);
}

void RumbelkantEditor::viewButtonClicked (size_t button)
{
    // The button index becomes the parameter value, so button 1 selects the second choice; the
    // attachment then reports the new value to viewParameterChanged, which lights the button.
    viewAttachment->setValueAsCompleteGesture ((float) button);
}

void RumbelkantEditor::viewParameterChanged (float value)
{
    // Rounded because the value arrives as a float: 0.98 still lights button 1, and a value that
    // rounds to neither index lights no button.
    const auto selected = juce::roundToInt (value);

    for (size_t i = 0; i < viewButtons.size(); ++i)
        viewButtons[i].setToggleState ((int) i == selected, juce::dontSendNotification);
}
