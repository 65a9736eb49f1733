// The editor's look and feel: colours, fonts, slider layout and the drawing of knobs and combo boxes.

#include "editor/Palette.h"
#include "editor/TolvaLookAndFeel.h"
#include "editor/UiFont.h"

#include "support/Renders.h"

#include <gtest/gtest.h>

namespace
{
// Draws a fixed phrase in white on the deep background colour, so fonts can be compared by their
// ink.
juce::Image renderText (const juce::Font& font)
{
    juce::Image image (juce::Image::RGB, 240, 40, true);
    juce::Graphics g (image);
    g.fillAll (deepColour);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText ("Tolva Soft Pegel", 4, 28);
    return image;
}

// Mostly opaque pixels with strong red and little blue, which the knob tests count as the value
// arc.
bool isWarm (juce::Colour c)
{
    return c.getAlpha() > 128 && c.getRed() > 200 && c.getBlue() < 120;
}

// Nearly opaque pixels close to white, which the knob tests count as the pointer.
bool isWhite (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
}

// A rendered knob image together with the centre of its drawing area.
struct Knob
{
    juce::Image image;
    juce::Point<float> centre;
};

// A knob drawn as the editor draws its 35 x 70 ones: the rotary area above a 14-unit value box.
Knob renderKnob (double minimum, double maximum, double value, bool enabled = true, int width = 35, int height = 56)
{
    TolvaLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (minimum, maximum);
    slider.setValue (value, juce::dontSendNotification);
    slider.setEnabled (enabled);
    slider.setSize (width, height);

    // 1.25π to 2.75π radians is a 270° sweep whose middle, 2π, points straight up in JUCE's rotary
    // angles.
    constexpr float start = 3.9269908f;
    constexpr float end = 8.6393798f;
    // Turns the value into a 0..1 share of the range; 0 in -12..12 gives 0.5, the top of the
    // sweep.
    const auto position = (float) slider.valueToProportionOfLength (value);

    // The centre assumes a 2-pixel margin on each side: a 35 × 56 knob gives (17.5, 28).
    Knob knob { juce::Image (juce::Image::ARGB, width, height, true), { 2.0f + (float) (width - 4) / 2.0f, 2.0f + (float) (height - 4) / 2.0f } };
    juce::Graphics g (knob.image);
    lookAndFeel.drawRotarySlider (g, 0, 0, width, height, position, start, end, slider);
    return knob;
}

int countPixels (const juce::Image& image, bool (*predicate) (juce::Colour), juce::Rectangle<int> area = {})
{
    // An empty area stands for the whole image.
    if (area.isEmpty())
        area = image.getBounds();

    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += predicate (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

// The number of opaque pixels straight above the centre, counted down from the knob's top edge.
int trackThicknessAtTheTop (const Knob& knob)
{
    int thickness = 0;
    const auto x = (int) knob.centre.x;

    // Walks down the centre column over fully transparent pixels, going no further than the centre
    // row.
    for (int y = 0; y < (int) knob.centre.y && knob.image.getPixelAt (x, y).getAlpha() == 0; ++y)
        ++thickness; // skip the margin

    const auto margin = thickness;

    // Then counts the run of pixels with alpha above 128 directly below that margin.
    while (knob.image.getPixelAt (x, thickness).getAlpha() > 128)
        ++thickness;

    return thickness - margin;
}
} // namespace

// Compares each framework colour id with the ARGB value the look and feel sets, then the nine
// group colours by index and one brightened surface colour.
TEST (LookAndFeel, SetsTheEditorsColoursOnTheFrameworkIds)
{
    const std::pair<int, juce::uint32> colours[] {
        { juce::Slider::textBoxTextColourId, 0xffcfe3ff },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::Slider::textBoxHighlightColourId, 0x662aa7ff },
        { juce::Label::textColourId, 0xff8fd0ff },
        { juce::Label::textWhenEditingColourId, 0xffffffff },
        { juce::TextEditor::focusedOutlineColourId, 0xff2aa7ff },
        { juce::TextEditor::backgroundColourId, 0xff061430 },
        { juce::CaretComponent::caretColourId, 0xffffffff },
        { juce::TextButton::buttonColourId, 0x14ffffff },
        { juce::TextButton::buttonOnColourId, 0xff2aa7ff },
        { juce::TextButton::textColourOffId, 0xffcfe3ff },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::ComboBox::outlineColourId, 0xff2f5f9e },
        { juce::ComboBox::backgroundColourId, 0xff0a2147 },
        { juce::ComboBox::textColourId, 0xffffffff },
        { juce::ComboBox::arrowColourId, 0xff8fd0ff },
        { juce::PopupMenu::backgroundColourId, 0xff061430 },
        { juce::PopupMenu::textColourId, 0xffcfe3ff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff2aa7ff },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::PopupMenu::headerTextColourId, 0xff8fd0ff },
        { juce::TooltipWindow::backgroundColourId, 0xff061430 },
        { juce::TooltipWindow::textColourId, 0xffcfe3ff },
        { juce::TooltipWindow::outlineColourId, 0xff2f5f9e },
        { juce::HyperlinkButton::textColourId, 0xffa9bbd6 },
    };

    TolvaLookAndFeel lookAndFeel;

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << juce::String::toHexString (id);

    const juce::uint32 groups[] { 0xffff7a2a, 0xffffcf3f, 0xff8fd0ff, 0xff2aa7ff, 0xff3fd0c0,
                                  0xff7f8cff, 0xfff2b84b, 0xffe08ad8, 0xff9be36b };

    for (int group = 0; group < 9; ++group)
        EXPECT_EQ (groupColour (group).getARGB(), groups[group]) << group;

    EXPECT_EQ (surfaceColour.brighter (0.25f).getARGB(), 0xff415f8bu);
}

