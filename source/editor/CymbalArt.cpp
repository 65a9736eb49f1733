/*
 * Paints the kit's cymbals, the hi-hat's two layers and the cowbell in stage units. drawCymbal
 * moves the origin to the cymbal's centre and turns it by the tilt, so every helper in the
 * anonymous namespace draws about (0, 0) with radii rx and ry. The cymbal is built in layers: a
 * drop shadow, the gradient body, the clipped face texture (lathe rings, hammer marks, sheens,
 * china band), the rim outline and rim light, then the bell. Hammer marks come from a juce::Random
 * seeded with the caller's seed, so one seed always gives the same pattern.
 */
#include "CymbalArt.h"

#include "HardwareArt.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour feltColour { 0xff8e1620 };

// The polar point at angle a (0 at 3 o'clock, clockwise on screen) of an ellipse about the origin.
juce::Point<float> polarPoint (float a, float radiusX, float radiusY)
{
    // Screen y grows downward, so a growing angle turns clockwise; for example a = pi/2 gives (0,
    // radiusY), the lowest point of the ellipse.
    return { radiusX * std::cos (a), radiusY * std::sin (a) };
}

// A wedge of light or shade from the centre out past the rim, strongest a quarter of the way out.
void drawCymbalSheen (juce::Graphics& g, float rx, float ry, float angle, float halfWidth, juce::Colour colour,
                      float alpha)
{
    // The wedge opens 2 * halfWidth about the angle and reaches 1.1 times the radii, so its far
    // edge lies past the rim; the caller's clip cuts it off at the rim.
    juce::Path wedge;
    wedge.startNewSubPath (0.0f, 0.0f);
    wedge.lineTo (polarPoint (angle - halfWidth, 1.1f * rx, 1.1f * ry));
    wedge.lineTo (polarPoint (angle + halfWidth, 1.1f * rx, 1.1f * ry));
    wedge.closeSubPath();

    // A linear gradient from the centre to the rim point: transparent at the centre, full alpha a
    // quarter of the way, 0.55 alpha at 0.6 and 0.25 alpha at the rim. For alpha 0.6 that is 0.6,
    // 0.33 and 0.15.
    juce::ColourGradient gradient (colour.withAlpha (0.0f), { 0.0f, 0.0f },
                                   colour.withAlpha (0.25f * alpha), polarPoint (angle, rx, ry), false);
    gradient.addColour (0.25, colour.withAlpha (alpha));
    gradient.addColour (0.6, colour.withAlpha (0.55f * alpha));
    g.setGradientFill (gradient);
    g.fillPath (wedge);
}

void drawLatheRings (juce::Graphics& g, float rx, float ry)
{
    // One ring per 1.6 units of radius, at fraction i / count of the radii, starting at i = 2 so
    // the centre stays bare. For rx = 48, count is 30 and rings 2 to 30 are drawn, the last on the
    // rim; below rx = 3.2 no ring is drawn.
    const auto count = (int) (rx / 1.6f);

    for (int i = 2; i <= count; ++i)
    {
        const auto f = (float) i / (float) count;
        g.setColour (juce::Colour (i % 2 == 0 ? 0x1a3a2504u : 0x12fff2c8u));
        g.drawEllipse (-rx * f, -ry * f, 2.0f * rx * f, 2.0f * ry * f, 0.55f);
    }
}

// Small dents of a hand-hammered cymbal, scattered over all but the bell and the very edge.
void drawHammerMarks (juce::Graphics& g, float rx, float ry, int seed)
{
    // rx * 1.2 marks, for example 60 for rx = 50.
    juce::Random random (seed);
    const auto count = (int) (rx * 1.2f);

    for (int i = 0; i < count; ++i)
    {
        const auto a = random.nextFloat() * 2.0f * pi;
        // The square root spreads the marks evenly by area; r runs from 0.3 to 0.95 of the radii,
        // which keeps the bell and the very edge free.
        const auto r = std::sqrt (random.nextFloat()) * 0.65f + 0.3f;
        const auto dark = random.nextBool();
        g.setColour (juce::Colour (dark ? 0x1a2d1d05u : 0x1afff0c0u));
        g.fillEllipse (rx * r * std::cos (a) - 2.5f, ry * r * std::sin (a) - 0.8f, 5.0f, 1.6f);
    }
}

