// The whole editor drawn headlessly with the bundled kit loaded, written to <build>/renders for people to
// look at, with pixels that must come out as designed.

#include "editor/Backdrop.h"
#include "editor/Palette.h"

#include "support/EditorProbe.h"
#include "support/Renders.h"
#include "support/ProcessorDriving.h"

namespace
{
juce::Image renderEditor (RumbelkantEditor& editor, int width, int height)
{
    editor.setSize (width, height);
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::Image part (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage (area).createCopy();
}
} // namespace

TEST (EditorRender, TheWholeEditorWithTheBundledKitAtTheDesignAndTheLargestSize)
{
    RumbelkantProcessor processor (juce::Array<juce::File> { juce::File (RUMBELKANT_BUNDLED_KITS_DIR) });
    ASSERT_TRUE (testsupport::waitUntilLoaded (processor));
    ASSERT_NE (processor.getKit(), nullptr);

    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);
    EXPECT_TRUE (probe.kitStatus().getButtonText().startsWith ("Tolva Studio"));

    for (const auto scale : { 1, 2 })
    {
        const auto image = renderEditor (editor, 1100 * scale, 800 * scale);
        testsupport::saveRender (image, "editor-" + juce::String (1100 * scale) + "x" + juce::String (800 * scale));

        const auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * (float) scale), (int) (y * (float) scale)); };

        // The group bars on the strips' panels; none on the master column.
        const int panelLeft[] { 19, 126, 233, 339, 446, 553, 660, 767, 873 };

        for (int group = 0; group < 9; ++group)
            EXPECT_EQ (at ((float) panelLeft[group] + 50.0f, 524.0f), groupColour (group)) << group << " at " << scale;

        EXPECT_FALSE (near (at (1030.0f, 524.0f), groupColour (8), 40));

        // The stripe along the top runs from yellow over orange to the accent blue.
        EXPECT_TRUE (near (at (1.0f, 1.0f), juce::Colour (0xffffcf3f), 8)) << at (1.0f, 1.0f).toString();
        EXPECT_TRUE (near (at (550.0f, 1.0f), juce::Colour (0xffff7a2a), 8)) << at (550.0f, 1.0f).toString();
        EXPECT_TRUE (near (at (1098.0f, 1.0f), accentColour, 8)) << at (1098.0f, 1.0f).toString();

        // The badge's warm hopper in the middle of its square.
        EXPECT_GT (at (62.0f, 60.0f).getRed(), 200) << at (62.0f, 60.0f).toString();

        // Where no control covers it, the surface shows the glow exactly as drawn straight.
        juce::Image glow (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g (glow);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            paintGlow (g, 1100, 800);
        }

        for (const auto& area : { juce::Rectangle<int> (0, 110, 16, 680), juce::Rectangle<int> (0, 512, 1100, 10) })
        {
            const auto scaled = area * scale;
            EXPECT_TRUE (testsupport::sameImages (part (image, scaled), part (glow, scaled))) << scaled.toString();
        }
    }
}
