/*
 * Draws a drum shell in perspective for the stage picture. drawDrumShell builds the shell's
 * outline from its geometry and fills it either with chrome or with drawShellFinish's colour,
 * grain pattern and cylinder shading. It then paints the bottom hoop, the lugs, a snare's
 * strainer, the batter head and the top hoop in that order, each over the last, all rotated by the
 * drum's tilt. Random textures come from a seed, so a drum renders the same each time, and
 * lugCount and hasSeparateLugs pick the hardware from the depth and whether the drum is a snare.
 */
#include "ShellArt.h"

#include "HardwareArt.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Colour black (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); }

// The front half of an ellipse's rim, from its left end down through the bottom to its right end.
void addFrontArc (juce::Path& path, float cx, float cy, float rx, float ry, bool startAsNewSubPath)
{
    // Arc angles run clockwise from twelve o'clock, so going from 1.5π down to 0.5π passes nine,
    // six and three o'clock; with startAsNewSubPath false the arc continues the path from its
    // current point.
    path.addCentredArc (cx, cy, rx, ry, 0.0f, 1.5f * pi, 0.5f * pi, startAsNewSubPath);
}

// Metal flake, scattered at random over the whole box.
void drawSparkle (juce::Graphics& g, juce::Rectangle<float> box, const ShellFinish& finish, juce::Random& random)
{
    // The density is fixed per unit of area: a 100 by 50 box gets 5000 × 0.09 = 450 flecks.
    const auto count = (int) (box.getWidth() * box.getHeight() * 0.09f);

    for (int i = 0; i < count; ++i)
    {
        const auto x = box.getX() + box.getWidth() * random.nextFloat();
        const auto y = box.getY() + box.getHeight() * random.nextFloat();
        const auto base = random.nextBool() ? finish.light : juce::Colour (0xffffd0d0);
        const auto alpha = random.nextFloat() * 0.6f + 0.15f;
        g.setColour (base.withAlpha (alpha));
        g.fillRect (x, y, 0.9f, 0.9f);
    }
}

// Gently waving grain lines; every line position takes one random value, drawn or not, so the pattern
// depends only on the seed and the box.
void drawWoodGrain (juce::Graphics& g, juce::Rectangle<float> box, const ShellFinish& finish, juce::Random& random)
{
    const auto left = box.getX();

    // Rows lie 1.3 units apart: a box 13 high gets rows at offsets 0 to 11.7, ten in all, because
    // the eleventh reaches the bottom.
    for (int line = 0;; ++line)
    {
        const auto y = box.getY() + 1.3f * (float) line;

        if (y >= box.getBottom())
            break;

        // u decides everything about a row: below 0.45 the row stays bare, so about 45 percent of
        // rows are empty; above it, u sets the wave's phase, its colour and its opacity.
        const auto u = random.nextFloat();

        if (u < 0.45f)
            continue;

        juce::Path grain;
        grain.startNewSubPath (left, y);

        for (int step = 0;; ++step)
        {
            const auto p = left + 8.0f * (float) step;

            if (p > left + box.getWidth() + 8.0f)
                break;

            grain.lineTo (p, y + 0.9f * std::sin (0.035f * p + 9.0f * u));
        }

        // Opacity rises from 0.08 at u = 0.45 to 0.179 at u = 1; rows with u above 0.8 are dark,
        // the rest light.
        g.setColour ((u > 0.8f ? finish.dark : finish.light).withAlpha ((u - 0.45f) * 0.18f + 0.08f));
        g.strokePath (grain, juce::PathStrokeType (0.7f));
    }
}

// Vertical boards around the cylinder, narrowing towards its edges; every fourth one is dark.
void drawStaves (juce::Graphics& g, juce::Rectangle<float> box, float cx, float rx, const ShellFinish& finish,
                 juce::Random& random)
{
    constexpr int numStaves = 22;

    for (int i = 0; i < numStaves; ++i)
    {
        // Board edges are equal angle steps around the half cylinder, projected onto the width, so
        // boards are widest in the middle and thin towards the sides: with 22 boards the first
        // spans only cx - rx to about cx - 0.99 rx.
        const auto x0 = cx - rx * std::cos (pi * (float) i / (float) numStaves);
        const auto x1 = cx - rx * std::cos (pi * (float) (i + 1) / (float) numStaves);
        // i % 4 == 1 makes boards 1, 5, 9, 13, 17 and 21 dark, six of 22; a random value is drawn
        // only for the other boards.
        const auto colour = i % 4 == 1 ? finish.dark : finish.body.interpolatedWith (finish.light, 0.6f * random.nextFloat());
        g.setColour (colour);
        // The extra 0.4 overlaps the next board, so no gap shows between them.
        g.fillRect (x0, box.getY(), x1 - x0 + 0.4f, box.getHeight());
    }
}

