#pragma once

// Pictures the tests render: written as PNG into the build tree (for people to look at) and compared
// pixel by pixel.

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace testsupport
{
// Writes the image to <build>/renders/<name>.png and returns the file.
inline juce::File saveRender (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (RUMBELKANT_RENDER_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}

// True when both images have the same size and every pixel is the same.
inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData dataA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dataB (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (dataA.width * dataA.pixelStride);

    for (int y = 0; y < dataA.height; ++y)
        if (std::memcmp (dataA.getLinePointer (y), dataB.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}

// The number of pixels that differ between two images of the same size, and where they lie.
struct ImageDifference
{
    int count = 0;
    juce::Rectangle<int> area;
};

inline ImageDifference differenceBetween (const juce::Image& a, const juce::Image& b)
{
    ImageDifference difference;

    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
    {
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
        {
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                difference.area = difference.count == 0 ? pixel : difference.area.getUnion (pixel);
                ++difference.count;
            }
        }
    }

    return difference;
}
} // namespace testsupport
