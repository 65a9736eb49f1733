#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The interaction tests rely on components that are really on a desktop, where the framework hit-tests
// them (a component off the desktop contains no point at all).
TEST (Desktop, AWindowOnTheDesktopIsHitTested)
{
    juce::Component window;
    juce::Component child;
    window.addAndMakeVisible (child);
    child.setBounds (50, 40, 30, 20);
    window.setBounds (100, 100, 200, 150);
    window.addToDesktop (0);
    window.setVisible (true);
    testsupport::pumpMessagesUntil ([&] { return window.isShowing(); });

    EXPECT_TRUE (window.reallyContains (juce::Point<int> (10, 10), false));
    EXPECT_EQ (window.getComponentAt (juce::Point<int> (60, 50)), &child);
    EXPECT_FALSE (window.reallyContains (juce::Point<int> (250, 10), false));
}