// Dark at both sides, a highlight left of the middle: the shell reads as a cylinder lit from the left.
// A plain lacquer shows a stronger highlight than a patterned one.
juce::ColourGradient cylinderShading (float cx, float rx, FinishGrain grain)
{
    const auto plain = grain == FinishGrain::none;

    // The gradient runs across the width only, with both points at y 0, so every row of the shell
    // gets the same shading; the brightest stop, 0.33, lies a third of the way in from the left
    // edge.
    juce::ColourGradient shading (black (0xb8), { cx - rx, 0.0f }, black (0xbf), { cx + rx, 0.0f }, false);
    shading.addColour (0.1, black (0x61));
    shading.addColour (0.26, juce::Colours::transparentBlack);
    shading.addColour (0.33, juce::Colours::white.withAlpha (plain ? 0.3f : 0.22f));
    shading.addColour (0.37, juce::Colours::white.withAlpha (plain ? 0.1f : 0.05f));
    shading.addColour (0.45, juce::Colours::transparentBlack);
    shading.addColour (0.66, juce::Colours::white.withAlpha (plain ? 0.07f : 0.03f));
    shading.addColour (0.72, black (0x0f));
    shading.addColour (0.9, black (0x7a));
    return shading;
}

void drawRodWithLug (juce::Graphics& g, float x, float w, float ya, float yb, float ly, float lh)
{
    g.setColour (juce::Colour (0xd99aa1a8));
    // The rod is drawn in two pieces, above and below the lug; jmax turns a negative length into
    // zero where the lug reaches to or past a rod end.
    g.fillRect (x - 0.8f, ya, 1.6f, juce::jmax (ly - ya, 0.0f));
    g.fillRect (x - 0.8f, ly + lh, 1.6f, juce::jmax (yb - ly - lh, 0.0f));
    drawChromeClamp (g, { x - w / 2.0f, ly, w, lh }, juce::jmin (0.45f * w, 3.0f));
}

void drawMetalSnareShell (juce::Graphics& g, const juce::Path& shell, float cx, float cy, float rx, float ry,
                          float depth)
{
    g.setGradientFill (chromeGradient ({ cx - rx, 0.0f }, { cx + rx, 0.0f }));
    g.fillPath (shell);

    juce::Path bead;
    addFrontArc (bead, cx, cy + depth / 2.0f, rx, ry, true);
    g.setColour (black (0x2e));
    g.strokePath (bead, juce::PathStrokeType (2.0f));
}

void drawSnareStrainer (juce::Graphics& g, float cx, float cy, float rx, float depth)
{
    const auto hx = cx + 0.92f * rx;
    const auto hy = cy + 0.35f * depth;

    g.setGradientFill (chromeGradient ({ hx - 4.0f, hy }, { hx + 4.0f, hy }));
    g.fillRoundedRectangle (hx - 3.0f, hy, 7.0f, depth / 2.0f, 2.0f);

    g.setColour (juce::Colour (0xff1b1b1b));
    g.fillRoundedRectangle (hx + 2.0f, hy + 3.0f, 3.0f, 9.0f, 1.0f);
}

