#include "Backdrop.h"

#include "Palette.h"

namespace
{
// Beyond this many pixels a side the glow is drawn directly rather than kept.
constexpr int largestCachedSide = 8192;

// The glow covers its image from the top left corner on, so only its last column and row can be partly
// covered, where the surface does not end on a whole pixel.
bool isOpaque (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int x = 0; x < pixels.width; ++x)
        if (pixels.getPixelColour (x, pixels.height - 1).getAlpha() != 0xff)
            return false;

    for (int y = 0; y < pixels.height; ++y)
        if (pixels.getPixelColour (pixels.width - 1, y).getAlpha() != 0xff)
            return false;

    return true;
}
} // namespace

ProductLine productLineFor (float textWidth) noexcept
{
    constexpr float spanLeft = 122.0f;
    constexpr float spanRight = 330.0f;
    constexpr float gap = 8.0f;
    constexpr float shortestRule = 6.0f;
    constexpr float ruleY = 68.0f;

    ProductLine line;
    line.textX = spanLeft + (spanRight - spanLeft - textWidth) / 2.0f;

    const auto rightStart = line.textX + textWidth + gap;
    line.leftRule = { spanLeft, ruleY, juce::jmax (shortestRule, line.textX - gap - spanLeft), 1.0f };
    line.rightRule = { rightStart, ruleY, juce::jmax (shortestRule, spanRight - rightStart), 1.0f };
    return line;
}

std::unique_ptr<juce::Drawable> loadBadge (const void* svgData, size_t numBytes)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (svgData), (int) numBytes));
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

void paintGlow (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;

    juce::ColourGradient glow (surfaceColour, w / 2.0f, 0.0f, deepColour, w / 2.0f, 0.8f * h, true);
    glow.addColour (0.55, navyColour);
    g.setGradientFill (glow);
    g.fillRect (juce::Rectangle<float> (w, h));
}

void GlowCache::paint (juce::Graphics& g, int width, int height)
{
    // A pure scale, as the editor draws its surface, so this is the context's whole transform.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixelWidth = (int) std::ceil ((float) width * scale);
    const auto pixelHeight = (int) std::ceil ((float) height * scale);

    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > largestCachedSide || pixelHeight > largestCachedSide)
    {
        paintGlow (g, width, height);
        return;
    }

    if (image.isNull() || scale != imageScale || width != imageWidth || height != imageHeight)
    {
        image = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true);
        imageScale = scale;
        imageWidth = width;
        imageHeight = height;

        {
            juce::Graphics imageGraphics (image);
            imageGraphics.addTransform (juce::AffineTransform::scale (scale));
            paintGlow (imageGraphics, width, height);
        }

        // Without alpha the image is copied rather than blended, which gives the same opaque pixels faster.
        if (isOpaque (image))
            image = image.convertedToFormat (juce::Image::RGB);
    }

    // Undoing the scale leaves a whole-pixel offset, so the image is copied, not resampled.
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
