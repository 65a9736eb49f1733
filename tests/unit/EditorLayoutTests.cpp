// Where every control of the editor sits: on the design surface of 1100 x 800 and scaled with the window.

#include "support/EditorProbe.h"
#include "support/KitFolders.h"

#include <gtest/gtest.h>

namespace
{
// Left edge of each of the ten columns in design units. Columns 0 to 8 hold the group strips, and
// column 9 carries the master label and master knobs.
constexpr int columnLeft[] { 16, 123, 230, 336, 443, 550, 657, 764, 870, 977 };

// Pairs a readable name for failure messages with the control and its expected bounds inside the
// content component.
struct Placed
{
    juce::String name;
    juce::Component* component;
    juce::Rectangle<int> design;
};

// Every control with its rectangle in design units, written out from the layout's own numbers.
std::vector<Placed> everyControl (EditorProbe& probe)
{
    // The fixed controls are listed first, and the per-column controls are derived from columnLeft
    // below.
    std::vector<Placed> placed {
        { "websiteLink", &probe.websiteLink(), { 18, 8, 330, 92 } },
        { "kitLabel", &probe.kitLabel(), { 598, 12, 58, 30 } },
        { "kitMenu", &probe.kitMenu(), { 662, 12, 420, 30 } },
        { "viewLabel", &probe.viewLabel(), { 778, 48, 58, 26 } },
        { "view 0", &probe.viewButton (0), { 842, 48, 120, 26 } },
        { "view 1", &probe.viewButton (1), { 962, 48, 120, 26 } },
        { "kitStatus", &probe.kitStatus(), { 442, 80, 640, 20 } },
        { "stage", &probe.stage(), { 16, 112, 1068, 400 } },
        { "keyboard", &probe.keyboard(), { 16, 654, 1068, 132 } },
        { "masterLabel", &probe.masterLabel(), { 984, 529, 93, 20 } },
    };

    for (int column = 0; column < 10; ++column)
    {
        const auto x = columnLeft[column];

        // Only the nine group columns have a name and a mute button.
        if (column < 9)
        {
            // For example, column 1 at x 123 puts the name button at 130 to 197 and the mute
            // button at 199 to 221.
            placed.push_back ({ "name " + juce::String (column), &probe.strip (column).nameButton, { x + 7, 529, 67, 20 } });
            placed.push_back ({ "mute " + juce::String (column), &probe.strip (column).muteButton, { x + 76, 529, 22, 20 } });
        }

        // Knobs step by 31 but are 35 wide, so neighbours overlap by 4. Column 0 places them at x
        // 21, 52 and 83.
        for (int knob = 0; knob < 3; ++knob)
            placed.push_back ({ "knob " + juce::String (column) + "/" + juce::String (knob), &probe.knobSlider (column, knob),
                                { x + 5 + 31 * knob, 554, 35, 70 } });
    }

    return placed;
}

class EditorLayout : public ::testing::Test
{
protected:
    // noKitFolders keeps the layout independent of any installed kit.
    RumbelkantProcessor processor { testsupport::noKitFolders };
    RumbelkantEditor editor { processor };
    EditorProbe probe { editor };
};
} // namespace

