/*
 * Paints the fixed backdrop of the drum stage: a slatted wooden wall, a floor in perspective, a
 * patterned rug, the stand hardware and an overall light. paintBackgroundLayer calls the drawing
 * steps in a fixed order, each painting over the ones before, so the light and vignette come last
 * and shade everything beneath them. Every random variation comes from a juce::Random with a fixed
 * seed, so each repaint gives the same picture. Most shapes are placed around x = 534: the floor
 * boards converge there, and the rug, its medallion and the lights are centred on it.
 */
#include "StageArt.h"

#include "BackgroundStands.h"
#include "HardwareArt.h"

namespace
{
constexpr float floorY = 236.0f;  // where the wall meets the floor
constexpr float slatBottom = 218.0f;

const juce::Colour gold { 0xffb08440 };

juce::Colour black (float alpha) { return juce::Colours::black.withAlpha (alpha); }

juce::Path quadrilateral (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d)
{
    juce::Path path;
    path.startNewSubPath (a);
    path.lineTo (b);
    path.lineTo (c);
    path.lineTo (d);
    path.closeSubPath();
    return path;
}

void fillWithVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, juce::uint32 from, juce::uint32 to)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (from), area.getY(), juce::Colour (to),
                                                       area.getBottom()));
    g.fillRect (area);
}

void drawWall (juce::Graphics& g)
{
    fillWithVerticalGradient (g, { 0.0f, 0.0f, stageWidth, floorY }, 0xff2b1a12, 0xff1a0f0a);

    // Dark wooden slats with narrow gaps between them, each a shade lighter than the plain wood at random.
    juce::Random random (11);

    // Slats start at x = 4 and repeat every 26 units: 20 of wood with a horizontal gradient, then
    // a 6 unit gap shaded black. For example, the second slat covers 30..50 and its gap 50..56.
    for (float x = 4.0f; x < stageWidth; x += 26.0f)
    {
        const auto f = random.nextFloat();
        juce::ColourGradient slat (juce::Colour (0xff3d2619).brighter (f * 0.15f), { x, 0.0f },
                                   juce::Colour (0xff24150d), { x + 20.0f, 0.0f }, false);
        slat.addColour (0.3, juce::Colour (0xff4a2f1f));
        g.setGradientFill (slat);
        g.fillRect (x, 0.0f, 20.0f, slatBottom);

        g.setColour (black (0.45f));
        g.fillRect (x + 20.0f, 0.0f, 6.0f, slatBottom);
    }

    // A separate strip 18 units tall, from slatBottom to floorY, closes the wall above the floor.
    fillWithVerticalGradient (g, { 0.0f, slatBottom, stageWidth, floorY - slatBottom }, 0xff140c08, 0xff2c1c12);
}

// The wooden floor in perspective: boards converging towards the middle of the back wall, each tinted
// a little, and cross joints that crowd together towards the back.
void drawFloor (juce::Graphics& g)
{
    const juce::Rectangle<float> floorArea (0.0f, floorY, stageWidth, stageHeight - floorY);
    fillWithVerticalGradient (g, floorArea, 0xff3e2515, 0xff6b4428);

    const juce::Graphics::ScopedSaveState state (g);
    // Clipping to the floor keeps the seams and board tints, which reach far past the stage's
    // sides, off the wall.
    g.reduceClipRegion (floorArea.toNearestIntEdges());

    // Maps a board's x at the front edge to its x at the back, 20% nearer 534: o = 0 gives 106.8
    // and o = 1068 gives 961.2, which makes the boards converge.
    const auto top = [] (float u) { return (u - 534.0f) * 0.8f + 534.0f; };
    juce::Random random (23);

    // Each board is 52 wide at the front and gets a dark seam on its left edge. It also gets a
    // tint of up to 6% white or black, chosen by the seeded random.
    for (float o = -900.0f; o <= 1960.0f; o += 52.0f)
    {
        juce::Path seam;
        seam.startNewSubPath (top (o), floorY);
        seam.lineTo (o, stageHeight);
        g.setColour (black (0.35f));
        g.strokePath (seam, juce::PathStrokeType (1.0f));

        const auto light = random.nextBool();
        const auto f = random.nextFloat();
        g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (f * 0.06f));

        g.fillPath (quadrilateral ({ top (o), floorY }, { top (o + 52.0f), floorY }, { o + 52.0f, stageHeight },
                                   { o, stageHeight }));
    }

    g.setColour (black (0.12f));

    // Cross joints lie at floorY + 164 * (i / 9)^1.6, so i = 1 is about 4.9 below floorY and i = 9
    // is 164 below it: the spacing shrinks towards the back.
    for (int i = 1; i <= 9; ++i)
        g.fillRect (0.0f, floorY + 164.0f * std::pow ((float) i / 9.0f, 1.6f), stageWidth, 0.8f);
}

// The rug's edge moved inwards by an inset d; d = 0 is the rug itself. Its front edge lies below the
// stage's bottom, so only the back and the slanted sides show.
juce::Path rugShape (float d)
{
    // At d = 6 the back edge lies at y = 299.3 and runs from x = 207.4 to 860.6. The rug and every
    // inset are symmetric about x = 534.
    return quadrilateral ({ 196.0f + 1.9f * d, 296.0f + 0.55f * d }, { 872.0f - 1.9f * d, 296.0f + 0.55f * d },
                          { 972.0f - 1.2f * d, 404.0f }, { 96.0f + 1.2f * d, 404.0f });
}

void rugOutline (juce::Graphics& g, float d, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.strokePath (rugShape (d), juce::PathStrokeType (thickness));
}

