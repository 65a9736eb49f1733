// Editors opened, closed and reopened on one processor while kits load, change messages arrive, a host
// automates parameters from its own thread and the audio thread plays: run under the sanitizers.

#include "support/EditorProbe.h"
#include "support/KitFolders.h"
#include "support/MessageLoop.h"
#include "support/ProcessorDriving.h"

#include <atomic>
#include <thread>

namespace
{
// Writes three kits into the folder, each in a sub-folder named after itself and mapping the same
// six notes, and returns the folder so it can go straight into the processor's search list.
juce::File writeThreeKits (const juce::File& folder)
{
    for (const auto* name : { "erstes", "zweites", "drittes" })
    {
        auto recipe = testsupport::namedKit (name, name);
        recipe.notes = { 35, 36, 38, 42, 46, 49 };
        testsupport::writeInstalledKit (folder, recipe);
    }

    return folder;
}

// Records a failure but still returns the editor when it is not a RumbelkantEditor; later code
// casts it to that type.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (RumbelkantProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<RumbelkantEditor*> (editor.get()), nullptr);
    return editor;
}

// Paints the editor into a transparent off-screen image of its own size, so its paint code runs
// without a window.
void paint (juce::Component& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
}
} // namespace

TEST (EditorLifecycle, EditorsComeAndGoWhileKitsLoadAndChangeMessagesArrive)
{
    testsupport::TemporaryFolder kitFolder;
    RumbelkantProcessor processor (juce::Array<juce::File> { writeThreeKits (kitFolder.getFolder()) });
    ASSERT_EQ (processor.installedKits.size(), 3);

    // The rounds mix three things: odd rounds paint, rounds 1, 5 and 9 open a second editor, and
    // selections cycle through the three kits.
    for (int round = 0; round < 12; ++round)
    {
        auto editor = openEditor (processor);
        processor.selectKit (processor.installedKits[round % 3]);

        // Sometimes a second window on the same instrument, sometimes painting, sometimes closing at once
        // while the load's change message is still on its way.
        auto second = round % 4 == 1 ? openEditor (processor) : nullptr;
        // Pumping for 0 ms when round % 3 == 0 lets the editor die with the load's change message
        // still queued; otherwise round 4 pumps 12 ms.
        testsupport::pumpMessagesFor (round % 3 == 0 ? 0 : 3 * round);

        if (round % 2 == 1)
            paint (*editor);

        // Drops the first editor while `second`, in rounds 1, 5 and 9, is still alive until the
        // end of the round.
        editor.reset();
        testsupport::pumpMessagesFor (round % 3 == 2 ? 5 : 0);
    }

    // The last selection is round 11, kit 11 % 3 = 2, and it must finish loading before the fresh
    // editor is checked.
    ASSERT_TRUE (testsupport::waitUntilLoaded (processor));
    auto editor = openEditor (processor);
    EditorProbe probe (*dynamic_cast<RumbelkantEditor*> (editor.get()));
    testsupport::pumpMessagesFor (20);
    // Menu ids run one above the kit index, so kit 2 is expected as id 3.
    EXPECT_EQ (probe.kitMenu().getSelectedId(), 11 % 3 + 1);
    EXPECT_TRUE (probe.kitStatus().getButtonText().startsWith (processor.installedKits[11 % 3].name));
}

TEST (EditorLifecycle, EditorsComeAndGoWhileAHostAutomatesFromItsOwnThreadAndAudioPlays)
{
    testsupport::TemporaryFolder kitFolder;
    RumbelkantProcessor processor (juce::Array<juce::File> { writeThreeKits (kitFolder.getFolder()) });
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop { false };
    const juce::StringArray automated { "view", "volume", "room", "kick_level", "snare_pan", "hihat_tune", "perc_mute" };

    std::thread host ([&]
    {
        // A fixed seed makes the automated values the same on every run.
        juce::Random random (7);

        while (! stop)
        {
            for (const auto& id : automated)
            {
                auto* parameter = processor.parameters.getParameter (id);
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (random.nextFloat());
                parameter->endChangeGesture();
            }

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (! stop)
        {
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // Rounds 0, 4 and 8 select a kit and paint. Each round calls the handler of strip round % 9's
    // name button directly, off the click message path.
    for (int round = 0; round < 12; ++round)
    {
        auto editor = openEditor (processor);
        EditorProbe probe (*dynamic_cast<RumbelkantEditor*> (editor.get()));

        if (round % 4 == 0)
        {
            processor.selectKit (processor.installedKits[round % 3]);
            paint (*editor);
        }

        testsupport::pumpMessagesFor (10);
        probe.strip (round % 9).nameButton.onClick();
        testsupport::pumpMessagesFor (round % 2 == 0 ? 0 : 5);
    }

    // Both threads test `stop` on each pass, so setting it first lets the joins return before
    // loading is awaited.
    stop = true;
    host.join();
    audio.join();
    ASSERT_TRUE (testsupport::waitUntilLoaded (processor));
}
