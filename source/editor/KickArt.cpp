/*
 * Draws the bass drum seen from the front, in stage units, with every part placed at fixed
 * coordinates around kickCentre. drawKick paints from back to front: shell, spurs, hoop, front
 * head, lettering, port hole, sheen and claws, each step over the previous ones. The finish gives
 * the shell, hoop and head their colours; the head's brightness then decides the lettering colours
 * and the sheen's strength. The seed reaches drawShellFinish for the shell and, offset by 3, for
 * the hoop.
 */
#include "KickArt.h"

#include "HardwareArt.h"
#include "Palette.h"
#include "ShellArt.h"
#include "StagePieces.h"
#include "UiFont.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The front head is centred on kickCentre; the shell is seen as a circle a little higher up, behind it.
const juce::Rectangle<float> shellCircle { 445.22f, 187.22f, 177.56f, 177.56f };
// A square twice the hoop radius on a side, centred on kickCentre. The hoop ring fills the space
// between it and the head.
const auto hoopOuter = juce::Rectangle<float> (2.0f * kickHoopRadius, 2.0f * kickHoopRadius).withCentre (kickCentre);
// A 164-unit square running from x = 452 to 616 and y = 216 to 380, so its centre is (534, 298).
const juce::Rectangle<float> headArea { 452.0f, 216.0f, 164.0f, 164.0f };

// The point at distance d from the head's centre, at arc angle theta (0 at 12 o'clock, clockwise).
juce::Point<float> onHead (float theta, float d)
{
    // Screen y grows downwards, hence the minus sign. theta = 0 gives (cx, cy - d), straight up;
    // theta = pi / 2 gives (cx + d, cy), to the right.
    return { kickCentre.x + d * std::sin (theta), kickCentre.y - d * std::cos (theta) };
}

void drawShell (juce::Graphics& g, const ShellFinish& finish, int seed)
{
    juce::Path shell;
    shell.addEllipse (shellCircle);
    // A 184 x 22 band from the circle's centre height (y = 276) down to y = 298 is added to the
    // same path, so both are filled as one shape. The band is slightly wider than the circle.
    shell.addRectangle (442.0f, 276.0f, 184.0f, 22.0f);
    drawShellFinish (g, shell, kickCentre.x, kickHoopRadius, finish, seed);

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.drawEllipse (shellCircle, 1.0f);
}

// The two legs that keep the kick from rolling, left then right.
void drawSpurs (juce::Graphics& g)
{
    // side = -1 mirrors the spur to the left, +1 to the right.
    for (const auto side : { -1.0f, 1.0f })
    {
        const juce::Point<float> top (kickCentre.x + 79.12f * side, 331.12f);
        const juce::Point<float> foot (kickCentre.x + 130.64f * side, 397.0f);

        // Each spur runs down and outwards. A dark rubber pad goes at its foot, and an
        // 18-unit-tall clamp starts 9 units above its top end.
        drawChromeRod (g, top, foot, 4.2f);
        g.setColour (juce::Colour (0xff121212));
        g.fillEllipse (foot.x - 4.0f, 394.0f, 8.0f, 5.0f);
        drawChromeClamp (g, { top.x - 7.0f, 322.12f, 14.0f, 18.0f }, 3.0f);
    }
}

void drawHoop (juce::Graphics& g, const ShellFinish& finish, int seed)
{
    juce::Path hoop;
    hoop.addEllipse (hoopOuter);
    hoop.addEllipse (headArea);
    // Even-odd filling makes the inner ellipse cut a hole, leaving only the ring between hoopOuter
    // and headArea.
    hoop.setUsingNonZeroWinding (false);
    drawShellFinish (g, hoop, kickCentre.x, kickHoopRadius, finish, seed + 3);

    g.setColour (juce::Colour (0xcce9e3d2));
    // Diameter 174, centred on (534, 298): a light line just outside the head, on the hoop's inner
    // edge.
    g.drawEllipse (447.0f, 211.0f, 174.0f, 174.0f, 1.6f);
}

void drawFrontHead (juce::Graphics& g, const ShellFinish& finish)
{
    // A radial gradient: brighter at a point up and left of the head's centre, reaching the darker
    // tone at its lower right.
    g.setGradientFill (juce::ColourGradient (finish.headColour.brighter (0.12f), { 505.3f, 265.2f },
                                             finish.headColour.darker (0.35f), { 616.0f, 380.0f }, true));
    g.fillEllipse (headArea);
}

