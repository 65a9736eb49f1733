// The on-screen keyboard: its set-up, its tooltips and how it marks the kit's notes.

#include "editor/DrumKeyboard.h"
#include "editor/Palette.h"

#include "support/Renders.h"
#include "support/ShownKits.h"
#include "support/Texts.h"

#include <gtest/gtest.h>

namespace
{
// Channel distance of two colours, as the renderer's rounding allows.
::testing::AssertionResult closeColours (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    // The largest difference over red, green, blue and alpha decides. Alpha is included so that a
    // half-transparent pixel does not pass as its opaque colour.
    const auto distance = juce::jmax (std::abs (actual.getRed() - expected.getRed()),
                                      std::abs (actual.getGreen() - expected.getGreen()),
                                      std::abs (actual.getBlue() - expected.getBlue()),
                                      std::abs (actual.getAlpha() - expected.getAlpha()));

    if (distance <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

// The keyboard as the editor sets it up, at its design size.
class KeyboardPicture : public ::testing::Test
{
protected:
    // Every picture test uses 1068 by 132, and the expected positions below depend on that size.
    KeyboardPicture()
    {
        keyboard.setBounds (0, 0, 1068, 132);
    }

    juce::Image render() { return keyboard.createComponentSnapshot (keyboard.getLocalBounds()); }

    // Fractional points are rounded to the nearest pixel.
    juce::Colour pixel (const juce::Image& image, float x, float y) const
    {
        return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y));
    }

    // Inside the key: below the black keys and above the label and bar of a white key; off a black
    // key's highlight line.
    juce::Point<float> body (int note) const
    {
        const auto key = keyboard.getRectangleForKey (note);
        return juce::MidiMessage::isMidiNoteBlack (note) ? key.getCentre() + juce::Point<float> (2.0f, 0.0f)
                                                        : juce::Point<float> (key.getCentreX(), key.getY() + 100.0f);
    }

    juce::Point<float> bar (int note) const
    {
        const auto key = keyboard.getRectangleForKey (note);
        // The point lies in the middle of the bar along the key's bottom edge: 3 px up on a black
        // key, 3.5 px on a white one, and 2 px right of the key's centre.
        const auto barMiddle = juce::MidiMessage::isMidiNoteBlack (note) ? 3.0f : 3.5f;
        return { key.getCentreX() + 2.0f, key.getBottom() - barMiddle };
    }

    juce::MidiKeyboardState state;
    // The keyboard draws held notes from this state, so a test presses keys with state.noteOn.
    DrumKeyboard keyboard { state, juce::MidiKeyboardComponent::horizontalKeyboard };
};

const juce::Colour lightKey { 0xfff4f8ff };
const juce::Colour greyKey { 0xffaab4c4 };
const juce::Colour orange { 0xffff7a2a };
} // namespace

TEST_F (KeyboardPicture, IsSetUpToPlayTheDrumChannelOverTheEditorsWidth)
{
    // Keys 24 to 101 hold 46 white keys. Each white key is therefore 1068 / 46, about 23.2 px
    // wide, and the range spans the full width.
    EXPECT_EQ (keyboard.getRangeStart(), 24);
    EXPECT_EQ (keyboard.getRangeEnd(), 101);
    EXPECT_EQ (keyboard.getOctaveForMiddleC(), 3);
    // MIDI channel 10 is the General MIDI drum channel.
    EXPECT_EQ (keyboard.getMidiChannel(), 10);
    EXPECT_FALSE (keyboard.getWantsKeyboardFocus());
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::keySeparatorLineColourId), juce::Colour (0x8c2f5f9e));
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::shadowColourId), juce::Colour (0x59000000));
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::blackNoteColourId), juce::Colour (0xff030a18));
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::textLabelColourId), surfaceColour);

    EXPECT_FLOAT_EQ (keyboard.getKeyWidth(), 1068.0f / 46.0f);
    EXPECT_FLOAT_EQ (keyboard.getRectangleForKey (24).getX(), 0.0f);
    EXPECT_NEAR (keyboard.getRectangleForKey (101).getRight(), 1068.0f, 1.0e-3f);
}

