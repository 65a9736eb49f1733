/*
 * Paints what the drum picture draws over its cached layers on every frame: a radial glow for a
 * hit, a two-stroke hover outline, the rounded hit label and status box, and the stage's frame.
 * The flash and hover painters take the piece's current animation transform, so the glow and
 * outline follow a swinging cymbal or a squashed drum. The box functions place a box from a text
 * width alone; the painters measure the text with the matching font and pass that width in. Only
 * paintFlashOverlay saves and restores the graphics state, because its helpers add transforms; the
 * other painters leave their colour and font set.
 */
#include "StageOverlays.h"

#include "Palette.h"
#include "UiFont.h"

namespace
{
// The box sits 7 units below the stage's top and is 30 tall, so ends rounded with radius 15 make
// it a full pill, matching the text padding.
constexpr float statusBoxTop = 7.0f;
constexpr float statusBoxHeight = 30.0f;
constexpr float statusTextPadding = 15.0f; // each side, the radius of the box's rounded ends
constexpr float statusBoxMargin = 8.0f;    // each side, between the widest box and the stage's edge

// Adds the cymbal's own frame, rotated by its tilt and moved to its centre, so the ellipse is
// drawn about the origin. The transform is not restored here; paintFlashOverlay's saved state
// undoes it. The glow fades from 55% of the flash at the centre to clear at radius r.
void fillCymbalFlash (juce::Graphics& g, const CymbalGeometry& c, float flash)
{
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (c.tilt)).translated (c.cx, c.cy));
    const juce::Colour glow { 0xfffff4cc };
    g.setGradientFill (juce::ColourGradient (glow.withAlpha (flash * 0.55f), 0.0f, 0.0f,
                                             glow.withAlpha (0.0f), c.r, 0.0f, true));
    g.fillEllipse (-c.r, -c.ry, 2.0f * c.r, 2.0f * c.ry);
}

// Rotates about the middle of the bottom edge (cy + depth), the same pivot as the drum's outline
// and its squash, so the glow stays on the tilted head.
void fillDrumFlash (juce::Graphics& g, const DrumGeometry& d, float flash)
{
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (d.tilt), d.cx, d.cy + d.depth));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (flash * 0.6f), d.cx, d.cy,
                                             juce::Colours::white.withAlpha (0.0f), d.cx + d.rx, d.cy, true));
    g.fillEllipse (d.cx - d.rx, d.cy - d.ry, 2.0f * d.rx, 2.0f * d.ry);
}

// The kick's glow is weaker, reaching only 28% opacity at full flash, and fades out at the hoop's
// radius; no extra transform is needed because it is a circle.
void fillKickFlash (juce::Graphics& g, float flash)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (flash * 0.28f), kickCentre.x, kickCentre.y,
                                             juce::Colours::white.withAlpha (0.0f), kickCentre.x + kickHoopRadius, kickCentre.y,
                                             true));
    g.fillEllipse (kickCentre.x - kickHoopRadius, kickCentre.y - kickHoopRadius,
                   2.0f * kickHoopRadius, 2.0f * kickHoopRadius);
}
} // namespace

// The piece's animation transform goes on first, and each helper's own frame is added on top of
// it. Pieces that match none of the branches draw nothing.
void paintFlashOverlay (juce::Graphics& g, StagePiece piece, float flash, const juce::AffineTransform& pieceTransform)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (pieceTransform);

    if (const auto* cymbal = cymbalGeometry (piece))
    {
        fillCymbalFlash (g, *cymbal, flash);
    }
    else if (const auto* drum = drumGeometry (piece))
    {
        fillDrumFlash (g, *drum, flash);
    }
    else if (piece == kickPiece)
    {
        fillKickFlash (g, flash);
    }
    else if (piece == cowbellPiece)
    {
        g.setColour (juce::Colours::white.withAlpha (flash * 0.35f));
        g.fillRoundedRectangle (cowbellRect, 3.0f);
    }
}