void drawRugOrnaments (juce::Graphics& g)
{
    juce::Path diamonds;

    // Draws 39 diamonds, from x = 230 to 838, just inside the back border. Each is two mirrored
    // triangles, 8 wide and 6 tall, centred at y = 304.5.
    for (float x = 230.0f; x < 848.0f; x += 16.0f)
    {
        diamonds.addTriangle (x, 301.5f, x + 4.0f, 304.5f, x, 307.5f);
        diamonds.addTriangle (x, 301.5f, x - 4.0f, 304.5f, x, 307.5f);
    }

    g.setColour (gold.withAlpha (0.4f));
    g.fillPath (diamonds);

    g.setColour (juce::Colour (0xff6d1e24).withAlpha (0.55f));
    // The medallion and its gold ring share the centre (534, 366).
    g.fillEllipse (324.0f, 336.0f, 420.0f, 60.0f);
    g.setColour (gold.withAlpha (0.25f));
    g.drawEllipse (334.0f, 339.0f, 400.0f, 54.0f, 1.0f);
}

// Worn wool: faint dark and rosy specks all over the rug.
void drawRugSpeckles (juce::Graphics& g)
{
    juce::Random random (5);
    const auto dark = black (0.06f);
    const auto rosy = juce::Colour (0xffff9a8a).withAlpha (0.06f);

    // Scatters 2600 single-unit specks at seeded random spots over x 96..972 and y 296..404, the
    // rug's bounding box. The rug clip set in drawRug trims them to its shape.
    for (int i = 0; i < 2600; ++i)
    {
        const auto x = 96.0f + 876.0f * random.nextFloat();
        const auto y = 296.0f + 108.0f * random.nextFloat();
        const auto isDark = random.nextBool();
        g.setColour (isDark ? dark : rosy);
        g.fillRect (x, y, 1.0f, 1.0f);
    }
}

void drawRug (juce::Graphics& g)
{
    const auto rug = rugShape (0.0f);

    g.setColour (black (0.35f));
    g.fillPath (rug, juce::AffineTransform::translation (0.0f, 2.5f));

    // A radial fill, dark red at (534, 330), fading to near black at the distance of (120, 400).
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a1218), { 534.0f, 330.0f },
                                             juce::Colour (0xff2a080c), { 120.0f, 400.0f }, true));
    g.fillPath (rug);

    const juce::Graphics::ScopedSaveState state (g);
    // Everything after this point, the borders, ornaments and speckles, is cut to the rug's
    // outline.
    g.reduceClipRegion (rug);

    rugOutline (g, 6.0f, gold.withAlpha (0.55f), 1.4f);
    rugOutline (g, 12.0f, juce::Colour (0xff1c0507).withAlpha (0.8f), 6.0f);
    // This thin gold line is stroked after the dark band at the same inset, so it runs along the
    // middle of the band.
    rugOutline (g, 12.0f, gold.withAlpha (0.3f), 0.8f);
    rugOutline (g, 19.0f, gold.withAlpha (0.45f), 1.0f);

    drawRugOrnaments (g);
    drawRugSpeckles (g);
}

void drawStands (juce::Graphics& g)
{
    // The shadows are drawn first, so the stand parts drawn over them cover them.
    drawFloorShadow (g, { 534.0f, 395.0f }, 150.0f, 12.0f, 0.65f);
    drawFloorShadow (g, { 322.0f, 392.0f }, 110.0f, 10.0f, 0.55f);

    for (const auto& part : backgroundStands)
    {
        // The fields a to e mean different things for each kind. A rod takes points (a, b) and (c,
        // d) plus e; a tripod takes a point (a, b) plus c and d; a clamp takes the rectangle a, b,
        // c, d.
        switch (part.kind)
        {
            case StandPart::Kind::rod:    drawChromeRod (g, { part.a, part.b }, { part.c, part.d }, part.e); break;
            case StandPart::Kind::tripod: drawTripodBase (g, { part.a, part.b }, part.c, part.d); break;
            case StandPart::Kind::clamp:  drawChromeClamp (g, { part.a, part.b, part.c, part.d }, 3.0f); break;
        }
    }
}

void drawHiHatPedal (juce::Graphics& g)
{
    // A plate wider at the bottom (861..895) than at the top (865..891), shaded from light at the
    // top to dark at the bottom.
    const auto plate = quadrilateral ({ 865.0f, 370.0f }, { 891.0f, 370.0f }, { 895.0f, 392.0f }, { 861.0f, 392.0f });

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5d636a), { 878.0f, 370.0f },
                                             juce::Colour (0xff1e2226), { 878.0f, 392.0f }, false));
    g.fillPath (plate);
    g.setColour (black (0.5f));
    g.strokePath (plate, juce::PathStrokeType (0.8f));
}

// A warm light from above the kit, and the room darkening towards its corners.
void drawLight (juce::Graphics& g)
{
    const juce::Rectangle<float> stage (0.0f, 0.0f, stageWidth, stageHeight);

    // A warm glow at alpha 0x40, centred at (534, 40), fading to nothing 560 units away.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x40ffe2b0), { 534.0f, 40.0f },
                                             juce::Colour (0x00ffe2b0), { 1094.0f, 40.0f }, true));
    g.fillRect (stage);

    // The vignette's radius is the distance from (534, 220) to the top left corner, about 577. The
    // stop at 0.55 keeps roughly the inner 318 units clear before the edge darkens.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, { 534.0f, 220.0f },
                                   juce::Colour (0x99000000), { 0.0f, 0.0f }, true);
    vignette.addColour (0.55, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (stage);
}
} // namespace

void paintBackgroundLayer (juce::Graphics& g)
{
    drawWall (g);
    drawFloor (g);
    drawRug (g);
    drawStands (g);
    drawHiHatPedal (g);
    drawLight (g);
}
