// The keyboard and the drum picture in windows on the test display, driven by mouse events that come in
// through the window as the system delivers them: hover, tooltips under the real pointer, and clicks
// that reach the keyboard state.

#include "editor/DrumKeyboard.h"
#include "editor/Palette.h"
#include "editor/StageClicks.h"

#include "support/DrumStageTesting.h"
#include "support/KitFolders.h"
#include "support/MessageLoop.h"
#include "support/ShownKits.h"
#include "support/Texts.h"

#include <gtest/gtest.h>

namespace
{
// A component shown in a window of its own, and the mouse as the window system moves it.
class OnDesktop
{
public:
    // Gives the component a native window of its own at the given screen bounds, with no style
    // flags. It then pumps messages until the window shows and has a peer, because send
    // dereferences getPeer() without checking it.
    explicit OnDesktop (juce::Component& c, juce::Rectangle<int> screenBounds) : component (c)
    {
        component.setBounds (screenBounds);
        component.addToDesktop (0);
        component.setVisible (true);
        testsupport::pumpMessagesUntil ([this] { return component.isShowing() && component.getPeer() != nullptr; });
    }

    // Every fixture declares the window after its component, so this runs first and removes the
    // native window while the component still exists.
    ~OnDesktop() { component.removeFromDesktop(); }

    // Puts the pointer there and lets the window report the move.
    void move (juce::Point<float> local) { send (local, {}); }
    // The buttons passed here are held during the event. release sends no buttons, which the peer
    // takes as the buttons going up, so a press and release at one point form a click.
    void press (juce::Point<float> local, juce::ModifierKeys buttons) { send (local, buttons); }
    void release (juce::Point<float> local) { send (local, {}); }

private:
    // Moves the real desktop pointer to the same spot before delivering the event, so code that
    // reads the pointer position (hover, tooltips) agrees with the event. The point stays local
    // because the component is the window's top-level component, so its coordinates match the
    // peer's.
    void send (juce::Point<float> local, juce::ModifierKeys buttons)
    {
        juce::Desktop::setMousePosition (component.localPointToGlobal (local).roundToInt());
        component.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, buttons,
                                               juce::MouseInputSource::defaultPressure,
                                               juce::MouseInputSource::defaultOrientation,
                                               juce::Time::currentTimeMillis());
    }

    juce::Component& component;
};

// Turns each note that reaches the keyboard state into a line of text, kept in arrival order so a
// whole sequence can be compared at once.
struct PlayedNotes : public juce::MidiKeyboardState::Listener
{
    // The velocity is scaled to the MIDI range and rounded, so a velocity of 1.0 is recorded as
    // 127.
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ("on " + juce::String (channel) + " " + juce::String (note) + " "
                          + juce::String (juce::roundToInt (velocity * 127.0f)));
    }

    // The release velocity is ignored, so a note off reads just "off <channel> <note>".
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float) override
    {
        events.push_back ("off " + juce::String (channel) + " " + juce::String (note));
    }

    std::vector<juce::String> events;
};

// The snapshot is taken at scale 1 in local coordinates, so the point maps straight to a pixel;
// for example, (10.4, 20.6) reads pixel (10, 21).
juce::Colour pixelAt (juce::Component& component, juce::Point<float> local)
{
    return component.createComponentSnapshot (component.getLocalBounds()).getPixelAt (juce::roundToInt (local.x),
                                                                                     juce::roundToInt (local.y));
}

// Allows up to 2 steps of difference per colour channel to absorb rounding in blending, and
// ignores alpha.
bool closeColours (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
           && std::abs (a.getBlue() - b.getBlue()) <= 2;
}

// Each set carries only its button flag, to be passed to press as the buttons held.
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace

class KeyboardOnDesktop : public ::testing::Test
{
protected:
    KeyboardOnDesktop()
    {
        // Only notes 36 and 42 are mapped, so the tooltips for 38 and 101 exercise the two
        // unmapped cases.
        keyboard.setKit (testsupport::makeShownKit ({ 36, 42 }));
        state.addListener (&played);
    }

    // The members are destroyed after this body runs, with played going before state, so the
    // listener is removed first to keep the state from pointing at a destroyed object.
    ~KeyboardOnDesktop() override { state.removeListener (&played); }

    // Returns a point inside the note's own key. For a black key that is its centre. For a white
    // key it is 100 px below the top of the 132-pixel keyboard, lower than the shorter black keys
    // that overlap the upper part of the white keys.
    juce::Point<float> lowerPart (int note) const
    {
        const auto key = keyboard.getRectangleForKey (note);
        return { key.getCentreX(), juce::MidiMessage::isMidiNoteBlack (note) ? key.getCentreY() : key.getY() + 100.0f };
    }

    // Declaration order matters: the keyboard holds a reference to state, and the window comes
    // last so the keyboard exists when it is put on screen.
    juce::MidiKeyboardState state;
    DrumKeyboard keyboard { state, juce::MidiKeyboardComponent::horizontalKeyboard };
    PlayedNotes played;
    OnDesktop window { keyboard, { 40, 60, 1068, 132 } };
};

