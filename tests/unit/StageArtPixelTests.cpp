// What a musician sees at a few telling points of the picture: wall, slats, floor, rug, chrome and the
// drums in each finish. Each check names a class of colour rather than an exact pixel, so the tests
// hold the picture's meaning, not the renderer's rounding.

#include "support/StageArtLayers.h"
#include "StageArtTest.h"

#include <gtest/gtest.h>

namespace
{
struct Rgb
{
    int r, g, b;
};

// The mean colour of a 3 x 3 unit patch centred on a stage point of an image of the whole stage.
Rgb meanColourAt (const juce::Image& stage, juce::Point<int> centre)
{
    Rgb sum { 0, 0, 0 };

    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto pixel = stage.getPixelAt (centre.x + dx, centre.y + dy);
            sum.r += pixel.getRed();
            sum.g += pixel.getGreen();
            sum.b += pixel.getBlue();
        }
    }

    return { sum.r / 9, sum.g / 9, sum.b / 9 };
}

int brightness (Rgb c) { return juce::jmax (c.r, c.g, c.b); }
bool isWarmBrown (Rgb c) { return c.r > c.g && c.g > c.b && c.r < 3 * c.g; }
// Deep red wool: red well above green, green and blue alike (a brown floor has much less blue).
bool isRugRed (Rgb c) { return 10 * c.r > 18 * c.g && c.r > c.b && c.b >= c.g - 6; }
bool isGrey (Rgb c) { return std::abs (c.r - c.g) < 24 && std::abs (c.g - c.b) < 24; }

std::string describe (Rgb c)
{
    return "(" + std::to_string (c.r) + ", " + std::to_string (c.g) + ", " + std::to_string (c.b) + ")";
}

TEST_F (StageArtRender, WallFloorRugAndStandsReadAsWhatTheyAre)
{
    const auto background = stageart::renderBackground (1.0f);
    const auto at = [&] (int x, int y) { return meanColourAt (background, { x, y }); };

    const auto slat = at (12, 100);
    const auto gap = background.getPixelAt (27, 100);
    EXPECT_TRUE (isWarmBrown (slat)) << describe (slat);
    EXPECT_LT (gap.getBrightness() * 255.0f, brightness (slat) * 0.5f) << "the gap between two slats is dark";

    // The warm light from above: the middle of the wall is brighter than its corner.
    EXPECT_GT (brightness (at (534, 40)), 2 * brightness (at (12, 40)));

    const auto floor = at (40, 396);
    EXPECT_TRUE (isWarmBrown (floor)) << describe (floor);
    EXPECT_FALSE (isRugRed (floor)) << describe (floor);

    // The rug reaches the bottom edge from about x = 100 to 968, and lies on the floor, not the wall.
    for (const auto x : { 150, 534, 900 })
        EXPECT_TRUE (isRugRed (at (x, 397))) << x << " " << describe (at (x, 397));

    EXPECT_FALSE (isRugRed (at (60, 397))) << describe (at (60, 397));
    EXPECT_FALSE (isRugRed (at (1010, 397))) << describe (at (1010, 397));

    // The crash 2 stand's upright is polished chrome.
    const auto chrome = at (300, 220);
    EXPECT_TRUE (isGrey (chrome)) << describe (chrome);
    EXPECT_GT (brightness (chrome), 200);
}

TEST_F (StageArtRender, DrumsShowTheirFinishAndTheSnareItsShell)
{
    struct Case
    {
        const char* finish;
        std::function<bool (Rgb)> isShell;
        bool chromeSnare;
        bool darkHead;
    };

    const Case cases[] {
        { "black", [] (Rgb c) { return brightness (c) < 60 && isGrey (c); }, true, true },
        { "red", [] (Rgb c) { return c.r > 3 * c.g && c.r > 2 * c.b && c.r > 120; }, true, false },
        { "blonde", [] (Rgb c) { return isWarmBrown (c) && brightness (c) > 190; }, false, false },
        { "natural", [] (Rgb c) { return isWarmBrown (c) && brightness (c) > 120 && brightness (c) < 190; }, false, false },
        { "birch", [] (Rgb c) { return isWarmBrown (c) && brightness (c) > 200; }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.finish);
        // The drums alone, where they stand on the stage: every point below lies on an opaque part.
        const auto stage = renderLayerPicture (stageart::stageBounds, 1.0f, [&] (juce::Graphics& g)
        {
            for (StagePiece piece = 5; piece <= 10; ++piece)
                paintPieceLayer (g, piece, c.finish, "Tolva Studio");
        });

        // The front of the floor tom between two lugs, and of Tom 2.
        EXPECT_TRUE (c.isShell (meanColourAt (stage, { 322, 330 }))) << describe (meanColourAt (stage, { 322, 330 }));
        EXPECT_TRUE (c.isShell (meanColourAt (stage, { 475, 165 }))) << describe (meanColourAt (stage, { 475, 165 }));

        // The snare's shell next to its middle lug: chrome for red and black, the finish otherwise.
        const auto snare = meanColourAt (stage, { 757, 300 });
        EXPECT_EQ (isGrey (snare) && brightness (snare) > 100, c.chromeSnare) << describe (snare);
        EXPECT_EQ (c.isShell (snare), ! c.chromeSnare) << describe (snare);

        // The kick's front head below the lettering: dark on the black kit, cream on every other.
        const auto head = meanColourAt (stage, { 520, 362 });
        EXPECT_EQ (brightness (head) < 60, c.darkHead) << describe (head);
        EXPECT_EQ (brightness (head) > 170, ! c.darkHead) << describe (head);
    }
}
} // namespace
