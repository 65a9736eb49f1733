/*
 * Draws the chrome hardware of the kit art. Every chrome fill goes through chromeGradient, which
 * spreads one fixed seven-stop metal ramp between two points. drawChromeRod turns a line into a
 * round-capped outline and fills it with chromeRodGradient, which lays the ramp across the rod's
 * thickness rather than along it. drawTripodBase puts these together in a fixed order: a floor
 * shadow, three legs with rubber feet, and finally the hub clamp, which therefore covers the legs'
 * upper ends.
 */
#include "HardwareArt.h"

#include <array>

namespace
{
// The polished-metal gradient's colours, from one edge of a part (0) to the other (1).
struct ChromeStop
{
    // Fraction along the gradient, 0 to 1, ascending through the table.
    double position;
    juce::uint32 argb;
};

constexpr std::array<ChromeStop, 7> chromeStops { { { 0.0, 0xff2e3238 },
                                                    { 0.18, 0xff8c939b },
                                                    { 0.34, 0xfff4f6f8 },
                                                    { 0.44, 0xffffffff },
                                                    { 0.58, 0xff9aa2aa },
                                                    { 0.78, 0xff545a61 },
                                                    { 1.0, 0xff272b30 } } };

const juce::Colour rubberColour { 0xff141414 };
} // namespace

juce::ColourGradient chromeGradient (juce::Point<float> p1, juce::Point<float> p2)
{
    // The first and last stops become the gradient's end colours at 0 and 1. The loop below adds
    // only the five inner stops, so neither end is added twice.
    juce::ColourGradient gradient (juce::Colour (chromeStops.front().argb), p1,
                                   juce::Colour (chromeStops.back().argb), p2, false);

    for (size_t i = 1; i + 1 < chromeStops.size(); ++i)
        gradient.addColour (chromeStops[i].position, juce::Colour (chromeStops[i].argb));

    return gradient;
}

void drawChromeRod (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);

    juce::Path rod;
    // The rounded caps reach half the thickness past each end.
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (rod, line);

    g.setGradientFill (chromeRodGradient (from, to, thickness));
    g.fillPath (rod);
}

juce::ColourGradient chromeRodGradient (juce::Point<float> from, juce::Point<float> to, float thickness)
{
    // A rod without length has no direction to lie across; it is lit like an upright one, so its
    // gradient never collapses into a single point.
    const auto d = from == to ? juce::Point<float> (0.0f, 1.0f) : to - from;
    const auto length = juce::jmax (d.getDistanceFromOrigin(), 0.001f);
    const auto middle = (from + to) * 0.5f;
    // The perpendicular (-d.y, d.x), scaled to half the thickness. For example, from (0, 0) to (0,
    // 10) with thickness 4: length is 10 and across is (-2, 0), so the gradient runs from (2, 5)
    // to (-2, 5), right edge to left.
    const auto across = juce::Point<float> (-d.y, d.x) * (thickness * 0.5f / length);

    return chromeGradient (middle - across, middle + across);
}

void drawFloorShadow (juce::Graphics& g, juce::Point<float> centre, float radiusX, float radiusY, float alpha)
{
    // A round shadow squashed vertically, so its soft edge follows the ellipse.
    const juce::Graphics::ScopedSaveState state (g);
    // Scaling y by radiusY / radiusX about the centre turns the circle of radius radiusX drawn
    // below into the shadow's ellipse. The radial falloff is squashed with it. The saved state
    // restores the transform and fill afterwards.
    g.addTransform (juce::AffineTransform::scale (1.0f, radiusY / radiusX, centre.x, centre.y));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (alpha), centre,
                                             juce::Colours::transparentBlack, { centre.x + radiusX, centre.y },
                                             true));
    g.fillEllipse (centre.x - radiusX, centre.y - radiusX, 2.0f * radiusX, 2.0f * radiusX);
}

void drawTripodBase (juce::Graphics& g, juce::Point<float> hub, float floorY, float spread)
{
    // The shadow is 1.5 x spread wide and 7 tall, one unit below the floor line.
    drawFloorShadow (g, { hub.x, floorY + 1.0f }, 1.5f * spread, 7.0f, 0.55f);

    // Left foot one unit above the floor, right foot at 0.92 x spread, and the third 5 units below
    // the floor, almost under the hub.
    const juce::Point<float> feet[] { { hub.x - spread, floorY - 1.0f },
                                      { hub.x + 0.92f * spread, floorY },
                                      { hub.x + 0.12f * spread, floorY + 5.0f } };

    for (const auto foot : feet)
    {
        drawChromeRod (g, hub, foot, 3.2f);
        g.setColour (rubberColour);
        g.fillEllipse (foot.x - 3.5f, foot.y - 2.5f, 7.0f, 4.5f);
    }

    // A 10 x 12 block centred on the hub's x, starting 7 units above it.
    drawChromeClamp (g, { hub.x - 5.0f, hub.y - 7.0f, 10.0f, 12.0f }, 2.5f);
}

void drawChromeClamp (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setGradientFill (chromeGradient ({ area.getX(), area.getCentreY() }, { area.getRight(), area.getCentreY() }));
    g.fillRoundedRectangle (area, cornerSize);
}
