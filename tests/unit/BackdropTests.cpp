// The editor's backdrop: the product line's geometry, the badge, and the glow kept as an image.

#include "editor/Backdrop.h"
#include "editor/Palette.h"
#include "editor/RumbelkantEditor.h"

#include "support/Renders.h"

#include <RumbelkantResources.h>
#include <gtest/gtest.h>

namespace
{
// Draws the glow of a 1100 x 800 surface scaled by `scale` inside a snapshot that is itself drawn at
// `snapshotScale`, either straight or through the cache (twice, so the second copy comes from the image).
juce::Image renderGlow (float scale, float snapshotScale, GlowCache* cache)
{
    // Pixel sides are rounded up. For example, 1100 units at scale 0.75 and snapshot scale 2 give
    // ceil(1650) = 1650 pixels.
    const auto side = [&] (int units) { return (int) std::ceil ((float) units * scale * snapshotScale); };
    juce::Image image (juce::Image::ARGB, side (1100), side (800), true);
    juce::Graphics g (image);
    // The snapshot scale is applied first, then the surface scale, as when a scaled component is
    // drawn into a scaled snapshot.
    g.addTransform (juce::AffineTransform::scale (snapshotScale));
    g.addTransform (juce::AffineTransform::scale (scale));

    if (cache == nullptr)
    {
        paintGlow (g, 1100, 800);
    }
    else
    {
        cache->paint (g, 1100, 800);
        // The first paint fills the cache. Clearing the image between the two paints leaves only
        // the second paint, drawn from the kept image, to compare.
        image.clear (image.getBounds());
        cache->paint (g, 1100, 800);
    }

    return image;
}
} // namespace

TEST (ProductLine, CentresTheNameBetweenTwoRulesThatKeepTheirDistanceAndLength)
{
    struct Case
    {
        float textWidth;
        float textX;
        juce::Rectangle<float> left, right;
    };

    // The name stays centred on 226. Width 130 puts the text at 161..291, the left rule at
    // 122..153 and the right rule at 299..330, each rule 8 units from the text. Wide names shrink
    // the rules to 6 units: width 200 puts the text at 126..326, the left rule still at 122 and
    // the right rule at 334.
    const Case cases[] {
        { 130.0f, 161.0f, { 122.0f, 68.0f, 31.0f, 1.0f }, { 299.0f, 68.0f, 31.0f, 1.0f } },
        { 100.0f, 176.0f, { 122.0f, 68.0f, 46.0f, 1.0f }, { 284.0f, 68.0f, 46.0f, 1.0f } },
        { 192.0f, 130.0f, { 122.0f, 68.0f, 6.0f, 1.0f }, { 330.0f, 68.0f, 6.0f, 1.0f } },
        { 200.0f, 126.0f, { 122.0f, 68.0f, 6.0f, 1.0f }, { 334.0f, 68.0f, 6.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        const auto line = productLineFor (c.textWidth);
        EXPECT_FLOAT_EQ (line.textX, c.textX) << c.textWidth;
        EXPECT_EQ (line.leftRule, c.left) << c.textWidth;
        EXPECT_EQ (line.rightRule, c.right) << c.textWidth;
    }
}

TEST (Badge, TheEmbeddedBadgeLoadsAndFillsItsSquare)
{
    const auto badge = loadBadge (RumbelkantResources::TolvaBadge_svg, (size_t) RumbelkantResources::TolvaBadge_svgSize);
    ASSERT_NE (badge, nullptr);

    juce::Image image (juce::Image::ARGB, 352, 352, true);
    {
        juce::Graphics g (image);
        badge->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    testsupport::saveRender (image, "badge");

    // A round badge: opaque in the middle and along its edge, clear in the corners.
    EXPECT_EQ (image.getPixelAt (176, 176).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (176, 4).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (4, 176).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}

TEST (Badge, BrokenDocumentsGiveNoBadgeOrOneThatDrawsNothing)
{
    // An empty document, non-XML text, a truncated tag, an unfinished path, an HTML page, and a
    // tag preceded by non-ASCII bytes.
    const char* documents[] { "", "not xml at all", "<svg", "<svg><path d=\"M 0 0 L\"", "<html><body/></html>", "\xff\xfe<svg/>" };

    for (const auto* document : documents)
    {
        const auto badge = loadBadge (document, std::strlen (document));

        // A broken document may still load, but then it must draw nothing: its image must equal an
        // empty one of the same size.
        if (badge == nullptr)
            continue;

        juce::Image image (juce::Image::ARGB, 88, 88, true);
        {
            juce::Graphics g (image);
            badge->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        EXPECT_TRUE (testsupport::sameImages (image, juce::Image (juce::Image::ARGB, 88, 88, true))) << document;
    }

    // Text that is not XML, and XML that is not SVG, must give no badge at all.
    EXPECT_EQ (loadBadge ("not xml at all", 14), nullptr);
    EXPECT_EQ (loadBadge ("<html><body/></html>", 20), nullptr);
}

TEST (Glow, TheKeptImageGivesExactlyThePixelsOfTheGlowDrawnStraight)
{
#if defined(__SANITIZE_THREAD__)
    // Skipped under ThreadSanitizer.
    GTEST_SKIP() << "drawing is single-threaded";
#endif

    // Pairs of surface scale and snapshot scale, including a non-round scale and snapshots at 1.5
    // and 2.
    const std::pair<float, float> scales[] { { 1.0f, 1.0f }, { 0.75f, 1.0f }, { 2.0f, 1.0f }, { 1.1245454f, 1.0f },
                                             { 1.0f, 1.5f }, { 0.75f, 2.0f } };

    for (const auto& [scale, snapshotScale] : scales)
    {
        // Each pair gets a new cache, so no image kept at an earlier scale can be drawn.
        GlowCache cache;
        const auto straight = renderGlow (scale, snapshotScale, nullptr);
        const auto cached = renderGlow (scale, snapshotScale, &cache);

        if (! testsupport::sameImages (straight, cached))
        {
            const auto difference = testsupport::differenceBetween (straight, cached);
            ADD_FAILURE() << scale << " x " << snapshotScale << ": " << difference.count << " pixels differ in "
                          << difference.area.toString();
        }
    }
}

TEST (Backdrop, BeforeTheFirstLayoutOnlyTheHeaderIsDrawnOverTheGlow)
{
    RumbelkantEditor::Content content;
    content.setSize (1100, 800);
    // The snapshot is taken right after setSize, before the content has been laid out.
    const auto image = content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);

    juce::Image glowOnly (juce::Image::ARGB, 1100, 800, true);
    {
        juce::Graphics g (glowOnly);
        paintGlow (g, 1100, 800);
    }

    // Everything from y = 110 down must equal the glow alone. The band above it must differ,
    // because the header is drawn there.
    const auto below = juce::Rectangle<int> (0, 110, 1100, 690);
    EXPECT_TRUE (testsupport::sameImages (image.getClippedImage (below).createCopy(), glowOnly.getClippedImage (below).createCopy()));
    EXPECT_FALSE (testsupport::sameImages (image.getClippedImage ({ 0, 0, 1100, 110 }).createCopy(),
                                           glowOnly.getClippedImage ({ 0, 0, 1100, 110 }).createCopy()));
}