TEST_F (KeyboardPicture, LabelsTheCKeysWithMiddleCAsC3)
{
    // With middle C in octave 3, note 60 is C3 and note 24 is C0. Only C keys get a label.
    EXPECT_EQ (keyboard.getWhiteNoteText (24), "C0");
    EXPECT_EQ (keyboard.getWhiteNoteText (60), "C3");
    EXPECT_EQ (keyboard.getWhiteNoteText (96), "C6");
    EXPECT_EQ (keyboard.getWhiteNoteText (25), "");
    EXPECT_EQ (keyboard.getWhiteNoteText (38), "");
}

TEST (DrumKeyboardTooltip, NamesTheNoteItsDrumAndChannelOrThatTheKitLacksIt)
{
    auto kit = testsupport::makeShownKit ({ 36, 42, 100 });
    auto labelled = testsupport::makeShownKit ({ 36 });
    labelled->noteLabels[36] = "Bassdrum";

    // A note in the kit names its drum, or the kit's own label, and the channel of its drum group.
    // A note with a General MIDI name that the kit lacks, or any note when there is no kit, says
    // it is not mapped. A note with neither a name nor a kit region gives the shorter text. Note
    // 100 is in the kit but has no name, so an empty name comes before its channel. A negative
    // note gives nothing.
    const struct
    {
        const drums::Kit* kit;
        int note;
        const char* tooltip;
    } cases[] = {
        { nullptr, 36, "C1 (36): Kick \xe2\x80\x93 in diesem Kit nicht belegt" },
        { kit.get(), 36, "C1 (36): Kick \xc2\xb7 Kanal Kick" },
        { kit.get(), 42, "F#1 (42): HiHat zu \xc2\xb7 Kanal HiHat" },
        { labelled.get(), 36, "C1 (36): Bassdrum \xc2\xb7 Kanal Kick" },
        { kit.get(), 38, "D1 (38): Snare \xe2\x80\x93 in diesem Kit nicht belegt" },
        { kit.get(), 101, "F6 (101): nicht belegt" },
        { nullptr, 100, "E6 (100): nicht belegt" },
        { kit.get(), 100, "E6 (100):  \xc2\xb7 Kanal Percussion" },
        { kit.get(), -1, "" },
    };

    // The expected texts are written as UTF-8 bytes and converted with testsupport::utf8 before
    // comparing.
    for (const auto& c : cases)
        EXPECT_EQ (keyTooltipText (c.note, c.kit), testsupport::utf8 (c.tooltip)) << c.note;
}

TEST_F (KeyboardPicture, MarksMappedKeysWithTheirGroupAndGreysTheRest)
{
    // The kit has only kick and closed hi-hat. Mapped keys keep their colour and show a bar in
    // their group colour, groups 0 and 2. Unmapped keys turn grey, body and bar alike.
    keyboard.setKit (testsupport::makeShownKit ({ 36, 42 }));
    const auto image = render();
    testsupport::saveRender (image, "keyboard-kick-and-hihat");

    EXPECT_TRUE (closeColours (pixel (image, body (36).x, body (36).y), lightKey));
    EXPECT_TRUE (closeColours (pixel (image, bar (36).x, bar (36).y), groupColour (0)));
    EXPECT_TRUE (closeColours (pixel (image, body (38).x, body (38).y), greyKey));
    EXPECT_TRUE (closeColours (pixel (image, bar (38).x, bar (38).y), greyKey));
    // The unmapped black key 37 is greyed too, while the mapped black key 42 keeps the keyboard's
    // black note colour.
    EXPECT_TRUE (closeColours (pixel (image, body (37).x, body (37).y), juce::Colour (0xff3b4658)));
    EXPECT_TRUE (closeColours (pixel (image, body (42).x, body (42).y), juce::Colour (0xff030a18)));
    EXPECT_TRUE (closeColours (pixel (image, bar (42).x, bar (42).y), groupColour (2)));
}