void drawLettering (juce::Graphics& g, const ShellFinish& finish, const juce::String& kitName)
{
    const auto dark = hasDarkFrontHead (finish);
    const auto lettering = kickLetteringColour (finish);

    g.setColour (lettering.withAlpha ((juce::uint8) 0xe6));
    // Two concentric rings around the lettering, 101.68 and 111.52 across, both centred on the
    // head's centre (534, 298). The inner one is stronger and thicker.
    g.drawEllipse (483.16f, 247.16f, 101.68f, 101.68f, 1.6f);
    g.setColour (lettering.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (478.24f, 242.24f, 111.52f, 111.52f, 0.8f);

    const auto makerFont = uiFont (21.0f, juce::Font::bold);
    juce::AttributedString maker;
    maker.setJustification (juce::Justification::centred);
    // On a dark head the maker's first word is white; otherwise it is near-black.
    maker.append ("Tolva ", makerFont, dark ? juce::Colours::white : juce::Colour (0xff141414));
    maker.append ("Soft", makerFont, accentColour);
    maker.draw (g, { 454.0f, 270.0f, 160.0f, 28.0f });

    g.setColour (lettering);
    g.setFont (uiFont (9.5f, juce::Font::bold).withExtraKerningFactor (0.35f));
    g.drawText ("RUMBELKANT", juce::Rectangle<float> (454.0f, 299.0f, 160.0f, 14.0f), juce::Justification::centred, true);

    g.setColour (lettering.withAlpha ((juce::uint8) 0xb2));
    g.setFont (uiFont (9.0f, juce::Font::italic));
    // A long kit name is shortened with an ellipsis to fit the 160-wide box centred at x = 534.
    g.drawText (kitName, juce::Rectangle<float> (454.0f, 313.0f, 160.0f, 13.0f), juce::Justification::centred, true);
}

void drawPortHole (juce::Graphics& g)
{
    // Centre (575, 337.36), low on the head's right side.
    const juce::Rectangle<float> port (563.52f, 325.88f, 22.96f, 22.96f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050505), { 575.0f, 325.88f },
                                             juce::Colour (0xff2a2a2a), { 575.0f, 348.84f }, false));
    g.fillEllipse (port);

    // A chrome ring whose gradient runs diagonally across the port.
    g.setGradientFill (chromeGradient (port.getTopLeft(), port.getBottomRight()));
    g.drawEllipse (port, 1.8f);
}

void drawSheen (juce::Graphics& g, const ShellFinish& finish)
{
    // A dark head gets a weaker sheen (0.16 against 0.22).
    const auto strength = hasDarkFrontHead (finish) ? 0.16f : 0.22f;
    // The highlight fades to transparent at about 49 units from its centre, the distance to
    // (529.9, 289.8).
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (strength), { 497.1f, 252.9f },
                                             juce::Colour (0x00ffffff), { 529.9f, 289.8f }, true));
    g.fillEllipse (headArea);
}

// The tension rods and their claws around the hoop, each with its nut and a small shadow.
void drawClaws (juce::Graphics& g)
{
    constexpr int numClaws = 10;

    for (int j = 0; j < numClaws; ++j)
    {
        // The angles are offset by half a step. With 10 claws, j = 0 gives pi / 10 (18 degrees)
        // and each next claw is 36 degrees on, so none sits at 12 o'clock.
        const auto theta = ((float) j + 0.5f) * 2.0f * pi / (float) numClaws;

        // Rod from radius 83 to 93.5. The nut sits at 93, and its shadow at 94.5, just outside the
        // nut.
        drawChromeRod (g, onHead (theta, 83.0f), onHead (theta, 93.5f), 5.0f);

        const auto shadow = onHead (theta, 94.5f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (shadow.x - 2.0f, shadow.y - 2.0f, 4.0f, 4.0f);

        const auto nut = onHead (theta, 93.0f);
        g.setGradientFill (chromeGradient (nut - juce::Point<float> (3.0f, 3.0f), nut + juce::Point<float> (3.0f, 3.0f)));
        g.fillEllipse (nut.x - 3.0f, nut.y - 3.0f, 6.0f, 6.0f);
    }
}
} // namespace

bool hasDarkFrontHead (const ShellFinish& finish) noexcept
{
    // Brightness below 0.3 on JUCE's 0 to 1 scale counts as dark.
    return finish.headColour.getBrightness() < 0.3f;
}

juce::Colour kickLetteringColour (const ShellFinish& finish) noexcept
{
    return hasDarkFrontHead (finish) ? juce::Colour (0xffe9edf2) : finish.logoColour;
}

void drawKick (juce::Graphics& g, const ShellFinish& finish, const juce::String& kitName, int seed)
{
    drawShell (g, finish, seed);
    drawSpurs (g);
    drawHoop (g, finish, seed);
    drawFrontHead (g, finish);
    drawLettering (g, finish, kitName);
    drawPortHole (g);
    drawSheen (g, finish);
    drawClaws (g);
}