TEST_F (KeyboardOnDesktop, TooltipsNameTheKeyUnderThePointer)
{
    const struct
    {
        juce::Point<float> point;
        const char* tooltip;
    } cases[] = {
        { lowerPart (36), "C1 (36): Kick \xc2\xb7 Kanal Kick" },
        { lowerPart (42), "F#1 (42): HiHat zu \xc2\xb7 Kanal HiHat" },
        { lowerPart (38), "D1 (38): Snare \xe2\x80\x93 in diesem Kit nicht belegt" },
        { lowerPart (101), "F6 (101): nicht belegt" },
        { { 500.0f, 140.0f }, "" }, // below the keyboard
    };

    // Every case moves the pointer through the window, so each tooltip reflects only the latest
    // position. The last case lies 8 px below the bottom of the 132-pixel window, where no tooltip
    // is expected.
    for (const auto& c : cases)
    {
        window.move (c.point);
        EXPECT_EQ (keyboard.getTooltip(), testsupport::utf8 (c.tooltip)) << c.point.toString();
    }
}

TEST_F (KeyboardOnDesktop, HoveredKeysLightUpInTheAccentColour)
{
    window.move (lowerPart (38));
    // The hovered key should show its plain colour blended with the accent colour at partial
    // alpha, within the tolerance of closeColours.
    EXPECT_TRUE (closeColours (pixelAt (keyboard, lowerPart (38)),
                               juce::Colour (0xffaab4c4).overlaidWith (accentColour.withAlpha ((juce::uint8) 0x59))));

    // Moving onto black key 37 shifts the hover there, and the next check shows that key 38 has
    // returned to its plain colour.
    window.move (lowerPart (37) + juce::Point<float> (2.0f, 0.0f));
    EXPECT_TRUE (closeColours (pixelAt (keyboard, lowerPart (37) + juce::Point<float> (2.0f, 0.0f)),
                               juce::Colour (0xff3b4658).overlaidWith (accentColour.withAlpha ((juce::uint8) 0x73))));
    EXPECT_TRUE (closeColours (pixelAt (keyboard, lowerPart (38)), juce::Colour (0xffaab4c4)));
}

TEST_F (KeyboardOnDesktop, AKeyPlaysOnTheDrumChannelUntilReleased)
{
    window.press (lowerPart (36), leftButton);
    window.release (lowerPart (36));

    ASSERT_EQ (played.events.size(), 2u);
    // Only the channel and note are fixed here; the velocity is left open, so any value passes.
    EXPECT_TRUE (played.events[0].startsWith ("on 10 36 "));
    EXPECT_EQ (played.events[1], "off 10 36");
}

//==============================================================================
class StageOnDesktop : public ::testing::Test
{
protected:
    // Clicks on the stage arrive in the processor's keyboard state, so the listener is attached
    // there.
    StageOnDesktop() { processor.keyboardState.addListener (&played); }
    ~StageOnDesktop() override { processor.keyboardState.removeListener (&played); }

    void click (juce::Point<float> point, juce::ModifierKeys button)
    {
        window.press (point, button);
        window.release (point);
    }

    // The processor has no kit folders; the kit comes from setKit in each test. The window is
    // declared last so the stage exists before it is shown.
    RumbelkantProcessor processor { testsupport::noKitFolders };
    DrumStage stage { processor };
    PlayedNotes played;
    OnDesktop window { stage, { 40, 200, 1068, 400 } };
};

TEST_F (StageOnDesktop, ClicksPlayOncePerPressWithTheRightButtonAsModifier)
{
    stage.setKit (testsupport::makeShownKit ({ 36, 35, 48, 50 }));

    click ({ 534.0f, 251.0f }, leftButton);
    click ({ 534.0f, 251.0f }, rightButton);
    click ({ 602.0f, 128.0f }, rightButton);
    click ({ 322.0f, 262.0f }, leftButton);  // the floor tom is a ghost in this kit
    click ({ 1000.0f, 40.0f }, leftButton);

    // A single note on and note off per click shows that each press plays only once. The right
    // button turns the kick into note 35, and at the other point it gives note 50 with the
    // velocity velocityAtPosition computes for that point. The clicks on the floor tom, which is
    // absent from this kit, and the one at (1000, 40) add no notes.
    const std::vector<juce::String> expected { "on 10 36 113", "off 10 36", "on 10 35 113", "off 10 35",
                                               "on 10 50 " + juce::String (velocityAtPosition ({ 602.0f, 128.0f })),
                                               "off 10 50" };
    EXPECT_EQ (played.events, expected);
}

TEST_F (StageOnDesktop, HoverAndTooltipFollowThePointer)
{
    stage.setKit (testsupport::makeShownKit ({ 36, 35, 38 }));

    window.move ({ 534.0f, 298.0f });
    // The pointer is over the kick, so the hover index is 8 and the tooltip names both the
    // left-click and the Alt-click note.
    EXPECT_EQ (DrumStageTesting::hoverPiece (stage), 8);
    EXPECT_EQ (stage.getTooltip(), testsupport::utf8 ("Kick \xc2\xb7 C1 (36)  \xc2\xb7  Alt-Klick: Kick 2 \xc2\xb7 B0 (35)"));

    window.move ({ 322.0f, 300.0f });
    // A piece absent from the kit is not hovered (-1), yet its tooltip still names it.
    EXPECT_EQ (DrumStageTesting::hoverPiece (stage), -1);
    EXPECT_EQ (stage.getTooltip(), testsupport::utf8 ("Floor Tom \xe2\x80\x93 in diesem Kit nicht vorhanden"));

    window.move ({ 744.0f, 276.0f });
    EXPECT_EQ (DrumStageTesting::hoverPiece (stage), 10);

    // Out of the window: no piece hovers.
    window.move ({ 1100.0f, 500.0f });
    // The point lies outside the 1068 by 400 window, and the window's report of that move clears
    // the hover.
    EXPECT_EQ (DrumStageTesting::hoverPiece (stage), -1);
}