TEST (UiFont, DrawsWithTheEmbeddedFaceOfEachStyleAndTheStylesReallyDiffer)
{
    if (juce::Font::findAllTypefaceNames().contains ("Segoe UI"))
        GTEST_SKIP() << "this machine has Segoe UI, which uiFont prefers";

    const int styles[] { juce::Font::plain, juce::Font::bold, juce::Font::italic, juce::Font::bold | juce::Font::italic };

    // For each of the four style combinations, uiFont must return the embedded face of that style
    // at exactly the requested height.
    for (const auto style : styles)
    {
        ASSERT_NE (embeddedTypeface (style), nullptr);
        const auto font = uiFont (12.5f, style);
        EXPECT_EQ (font.getTypefacePtr(), embeddedTypeface (style)) << style;
        EXPECT_FLOAT_EQ (font.getHeight(), 12.5f);

        // The kerned fonts of the header keep the face.
        EXPECT_EQ (font.withExtraKerningFactor (0.3f).getTypefacePtr(), embeddedTypeface (style)) << style;
    }

    EXPECT_EQ (embeddedTypeface (juce::Font::plain)->getName(), "Open Sans");

    const auto regular = renderText (uiFont (20.0f, juce::Font::plain));
    const auto bold = renderText (uiFont (20.0f, juce::Font::bold));
    const auto italic = renderText (uiFont (20.0f, juce::Font::italic));
    // The renders are saved so the drawn fonts can be looked at after the run.
    testsupport::saveRender (regular, "font-regular");
    testsupport::saveRender (bold, "font-bold");
    testsupport::saveRender (italic, "font-italic");

    // Bold ink is wider than regular; italic differs from regular although it is as wide.
    const auto ink = [] (const juce::Image& image) { return countPixels (image, [] (juce::Colour c) { return c.getRed() > 128; }); };
    // Bold must have more than 6/5 of the regular ink in integer maths: 1000 regular pixels need
    // more than 1200 bold ones.
    EXPECT_GT (ink (bold), ink (regular) * 6 / 5);
    // Italic has about the ink of regular, so it is told apart by more than 200 differing pixels.
    EXPECT_GT (testsupport::differenceBetween (italic, regular).count, 200);
}

