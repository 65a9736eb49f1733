#include "DrumStage.h"

#include "StageArt.h"
#include "StageClicks.h"
#include "StageOverlays.h"

float layerRenderScale (float displayScale, float componentScale) noexcept
{
    return juce::jlimit (1.0f, 4.0f, displayScale * componentScale);
}

juce::Image renderLayerPicture (juce::Rectangle<float> bounds, float scale,
                                const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, juce::roundToInt (scale * bounds.getWidth())),
                       juce::jmax (1, juce::roundToInt (scale * bounds.getHeight())),
                       true, juce::NativeImageType());

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform (scale, 0.0f, -bounds.getX() * scale, 0.0f, scale, -bounds.getY() * scale));
    painter (g);
    return image;
}

DrumStage::DrumStage (RumbelkantProcessor& processor)
    : processorRef (processor),
      animation (processor.engine.hitCount)
{
    // The rounded corners show what lies behind.
    setOpaque (false);
    startTimer (16);
}

DrumStage::~DrumStage() = default;

void DrumStage::setKit (std::shared_ptr<drums::Kit> newKit)
{
    kit = std::move (newKit);
    finish = kit != nullptr && kit->info.finish.isNotEmpty() ? kit->info.finish : juce::String ("black");
    kitName = kit != nullptr ? kit->info.name : juce::String();
    layersDirty = true;
    repaint();
}

void DrumStage::resized()
{
    layersDirty = true;
}

//==============================================================================
void DrumStage::mouseMove (const juce::MouseEvent& event)
{
    const auto piece = pieceAtPosition (event.position);
    const auto newHover = piece >= 0 && isPieceAvailable (piece, kit.get()) ? piece : -1;

    if (newHover != hoverPiece)
    {
        hoverPiece = newHover;
        repaint();
    }

    setTooltip (stageTooltipText (piece, event.position, kit.get()));
}

void DrumStage::mouseExit (const juce::MouseEvent&)
{
    hoverPiece = -1;
    repaint();
}

// Each press plays once, through the keyboard state like a key of the on-screen keyboard; the picture
// moves only when the engine has played the note.
void DrumStage::mouseDown (const juce::MouseEvent& event)
{
    const auto modifier = event.mods.isAltDown() || event.mods.isRightButtonDown();
    const auto piece = pieceAtPosition (event.position);
    const auto note = noteOnPiece (piece, event.position, modifier, kit.get());

    if (note < 0)
        return;

    processorRef.triggerPad (note, velocityOnPiece (piece, event.position));
}

void DrumStage::timerCallback()
{
    if (animation.tick (processorRef.engine.hitCount, processorRef.engine.lastVelocity))
        repaint();
}

//==============================================================================
// The art is expensive, so it is drawn only here: at the first paint and after each setKit or resize.
// Later changes of the editor's scale draw the existing images scaled until then.
void DrumStage::renderLayers()
{
    auto displayScale = 1.0f;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        displayScale = (float) display->scale;

    renderScale = layerRenderScale (displayScale, juce::Component::getApproximateScaleFactorForComponent (this));

    renderLayerImage (backgroundLayer, { 0.0f, 0.0f, stageWidth, stageHeight },
                      [] (juce::Graphics& g) { paintBackgroundLayer (g); });

    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
        renderLayerImage (pieceLayers[(size_t) piece], pieceBounds (piece),
                          [this, piece] (juce::Graphics& g) { paintPieceLayer (g, piece, finish, kitName); });

    layersDirty = false;
}

void DrumStage::renderLayerImage (StageLayer& layer, juce::Rectangle<float> layerBounds, const LayerPainter& painter)
{
    layer.bounds = layerBounds;
    layer.image = renderLayerPicture (layerBounds, renderScale, painter);
}

juce::AffineTransform DrumStage::layerTransform (const StageLayer& layer) const noexcept
{
    return juce::AffineTransform::scale (1.0f / renderScale).translated (layer.bounds.getX(), layer.bounds.getY());
}

//==============================================================================
void DrumStage::paint (juce::Graphics& g)
{
    // After the first render, renderScale is not above 0 only when the scales gave no number (NaN); the
    // next paint tries again.
    if (layersDirty || ! (renderScale > 0.0f))
        renderLayers();

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Graphics::ScopedSaveState state (g);

    juce::Path corners;
    corners.addRoundedRectangle (0.0f, 0.0f, w, h, 12.0f);
    g.reduceClipRegion (corners);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The images take the context's opacity, whatever colour was set before.
    g.setOpacity (1.0f);

    if (backgroundLayer.image.isValid())
        g.drawImageTransformed (backgroundLayer.image, layerTransform (backgroundLayer));

    paintPieces (g);

    if (hoverPiece >= 0)
        paintHoverOutline (g, hoverPiece, animation.pieceTransform (hoverPiece));

    paintHitLabels (g);
    paintStatus (g);
    paintStageFrame (g, w, h);
}

// A piece the kit lacks stays visible as a faint ghost, without flash. The lower hi-hat cymbal never
// flashes: no note animates its own record, so its flash stays 0.
void DrumStage::paintPieces (juce::Graphics& g)
{
    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        const auto available = isPieceAvailable (piece, kit.get());
        const auto& layer = pieceLayers[(size_t) piece];
        const auto transform = animation.pieceTransform (piece);

        g.setOpacity (available ? 1.0f : 0.22f);

        if (layer.image.isValid())
            g.drawImageTransformed (layer.image, layerTransform (layer).followedBy (transform));

        g.setOpacity (1.0f);

        const auto flash = animation[piece].flash;

        if (available && flash > 0.01f)
            paintFlashOverlay (g, piece, flash, transform);
    }
}

void DrumStage::paintHitLabels (juce::Graphics& g)
{
    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        const auto& a = animation[piece];

        if (a.labelAlpha > 0.02f && a.lastNote >= 0)
            paintHitLabel (g, piece, pieceTooltipText (a.lastNote, kit.get()), a.labelAlpha);
    }
}

// A failed load's error stays over the previous kit until a later load ends without one.
void DrumStage::paintStatus (juce::Graphics& g)
{
    const auto message = processorRef.getStatusMessage();
    const auto text = statusOverlayText (processorRef.loading.load(), kit != nullptr, message);

    if (text.isNotEmpty())
        paintStatusOverlay (g, text, (float) getWidth());
}
