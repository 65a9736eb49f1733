// One full repaint of the editor with the bundled kit loaded, into an image as the window would get it.

#include "editor/Backdrop.h"
#include "editor/EditorLayout.h"
#include "editor/RumbelkantEditor.h"

#include "support/ProcessorDriving.h"

#include <benchmark/benchmark.h>

namespace
{
// Argument: the window's width; the height follows at the editor's aspect ratio.
void editorRepaint (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    const auto height = width * 8 / 11;

    RumbelkantProcessor processor (juce::Array<juce::File> { juce::File (RUMBELKANT_BUNDLED_KITS_DIR) });
    if (! testsupport::waitUntilLoaded (processor))
    {
        state.SkipWithError ("the kit did not load");
        return;
    }

    RumbelkantEditor editor (processor);
    editor.setSize (width, height);

    juce::Image image (juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

// The backdrop's glow alone, computed for every pixel as the kept image avoids.
void glowDrawnStraight (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    const auto scale = layout::scaleForWidth (width);
    juce::Image image (juce::Image::ARGB, width, width * 8 / 11, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintGlow (g, layout::designWidth, layout::designHeight);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (editorRepaint)->Arg (1100)->Arg (2200)->Unit (benchmark::kMillisecond);
BENCHMARK (glowDrawnStraight)->Arg (1100)->Arg (2200)->Unit (benchmark::kMillisecond);
