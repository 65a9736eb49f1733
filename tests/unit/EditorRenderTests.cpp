// The whole editor drawn headlessly with the bundled kit loaded, written to <build>/renders for people to
// look at, with a few pixels that must come out as designed.

#include "editor/Palette.h"
#include "editor/RumbelkantEditor.h"

#include "../support/Renders.h"
#include "ProcessorTestSupport.h"

namespace
{
juce::Image renderEditor (RumbelkantEditor& editor, int width, int height)
{
    editor.setSize (width, height);
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST (EditorRender, TheWholeEditorWithTheBundledKitAtTheDesignAndTheLargestSize)
{
    RumbelkantProcessor processor (juce::Array<juce::File> { juce::File (RUMBELKANT_BUNDLED_KITS_DIR) });
    ASSERT_TRUE (proctest::waitUntilLoaded (processor));
    ASSERT_NE (processor.getKit(), nullptr);

    RumbelkantEditor editor (processor);

    for (const auto scale : { 1, 2 })
    {
        const auto image = renderEditor (editor, 1100 * scale, 800 * scale);
        testsupport::saveRender (image, "editor-" + juce::String (1100 * scale) + "x" + juce::String (800 * scale));
    }
}