// Tension rods and chrome lugs around the front half of the shell.
void drawLugs (juce::Graphics& g, float centreX, float topY, float radiusX, float radiusY, float depth, int count,
               bool separate)
{
    for (int i = 0; i < count; ++i)
    {
        // Angles spread over the front half with a half-step offset, so no lug sits exactly on a
        // side: 5 lugs fall at 18, 54, 90, 126 and 162 degrees, and y0 lies below the centre
        // because the sine is positive there.
        const auto theta = ((float) i + 0.5f) * pi / (float) count;
        const auto x = centreX + radiusX * std::cos (theta);
        const auto y0 = topY + radiusY * std::sin (theta);
        const auto y1 = y0 + depth;
        const auto w = 6.0f * std::sin (theta) + 2.0f;

        if (separate)
        {
            // Two short lugs per position: one from 0.12 to 0.30 of the depth with a rod up to the
            // top rim, and one from 0.70 to 0.88 with a rod down to the bottom; the rod pieces
            // between them come out zero length.
            const auto lh = 0.18f * depth;
            drawRodWithLug (g, x, w, y0, y0 + 0.3f * depth, y0 + 0.12f * depth, lh);
            drawRodWithLug (g, x, w, y1 - 0.3f * depth, y1, y1 - 0.3f * depth, lh);
        }
        else
        {
            // One lug centred on a full-length rod, 0.42 of the depth tall but never over 26: a
            // depth of 50 gives a lug 21 high that starts 14.5 below the rim.
            const auto lh = juce::jmin (0.42f * depth, 26.0f);
            drawRodWithLug (g, x, w, y0, y1, y0 + (depth - lh) / 2.0f, lh);
        }
    }
}

// The coated top head with its texture from the seed; the snare's shows where the stick lands.
void drawBatterHead (juce::Graphics& g, float centreX, float centreY, float radiusX, float radiusY, int seed,
                     bool isSnare)
{
    const auto cx = centreX;
    const auto cy = centreY;
    const auto rx = radiusX;
    const auto ry = radiusY;
    const juce::Rectangle<float> head (cx - rx, cy - ry, 2.0f * rx, 2.0f * ry);

    juce::ColourGradient coating (juce::Colour (0xfffdfbf4), { cx - 0.3f * rx, cy - 0.4f * ry },
                                  juce::Colour (0xffc9c1b0), { cx + rx, cy + ry }, true);
    coating.addColour (0.55, juce::Colour (0xffece6d8));
    g.setGradientFill (coating);
    g.fillEllipse (head);

    // The saved state keeps the clip to the head's ellipse only until this function returns, so
    // the top hoop drawn next is not clipped.
    const juce::Graphics::ScopedSaveState state (g);
    juce::Path outline;
    outline.addEllipse (head);
    g.reduceClipRegion (outline);

    juce::Random random (seed);
    const auto count = (int) (rx * ry * 0.6f);
    const juce::Colour speck (0xff6d6455);

    for (int i = 0; i < count; ++i)
    {
        const auto a = random.nextFloat() * 2.0f * pi;
        // The square root spreads the specks evenly over the head's area instead of crowding them
        // near the centre.
        const auto d = std::sqrt (random.nextFloat());
        const auto alpha = random.nextFloat() * 0.07f + 0.05f;
        g.setColour (speck.withAlpha (alpha));
        g.fillRect (cx + rx * d * std::cos (a), cy + ry * d * std::sin (a), 0.8f, 0.8f);
    }

    if (isSnare)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x30574b38), { cx + 0.05f * rx, cy + 0.1f * ry },
                                                 juce::Colour (0x00574b38), { cx + 0.45f * rx, cy + 0.1f * ry },
                                                 true));
        g.fillEllipse (cx - 0.5f * rx, cy - 0.45f * ry, rx, ry);
    }

    g.setColour (black (0x21));
    g.drawEllipse (cx - rx + 2.5f, cy - ry + 1.5f, 2.0f * rx - 5.0f, 2.0f * ry - 3.0f, 2.2f);
}

// The chrome hoop along the front of the bottom rim, and the one around the top head.
void drawBottomHoop (juce::Graphics& g, float centreX, float bottomY, float radiusX, float radiusY, float thickness)
{
    juce::Path arc;
    addFrontArc (arc, centreX, bottomY, radiusX, radiusY, true);

    juce::Path hoop;
    // Butt caps end the band flush with the arc's ends, so it stops at the shell's sides instead
    // of rounding past them.
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath (hoop, arc);

    juce::ColourGradient chrome (juce::Colour (0xffe7eaed), { centreX, bottomY },
                                 juce::Colour (0xff3d4247), { centreX, bottomY + radiusY + thickness }, false);
    chrome.addColour (0.5, juce::Colour (0xff9aa1a8));
    g.setGradientFill (chrome);
    g.fillPath (hoop);
}

