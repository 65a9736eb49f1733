#pragma once

// Looks inside the drum picture for tests and benchmarks: its cached layers, its animation and hover
// state; renders it headlessly and feeds it mouse events without a window.

#include "drums/DrumEngine.h"
#include "editor/DrumStage.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct DrumStageTesting
{
    static void renderLayers (DrumStage& stage) { stage.renderLayers(); }
    static const StageLayer& backgroundLayer (const DrumStage& stage) { return stage.backgroundLayer; }
    static const StageLayer& pieceLayer (const DrumStage& stage, int piece) { return stage.pieceLayers[(size_t) piece]; }
    static float renderScale (const DrumStage& stage) { return stage.renderScale; }
    static bool layersDirty (const DrumStage& stage) { return stage.layersDirty; }
    static const juce::String& finish (const DrumStage& stage) { return stage.finish; }
    static const juce::String& kitName (const DrumStage& stage) { return stage.kitName; }
    static int hoverPiece (const DrumStage& stage) { return stage.hoverPiece; }
    static const StageAnimation& animation (const DrumStage& stage) { return stage.animation; }
    static StageAnimation& animation (DrumStage& stage) { return stage.animation; }
};

namespace testsupport
{
// A hit as the engine records it for the editor: the velocity first, then the count that announces it.
inline void countHit (drums::DrumEngine& engine, int note, int velocity)
{
    engine.lastVelocity[(size_t) note] = (std::uint8_t) velocity;
    ++engine.hitCount[(size_t) note];
}

// A mouse event at a point of the component, as the framework would deliver it.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false };
}

// Counts the repaints a component asks for (it must be visible); its picture is no longer painted.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    // The component owns the counter from then on.
    static RepaintCounter& installOn (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        counter->count = 0;
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int count = 0;

private:
    RepaintCounter() = default;
};

// The drum picture at a number of pixels per stage unit, as the editor's transform would show it: the
// stage sits in a parent scaled by that factor, so its layers render at that resolution too.
class ScaledStage
{
public:
    ScaledStage (DrumStage& s, float pixelsPerUnit) : stage (s), scale (pixelsPerUnit)
    {
        parent.setBounds (0, 0, 1068, 400);
        parent.setTransform (juce::AffineTransform::scale (scale));
        parent.addAndMakeVisible (stage);
        stage.setBounds (0, 0, 1068, 400);
    }

    ~ScaledStage() { parent.removeChildComponent (&stage); }

    juce::Image render() { return stage.createComponentSnapshot (stage.getLocalBounds(), true, scale); }

private:
    DrumStage& stage;
    float scale;
    juce::Component parent;
};
} // namespace testsupport