// The china's upturned outer band.
void drawChinaEdge (juce::Graphics& g, float rx, float ry)
{
    // The inner ellipse is 0.8 of the radii and raised by one unit, so the band is slightly wider
    // at the bottom.
    const juce::Rectangle<float> inner (-0.8f * rx, -0.8f * ry - 1.0f, 1.6f * rx, 1.6f * ry);

    juce::Path band;
    band.addEllipse (-rx, -ry, 2.0f * rx, 2.0f * ry);
    band.addEllipse (inner);
    // With even-odd filling the inner ellipse becomes a hole, so only the band between the two
    // ellipses is filled.
    band.setUsingNonZeroWinding (false);

    g.setColour (juce::Colour (0x733b2808));
    g.fillPath (band);
    g.setColour (juce::Colour (0x59fff0c0));
    g.drawEllipse (inner, 0.9f);
}

// Everything that lies on the cymbal's face and must not spill past its rim.
void drawCymbalSurface (juce::Graphics& g, const juce::Path& body, float rx, float ry, CymbalStyle style, int seed)
{
    // The saved state drops this clip on return, so the rim outline and bell drawn afterwards are
    // not cut by it.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (body);

    drawLatheRings (g, rx, ry);

    if (isDarkCymbal (style))
        drawHammerMarks (g, rx, ry, seed);

    // Sheen angles are stored in units of pi; dark cymbals take each sheen's darkAlpha.
    for (const auto& sheen : cymbalSheens)
        drawCymbalSheen (g, rx, ry, sheen.angleOverPi * pi, sheen.halfWidth, juce::Colour (sheen.argb),
                         isDarkCymbal (style) ? sheen.darkAlpha : sheen.brightAlpha);

    if (style == CymbalStyle::china)
        drawChinaEdge (g, rx, ry);
}

void drawBell (juce::Graphics& g, float rx, float ry, CymbalStyle style, const CymbalColours& colours)
{
    // For a crash with rx = 60 and ry = 20: bx = 11.4 and by = 9.4.
    const auto bx = rx * (style == CymbalStyle::ride ? 0.24f : style == CymbalStyle::china ? 0.2f : 0.19f);
    const auto by = ry * 0.42f + (style == CymbalStyle::ride ? 2.0f : 1.0f);
    // The dome spans from 1.5 * by above the centre to 0.7 * by below it, so it sits mostly above
    // the centre.
    const juce::Rectangle<float> dome (-bx, -1.5f * by, 2.0f * bx, 2.2f * by);

    juce::ColourGradient gradient (juce::Colour (0xfffff3c9), { -0.3f * bx, -1.2f * by },
                                   juce::Colour (colours.edge), { bx, by }, true);
    gradient.addColour (0.5, juce::Colour (colours.mid));
    g.setGradientFill (gradient);

    // The china's bell is squarer; its outline stays the round one of every other bell.
    if (style == CymbalStyle::china)
        g.fillRoundedRectangle (-bx, -1.6f * by, 2.0f * bx, 2.0f * by, 0.6f * by);
    else
        g.fillEllipse (dome);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.drawEllipse (dome, 0.6f);
}
} // namespace

void drawCymbal (juce::Graphics& g, const CymbalGeometry& geometry, CymbalStyle style, int seed, bool withoutBell)
{
    const auto& colours = cymbalColours (style);
    const juce::Colour mid (colours.mid);
    const juce::Colour edge (colours.edge);
    const auto rx = geometry.r;
    const auto ry = geometry.ry;

    const juce::Graphics::ScopedSaveState state (g);
    // The rotation about the origin comes before the move to (cx, cy), so the cymbal turns about
    // its own centre; the saved state undoes both on return.
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (geometry.tilt))
                        .translated (geometry.cx, geometry.cy));

    g.setColour (edge.darker (0.55f));
    // The same ellipse 1.6 units lower, in a darker rim colour, shows as a thin shadow below the
    // body.
    g.fillEllipse (-rx, -ry + 1.6f, 2.0f * rx, 2.0f * ry);

    juce::Path body;
    body.addEllipse (-rx, -ry, 2.0f * rx, 2.0f * ry);
    juce::ColourGradient gradient (juce::Colour (colours.light), { -0.1f * rx, -0.25f * ry }, edge, { rx, 0.0f }, true);
    gradient.addColour (0.45, mid);
    gradient.addColour (0.8, mid.darker (0.25f));
    g.setGradientFill (gradient);
    g.fillPath (body);

    drawCymbalSurface (g, body, rx, ry, style, seed);

    g.setColour (edge.darker (0.4f).withAlpha ((juce::uint8) 0xcc));
    g.drawEllipse (-rx, -ry, 2.0f * rx, 2.0f * ry, 0.8f);

    juce::Path rimLight;
    // Arc angles here run clockwise from 12 o'clock, unlike polarPoint, so the light spans the
    // lower right of the untilted rim; the half-unit inset keeps it inside the outline.
    rimLight.addCentredArc (0.0f, 0.0f, rx - 0.5f, ry - 0.5f, 0.0f, 0.58f * pi, 0.92f * pi, true);
    g.setColour (juce::Colour (0xb2fff6d8));
    g.strokePath (rimLight, juce::PathStrokeType (0.9f));

    if (! withoutBell)
        drawBell (g, rx, ry, style, colours);
}

