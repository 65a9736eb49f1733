#pragma once

#include "drums/Kit.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

// The on-screen keyboard along the bottom of the editor: the framework's keyboard on the processor's
// keyboard state, playing on the drum channel, that marks which notes the loaded kit maps (light keys
// with a bar in the drum group's colour; greyed keys it lacks) and names each note in its tooltip.
class DrumKeyboard : public juce::MidiKeyboardComponent,
                     public juce::TooltipClient
{
public:
    static constexpr int lowestNote = 24;   // C0
    static constexpr int highestNote = 101; // F6
    // The width of the 46 white keys that fill the keyboard's 1068 units exactly.
    static constexpr float keyWidth = 1068.0f / 46.0f;

    // Range, middle C in octave 3, no scroll buttons, no keyboard focus, the drum channel, colours and
    // the key width: the keyboard is laid out at its design size and scaled with the editor.
    DrumKeyboard (juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation);
    ~DrumKeyboard() override;

    // The kit whose mapping is shown (null until one has loaded); repaints every key.
    void setKit (std::shared_ptr<const drums::Kit> newKit);
    const drums::Kit* getKit() const noexcept { return kit.get(); }

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    // Names the key under the mouse.
    juce::String getTooltip() override;

private:
    // Without a kit every key is drawn as mapped.
    bool isDrawnMapped (int note) const noexcept;

    std::shared_ptr<const drums::Kit> kit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumKeyboard)
};

// A key's tooltip: its note name and number, then the kit's drum and mixer channel, or that the kit
// lacks it (every note counts as lacking without a kit).
juce::String keyTooltipText (int note, const drums::Kit* kit);
