// Plain stand-ins for the drum picture's art: a dark floor and each piece as its outline, so the stage
// can be used and tested before the real painters exist.

#include "StageArt.h"

#include "Palette.h"

void paintBackgroundLayer (juce::Graphics& g)
{
    g.setColour (deepColour);
    g.fillRect (0.0f, 0.0f, stageWidth, stageHeight);
    g.setColour (surfaceColour);
    g.fillRect (0.0f, 300.0f, stageWidth, 100.0f);
}

void paintPieceLayer (juce::Graphics& g, StagePiece piece, const juce::String&, const juce::String&)
{
    const auto outline = pieceOutline (piece);
    const auto colour = isCymbalPiece (piece) ? juce::Colour (0xffd9b45a) : juce::Colour (0xffc8ccd4);

    g.setColour (colour.withAlpha ((juce::uint8) 0xc0));
    g.fillPath (outline);
    g.setColour (colour.darker (0.6f));
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}
