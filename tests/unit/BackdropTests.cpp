// The editor's backdrop: the product line's geometry, the badge, and the glow kept as an image.

#include "editor/Backdrop.h"

#include "../support/Renders.h"

#include <RumbelkantResources.h>
#include <gtest/gtest.h>

TEST (Badge, TheEmbeddedBadgeLoadsAndDrawsInsideItsSquare)
{
    const auto badge = loadBadge (RumbelkantResources::TolvaBadge_svg, (size_t) RumbelkantResources::TolvaBadge_svgSize);
    ASSERT_NE (badge, nullptr);

    juce::Image image (juce::Image::ARGB, 352, 352, true);
    {
        juce::Graphics g (image);
        badge->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    testsupport::saveRender (image, "badge");
}
