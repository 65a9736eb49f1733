#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a slider of the given size puts its rotary area and its value box: the box always below, 14
// high on small knobs and 20 on large ones (90 and more), never higher than the slider itself.
juce::Slider::SliderLayout sliderLayoutFor (int width, int height) noexcept;

// The editor's look: dark blue surfaces, pale blue text, warm value arcs, and every font from uiFont.
// The editor sets it on itself, so every control below inherits it.
class TolvaLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TolvaLookAndFeel();

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getLabelFont (juce::Label& label) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvaLookAndFeel)
};