void drawCymbalNut (juce::Graphics& g, juce::Point<float> centre)
{
    const auto x = centre.x;
    const auto y = centre.y;

    g.setColour (feltColour);
    g.fillRoundedRectangle (x - 4.5f, y - 7.0f, 9.0f, 4.0f, 1.5f);

    // The rod end and wing nut share one horizontal chrome gradient, 12 units wide about the
    // centre.
    g.setGradientFill (chromeGradient ({ x - 6.0f, y }, { x + 6.0f, y }));
    g.fillRoundedRectangle (x - 1.5f, y - 13.0f, 3.0f, 7.0f, 1.0f);
    g.fillRoundedRectangle (x - 6.0f, y - 13.0f, 12.0f, 3.0f, 1.5f);
}

void drawLowerHiHat (juce::Graphics& g, int seed)
{
    // A copy of the stored geometry, moved 6 units down and drawn without its bell.
    auto lower = *cymbalGeometry (lowerHiHatPiece);
    lower.cy += 6.0f;
    drawCymbal (g, lower, CymbalStyle::hiHat, seed, true);
}

void drawUpperHiHat (juce::Graphics& g, int seed)
{
    // The pull rod is drawn before the cymbal and the clutch and felt after it, so only the clutch
    // and felt lie over the cymbal.
    drawChromeRod (g, { 878.0f, 150.0f }, { 878.0f, 212.0f }, 2.6f);
    drawCymbal (g, *cymbalGeometry (upperHiHatPiece), CymbalStyle::hiHat, seed, false);
    drawChromeClamp (g, { 871.0f, 194.0f, 14.0f, 8.0f }, 2.0f);
    g.setColour (feltColour);
    g.fillRoundedRectangle (873.5f, 202.0f, 9.0f, 3.5f, 1.5f);
}

void drawCowbell (juce::Graphics& g)
{
    const auto x = cowbellRect.getX();
    const auto y = cowbellRect.getY();
    const auto w = cowbellRect.getWidth();
    const auto h = cowbellRect.getHeight();

    // The mount rod leaves the cowbell near its bottom centre and runs 14 units down and 8 to the
    // right.
    drawChromeRod (g, { x + w / 2.0f, y + h - 2.0f }, { x + w / 2.0f + 8.0f, y + h + 12.0f }, 4.0f);

    juce::Path body;
    // A trapezoid whose top is 6 units narrower on each side than its bottom.
    body.startNewSubPath (x + 6.0f, y);
    body.lineTo (x + w - 6.0f, y);
    body.lineTo (x + w, y + h);
    body.lineTo (x, y + h);
    body.closeSubPath();

    juce::ColourGradient gradient (juce::Colour (0xff3c3d40), { x, 0.0f }, juce::Colour (0xff1a1a1c), { x + w, 0.0f },
                                   false);
    gradient.addColour (0.3, juce::Colour (0xff8a8e94));
    gradient.addColour (0.42, juce::Colour (0xffe2e5e8));
    gradient.addColour (0.55, juce::Colour (0xff6c7076));
    g.setGradientFill (gradient);
    g.fillPath (body);

    g.setColour (juce::Colour (0xffcfd3d7).withAlpha (0.8f));
    g.strokePath (body, juce::PathStrokeType (0.8f));

    g.setColour (juce::Colour (0xff050505));
    // A dark ellipse across the wide bottom edge.
    g.fillEllipse (x + 1.0f, y + h - 4.0f, w - 2.0f, 6.0f);
}
