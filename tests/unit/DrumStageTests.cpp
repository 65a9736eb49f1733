// The drum picture as a component: what clicks play, what the pointer shows, how the layers are cached
// and how the picture looks with a kit that lacks pieces.

#include "editor/StageClicks.h"
#include "editor/StageOverlays.h"

#include "support/DrumStageTesting.h"
#include "support/KitFolders.h"
#include "support/Renders.h"
#include "support/ShownKits.h"
#include "support/StageArtLayers.h"
#include "support/Texts.h"

#include <gtest/gtest.h>

namespace
{
// What reaches the processor's keyboard state.
struct PlayedNotes : public juce::MidiKeyboardState::Listener
{
    // One note-on or note-off as the listener received it.
    struct Event
    {
        bool on;
        int channel, note;
        float velocity;
    };

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ true, channel, note, velocity });
    }

    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ false, channel, note, velocity });
    }

    // Events in the order they arrived; each click test clears the list before clicking.
    std::vector<Event> events;
};

// A stage on a processor without kits, so nothing loads behind the test's back.
class Stage : public ::testing::Test
{
protected:
    Stage()
    {
        // Every coordinate in these tests refers to this 1068 by 400 stage.
        stage.setBounds (0, 0, 1068, 400);
        // The listener is removed in the destructor. Its body runs before any member is destroyed,
        // so played is still alive then.
        processor.keyboardState.addListener (&played);
    }

    ~Stage() override { processor.keyboardState.removeListener (&played); }

    void click (juce::Point<float> point, juce::ModifierKeys modifiers)
    {
        // Calls mouseDown directly with an event built at the point, so no real mouse input is
        // involved.
        stage.mouseDown (testsupport::mouseEventAt (stage, point, modifiers));
    }

    void move (juce::Point<float> point) { stage.mouseMove (testsupport::mouseEventAt (stage, point)); }

    juce::Image render() { return stage.createComponentSnapshot (stage.getLocalBounds()); }

    // Returns the pixel data behind a cached layer, with -1 meaning the background. Whether the
    // pointer changes tells whether a layer was rendered again, and it is null before any render.
    const juce::ImagePixelData* layerPixels (int piece) const
    {
        return (piece < 0 ? DrumStageTesting::backgroundLayer (stage) : DrumStageTesting::pieceLayer (stage, piece))
            .image.getPixelData();
    }

