#pragma once

// Lets tests reach the editor's controls and private steps the way a user or the framework would.

#include "editor/RumbelkantEditor.h"

struct EditorProbe
{
    explicit EditorProbe (RumbelkantEditor& e) : editor (e) {}

    RumbelkantEditor::Content& content() { return editor.content; }
    juce::HyperlinkButton& websiteLink() { return editor.websiteLink; }
    DrumStage& stage() { return editor.stage; }
    DrumKeyboard& keyboard() { return editor.keyboard; }
    juce::Label& kitLabel() { return editor.kitLabel; }
    juce::Label& viewLabel() { return editor.viewLabel; }
    juce::ComboBox& kitMenu() { return editor.kitMenu; }
    juce::TextButton& viewButton (int i) { return editor.viewButtons[(size_t) i]; }
    juce::HyperlinkButton& kitStatus() { return editor.kitStatus; }
    InstrumentStrip& strip (int group) { return editor.strips[(size_t) group]; }
    juce::Label& masterLabel() { return editor.masterLabel; }
    Knob& masterKnob (int i) { return editor.masterKnobs[(size_t) i]; }
    juce::TooltipWindow& tooltipWindow() { return editor.tooltipWindow; }
    TolvaLookAndFeel& lookAndFeel() { return editor.lookAndFeel; }

    void ownKitChosen (const juce::File& file) { editor.ownKitChosen (file); }

    // The knob of a column: strips 0..8, then the master column 9.
    juce::Slider& knobSlider (int column, int knob)
    {
        return column == 9 ? masterKnob (knob).slider : strip (column).knobs[(size_t) knob].slider;
    }

    RumbelkantEditor& editor;
};
