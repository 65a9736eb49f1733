/*
 * Gives the editor's controls their colours, fonts and drawing on top of LookAndFeel_V4. The
 * constructor sets every colour id once, and every font getter goes through uiFont, with the size
 * picked from the component's height. getSliderLayout defers to sliderLayoutFor, so other code can
 * compute the same split. drawRotarySlider paints the full track arc, then the value arc from the
 * knob's origin, then the body and the pointer, all sized from one radius.
 */
#include "TolvaLookAndFeel.h"

#include "Palette.h"
#include "UiFont.h"

namespace
{

// Knobs below this radius get thinner lines, a smaller inset and a narrower pointer.
constexpr float largeKnobRadius = 24.0f;

// Pan and tuning swing both ways from their middle, so their arc starts there.
bool isSymmetricAboutZero (const juce::Slider& slider)
{
    // True only for ranges that straddle zero with ends cancelling within 1e-6: -12..12 and -1..1
    // qualify, but 0..1 and -30..6 (sum -24) do not.
    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();
    return minimum < 0.0 && maximum > 0.0 && std::abs (minimum + maximum) < 1e-6;
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float lineWidth)
{
    juce::Path arc;
    // Angles are in radians clockwise from twelve o'clock, and the rounded caps reach half a line
    // width past each end angle.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

juce::Slider::SliderLayout sliderLayoutFor (int width, int height) noexcept
{
    // Height 60 gives a 14 box over a 46 rotary area, and height 120 gives a 20 box over 100. A
    // slider only 10 high gets a 10 box and no rotary area.
    const int textBoxHeight = juce::jmin (height, height < 90 ? 14 : 20);

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, width, height - textBoxHeight };
    layout.textBoxBounds = { 0, height - textBoxHeight, width, textBoxHeight };
    return layout;
}

TolvaLookAndFeel::TolvaLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, paleBlueTextColour);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxHighlightColourId, accentColour.withAlpha ((juce::uint8) 0x66));
    setColour (juce::Label::textColourId, skyBlueColour);
    setColour (juce::Label::textWhenEditingColourId, brightTextColour);
    setColour (juce::TextEditor::focusedOutlineColourId, accentColour);
    setColour (juce::TextEditor::backgroundColourId, deepColour);
    setColour (juce::CaretComponent::caretColourId, brightTextColour);
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x14ffffff));
    setColour (juce::TextButton::buttonOnColourId, accentColour);
    setColour (juce::TextButton::textColourOffId, paleBlueTextColour);
    setColour (juce::TextButton::textColourOnId, brightTextColour);
    setColour (juce::ComboBox::outlineColourId, outlineColour);
    setColour (juce::ComboBox::backgroundColourId, navyColour);
    setColour (juce::ComboBox::textColourId, brightTextColour);
    setColour (juce::ComboBox::arrowColourId, skyBlueColour);
    setColour (juce::PopupMenu::backgroundColourId, deepColour);
    setColour (juce::PopupMenu::textColourId, paleBlueTextColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentColour);
    setColour (juce::PopupMenu::highlightedTextColourId, brightTextColour);
    setColour (juce::PopupMenu::headerTextColourId, skyBlueColour);
    setColour (juce::TooltipWindow::backgroundColourId, deepColour);
    setColour (juce::TooltipWindow::textColourId, paleBlueTextColour);
    setColour (juce::TooltipWindow::outlineColourId, outlineColour);
    setColour (juce::HyperlinkButton::textColourId, mutedTextColour);
}

juce::Font TolvaLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Buttons 22 or more high get 14 and lower ones get 11.5, both bold; the button itself is not
    // consulted.
    return uiFont (buttonHeight >= 22 ? 14.0f : 11.5f, juce::Font::bold);
}

juce::Font TolvaLookAndFeel::getPopupMenuFont()
{
    return uiFont (14.0f, juce::Font::plain);
}

juce::Font TolvaLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return uiFont (14.0f, juce::Font::bold);
}

// The font set on a label is deliberately not consulted: every label of the editor reads alike.
juce::Font TolvaLookAndFeel::getLabelFont (juce::Label& label)
{
    // A slider's value box is a Label child of the slider, so this catches it. Sliders under 90
    // high, whose box sliderLayoutFor makes 14 high, get the size 10 text.
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
        if (slider->getHeight() < 90)
            return uiFont (10.0f, juce::Font::plain);

    return uiFont (12.5f, juce::Font::plain);
}