    // The processor is built with noKitFolders, so it finds no kit and the stage starts without
    // one.
    RumbelkantProcessor processor { testsupport::noKitFolders };
    DrumStage stage { processor };
    PlayedNotes played;
};

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys altClick { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace

TEST_F (Stage, ClicksPlayEachPiecesNoteByZoneModifierAndHeight)
{
    const auto full = testsupport::makeShownKit (testsupport::allPieceNotes);
    const auto withoutFloorTom = testsupport::makeShownKit ({ 36, 38, 41, 42 });
    const auto withoutPedalAndBell = testsupport::makeShownKit ({ 42, 46, 51, 59 });
    const auto withoutTom1Rim = testsupport::makeShownKit ({ 48 });

    // 0 marks cases whose velocity is only checked to lie between 72 and 127.
    constexpr int anyVelocity = 0;
    // Without a kit (nullptr), every piece plays. On the kick, velocity falls from 127 at the top
    // edge, y 205, to 72 at the bottom, y 391. So y 251, 46 px down, gives 127 - 55 * 46 / 186,
    // about 113.4, which becomes 113. Alt and the right button pick another of a piece's notes,
    // falling back to one the kit has. A piece the kit lacks plays nothing, and neither does a
    // point off every piece.
    const struct
    {
        const std::shared_ptr<drums::Kit>* kit;
        juce::Point<float> point;
        juce::ModifierKeys modifiers;
        int note, velocity;
    } cases[] = {
        { nullptr, { 534.0f, 251.0f }, leftButton, 36, 113 },   // kick, a quarter down its head
        { nullptr, { 534.0f, 205.0f }, leftButton, 36, 127 },   // its top edge plays hardest
        { nullptr, { 534.0f, 391.0f }, leftButton, 36, 72 },    // its bottom edge softest
        { nullptr, { 534.0f, 251.0f }, altClick, 35, 113 },
        { nullptr, { 744.0f, 276.0f }, leftButton, 38, 111 },   // snare head
        { nullptr, { 744.0f, 260.0f }, leftButton, 40, 123 },   // snare rim, near edge
        { nullptr, { 800.0f, 276.0f }, leftButton, 40, 111 },   // snare rim, side
        { nullptr, { 744.0f, 300.0f }, leftButton, 38, 93 },    // the shell below the rim plays the head
        { nullptr, { 744.0f, 260.0f }, rightButton, 37, 123 },
        { nullptr, { 878.0f, 212.0f }, leftButton, 42, 123 },   // hi-hat closed
        { nullptr, { 878.0f, 201.0f }, leftButton, 46, 126 },   // its edge plays it open
        { nullptr, { 878.0f, 212.0f }, altClick, 88, 123 },
        { nullptr, { 878.0f, 380.0f }, leftButton, 44, 76 },    // pedal
        { nullptr, { 878.0f, 380.0f }, altClick, 44, 76 },      // the pedal stays the pedal
        { nullptr, { 196.0f, 121.0f }, leftButton, 53, 102 },   // ride bell
        { nullptr, { 130.0f, 130.0f }, leftButton, 51, 95 },    // ride
        { nullptr, { 130.0f, 130.0f }, rightButton, 59, 95 },
        { nullptr, { 322.0f, 262.0f }, leftButton, 43, 118 },
        { nullptr, { 322.0f, 262.0f }, altClick, 41, 118 },
        { nullptr, { 450.0f, 190.0f }, leftButton, 56, 112 },   // the cowbell over Tom 2
        { nullptr, { 450.0f, 190.0f }, altClick, 56, 112 },
        { nullptr, { 540.0f, 70.0f }, altClick, 55, anyVelocity },
        { &full, { 602.0f, 128.0f }, rightButton, 50, anyVelocity },
        { &full, { 82.0f, 82.0f }, altClick, 96, anyVelocity },
        { &full, { 372.0f, 62.0f }, altClick, 90, anyVelocity },
        { &full, { 758.0f, 66.0f }, altClick, 89, anyVelocity },
        { &full, { 466.0f, 150.0f }, altClick, 45, anyVelocity },
        { &withoutTom1Rim, { 602.0f, 128.0f }, rightButton, 48, anyVelocity },  // falls back to the default
        { &withoutPedalAndBell, { 878.0f, 380.0f }, leftButton, 42, 76 },
        { &withoutPedalAndBell, { 196.0f, 121.0f }, leftButton, 51, 102 },
        { &withoutPedalAndBell, { 196.0f, 121.0f }, altClick, 59, 102 },
        { &withoutFloorTom, { 322.0f, 262.0f }, leftButton, -1, 0 },      // a ghost plays nothing
        { &withoutFloorTom, { 322.0f, 262.0f }, altClick, -1, 0 },        // not even its mapped 41
        { nullptr, { 878.0f, 230.0f }, leftButton, -1, 0 },               // between hi-hat and pedal
        { nullptr, { 534.0f, 204.0f }, leftButton, -1, 0 },               // on the kick's outline's top
        { nullptr, { 534.0f, 392.0f }, leftButton, -1, 0 },               // and bottom
        { nullptr, { 1000.0f, 40.0f }, rightButton, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.point.toString() + (c.modifiers.isAltDown() ? " alt" : c.modifiers.isRightButtonDown() ? " right" : ""));
        // Each case sets its own kit, nullptr included, so no case inherits the previous one's
        // kit.
        stage.setKit (c.kit != nullptr ? *c.kit : nullptr);
        played.events.clear();

        click (c.point, c.modifiers);

        if (c.note < 0)
        {
            EXPECT_TRUE (played.events.empty());
            continue;
        }

        // A click sends exactly one note-on and then one note-off for the same note on channel 10,
        // and the note-off has velocity 0.
        ASSERT_EQ (played.events.size(), 2u);
        const auto& on = played.events[0];
        const auto& off = played.events[1];
        EXPECT_TRUE (on.on);
        EXPECT_EQ (on.channel, 10);
        EXPECT_EQ (on.note, c.note);

        // The listener receives velocity as a fraction, so the 0 to 127 value is divided by 127.
        if (c.velocity != anyVelocity)
            EXPECT_EQ (on.velocity, (float) c.velocity / 127.f);
        else
            EXPECT_TRUE (on.velocity >= 72.0f / 127.f && on.velocity <= 1.0f) << on.velocity * 127.0f;

        EXPECT_FALSE (off.on);
        EXPECT_EQ (off.channel, 10);
        EXPECT_EQ (off.note, c.note);
        EXPECT_EQ (off.velocity, 0.0f);
    }
}

TEST_F (Stage, HoversOnlyPiecesThatCanPlayAndSaysWhatTheyPlay)
{
    // The kit has kick with its alt note 35, snare and closed hi-hat, and lacks the floor tom.
    stage.setKit (testsupport::makeShownKit ({ 36, 35, 38, 42 }));

    move ({ 534.0f, 298.0f });
    // Piece 8 is the kick. Its tooltip names the main note and the alt-click note, each with its
    // key name.
    EXPECT_EQ (DrumStageTesting::hoverPiece (stage), 8);
    EXPECT_EQ (stage.getTooltip(), testsupport::utf8 ("Kick \xc2\xb7 C1 (36)  \xc2\xb7  Alt-Klick: Kick 2 \xc2\xb7 B0 (35)"));

    move ({ 322.0f, 300.0f });
    // A missing piece is not hovered, but the tooltip still says the kit lacks it.
    EXPECT_EQ (DrumStageTesting::hoverPiece (stage), -1);
    EXPECT_EQ (stage.getTooltip(), testsupport::utf8 ("Floor Tom \xe2\x80\x93 in diesem Kit nicht vorhanden"));

    move ({ 744.0f, 276.0f });
    stage.mouseExit (testsupport::mouseEventAt (stage, { 1100.0f, 276.0f }));
    EXPECT_EQ (DrumStageTesting::hoverPiece (stage), -1);
    EXPECT_EQ (stage.getTooltip(), testsupport::utf8 ("Snare \xc2\xb7 D1 (38)")) << "leaving keeps the last tooltip";

    move ({ 1000.0f, 40.0f });
    // Over empty stage the tooltip is empty.
    EXPECT_EQ (stage.getTooltip(), "");
}

TEST_F (Stage, TheHoverOutlineFollowsThePiece)
{
    const auto idle = render();
    move ({ 534.0f, 298.0f });
    const auto hovered = render();
    testsupport::saveRender (hovered, "stage-hover-kick");

    // More than 500 pixels change, and all of them lie within the kick outline's bounds widened by
    // 4 px.
    const auto difference = testsupport::differenceBetween (idle, hovered);
    EXPECT_GT (difference.count, 500);
    EXPECT_TRUE (pieceOutline (8).getBounds().expanded (4.0f).toNearestIntEdges().contains (difference.area))
        << difference.area.toString();
}

TEST_F (Stage, TakesTheKitsFinishAndNameAndRendersAgain)
{
    // A first render clears the dirty flag, so each setKit below can be seen to set it again.
    render();
    ASSERT_FALSE (DrumStageTesting::layersDirty (stage));

    // An empty finish falls back to black. With no kit, the finish is black and the name is empty.
    const struct
    {
        std::shared_ptr<drums::Kit> kit;
        const char* finish;
        const char* name;
    } cases[] = {
        { testsupport::makeShownKit ({ 36 }, "red", "Studio"), "red", "Studio" },
        { testsupport::makeShownKit ({ 36 }, "", "Leer"), "black", "Leer" },
        { nullptr, "black", "" },
    };

    for (const auto& c : cases)
    {
        stage.setKit (c.kit);
        EXPECT_EQ (DrumStageTesting::finish (stage), c.finish);
        EXPECT_EQ (DrumStageTesting::kitName (stage), c.name);
        EXPECT_TRUE (DrumStageTesting::layersDirty (stage));
        render();
        EXPECT_FALSE (DrumStageTesting::layersDirty (stage));
    }
}

TEST_F (Stage, RendersItsLayersOnceAndAgainOnlyAfterANewKitOrSize)
{
    EXPECT_EQ (layerPixels (-1), nullptr) << "nothing is rendered before the first paint";

    render();
    EXPECT_EQ (DrumStageTesting::renderScale (stage), 1.0f);
    EXPECT_EQ (DrumStageTesting::backgroundLayer (stage).image.getBounds(), juce::Rectangle<int> (0, 0, 1068, 400));
    EXPECT_EQ (DrumStageTesting::pieceLayer (stage, 6).image.getBounds(), juce::Rectangle<int> (0, 0, 129, 100));

    std::vector<const juce::ImagePixelData*> first;

    // Index 0 holds the background, and index layer + 1 holds each piece.
    for (int layer = -1; layer < numStagePieces; ++layer)
        first.push_back (layerPixels (layer));

    // Frames of an animation draw from the same images.
    testsupport::countHit (processor.engine, 49, 127);
    stage.timerCallback();
    render();
    stage.timerCallback();
    render();

    // Two animated frames reuse every cached image, so the pixel data pointers are unchanged.
    for (int layer = -1; layer < numStagePieces; ++layer)
        EXPECT_EQ (layerPixels (layer), first[(size_t) (layer + 1)]) << "layer " << layer;

    stage.setKit (testsupport::makeShownKit ({ 36 }));
    render();
    // A new kit renders the layers again; first[9] holds piece 8, the kick.
    EXPECT_NE (layerPixels (8), first[9]);

    const auto afterKit = layerPixels (8);
    // Resizing and returning to the same size still renders the layers again.
    stage.setSize (1068, 401);
    stage.setSize (1068, 400);
    render();
    EXPECT_NE (layerPixels (8), afterKit);
}

TEST (StageLayers, RenderAtTheDisplaysResolutionBetweenOneAndFourPixelsPerUnit)
{
    // The render scale is the product of the two factors held between 1 and 4: 0.75 becomes 1, 6
    // becomes 4, and 1.5 stays.
    EXPECT_EQ (layerRenderScale (0.75f, 1.0f), 1.0f);
    EXPECT_EQ (layerRenderScale (3.0f, 2.0f), 4.0f);
    EXPECT_EQ (layerRenderScale (1.0f, 1.5f), 1.5f);
    EXPECT_EQ (layerRenderScale (0.75f, 2.0f), 1.5f);
    EXPECT_EQ (layerRenderScale (2.0f, 1.0f), 2.0f);

    RumbelkantProcessor processor { testsupport::noKitFolders };
    DrumStage stage { processor };
    // Painting through a 2x scale doubles the snapshot and every layer: 2136 by 800 for the stage
    // and 258 by 200 for piece 6.
    testsupport::ScaledStage scaled { stage, 2.0f };
    const auto image = scaled.render();

    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 2136, 800));
    EXPECT_EQ (DrumStageTesting::renderScale (stage), 2.0f);
    EXPECT_EQ (DrumStageTesting::pieceLayer (stage, 6).image.getBounds(), juce::Rectangle<int> (0, 0, 258, 200));
    EXPECT_EQ (DrumStageTesting::backgroundLayer (stage).image.getBounds(), juce::Rectangle<int> (0, 0, 2136, 800));
}

