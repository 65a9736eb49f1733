#pragma once

// The drum picture's layers rendered as the stage renders them: each painter into an image of its own
// at a given number of pixels per stage unit, and the whole picture composed from the painters.

#include "editor/DrumStage.h"
#include "editor/StageArt.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <functional>

namespace stageart
{
const juce::Rectangle<float> stageBounds { 0.0f, 0.0f, stageWidth, stageHeight };

const juce::StringArray finishes { "black", "red", "blonde", "natural", "birch" };

inline juce::Image renderBackground (float scale)
{
    return renderLayerPicture (stageBounds, scale, [] (juce::Graphics& g) { paintBackgroundLayer (g); });
}

inline juce::Image renderPiece (StagePiece piece, const juce::String& finish, const juce::String& kitName, float scale)
{
    return renderLayerPicture (pieceBounds (piece), scale,
                        [&] (juce::Graphics& g) { paintPieceLayer (g, piece, finish, kitName); });
}

// The layers by number, as the stage caches them: the background, then each piece by its index.
constexpr int backgroundLayer = -1;

inline juce::Image renderLayer (int layer, const juce::String& finish, const juce::String& kitName, float scale)
{
    return layer == backgroundLayer ? renderBackground (scale) : renderPiece (layer, finish, kitName, scale);
}

// The smallest rectangle of pixels holding everything drawn (every pixel that is not fully transparent).
inline juce::Rectangle<int> drawnArea (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int left = pixels.width, top = pixels.height, right = 0, bottom = 0;

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y + 1);
            }
        }
    }

    return right > left ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
}

// The whole picture at rest: the background, then every piece in its drawing order, all drawn straight
// into one image of the stage.
inline juce::Image renderStage (const juce::String& finish, const juce::String& kitName, float scale)
{
    return renderLayerPicture (stageBounds, scale, [&] (juce::Graphics& g)
    {
        paintBackgroundLayer (g);

        for (StagePiece piece = 0; piece < numStagePieces; ++piece)
            paintPieceLayer (g, piece, finish, kitName);
    });
}
} // namespace stageart