TEST (LookAndFeel, ChoosesFontsByControlAndHeight)
{
    TolvaLookAndFeel lookAndFeel;
    juce::TextButton button;

    const auto expectFont = [] (const juce::Font& font, float height, int style, const char* what)
    {
        EXPECT_FLOAT_EQ (font.getHeight(), height) << what;
        EXPECT_EQ (font.getTypefacePtr(), uiFont (height, style).getTypefacePtr()) << what;
    };

    // Buttons under 22 pixels high get bold 11.5, and from 22 pixels up bold 14.
    expectFont (lookAndFeel.getTextButtonFont (button, 21), 11.5f, juce::Font::bold, "button 21 high");
    expectFont (lookAndFeel.getTextButtonFont (button, 22), 14.0f, juce::Font::bold, "button 22 high");
    juce::ComboBox box;
    expectFont (lookAndFeel.getComboBoxFont (box), 14.0f, juce::Font::bold, "combo box");
    expectFont (lookAndFeel.getPopupMenuFont(), 14.0f, juce::Font::plain, "popup menu");

    // The value box of a knob is a label inside its slider.
    for (const auto& [sliderHeight, fontHeight] : { std::pair<int, float> { 70, 10.0f }, { 89, 10.0f }, { 90, 12.5f } })
    {
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSize (35, sliderHeight);
        // The slider's first child component is the label that shows its value.
        auto* valueBox = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
        ASSERT_NE (valueBox, nullptr);
        // Value boxes in sliders under 90 pixels high use 10, and from 90 up 12.5.
        expectFont (lookAndFeel.getLabelFont (*valueBox), fontHeight, juce::Font::plain, "value box");
        slider.setLookAndFeel (nullptr);
    }

    // A label's own font is not consulted.
    juce::Label label;
    label.setFont (juce::Font (12.0f, juce::Font::bold));
    // Labels that are not value boxes get plain 12.5 whatever font they were given.
    expectFont (lookAndFeel.getLabelFont (label), 12.5f, juce::Font::plain, "label set to bold 12");
}

TEST (LookAndFeel, PutsTheValueBoxBelowTheRotaryArea)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> slider, textBox;
    };

    // Up to 89 pixels the value box is 14 high at the bottom, and from 90 it is 20 high. A
    // 10-pixel slider gives the whole height to the box, leaving the rotary area empty.
    const Case cases[] {
        { 70, { 0, 0, 35, 56 }, { 0, 56, 35, 14 } },
        { 89, { 0, 0, 35, 75 }, { 0, 75, 35, 14 } },
        { 90, { 0, 0, 35, 70 }, { 0, 70, 35, 20 } },
        { 10, { 0, 0, 35, 0 }, { 0, 0, 35, 10 } },
    };

    for (const auto& c : cases)
    {
        const auto layout = sliderLayoutFor (35, c.height);
        EXPECT_EQ (layout.sliderBounds, c.slider) << c.height;
        EXPECT_EQ (layout.textBoxBounds, c.textBox) << c.height;
    }

    TolvaLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 60, 14);
    slider.setSize (35, 70);
    // The style set on the slider is ignored: a TextBoxAbove box still lands below the rotary
    // area.
    EXPECT_EQ (lookAndFeel.getSliderLayout (slider).textBoxBounds, juce::Rectangle<int> (0, 56, 35, 14));
}

