// The drum picture as the stage caches it: every layer rendered alone into its own image, and the whole
// kit in every finish written into the build tree for people to look at.

#include "support/StageArtLayers.h"
#include "StageArtTest.h"

#include "editor/CymbalArt.h"
#include "editor/ShellFinish.h"

#include "support/Renders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Pieces whose look depends on the kit's finish: the toms, the floor tom, the kick and the snare.
bool takesTheFinish (StagePiece piece)
{
    // Every other index, the background layer included, must draw alike in every finish; the tests
    // below check both directions.
    return piece == 5 || piece == 6 || piece == 7 || piece == 8 || piece == 10;
}

bool isFullyTransparent (const juce::Image& image)
{
    // An empty drawn area means not one pixel was painted.
    return stageart::drawnArea (image).isEmpty();
}

// Renders the whole stage in each finish at 1 and 2 pixels per unit. The image size is 1068 × 400
// units times the scale, so 2136 × 800 at scale 2.
TEST_F (StageArtRender, WholeKitInEveryFinishAtOneAndTwoPixelsPerUnit)
{
    for (const auto& finish : stageart::finishes)
    {
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = stageart::renderStage (finish, "Tolva Studio", scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (1068.0f * scale));
            EXPECT_EQ (image.getHeight(), juce::roundToInt (400.0f * scale));

            // The (int) cast keeps the scale as "1" or "2" in the file name, e.g. "stage-red-x2".
            const auto name = "stage-" + finish + "-x" + juce::String ((int) scale);
            EXPECT_TRUE (testsupport::saveRender (image, name).existsAsFile()) << name;
        }
    }
}

TEST_F (StageArtRender, EveryLayerGivesTheSamePictureOnEveryRender)
{
    for (const auto& finish : stageart::finishes)
    {
        // Runs from the background layer up to the last piece, so the background is checked
        // alongside every piece.
        for (int layer = stageart::backgroundLayer; layer < numStagePieces; ++layer)
        {
            // The background and the metal know no finish: one finish is enough for them.
            if (! takesTheFinish (layer) && finish != stageart::finishes[0])
                continue;

            for (const auto scale : { 1.0f, 2.0f })
            {
                SCOPED_TRACE (finish + " layer " + juce::String (layer) + " at " + juce::String (scale));
                // Renders the same layer twice with identical arguments; a painter with hidden
                // state or randomness would make the two differ.
                const auto first = stageart::renderLayer (layer, finish, "Tolva Studio", scale);
                const auto second = stageart::renderLayer (layer, finish, "Tolva Studio", scale);
                // The picture must also be non-empty, so two equally blank renders cannot pass as
                // identical.
                EXPECT_FALSE (isFullyTransparent (first));
                EXPECT_TRUE (testsupport::sameImages (first, second));
            }
        }
    }
}

// A painter that leaked a transform or a clip would shift or cut whatever the stage draws after it.
TEST_F (StageArtRender, PaintersLeaveTheGraphicsStateAsTheyFoundIt)
{
    // The wooden snare's finish is clipped to its shell; the chrome one is not.
    for (const auto* finish : { "red", "natural" })
    {
        for (int layer = stageart::backgroundLayer; layer < numStagePieces; ++layer)
        {
            SCOPED_TRACE (juce::String (finish) + " layer " + juce::String (layer));
            // The background layer covers the whole stage, while each piece gets only its own
            // layer rectangle.
            const auto bounds = layer == stageart::backgroundLayer ? stageart::stageBounds : pieceBounds (layer);

            const auto image = renderLayerPicture (bounds, 1.0f, [&] (juce::Graphics& g)
            {
                // Clip and pixel scale are taken before painting so any change the painter leaves
                // behind shows up afterwards.
                const auto clipBefore = g.getClipBounds();
                const auto scaleBefore = g.getInternalContext().getPhysicalPixelScaleFactor();

                if (layer == stageart::backgroundLayer)
                    paintBackgroundLayer (g);
                else
                    paintPieceLayer (g, layer, finish, "Tolva Studio");

                EXPECT_EQ (g.getClipBounds(), clipBefore);
                EXPECT_EQ (g.getInternalContext().getPhysicalPixelScaleFactor(), scaleBefore);

                // Filling after the painter returns covers the whole image only if the painter
                // restored the clip and the origin. The corner checks below catch a clip or offset
                // left in place.
                g.fillAll (juce::Colours::magenta);
            });

            EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::magenta);
            EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1), juce::Colours::magenta);
        }
    }
}

// The stage keeps each piece in a layer image of its own; whatever a painter draws outside the layer's
// bounds would be cut off straight. The cowbell's mount rod, for one, reaches down to y = 230.
TEST_F (StageArtRender, EveryPieceStaysInsideItsLayer)
{
    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        // Each piece is drawn on a whole-stage image, so anything it paints outside its layer
        // still lands in the picture and widens the drawn area.
        const auto onStage = renderLayerPicture (stageart::stageBounds, 1.0f, [piece] (juce::Graphics& g)
                                                    { paintPieceLayer (g, piece, "red", "Tolva Studio"); });
        const auto drawn = stageart::drawnArea (onStage);
        // Rounding outward to whole pixels: the cowbell's layer (428, 172, 46 × 60) becomes
        // 428..474 by 172..232.
        const auto layer = pieceBounds (piece).getSmallestIntegerContainer();

        EXPECT_TRUE (layer.contains (drawn)) << "piece " << piece << " draws " << drawn.toString()
                                             << " outside its layer " << layer.toString();

        if (piece == 9)
        {
            // A drawn bottom of at least 230 shows the rod is really painted, while the layer's
            // bottom at 232 still holds it.
            EXPECT_GE (drawn.getBottom(), 230);
        }
    }
}

