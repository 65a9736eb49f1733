/*
 * Draws the keys of the framework's MIDI keyboard by itself to show the loaded kit's mapping and
 * supplies each key's tooltip. isDrawnMapped decides between light and greyed keys and treats
 * every key as mapped while no kit is set; only with a kit do mapped keys get a bar in their drum
 * group's colour. Hover and press are painted over that. keyTooltipText also works without a kit.
 */
#include "DrumKeyboard.h"

#include "NoteNames.h"
#include "Palette.h"
#include "UiFont.h"

#include "drums/DrumGroups.h"
#include "processor/RumbelkantProcessor.h"

namespace
{
// Mapped black keys use the framework's fill colour, so only three fills are defined here.
const juce::Colour mappedWhite { 0xfff4f8ff };
const juce::Colour unmappedWhite { 0xffaab4c4 };
const juce::Colour unmappedBlack { 0xff3b4658 };
} // namespace

DrumKeyboard::DrumKeyboard (juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation)
    : juce::MidiKeyboardComponent (keyboardState, keyboardOrientation)
{
    setAvailableRange (lowestNote, highestNote);
    setOctaveForMiddleC (3);
    setScrollButtonsVisible (false);
    setWantsKeyboardFocus (false);
    // Notes played by clicking go out on the drum channel.
    setMidiChannel (RumbelkantProcessor::drumChannel);
    setColour (blackNoteColourId, juce::Colour (0xff030a18));
    setColour (keySeparatorLineColourId, outlineColour.withAlpha ((juce::uint8) 0x8c));
    setColour (textLabelColourId, surfaceColour);
    setColour (shadowColourId, shadowColour.withAlpha ((juce::uint8) 0x59));
    setKeyWidth (keyWidth);
}

DrumKeyboard::~DrumKeyboard() = default;

void DrumKeyboard::setKit (std::shared_ptr<const drums::Kit> newKit)
{
    // The keyboard shares ownership of the kit, so it stays alive for as long as it is shown.
    kit = std::move (newKit);
    repaint();
}

bool DrumKeyboard::isDrawnMapped (int note) const noexcept
{
    return kit == nullptr || kit->mapsNote (note);
}

void DrumKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                  juce::Colour lineColour, juce::Colour textColour)
{
    const auto mapped = isDrawnMapped (note);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (mapped ? mappedWhite : unmappedWhite);
    g.fillRect (area);

    // Without a kit every key is light, but none gets a group bar.
    if (mapped && kit != nullptr)
    {
        g.setColour (groupColour (drums::drumGroupForNote (note)));
        // A bar 5 units high, 1 unit above the key's bottom and 2 units in from each side; jmax
        // keeps its width from going negative on a very narrow key.
        g.fillRect (x + 2.0f, y + h - 6.0f, juce::jmax (0.0f, w - 4.0f), 5.0f);
    }

    if (isOver)
    {
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x59));
        g.fillRect (area);
    }

    if (isDown)
    {
        // Painted after the bar and the hover tint, so it lies over both.
        g.setColour (warmOrangeColour);
        g.fillRect (area);
    }

    // The C labels sit just above the group bar.
    if (const auto text = getWhiteNoteText (note); text.isNotEmpty())
    {
        g.setColour (textColour);
        g.setFont (uiFont (11.0f, juce::Font::bold));
        // The text box ends 9 units above the bottom, clear of the bar.
        g.drawText (text, juce::Rectangle<float> (x + 2.0f, y, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 9.0f)),
                    juce::Justification::centredBottom, false);
    }

    g.setColour (lineColour);
    g.fillRect (x, y, 1.0f, h);

    // Each key draws only its left separator, so the last key also needs its right one.
    if (note == highestNote)
        g.fillRect (x + w - 1.0f, y, 1.0f, h);
}

void DrumKeyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                  juce::Colour noteFillColour)
{
    const auto mapped = isDrawnMapped (note);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // A pressed key shows the press colour whether it is mapped or not.
    g.setColour (isDown ? warmOrangeColour : mapped ? noteFillColour : unmappedBlack);
    g.fillRect (area);

    if (isOver && ! isDown)
    {
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x73));
        g.fillRect (area);
    }

    if (mapped && kit != nullptr && ! isDown)
    {
        g.setColour (groupColour (drums::drumGroupForNote (note)));
        g.fillRect (x + 2.5f, y + h - 5.0f, juce::jmax (0.0f, w - 5.0f), 4.0f);
    }

    // A faint highlight line at 18 % of the key's width, over 85 % of its height.
    g.setColour (brightTextColour.withAlpha ((juce::uint8) 0x1f));
    g.fillRect (x + 0.18f * w, y, 1.0f, juce::jmax (0.0f, 0.85f * h));
}

juce::String DrumKeyboard::getTooltip()
{
    const auto note = getNoteAndVelocityAtPosition (getMouseXYRelative().toFloat()).note;
    return keyTooltipText (note, kit.get());
}

juce::String keyTooltipText (int note, const drums::Kit* kit)
{
    // A negative note, where the mouse is over no key, gives an empty tooltip.
    if (note < 0)
        return {};

    if (kit != nullptr && kit->mapsNote (note))
        return noteNameWithNumber (note) + ": " + kit->getNoteName (note) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 Kanal "))
               + drums::drumGroupNames[(size_t) drums::drumGroupForNote (note)];

    // A note the kit lacks gets its General MIDI name, if it has one, with a German remark that
    // the kit does not assign it; without a name it is only called unassigned.
    if (const juce::String drumName (drums::gmDrumName (note)); drumName.isNotEmpty())
        return noteNameWithNumber (note) + ": " + drumName
               + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x93 in diesem Kit nicht belegt"));

    return noteNameWithNumber (note) + ": nicht belegt";
}