void paintHoverOutline (juce::Graphics& g, StagePiece piece, const juce::AffineTransform& pieceTransform)
{
    const auto outline = pieceOutline (piece);
    // A wide, faint stroke under a thin, bright one gives a halo. Both strokes take the transform
    // as an argument, so the graphics state is left unchanged.
    g.setColour (skyBlueColour.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (outline, juce::PathStrokeType (5.0f), pieceTransform);
    g.setColour (skyBlueColour.withAlpha ((juce::uint8) 0xa6));
    g.strokePath (outline, juce::PathStrokeType (1.4f), pieceTransform);
}

juce::Font hitLabelFont()
{
    return uiFont (12.0f, juce::Font::bold);
}

juce::Rectangle<float> hitLabelBox (StagePiece piece, float textWidth) noexcept
{
    // The text plus 9 units of padding on each side.
    const auto width = textWidth + 18.0f;
    const auto bounds = pieceBounds (piece);
    const auto* cymbal = cymbalGeometry (piece);

    // The label's top edge: above the lifted upper hi-hat, over the kick's head, below a cymbal's rim,
    // else just above the piece's layer.
    const auto anchor = piece == upperHiHatPiece ? 120.0f
                      : piece == kickPiece ? 172.0f
                      : cymbal != nullptr ? cymbal->cy + cymbal->ry + 6.0f
                                          : bounds.getY() - 4.0f;
    // Clamping anchor + 10 to 12..388 and then subtracting 10 keeps the top between 2 and 378, so
    // the 20-tall box ends by 398 at most. Example: the ride's anchor is 124 + 24 + 6 = 154, so y
    // stays 154.
    const auto y = juce::jlimit (12.0f, 388.0f, anchor + 10.0f) - 10.0f;
    return { bounds.getCentreX() - width / 2.0f, y, width, 20.0f };
}

void paintHitLabel (juce::Graphics& g, StagePiece piece, const juce::String& text, float alpha)
{
    const auto font = hitLabelFont();
    const auto box = hitLabelBox (piece, font.getStringWidthFloat (text));

    g.setColour (deepColour.withAlpha (alpha * 0.82f));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (warmYellowColour.withAlpha (alpha * 0.9f));
    // The border is inset half a unit so the 1-unit stroke lies inside the filled box; its height
    // of 19 is the box's 20 less one.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (box.getWidth() - 1.0f, 0.0f), 19.0f,
                            10.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, true);
}

juce::String statusOverlayText (bool loading, bool hasKit, const juce::String& message)
{
    if (message.isNotEmpty())
        return message;

    if (loading)
        return juce::String (juce::CharPointer_UTF8 ("Kit wird geladen \xe2\x80\xa6"));

    if (! hasKit)
        return "Kein Kit gefunden. Installiere die Kits oder lade ein eigenes SFZ-Kit.";

    return {};
}

juce::Font statusOverlayFont()
{
    return uiFont (13.0f, juce::Font::bold);
}

juce::Rectangle<float> statusOverlayBox (float textWidth, float width) noexcept
{
    // Example: text 300 wide wants 330. On a 400-wide stage the cap is 384, so the box is 330; on
    // a 200-wide stage it is cut to 184, and drawText ends the text in an ellipsis. The outer jmax
    // keeps a stage narrower than 16 from giving a negative width.
    const auto boxWidth = juce::jmax (0.0f, juce::jmin (textWidth + 2.0f * statusTextPadding,
                                                        width - 2.0f * statusBoxMargin));
    return { width / 2.0f - boxWidth / 2.0f, statusBoxTop, boxWidth, statusBoxHeight };
}

void paintStatusOverlay (juce::Graphics& g, const juce::String& text, float width)
{
    const auto font = statusOverlayFont();
    const auto box = statusOverlayBox (font.getStringWidthFloat (text), width);

    g.setColour (deepColour.withAlpha ((juce::uint8) 0xd9));
    g.fillRoundedRectangle (box, 15.0f);
    g.setColour (skyBlueColour);
    g.setFont (font);
    // The text goes in the box less its rounded ends, with an ellipsis when it does not fit.
    g.drawText (text, box.reduced (statusTextPadding, 0.0f), juce::Justification::centred, true);
}

void paintStageFrame (juce::Graphics& g, float width, float height)
{
    g.setColour (panelLineColour);
    // Inset half a unit so the 1-unit line lies inside the stage's bounds; the jmax calls keep a
    // size below 1 from giving a negative rectangle.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f), 12.0f, 1.0f);
}