TEST_F (StageArtRender, IndicesOutsideTheKitDrawNothing)
{
    // 1000 checks that far-off indices draw nothing, just like the neighbours -1 and 13.
    for (const auto piece : { -1, 13, 1000 })
    {
        const auto image = renderLayerPicture (stageart::stageBounds, 1.0f, [piece] (juce::Graphics& g)
                                                  { paintPieceLayer (g, piece, "red", "Tolva Studio"); });
        EXPECT_TRUE (isFullyTransparent (image)) << piece;
    }
}

TEST_F (StageArtRender, CymbalsAndHardwareLookTheSameInEveryFinish)
{
    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        if (takesTheFinish (piece))
            continue;

        // Black is the reference; it is also one of the finishes, so the loop compares it with
        // itself as well.
        const auto inBlack = stageart::renderPiece (piece, "black", "Tolva Studio", 1.0f);

        for (const auto& finish : stageart::finishes)
            EXPECT_TRUE (testsupport::sameImages (inBlack, stageart::renderPiece (piece, finish, "Tolva Studio", 1.0f)))
                << "piece " << piece << " in " << finish;
    }
}

// Every pair of finishes must give different pictures for each drum, with one exception: the snare
// must look the same in any two finishes that both have a metal snare.
TEST_F (StageArtRender, DrumsTakeTheFinishAndOnlyTheWoodKitsHaveAWoodenSnare)
{
    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        if (! takesTheFinish (piece))
            continue;

        std::vector<juce::Image> inEachFinish;

        for (const auto& finish : stageart::finishes)
            inEachFinish.push_back (stageart::renderPiece (piece, finish, "Tolva Studio", 1.0f));

        // a < b visits each unordered pair of finishes once and never pairs a finish with itself.
        for (int a = 0; a < stageart::finishes.size(); ++a)
        {
            for (int b = a + 1; b < stageart::finishes.size(); ++b)
            {
                const auto& first = stageart::finishes[a];
                const auto& second = stageart::finishes[b];
                const auto bothChrome = piece == 10 && shellColours (first).metalSnare && shellColours (second).metalSnare;
                EXPECT_EQ (testsupport::sameImages (inEachFinish[(size_t) a], inEachFinish[(size_t) b]), bothChrome)
                    << "piece " << piece << " in " << first << " and " << second;
            }
        }
    }
}

TEST_F (StageArtRender, OnlyTheHammeredCymbalsDependOnTheirSeed)
{
    // Draws one cymbal alone into its layer with a given style and seed. cymbalGeometry is
    // dereferenced, so it must give geometry for pieces 4, 12, 1 and 0.
    const auto cymbalWithSeed = [] (StagePiece piece, CymbalStyle style, int seed)
    {
        return renderLayerPicture (pieceBounds (piece), 1.0f, [=] (juce::Graphics& g)
                                      { drawCymbal (g, *cymbalGeometry (piece), style, seed, false); });
    };

    // Crash and hi-hat must come out identical for seeds 1 and 2, while ride and china must
    // differ.
    EXPECT_TRUE (testsupport::sameImages (cymbalWithSeed (4, CymbalStyle::crash, 1),
                                          cymbalWithSeed (4, CymbalStyle::crash, 2)));
    EXPECT_TRUE (testsupport::sameImages (cymbalWithSeed (12, CymbalStyle::hiHat, 1),
                                          cymbalWithSeed (12, CymbalStyle::hiHat, 2)));
    EXPECT_FALSE (testsupport::sameImages (cymbalWithSeed (1, CymbalStyle::ride, 1),
                                           cymbalWithSeed (1, CymbalStyle::ride, 2)));
    EXPECT_FALSE (testsupport::sameImages (cymbalWithSeed (0, CymbalStyle::china, 1),
                                           cymbalWithSeed (0, CymbalStyle::china, 2)));
}

TEST_F (StageArtRender, ALongKitNameChangesOnlyTheLetteringOnTheKick)
{
    const auto longName = juce::String::fromUTF8 ("Tolva Studio Vintage Ahorn mit gedämpften Fellen und "
                                                  "viel zu langem Namen");

    for (const auto scale : { 1.0f, 2.0f })
    {
        // The kick's bounds shift stage coordinates into the kick's layer image.
        const auto bounds = pieceBounds (8);
        // The empty name is the reference picture, so every differing pixel belongs to the long
        // name's lettering.
        const auto withoutName = stageart::renderPiece (8, "blonde", "", scale);
        const auto difference = testsupport::differenceBetween (withoutName,
                                                                stageart::renderPiece (8, "blonde", longName, scale));

        // The kit name's line (454, 313, 160, 13), with a pixel of antialiasing around it.
        const auto lettering = (juce::Rectangle<float> (454.0f, 313.0f, 160.0f, 13.0f) - bounds.getPosition())
                                   .transformedBy (juce::AffineTransform::scale (scale))
                                   .expanded (1.0f)
                                   .getSmallestIntegerContainer();

        EXPECT_GT (difference.count, 0);
        // Worked through at scale 2: (454, 313) minus the kick's origin (396, 176) is (58, 137).
        // Scaling gives (116, 274, 320 × 26), and growing by 1 gives (115, 273, 322 × 28). At
        // scale 1 the box is (57, 136, 162 × 15).
        EXPECT_TRUE (lettering.contains (difference.area)) << difference.area.toString() << " at " << scale;
    }
}
} // namespace