TEST (StageStatus, SaysWhatTheKitIsDoing)
{
    const auto noKit = "Kein Kit gefunden. Installiere die Kits oder lade ein eigenes SFZ-Kit.";
    const auto loadingText = testsupport::utf8 ("Kit wird geladen \xe2\x80\xa6");

    // Loading takes precedence over the missing-kit text, and an error message takes precedence
    // over loading. A loaded kit without a message shows nothing.
    const struct
    {
        bool loading, hasKit;
        const char* message;
        juce::String text;
    } cases[] = {
        { false, false, "", noKit },
        { true, false, "", loadingText },
        { true, true, "", loadingText },
        { false, true, "", "" },
        { false, true, "Keines der Samples konnte gelesen werden.", "Keines der Samples konnte gelesen werden." },
        { true, true, "Die SFZ-Datei enthaelt keine Samples.", "Die SFZ-Datei enthaelt keine Samples." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (statusOverlayText (c.loading, c.hasKit, c.message), c.text);
}

TEST (StageStatus, ALongErrorEndsInAnEllipsisInsideTheStage)
{
    // The box is the text width plus 30, centred and 7 px down: a width of 100 gives a 130 px box
    // at x (1068 - 130) / 2 = 469. It never grows past 1052, 8 px inside each side; a width of
    // 1022 reaches that cap and 5000 exceeds it.
    EXPECT_EQ (statusOverlayBox (100.0f, 1068.0f), juce::Rectangle<float> (469.0f, 7.0f, 130.0f, 30.0f));
    EXPECT_EQ (statusOverlayBox (1022.0f, 1068.0f), juce::Rectangle<float> (8.0f, 7.0f, 1052.0f, 30.0f));
    EXPECT_EQ (statusOverlayBox (5000.0f, 1068.0f), juce::Rectangle<float> (8.0f, 7.0f, 1052.0f, 30.0f));

    const auto path = "SFZ-Datei nicht gefunden: /home/musiker/Schlagzeug/" + juce::String::repeatedString ("Aufnahmen/", 30)
                      + "kit.sfz";
    juce::Image image (juce::Image::ARGB, 1068, 44, true);
    {
        juce::Graphics g (image);
        paintStatusOverlay (g, path, 1068.0f);
    }
    testsupport::saveRender (image, "stage-status-long-error");

    // A path far wider than the stage still draws only within the capped box.
    EXPECT_EQ (stageart::drawnArea (image), juce::Rectangle<int> (8, 7, 1052, 30));
}

TEST_F (Stage, SaysThatNoKitIsLoadedAboveThePieces)
{
    const auto noKit = render();
    // A kit without a name in the black finish: the same art as no kit at all, without the overlay.
    stage.setKit (testsupport::makeShownKit (testsupport::allPieceNotes, "black", {}));
    const auto withKit = render();
    testsupport::saveRender (noKit, "stage-no-kit");

    const auto text = "Kein Kit gefunden. Installiere die Kits oder lade ein eigenes SFZ-Kit.";
    // The expected box is worked out from the same font and text the overlay uses.
    const auto box = statusOverlayBox (statusOverlayFont().getStringWidthFloat (text), 1068.0f);
    const auto difference = testsupport::differenceBetween (noKit, withKit);

    EXPECT_GT (difference.count, 1000);
    // Only the overlay box, widened by 1 px, differs between the two pictures.
    EXPECT_TRUE (box.expanded (1.0f).toNearestIntEdges().contains (difference.area)) << difference.area.toString();
}

TEST_F (Stage, AGhostPieceIsTheSamePieceAtTwentyTwoPercent)
{
    auto withFloorTom = testsupport::makeShownKit (testsupport::allPieceNotes);
    stage.setKit (withFloorTom);
    const auto available = render();
    // This kit lacks both floor tom notes, 41 and 43, so that piece becomes a ghost.
    stage.setKit (testsupport::makeShownKit ({ 35, 36, 38, 42, 46, 49, 51, 56 }));
    const auto ghost = render();
    testsupport::saveRender (available, "stage-all-pieces");
    testsupport::saveRender (ghost, "stage-some-pieces-ghosted");

    // A patch of the floor tom's shell where no other layer lies: the ghost is its layer drawn at 0.22
    // over the background, the available piece the same layer drawn fully.
    const auto& floorTom = DrumStageTesting::pieceLayer (stage, 5);
    const auto& background = DrumStageTesting::backgroundLayer (stage).image;
    auto drawnArt = 0;

    for (int y = 320; y < 340; ++y)
    {
        for (int x = 310; x < 334; ++x)
        {
            // The floor tom's layer is read at an offset of (240, 232) from the stage pixel.
            const auto art = floorTom.image.getPixelAt (x - 240, y - 232);
            drawnArt += art.getAlpha() > 0 ? 1 : 0;

            for (const auto& [opacity, picture] : { std::pair<float, const juce::Image*> { 1.0f, &available },
                                                    std::pair<float, const juce::Image*> { 0.22f, &ghost } })
            {
                // Builds the expected pixel by filling one pixel with the background colour and
                // drawing the art over it at the given opacity.
                juce::Image expected (juce::Image::ARGB, 1, 1, true);
                juce::Image source (juce::Image::ARGB, 1, 1, true);
                source.setPixelAt (0, 0, art);
                {
                    juce::Graphics g (expected);
                    g.setColour (background.getPixelAt (x, y));
                    g.fillAll();
                    g.setOpacity (opacity);
                    g.drawImageAt (source, 0, 0);
                }

                const auto want = expected.getPixelAt (0, 0);
                const auto got = picture->getPixelAt (x, y);
                // Each channel may differ by 2 for rounding. ASSERT stops at the first mismatch,
                // so one bad patch does not flood the output.
                ASSERT_LE (std::abs (want.getRed() - got.getRed()), 2) << x << ", " << y << " at " << opacity;
                ASSERT_LE (std::abs (want.getGreen() - got.getGreen()), 2) << x << ", " << y << " at " << opacity;
                ASSERT_LE (std::abs (want.getBlue() - got.getBlue()), 2) << x << ", " << y << " at " << opacity;
            }
        }
    }

    // Without drawn art in the patch, both pictures would match the background and prove nothing.
    EXPECT_GT (drawnArt, 0) << "the floor tom's shell is drawn there";
    EXPECT_FALSE (testsupport::sameImages (available, ghost));
}

TEST_F (Stage, LabelsNameTheLatestHitsAtTheirPieces)
{
    const auto kit = testsupport::makeShownKit (testsupport::allPieceNotes);
    stage.setKit (kit);
    const auto before = render();

    for (const auto note : { 36, 38 })
        testsupport::countHit (processor.engine, note, 100);

    // Until the flash has died away the drums squash; the labels are still up.
    for (int tick = 0; tick < 36; ++tick)
        stage.timerCallback();

    // After 36 ticks, the kick's flash is gone while its label is more than half visible, so only
    // the labels should differ from the idle picture.
    ASSERT_EQ (DrumStageTesting::animation (stage)[8].flash, 0.0f);
    ASSERT_GT (DrumStageTesting::animation (stage)[8].labelAlpha, 0.5f);
    const auto labelled = render();
    testsupport::saveRender (labelled, "stage-labels-kick-snare");

    const auto font = hitLabelFont();
    // The label boxes come from the hit label font and each note's piece tooltip text, widened by
    // 1 px. Piece 8 is the kick and piece 10 is the snare.
    const auto kickBox = hitLabelBox (8, font.getStringWidthFloat (pieceTooltipText (36, kit.get()))).expanded (1.0f);
    const auto snareBox = hitLabelBox (10, font.getStringWidthFloat (pieceTooltipText (38, kit.get()))).expanded (1.0f);
    auto inKick = 0, inSnare = 0;

    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 1068; ++x)
            if (before.getPixelAt (x, y) != labelled.getPixelAt (x, y))
            {
                // Each changed pixel is tested at its centre against the boxes.
                const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
                inKick += kickBox.contains (p) ? 1 : 0;
                inSnare += snareBox.contains (p) ? 1 : 0;
                EXPECT_TRUE (kickBox.contains (p) || snareBox.contains (p)) << x << ", " << y;
            }

    // More than 1000 changed pixels in each box shows that both labels are drawn.
    EXPECT_GT (inKick, 1000);
    EXPECT_GT (inSnare, 1000);
}

TEST_F (Stage, RendersAMovingKitAtTwoPixelsPerUnit)
{
    stage.setKit (testsupport::makeShownKit ({ 36, 38, 42, 46, 49, 51, 57 }));
    // The scaled stage renders at 2 pixels per unit.
    testsupport::ScaledStage scaled { stage, 2.0f };
    const auto still = scaled.render();

    for (const auto note : { 46, 49, 51, 38, 36, 43 })
        testsupport::countHit (processor.engine, note, 127);

    // Four ticks after the hits, the pieces are still moving.
    for (int tick = 0; tick < 4; ++tick)
        stage.timerCallback();

    const auto moving = scaled.render();
    testsupport::saveRender (still, "stage-2x-still");
    testsupport::saveRender (moving, "stage-2x-moving");
    EXPECT_FALSE (testsupport::sameImages (still, moving));
    // Painting the same state twice gives identical pictures, so nothing in the paint changes
    // between paints of one state.
    EXPECT_TRUE (testsupport::sameImages (moving, scaled.render())) << "the same state paints the same picture";
}
