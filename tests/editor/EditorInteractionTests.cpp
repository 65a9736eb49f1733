// The editor on a real desktop: mouse events go through the window, are hit-tested through the scaled
// design surface and reach the controls as a user's would; hovering shows outlines and tooltips.

#include "editor/Palette.h"

#include "support/EditorProbe.h"
#include "support/KitFolders.h"
#include "support/MessageLoop.h"
#include "support/ProcessorDriving.h"

#include <gtest/gtest.h>

namespace
{
class EditorOnDesktop : public ::testing::Test
{
protected:
    EditorOnDesktop()
    {
        editor.addToDesktop (0);
        editor.setTopLeftPosition (20, 20);
        editor.setVisible (true);
        testsupport::pumpMessagesUntil ([this] { return editor.isShowing() && editor.getPeer() != nullptr; });

        bringToFront();
    }

    // Tooltips show only while the application is in front, which takes the keyboard focus (other test
    // programs may open windows on the same display).
    void bringToFront()
    {
        editor.toFront (true);
        testsupport::pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, 2000);
    }

    ~EditorOnDesktop() override { editor.removeFromDesktop(); }

    // The middle of a control, in the window's own coordinates.
    juce::Point<float> centreOf (juce::Component& control)
    {
        return editor.getLocalPoint (&control, control.getLocalBounds().getCentre().toFloat());
    }

    void mouse (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        editor.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                            juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    }

    // Puts the system's pointer over the control (where the framework asks for it, as in hover tests) and
    // hands the window the move, as the pointer's own event would.
    void moveTo (juce::Component& control)
    {
        const auto position = centreOf (control);
        juce::Desktop::setMousePosition (editor.localPointToGlobal (position).roundToInt());
        mouse (position, {});
    }

    void clickOn (juce::Component& control)
    {
        const auto position = centreOf (control);
        mouse (position, {});
        mouse (position, juce::ModifierKeys::leftButtonModifier);
        mouse (position, {});
    }

    RumbelkantProcessor processor { testsupport::noKitFolders };
    RumbelkantEditor editor { processor };
    EditorProbe probe { editor };
};
} // namespace

TEST_F (EditorOnDesktop, ClicksReachTheControlsUnderThemAtEverySize)
{
    for (const auto width : { 1100, 825, 2200 })
    {
        editor.setSize (width, width * 8 / 11);
        testsupport::pumpMessagesFor (20);

        clickOn (probe.viewButton (1));
        EXPECT_EQ (testsupport::getParameter (processor, "view"), 1.0f) << width;
        EXPECT_TRUE (probe.viewButton (1).getToggleState()) << width;

        clickOn (probe.viewButton (0));
        EXPECT_EQ (testsupport::getParameter (processor, "view"), 0.0f) << width;

        clickOn (probe.strip (6).muteButton);
        EXPECT_EQ (testsupport::getParameter (processor, "cymbals_mute"), 1.0f) << width;
        clickOn (probe.strip (6).muteButton);
        EXPECT_EQ (testsupport::getParameter (processor, "cymbals_mute"), 0.0f) << width;
    }
}

TEST_F (EditorOnDesktop, HoveringAKnobOrTheKitMenuLightsItsOutline)
{
    auto& knob = probe.strip (0).knobs[1].slider;
    const auto ringPixel = [&]
    {
        // The body's ring straight below the centre of the knob's rotary area (35 x 56, body radius 9.5).
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (17, 28 + 9);
    };

    const auto menuOutline = [&]
    {
        auto& menu = probe.kitMenu();
        return menu.createComponentSnapshot (menu.getLocalBounds(), true, 1.0f).getPixelAt (60, 0);
    };

    moveTo (probe.kitLabel());
    const auto idleRing = ringPixel();
    EXPECT_EQ (menuOutline(), outlineColour);

    moveTo (knob);
    EXPECT_TRUE (knob.isMouseOverOrDragging());
    EXPECT_NE (ringPixel(), idleRing);
    EXPECT_GT (ringPixel().getBlue(), idleRing.getBlue());

    moveTo (probe.kitMenu());
    EXPECT_TRUE (probe.kitMenu().isMouseOver (true));
    EXPECT_EQ (menuOutline(), accentColour);
}

TEST_F (EditorOnDesktop, RestingOnAControlShowsItsGermanTooltipInTheEditorsColours)
{
    auto& mute = probe.strip (2).muteButton;
    auto& tooltips = probe.tooltipWindow();
    bringToFront();
    moveTo (mute);

    ASSERT_TRUE (testsupport::pumpMessagesUntil ([&] { return tooltips.isVisible(); }, 3000));
    EXPECT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &mute);
    EXPECT_EQ (tooltips.getTipFor (mute), "Stumm");
    EXPECT_EQ (tooltips.getParentComponent(), &editor);

    const auto image = tooltips.createComponentSnapshot (tooltips.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, 2), deepColour);

    // Moving on to the kit menu shows the menu's own.
    moveTo (probe.kitMenu());
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    ASSERT_NE (under, nullptr);
    EXPECT_TRUE (under == &probe.kitMenu() || probe.kitMenu().isParentOf (under));
    EXPECT_TRUE (testsupport::pumpMessagesUntil ([&] { return tooltips.isVisible(); }, 3000));
    EXPECT_EQ (tooltips.getTipFor (*under), "Mitgelieferte Kits oder ein eigenes Kit im SFZ-Format");
}
