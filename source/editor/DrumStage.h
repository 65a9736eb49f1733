#pragma once

#include "StageAnimation.h"
#include "StagePieces.h"

#include "processor/RumbelkantProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// One cached picture of the drum stage: a piece or the background, rendered at the display's resolution.
struct StageLayer
{
    juce::Image image;              // renderScale pixels per stage unit; null until rendered
    juce::Rectangle<float> bounds;  // where it sits, in stage units
};

// The layer images' pixels per stage unit for a display scale and the component's own scale: at least
// one pixel per unit, at most four.
float layerRenderScale (float displayScale, float componentScale) noexcept;

// A layer's picture: an ARGB image of scale pixels per stage unit (at least 1 x 1) in which the painter
// draws in stage units, the bounds' origin landing on the image's origin.
juce::Image renderLayerPicture (juce::Rectangle<float> bounds, float scale,
                                const std::function<void (juce::Graphics&)>& painter);

// The drawn drum kit: a background and thirteen pieces, cached as images, that a click plays (by piece,
// zone, modifier and height) and that flash, swing and squash with every note the engine plays, with the
// kit's loading state over them. Works in stage units: its size is always 1068 x 400, and the editor
// scales it with a transform.
class DrumStage : public juce::Component,
                  public juce::SettableTooltipClient,
                  public juce::Timer
{
public:
    explicit DrumStage (RumbelkantProcessor& processor);
    ~DrumStage() override;

    // The kit to show (the processor's last successfully loaded kit; null for none). Ghosts the pieces it
    // lacks, takes its finish and name for the art and renders the layers again at the next paint.
    void setKit (std::shared_ptr<drums::Kit> newKit);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Every 16 ms: takes the engine's new hits and moves the picture; an idle stage does not repaint.
    void timerCallback() override;

private:
    friend struct DrumStageTesting;

    using LayerPainter = std::function<void (juce::Graphics&)>;

    void renderLayers();
    void renderLayerImage (StageLayer& layer, juce::Rectangle<float> layerBounds, const LayerPainter& painter);
    juce::AffineTransform layerTransform (const StageLayer& layer) const noexcept;

    void paintPieces (juce::Graphics& g);
    void paintHitLabels (juce::Graphics& g);
    void paintStatus (juce::Graphics& g);

    RumbelkantProcessor& processorRef;
    std::shared_ptr<drums::Kit> kit;
    juce::String finish { "black" };
    juce::String kitName;
    StageLayer backgroundLayer;
    std::array<StageLayer, numStagePieces> pieceLayers;
    float renderScale = 0.0f;
    bool layersDirty = true;
    StageAnimation animation;
    int hoverPiece = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumStage)
};