TEST_F (EditorLayout, EveryControlSitsAtItsDesignRectangleScaledWithTheWindowWidth)
{
    for (const auto width : { 1100, 825, 2200 })
    {
        // Keeps the 11:8 ratio: 825 gives 600, and 2200 gives 1600.
        const auto height = width * 8 / 11;
        editor.setSize (width, height);
        const auto scale = (float) width / 1100.0f;

        // The content keeps its design size at every width, and only its transform changes.
        EXPECT_EQ (probe.content().getBounds(), juce::Rectangle<int> (0, 0, 1100, 800));
        EXPECT_EQ (probe.content().getTransform(), juce::AffineTransform::scale (scale)) << width;

        for (const auto& control : everyControl (probe))
        {
            EXPECT_EQ (control.component->getParentComponent(), &probe.content()) << control.name;
            EXPECT_EQ (control.component->getBounds(), control.design) << control.name;

            // Maps the control's own bounds into editor coordinates, so the check covers bounds
            // and scale transform together.
            const auto inWindow = editor.getLocalArea (control.component, control.component->getLocalBounds().toFloat());
            // At width 825 the scale is 0.75, so the kit menu's design width of 420 is expected as
            // 315.
            const auto expected = control.design.toFloat() * scale;
            EXPECT_NEAR (inWindow.getX(), expected.getX(), 1e-3) << control.name << " at " << width;
            EXPECT_NEAR (inWindow.getY(), expected.getY(), 1e-3) << control.name << " at " << width;
            EXPECT_NEAR (inWindow.getWidth(), expected.getWidth(), 1e-3) << control.name << " at " << width;
            EXPECT_NEAR (inWindow.getHeight(), expected.getHeight(), 1e-3) << control.name << " at " << width;
        }

        // The keyboard's 1068 design units are split into 46 equal key widths at every window
        // size, because scaling happens in the transform.
        EXPECT_FLOAT_EQ (probe.keyboard().getKeyWidth(), 1068.0f / 46.0f);

        // Each column's panel starts 3 units right of its column edge and spans 101 by 122 from y
        // 522 to 644, enclosing that column's controls.
        for (int column = 0; column < 10; ++column)
            EXPECT_EQ (probe.content().columnPanels[(size_t) column], juce::Rectangle<int> (columnLeft[column] + 3, 522, 101, 122));
    }
}

TEST_F (EditorLayout, ControlsAreStackedFromBackToFrontInTheOrderTheyWereAdded)
{
    // JUCE paints children in child-list order, so this list is the back-to-front stacking: the
    // stage behind the header controls, then the strips, the master section and the keyboard.
    std::vector<juce::Component*> expected { &probe.stage(), &probe.websiteLink(), &probe.kitLabel(), &probe.kitMenu(), &probe.viewLabel(),
                                             &probe.viewButton (0), &probe.viewButton (1), &probe.kitStatus() };

    for (int group = 0; group < 9; ++group)
    {
        expected.push_back (&probe.strip (group).nameButton);
        expected.push_back (&probe.strip (group).muteButton);

        for (auto& knob : probe.strip (group).knobs)
            expected.push_back (&knob.slider);
    }

    expected.push_back (&probe.masterLabel());

    for (int knob = 0; knob < 3; ++knob)
        expected.push_back (&probe.masterKnob (knob).slider);

    expected.push_back (&probe.keyboard());

    EXPECT_EQ (probe.content().getChildren(), juce::Array<juce::Component*> (expected.data(), (int) expected.size()));

    for (auto* child : probe.content().getChildren())
        EXPECT_TRUE (child->isVisible());
}

TEST_F (EditorLayout, TheWindowOpensAtTheDesignSizeAndResizesOnlyWithinLimitsAtAFixedAspectRatio)
{
    EXPECT_EQ (editor.getWidth(), 1100);
    EXPECT_EQ (editor.getHeight(), 800);
    EXPECT_TRUE (editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 825);
    EXPECT_EQ (constrainer->getMinimumHeight(), 600);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1600);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.375);

    // Each request goes through the constrainer. At ratio 1.375, 1000 by 1000 widens to 1375 by
    // 1000, while sizes out of range clamp to 825 by 600 or 2200 by 1600.
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> requests[] {
        { { 0, 0, 1000, 1000 }, { 0, 0, 1375, 1000 } },
        { { 0, 0, 400, 300 }, { 0, 0, 825, 600 } },
        { { 0, 0, 5000, 4000 }, { 0, 0, 2200, 1600 } },
    };

    for (const auto& [asked, given] : requests)
    {
        // The flags mark the bottom and right edges as the ones being stretched, so the top-left
        // corner stays at 0,0.
        constrainer->setBoundsForComponent (&editor, asked, false, false, true, true);
        EXPECT_EQ (editor.getBounds(), given) << asked.toString();
    }

    // Counts the resize corners among the editor's direct children, expecting exactly one.
    const auto corner = std::count_if (editor.getChildren().begin(), editor.getChildren().end(),
                                       [] (auto* child) { return dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr; });
    EXPECT_EQ (corner, 1);
}

TEST (EditorContent, PanelsAreEmptyUntilTheFirstLayout)
{
    // A default-constructed Content that has had no layout pass.
    RumbelkantEditor::Content content;

    for (const auto& panel : content.columnPanels)
        EXPECT_TRUE (panel.isEmpty());
}