juce::Slider::SliderLayout TolvaLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return sliderLayoutFor (slider.getWidth(), slider.getHeight());
}

void TolvaLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    // The half-pixel inset puts the 1-pixel outline on pixel centres, and jmax keeps a zero-sized
    // box from turning into a negative rectangle.
    const juce::Rectangle<float> r (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1));

    g.setGradientFill (juce::ColourGradient (surfaceColour, 0.0f, 0.0f, navyColour, 0.0f, (float) height, false));
    g.fillRoundedRectangle (r, 6.0f);

    g.setColour (box.isMouseOver (true) ? accentColour : outlineColour);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    // A downward triangle 10 wide and 6 high, centred 18 in from the right edge.
    const auto ax = (float) width - 18.0f;
    const auto ay = (float) height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (ax - 5.0f, ay - 2.5f, ax + 5.0f, ay - 2.5f, ax, ay + 3.5f);
    g.setColour (skyBlueColour);
    g.fillPath (arrow);
}

void TolvaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider& slider)
{
    // This keeps a 2-pixel margin on every side, and the radius is half the smaller inner side.
    // For example, 60 x 46 gives 56 x 42 and radius 21, which is a small knob.
    const auto bw = (float) juce::jmax (0, width - 4);
    const auto bh = (float) juce::jmax (0, height - 4);
    const auto radius = juce::jmin (bw, bh) / 2.0f;
    const auto cx = (float) x + 2.0f + bw / 2.0f;
    const auto cy = (float) y + 2.0f + bh / 2.0f;
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const bool small = radius < largeKnobRadius;

    const auto lineWidth = small ? 3.5f : 5.0f;
    // The arc is pulled in by half its width so the stroke's outer edge sits on the radius: 21 -
    // 3.5 / 2 = 19.25.
    const auto arcRadius = radius - lineWidth / 2.0f;

    g.setColour (panelLineColour);
    strokeArc (g, cx, cy, arcRadius, rotaryStartAngle, rotaryEndAngle, lineWidth);

    // Symmetric ranges fill from the middle of the sweep and others from its start, so a centred
    // pan shows no value arc.
    const auto origin = isSymmetricAboutZero (slider) ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;

    // Within 0.01 radian of the origin the arc would be only its two rounded caps, so it is
    // skipped. Disabled sliders show the track alone.
    if (slider.isEnabled() && std::abs (angle - origin) > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (warmYellowColour, cx - radius, cy + radius, warmOrangeColour, cx + radius, cy - radius, false));
        // Ordering the two angles lets the arc run clockwise whichever side of the origin the
        // value lies on.
        strokeArc (g, cx, cy, arcRadius, juce::jmin (angle, origin), juce::jmax (angle, origin), lineWidth);
    }

    // Leaves a gap inside the track: radius 21 gives 21 - 3.5 - 2.5 = 15, and radius 40 gives 40 -
    // 5 - 4 = 31.
    const auto bodyRadius = radius - lineWidth - (small ? 2.5f : 4.0f);
    const juce::Rectangle<float> body (cx - bodyRadius, cy - bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);

    g.setGradientFill (juce::ColourGradient (surfaceColour.brighter (0.25f), cx, cy - bodyRadius, deepColour, cx, cy + bodyRadius, false));
    g.fillEllipse (body);

    g.setColour (slider.isMouseOverOrDragging() ? accentColour : outlineColour);
    g.drawEllipse (body, 1.0f);

    const auto pointerWidth = small ? 2.2f : 3.0f;
    juce::Path pointer;
    // The pointer is built pointing up from the origin, starting 2.5 inside the body's top and
    // 0.55 of the body radius long (8.25 for a body of 15). The rotation by angle and the shift to
    // the centre then swing it into place.
    pointer.addRoundedRectangle (-pointerWidth / 2.0f, 2.5f - bodyRadius, pointerWidth, 0.55f * bodyRadius, pointerWidth / 2.0f);
    g.setColour (brightTextColour);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}