TEST_F (KeyboardPicture, WithoutAKitEveryKeyIsLightAndUnmarked)
{
    // Without a kit, no key is greyed or marked: white key bodies and bars read as the light key
    // colour, and black keys keep their black colour.
    const auto image = render();

    for (const auto note : { 36, 38, 100 })
    {
        EXPECT_TRUE (closeColours (pixel (image, body (note).x, body (note).y), lightKey)) << note;
        EXPECT_TRUE (closeColours (pixel (image, bar (note).x, bar (note).y), lightKey)) << note;
    }

    EXPECT_TRUE (closeColours (pixel (image, body (37).x, body (37).y), juce::Colour (0xff030a18)));
}

TEST_F (KeyboardPicture, HeldKeysAreOrangeOverTheirBarWithLabelAndEdgeOnTop)
{
    keyboard.setKit (testsupport::makeShownKit ({ 36, 42 }));
    // Notes are pressed on channel 10, the keyboard's own channel.
    state.noteOn (10, 36, 1.0f);
    state.noteOn (10, 42, 1.0f);
    const auto image = render();
    testsupport::saveRender (image, "keyboard-held-kick-and-hihat");

    EXPECT_TRUE (closeColours (pixel (image, body (36).x, body (36).y), orange));
    EXPECT_TRUE (closeColours (pixel (image, bar (36).x, bar (36).y), orange));
    EXPECT_TRUE (closeColours (pixel (image, body (42).x, body (42).y), orange));
    EXPECT_TRUE (closeColours (pixel (image, bar (42).x, bar (42).y), orange));

    // The "C1" label is drawn over the orange: its area holds pixels of another colour.
    const auto key = keyboard.getRectangleForKey (36).toNearestInt();
    auto labelPixels = 0;

    // Scans a band 9 to 24 px above the key's bottom, inset from its sides. A tolerance of 40
    // keeps antialiased orange from counting as label.
    for (int y = key.getBottom() - 24; y < key.getBottom() - 9; ++y)
        for (int x = key.getX() + 3; x < key.getRight() - 2; ++x)
            if (! closeColours (image.getPixelAt (x, y), orange, 40))
                ++labelPixels;

    EXPECT_GT (labelPixels, 10);

    // The separator on the key's left edge is drawn over the orange too.
    EXPECT_FALSE (closeColours (image.getPixelAt (key.getX(), 100), orange, 10));
}

TEST_F (KeyboardPicture, OnlyTheTopKeyClosesTheKeyboardsRightEdge)
{
    // 20 px above the bottom, the keyboard's last column differs clearly from the key colour,
    // while points just either side of the top key's left edge show the key colour.
    const auto image = render();
    const auto top = keyboard.getRectangleForKey (101);
    const auto y = juce::roundToInt (top.getBottom() - 20.0f);

    EXPECT_FALSE (closeColours (image.getPixelAt (1067, y), lightKey, 20));
    EXPECT_TRUE (closeColours (image.getPixelAt (juce::roundToInt (top.getX()) - 2, y), lightKey));
    EXPECT_TRUE (closeColours (image.getPixelAt (juce::roundToInt (top.getX()) + 3, y), lightKey));
}

TEST (DrumKeyboardKit, HoldsTheShownKitUntilTheNextReplacesIt)
{
    juce::MidiKeyboardState state;
    DrumKeyboard keyboard { state, juce::MidiKeyboardComponent::horizontalKeyboard };
    auto kit = testsupport::makeShownKit ({ 36 });
    // A weak_ptr watches the kit without owning it, so its expiry shows when the keyboard lets go.
    const std::weak_ptr<drums::Kit> watch = kit;

    keyboard.setKit (std::move (kit));
    EXPECT_FALSE (watch.expired());
    // Replacing the kit with nullptr drops the keyboard's only reference, which frees the earlier
    // kit.
    keyboard.setKit (nullptr);
    EXPECT_TRUE (watch.expired());
}