TEST (LookAndFeel, KnobsDrawTheirValueArcFromTheStartOrFromTheMiddleOfASymmetricRange)
{
    const auto atMinimum = renderKnob (0.0, 1.0, 0.0);
    // At the minimum of a range that starts at 0 the arc has no length, so no warm pixel is drawn.
    EXPECT_EQ (countPixels (atMinimum.image, isWarm), 0);

    // Pan at its centre: no arc, and the pointer straight up.
    const auto centred = renderKnob (-12.0, 12.0, 0.0);
    testsupport::saveRender (centred.image, "knob-centred");
    EXPECT_EQ (countPixels (centred.image, isWarm), 0);
    const auto centreY = (int) centred.centre.y;
    // The pointer leaves white pixels above the centre row and none below it.
    EXPECT_GT (countPixels (centred.image, isWhite, { 0, 0, 35, centreY - 1 }), 3);
    EXPECT_EQ (countPixels (centred.image, isWhite, { 0, centreY + 1, 35, 56 - centreY - 1 }), 0);

    // Turned right from the middle: the arc lies right of the centre only.
    const auto panRight = renderKnob (-1.0, 1.0, 0.5);
    const auto centreX = (int) panRight.centre.x;
    // Columns up to centreX + 1 are left out, so the pointer and the arc's start at the top cannot
    // blur the test.
    EXPECT_GT (countPixels (panRight.image, isWarm, { centreX + 2, 0, 35, 56 }), 10);
    EXPECT_EQ (countPixels (panRight.image, isWarm, { 0, 0, centreX - 1, 56 }), 0);

    // An asymmetric range grows from the start angle at the lower left.
    const auto asymmetric = renderKnob (-1.0, 2.0, 0.0);
    testsupport::saveRender (asymmetric.image, "knob-asymmetric");
    // For -1..2 the middle is 0.5, so the arc for value 0 starts at the start angle and lies in
    // the left half below the centre.
    EXPECT_GT (countPixels (asymmetric.image, isWarm, { 0, (int) asymmetric.centre.y, centreX, 28 }), 5);
    EXPECT_EQ (countPixels (asymmetric.image, isWarm, { centreX + 2, 0, 35, 56 }), 0);

    const auto disabled = renderKnob (0.0, 1.0, 0.7, false);
    // A disabled knob draws no arc but keeps its white pointer.
    EXPECT_EQ (countPixels (disabled.image, isWarm), 0);
    EXPECT_GT (countPixels (disabled.image, isWhite), 3);
}

TEST (LookAndFeel, KnobsOfRadius24AndMoreDrawThickerLines)
{
    // The radius is half of the smaller side minus the 2-pixel margin: 51 gives 23.5 and 52 gives
    // 24, the smallest size with the thicker lines.
    const auto small = renderKnob (0.0, 1.0, 0.0, true, 51, 51); // radius 23.5
    const auto large = renderKnob (0.0, 1.0, 0.0, true, 52, 52); // radius 24
    EXPECT_LE (trackThicknessAtTheTop (small), 4);
    EXPECT_GE (trackThicknessAtTheTop (large), 5);
}

TEST (LookAndFeel, ComboBoxesDrawAGradientAnOutlineAndADownArrow)
{
    TolvaLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setSize (420, 30);

    juce::Image image (juce::Image::ARGB, 420, 30, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawComboBox (g, 420, 30, false, 0, 0, 420, 30, box);
    }
    testsupport::saveRender (image, "combo-box");

    // The arrow is drawn in the arrow colour set on the ComboBox id, 0xff8fd0ff.
    EXPECT_EQ (image.getPixelAt (402, 15).getARGB(), 0xff8fd0ffu);   // the arrow's middle
    // Alpha is forced to opaque, so an edge pixel that is only partly covered still compares by
    // its colour.
    EXPECT_EQ (image.getPixelAt (60, 0).withAlpha ((juce::uint8) 0xff).getARGB(), outlineColour.getARGB());
    // The top of the fill must be bluer, that is lighter, than the bottom at the same column.
    EXPECT_GT (image.getPixelAt (60, 4).getBlue(), image.getPixelAt (60, 26).getBlue()); // lighter at the top
    EXPECT_EQ (image.getPixelAt (392, 15).getARGB(), image.getPixelAt (380, 15).getARGB()); // nothing but fill left of it
}
