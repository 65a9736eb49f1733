/*
 * Paints one stage piece of the drawn kit, chosen by its number: pieces 0 to 4 are stand cymbals
 * in their styles, 5 to 7 plain drum shells, 10 the snare on its basket, and the named kick,
 * cowbell and hi-hat pieces go to their own art routines. The shell finish is looked up from its
 * name once per call, and each piece's seed stays the same from render to render, so its random
 * texture never changes.
 */
#include "StageArt.h"

#include "CymbalArt.h"
#include "HardwareArt.h"
#include "KickArt.h"
#include "PieceArt.h"
#include "ShellArt.h"

namespace
{
// The snare stand's basket: a clamp under the drum and two arms, drawn before the snare covers them.
void drawSnareBasket (juce::Graphics& g)
{
    drawChromeClamp (g, { 738.0f, 306.0f, 12.0f, 16.0f }, 3.0f);
    drawChromeRod (g, { 740.0f, 314.0f }, { 698.0f, 312.0f }, 3.0f);
    drawChromeRod (g, { 748.0f, 314.0f }, { 790.0f, 312.0f }, 3.0f);
}

void drawStandCymbal (juce::Graphics& g, StagePiece piece, CymbalStyle style)
{
    // Requires a piece that has cymbal geometry; the nut goes on after the cymbal, so it sits on
    // top at the cymbal's centre.
    const auto& geometry = *cymbalGeometry (piece);
    drawCymbal (g, geometry, style, pieceSeed (piece), false);
    drawCymbalNut (g, { geometry.cx, geometry.cy });
}
} // namespace

void paintPieceLayer (juce::Graphics& g, StagePiece piece, const juce::String& finishName, const juce::String& kitName)
{
    const auto finish = shellColours (finishName);
    const auto seed = pieceSeed (piece);

    switch (piece)
    {
        case 0:  drawStandCymbal (g, piece, CymbalStyle::china); break;
        case 1:  drawStandCymbal (g, piece, CymbalStyle::ride); break;
        case 2:  drawStandCymbal (g, piece, CymbalStyle::crash); break;
        case 3:  drawStandCymbal (g, piece, CymbalStyle::splash); break;
        case 4:  drawStandCymbal (g, piece, CymbalStyle::crash); break;
        case 5:
        case 6:
        // These three shells differ only in geometry and finish seed; none gets snare hardware.
        case 7:  drawDrumShell (g, *drumGeometry (piece), finish, false, seed); break;
        case kickPiece:       drawKick (g, finish, kitName, seed); break;
        case cowbellPiece:    drawCowbell (g); break;
        case 10:
            drawSnareBasket (g);
            drawDrumShell (g, *drumGeometry (piece), finish, true, seed);
            break;
        case lowerHiHatPiece: drawLowerHiHat (g, seed); break;
        case upperHiHatPiece: drawUpperHiHat (g, seed); break;
        // Any other number paints nothing.
        default: break;
    }
}
