#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Pieces of the editor's backdrop that are worked out or kept apart from its painting.

// The product name centred on the header's span 122..330 between two rules that stop 8 units short of
// it and are at least 6 long, for a given width of the name.
struct ProductLine
{
    float textX = 0.0f;
    juce::Rectangle<float> leftRule;
    juce::Rectangle<float> rightRule;
};

ProductLine productLineFor (float textWidth) noexcept;

// The badge picture of an SVG document; null when the document is not SVG that the framework reads.
std::unique_ptr<juce::Drawable> loadBadge (const void* svgData, size_t numBytes);

// The backdrop's radial glow over a surface of the given size, drawn straight into the context.
void paintGlow (juce::Graphics& g, int width, int height);

// The glow computes every pixel of the surface on each paint. This keeps it as an image at the scale it
// was last drawn at and copies that image pixel for pixel, which gives exactly what paintGlow draws.
class GlowCache
{
public:
    void paint (juce::Graphics& g, int width, int height);

private:
    juce::Image image;
    float imageScale = 0.0f;
    int imageWidth = 0;
    int imageHeight = 0;
};