void drawTopHoop (juce::Graphics& g, float centreX, float centreY, float radiusX, float radiusY, float thickness)
{
    juce::Path ellipse;
    ellipse.addEllipse (centreX - radiusX, centreY - radiusY, 2.0f * radiusX, 2.0f * radiusY);

    juce::Path hoop;
    juce::PathStrokeType (thickness).createStrokedPath (hoop, ellipse);

    juce::ColourGradient chrome (juce::Colour (0xff4b5056), { centreX, centreY - radiusY - thickness },
                                 juce::Colour (0xffd9dde1), { centreX, centreY + radiusY + thickness }, false);
    chrome.addColour (0.3, juce::Colour (0xff9da3a9));
    chrome.addColour (0.55, juce::Colour (0xff6c7278));
    chrome.addColour (0.8, juce::Colour (0xffffffff));
    chrome.addColour (0.9, juce::Colour (0xff8f969d));
    g.setGradientFill (chrome);
    g.fillPath (hoop);

    juce::Path highlight;
    highlight.addCentredArc (centreX, centreY, radiusX, radiusY, 0.0f, 0.62f * pi, 0.86f * pi, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    g.strokePath (highlight, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void drawDrumShell (juce::Graphics& g, const DrumGeometry& geometry, const ShellFinish& finish, bool isSnare, int seed)
{
    const auto cx = geometry.cx;
    const auto cy = geometry.cy;
    const auto rx = geometry.rx;
    const auto ry = geometry.ry;
    const auto depth = geometry.depth;
    const auto bottomY = cy + depth;

    const juce::Graphics::ScopedSaveState state (g);
    // The tilt, in degrees, turns everything about the bottom centre, so the bottom rim stays in
    // place while the top leans; the saved state undoes the turn on return.
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (geometry.tilt), cx, bottomY));

    juce::Path shell;
    // The outline runs down the left side, along the front half of the bottom rim and up the right
    // side, then closes across the top edge, which the head later covers.
    shell.startNewSubPath (cx - rx, cy);
    shell.lineTo (cx - rx, bottomY);
    addFrontArc (shell, cx, bottomY, rx, ry, false);
    shell.lineTo (cx + rx, cy);
    shell.closeSubPath();

    // Chrome only for a snare whose finish asks for a metal shell; every other drum takes the
    // finish's colour and pattern.
    if (isSnare && finish.metalSnare)
        drawMetalSnareShell (g, shell, cx, cy, rx, ry, depth);
    else
        drawShellFinish (g, shell, cx, rx, finish, seed);

    drawBottomHoop (g, cx, bottomY, rx, ry, isSnare ? 4.0f : 3.4f);
    drawLugs (g, cx, cy, rx, ry, depth, lugCount (depth, isSnare), hasSeparateLugs (depth));

    if (isSnare)
        drawSnareStrainer (g, cx, cy, rx, depth);

    // The seed is offset by 7, so the head's specks do not repeat the random sequence that the
    // shell finish used.
    drawBatterHead (g, cx, cy, rx, ry, seed + 7, isSnare);
    drawTopHoop (g, cx, cy, rx, ry, isSnare ? 4.6f : 4.0f);
}

void drawShellFinish (juce::Graphics& g, const juce::Path& shell, float centreX, float radiusX,
                      const ShellFinish& finish, int seed)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shell);
    const auto box = shell.getBounds();

    g.setColour (finish.body);
    g.fillRect (box);

    // One generator serves the whole pattern, which draws from it in a fixed order, so a given
    // seed always yields the same texture.
    juce::Random random (seed);

    switch (finish.grain)
    {
        case FinishGrain::sparkle:   drawSparkle (g, box, finish, random); break;
        case FinishGrain::woodGrain: drawWoodGrain (g, box, finish, random); break;
        case FinishGrain::staves:    drawStaves (g, box, centreX, radiusX, finish, random); break;
        case FinishGrain::none:      break;
    }

    g.setGradientFill (cylinderShading (centreX, radiusX, finish.grain));
    g.fillRect (box);
}

int lugCount (float depth, bool isSnare) noexcept
{
    // Snares always get 7 lugs; other drums get 6 above a depth of 80 and 5 up to it, so a depth
    // of exactly 80 gives 5.
    if (isSnare)
        return 7;

    return depth > 80.0f ? 6 : 5;
}

bool hasSeparateLugs (float depth) noexcept
{
    // Uses the same threshold of 80 as lugCount: deeper drums get two short lugs per position
    // instead of one long one.
    return depth > 80.0f;
}
