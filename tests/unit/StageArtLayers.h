#pragma once

// The drum picture's layers rendered as the stage renders them: each painter into an image of its own
// at a given number of pixels per stage unit, and the whole picture composed from the painters.

#include "editor/StageArt.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <functional>

namespace stageart
{
const juce::Rectangle<float> stageBounds { 0.0f, 0.0f, 1068.0f, 400.0f };

const juce::StringArray finishes { "black", "red", "blonde", "natural", "birch" };

// Where a piece's layer sits on the stage: each cymbal with room for its swing (and the upper hi-hat
// for its lift), each drum with its tilt, the floor tom down to the floor, the kick and the cowbell
// (whose mount rod reaches down to y = 230) in fixed rectangles.
inline juce::Rectangle<float> pieceLayerBounds (StagePiece piece)
{
    if (const auto* c = cymbalGeometry (piece))
    {
        const auto margin = piece == 12 ? 70.0f : 14.0f;
        const auto top = c->cy - c->ry - margin;
        const auto bottom = c->cy + c->ry + std::abs (std::sin (juce::degreesToRadians (c->tilt))) * c->r + 10.0f;
        return { c->cx - c->r - 8.0f, top, juce::jmax (0.0f, 2.0f * c->r + 16.0f), juce::jmax (0.0f, bottom - top) };
    }

    if (const auto* d = drumGeometry (piece))
    {
        const auto t = std::abs (std::sin (juce::degreesToRadians (d->tilt))) * d->depth;
        const auto left = d->cx - d->rx - 8.0f - t;
        const auto width = 2.0f * d->rx + 16.0f + 2.0f * t;
        const auto top = d->cy - d->ry - 8.0f;

        if (piece == 5)
            return { left, juce::jmin (400.0f, top), width, juce::jmax (0.0f, 400.0f - top) };

        return { left, top, width, 2.0f * d->ry + d->depth + 16.0f };
    }

    if (piece == 8)
        return { 396.0f, 176.0f, 276.0f, 224.0f };

    return { 428.0f, 172.0f, 46.0f, 60.0f };
}

// A layer image as the stage makes it: scale pixels per unit, the bounds' origin at the image's origin.
inline juce::Image renderLayer (juce::Rectangle<float> bounds, float scale,
                                const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (scale * bounds.getWidth())),
                       juce::jmax (1, juce::roundToInt (scale * bounds.getHeight())), true, juce::NativeImageType());
    juce::Graphics g (image);
    g.addTransform ({ scale, 0.0f, -bounds.getX() * scale, 0.0f, scale, -bounds.getY() * scale });
    painter (g);
    return image;
}

inline juce::Image renderBackground (float scale)
{
    return renderLayer (stageBounds, scale, [] (juce::Graphics& g) { paintBackgroundLayer (g); });
}

inline juce::Image renderPiece (StagePiece piece, const juce::String& finish, const juce::String& kitName, float scale)
{
    return renderLayer (pieceLayerBounds (piece), scale,
                        [&] (juce::Graphics& g) { paintPieceLayer (g, piece, finish, kitName); });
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
    return renderLayer (stageBounds, scale, [&] (juce::Graphics& g)
    {
        paintBackgroundLayer (g);

        for (StagePiece piece = 0; piece < numStagePieces; ++piece)
            paintPieceLayer (g, piece, finish, kitName);
    });
}
} // namespace stageart
