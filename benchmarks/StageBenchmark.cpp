// The drum picture's cost: rendering its layers (only after a new kit or size) and painting one frame
// of the animation from them, as a window repaints the stage's area: the editor's surface behind the
// stage (which is not opaque), then the stage.

#include "editor/EditorLayout.h"
#include "editor/Palette.h"

#include "support/DrumStageTesting.h"
#include "support/KitFolders.h"
#include "support/StageArtLayers.h"
#include "support/ShownKits.h"

#include <benchmark/benchmark.h>

namespace
{
// The editor's design surface: opaque, filling its background, scaled to the window like the editor's.
class Surface : public juce::Component
{
public:
    Surface() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (deepColour); }
};

// A stage at a number of pixels per unit, with a kit that maps most pieces, on its surface.
struct Scene
{
    explicit Scene (float pixelsPerUnit, const juce::String& finish = "black") : scale (pixelsPerUnit)
    {
        surface.setBounds (0, 0, layout::designWidth, layout::designHeight);
        surface.setTransform (juce::AffineTransform::scale (scale));
        surface.addAndMakeVisible (stage);
        stage.setBounds (layout::stageBounds);
        stage.setKit (testsupport::makeShownKit ({ 35, 36, 38, 42, 44, 46, 48, 49, 51, 52, 55, 56, 57 }, finish, "Studio"));
    }

    // What a window repaints for the stage's area: on Linux into a cleared ARGB back buffer.
    void paintFrame (juce::Image& frame)
    {
        frame.clear (frame.getBounds());
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (-layout::stageBounds.getPosition());
        g.reduceClipRegion (layout::stageBounds);
        surface.paintEntireComponent (g, false);
    }

    // Hits on the first `count` pieces of a busy groove, as the engine counts them.
    void hit (int count)
    {
        static constexpr int notes[] { 49, 38, 36, 46, 51, 57, 52, 55 };

        for (int i = 0; i < count; ++i)
            testsupport::countHit (processor.engine, notes[i], 110);
    }

    const float scale;
    RumbelkantProcessor processor { testsupport::noKitFolders };
    DrumStage stage { processor };
    Surface surface;
};

// Arguments: pixels per stage unit, and the kit's finish as an index into stageart::finishes.
void renderAllLayers (benchmark::State& state)
{
    const auto& finish = stageart::finishes[(int) state.range (1)];
    Scene scene ((float) state.range (0), finish);
    state.SetLabel (finish.toStdString());

    for (auto _ : state)
    {
        DrumStageTesting::renderLayers (scene.stage);
        benchmark::DoNotOptimize (DrumStageTesting::backgroundLayer (scene.stage).image.getPixelData());
    }

    if (DrumStageTesting::renderScale (scene.stage) != scene.scale)
        state.SkipWithError ("the layers were not rendered at the asked scale");
}

BENCHMARK (renderAllLayers)
    ->ArgNames ({ "pixelsPerUnit", "finish" })
    ->ArgsProduct ({ { 1, 2 }, { 0, 1, 2, 3, 4 } })
    ->Unit (benchmark::kMillisecond);

// One tick of the timer with hits on `moving` pieces, then the repaint of the stage's area. Hitting the
// pieces every frame keeps them at their brightest flash, widest swing and fully opaque label.
void animatedFrame (benchmark::State& state)
{
    Scene scene ((float) state.range (0));
    const auto moving = (int) state.range (1);
    juce::Image frame (juce::Image::ARGB, juce::roundToInt ((float) layout::stageBounds.getWidth() * scene.scale),
                       juce::roundToInt ((float) layout::stageBounds.getHeight() * scene.scale), true, juce::NativeImageType());

    scene.paintFrame (frame);
    const auto* layers = DrumStageTesting::backgroundLayer (scene.stage).image.getPixelData();

    for (auto _ : state)
    {
        scene.hit (moving);
        scene.stage.timerCallback();
        scene.paintFrame (frame);
    }

    if (DrumStageTesting::backgroundLayer (scene.stage).image.getPixelData() != layers)
        state.SkipWithError ("a frame rendered the layers again");
}

BENCHMARK (animatedFrame)
    ->ArgNames ({ "pixelsPerUnit", "moving" })
    ->Args ({ 1, 0 })->Args ({ 1, 2 })->Args ({ 1, 8 })
    ->Args ({ 2, 0 })->Args ({ 2, 2 })->Args ({ 2, 8 })
    ->Unit (benchmark::kMillisecond);
} // namespace
