#include "AllocationCounter.h"

#include "drums/KitDiscovery.h"

#include "support/ProcessThreads.h"
#include "support/ProcessorDriving.h"
#include "support/Waiting.h"

#include <atomic>
#include <optional>
#include <thread>

using namespace testsupport;

namespace
{
const juce::String noSamplesReadable = "Keines der Samples konnte gelesen werden.";

// Listens to the processor's change messages as the editor does, and keeps the status message that
// each of them found.
struct ChangeWatcher : juce::ChangeListener
{
    explicit ChangeWatcher (RumbelkantProcessor& p) : processor (p) { processor.kitChangeBroadcaster.addChangeListener (this); }
    ~ChangeWatcher() override { processor.kitChangeBroadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { statuses.add (processor.getStatusMessage()); }

    RumbelkantProcessor& processor;
    juce::StringArray statuses;
};

// Waits until a condition holds, delivering the change messages meanwhile; false after the timeout.
template <typename Condition>
bool waitFor (RumbelkantProcessor& processor, Condition&& condition, double timeoutSeconds = 60.0)
{
    return waitUntil ([&]
    {
        processor.kitChangeBroadcaster.dispatchPendingMessages();
        return condition();
    }, timeoutSeconds);
}

// A kit whose only region names a sample that is not there: its load fails.
juce::String brokenSfz() { return "<region> sample=missing.wav key=36\n"; }

// A kit of many regions, each with its own sample, so that its load takes a while.
std::vector<int> manyNotes (int count)
{
    std::vector<int> notes;

    for (int i = 0; i < count; ++i)
        notes.push_back (20 + i);

    return notes;
}

// Runs processBlock on a thread of its own, as a host's audio thread does, counting its allocations.
class AudioThread
{
public:
    explicit AudioThread (RumbelkantProcessor& p) : processor (p)
    {
        adopted.reserve (1000);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        keepRunning = false;

        if (thread.joinable())
            thread.join();
    }

    // True once the audio thread plays the kit the loader published last, with this id. The playing
    // kit is only compared, never followed: a kit it left may be gone already.
    bool waitUntilPlaying (const juce::String& kitId, double timeoutSeconds = 60.0) const
    {
        return waitUntil ([&]
        {
            const auto published = processor.getKit();
            return published != nullptr && published->info.id == kitId && published.get() == playing.load()
                && ! processor.loading;
        }, timeoutSeconds);
    }

    // The id of every kit the audio thread switched to, in order (read after stop).
    std::vector<juce::String> adopted;

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        const drums::Kit* last = nullptr;
        int block = 0;

        while (keepRunning)
        {
            if (++block % 8 == 0)
                midi.addEvent (noteOn (20 + block % 24), block % 64);

            {
                const allocationCounter::ScopedCount counting;
                processor.processBlock (buffer, midi);
            }

            const auto* kit = processor.engine.getKit();

            if (kit != last && kit != nullptr)
                adopted.push_back (kit->info.id);

            last = kit;
            playing = kit;
            std::this_thread::yield();
        }
    }

    RumbelkantProcessor& processor;
    std::atomic<bool> keepRunning { true };
    std::atomic<const drums::Kit*> playing { nullptr };
    std::thread thread;
};
} // namespace

TEST (KitHandOver, ASelectedKitLoadsOnTheLoaderThreadAndReachesTheAudioThread)
{
    GeneratedKit kit { { 36, 38 } };
    RumbelkantProcessor processor { noKitFolders };
    processor.selectKit (kitInfo (kit));

    // The flag stays up until the load has published the kit, which a kit this small may do at once.
    EXPECT_TRUE (processor.loading || processor.getKit() != nullptr);
    EXPECT_EQ (processor.getCurrentKitInfo().id, kit.getId());
    EXPECT_EQ (processor.parameters.state["kitId"].toString(), "user:" + kit.getSfz().getFullPathName());
    EXPECT_EQ (processor.parameters.state["kitPath"].toString(), kit.getSfz().getFullPathName());

    ASSERT_TRUE (waitUntilPlaying (processor, kit.getId()));
    ASSERT_NE (processor.getKit(), nullptr);
    EXPECT_EQ (processor.getKit().get(), getPlayingKit (processor));
    EXPECT_EQ (processor.getStatusMessage(), "");
    EXPECT_FALSE (processor.loading);
}

TEST (KitHandOver, OnlyRegularFilesAreKits)
{
    GeneratedKit kit { { 36 } };
    const auto folder = kit.folder;
    std::vector<juce::File> notKits { folder.getChildFile ("missing.sfz"), folder, juce::File() };

#if RUMBELKANT_HAVE_FIFOS
    const auto fifo = folder.getChildFile ("fifo.sfz");
    ASSERT_TRUE (testsupport::makeFifo (fifo));
    ASSERT_TRUE (fifo.existsAsFile());
    notKits.push_back (fifo);
#endif
#if JUCE_LINUX
    notKits.push_back (juce::File ("/dev/zero"));
#endif

    RumbelkantProcessor processor { noKitFolders };
    ASSERT_TRUE (selectAndPlay (processor, kit));

    for (const auto& file : notKits)
    {
        SCOPED_TRACE (file.getFullPathName());
        const int generation = processor.loadGeneration;

        processor.selectKit (drums::makeUserKitInfo (file));

        EXPECT_EQ (processor.loadGeneration, generation);
        EXPECT_FALSE (processor.loading);
        EXPECT_EQ (processor.getCurrentKitInfo().id, kit.getId());
        EXPECT_EQ (processor.parameters.state["kitId"].toString(), kit.getId());
    }
}

TEST (KitHandOver, FindKitLooksUpInstalledKitsThenAbsolutePaths)
{
    const InstalledKits kits { { "alpha", "beta" } };
    RumbelkantProcessor processor { kits.getFolders() };
    ASSERT_EQ (processor.installedKits.size(), 2);

    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-kit/kit.sfz");

    EXPECT_EQ (processor.findKit ("no such kit", "").id, "");
    EXPECT_EQ (processor.findKit ("no such kit", "relative/kit.sfz").sfzFile, juce::File());

    const auto user = processor.findKit ("whatever", missing.getFullPathName());
    EXPECT_EQ (user.id, "user:" + missing.getFullPathName());
    EXPECT_EQ (user.sfzFile, missing);
    EXPECT_FALSE (user.installed);

    ASSERT_TRUE (waitUntilLoaded (processor));
    const int generation = processor.loadGeneration;
    processor.selectKit (user);
    EXPECT_EQ (processor.loadGeneration, generation);

    for (const auto& name : { "alpha", "beta" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (processor.findKit (name, missing.getFullPathName()).sfzFile, kits.getSfz (name));
        EXPECT_TRUE (processor.findKit (name, "").installed);
    }
}

TEST (KitHandOver, AProcessorStartsLoadingTheFirstInstalledKit)
{
    const InstalledKits kits { { "beta", "alpha" } };
    RumbelkantProcessor processor { kits.getFolders() };

    EXPECT_EQ (processor.getCurrentKitInfo().sfzFile, kits.getSfz ("alpha"));
    EXPECT_TRUE (waitUntilPlaying (processor, processor.getCurrentKitInfo().id));
}

TEST (KitHandOver, AProcessorWithoutInstalledKitsLoadsNothing)
{
    RumbelkantProcessor processor { noKitFolders };

    EXPECT_FALSE (processor.loading);
    EXPECT_EQ (processor.getCurrentKitInfo().id, "");
    render (processor, 64, 64, { { 0, noteOn (36) } });
    EXPECT_EQ (getPlayingKit (processor), nullptr);
}

TEST (KitHandOver, AFailedLoadKeepsThePlayingKitAndReleasesTheRetiredOne)
{
    GeneratedKit first { { 36 } }, good { { 38 } }, broken { GeneratedKit::SfzText { brokenSfz() } };
    RumbelkantProcessor processor { noKitFolders };
    ChangeWatcher changes { processor };

    ASSERT_TRUE (selectAndPlay (processor, first));
    std::weak_ptr<drums::Kit> firstKit = processor.getKit();

    ASSERT_TRUE (selectAndPlay (processor, good));
    EXPECT_FALSE (firstKit.expired()) << "parked in the retired slot until the next load ends";

    processor.selectKit (kitInfo (broken));
    ASSERT_TRUE (waitUntilLoaded (processor));
    render (processor, 256, 64);

    EXPECT_EQ (processor.getStatusMessage(), noSamplesReadable);
    EXPECT_EQ (processor.getCurrentKitInfo().id, broken.getId());
    ASSERT_NE (processor.getKit(), nullptr);
    EXPECT_EQ (processor.getKit()->info.id, good.getId());
    EXPECT_EQ (getPlayingKit (processor)->info.id, good.getId());
    EXPECT_TRUE (waitFor (processor, [&] { return firstKit.expired(); }));
    EXPECT_TRUE (waitFor (processor, [&] { return changes.statuses.contains (noSamplesReadable); }));

    // The next good load clears the message.
    ASSERT_TRUE (selectAndPlay (processor, first));
    EXPECT_EQ (processor.getStatusMessage(), "");
    EXPECT_TRUE (waitFor (processor, [&] { return changes.statuses.strings.getLast().isEmpty(); }));
}

TEST (KitHandOver, WithoutAudioOnlyTheNewestPublishedKitIsKept)
{
    GeneratedKit a { { 36 } }, b { { 38 } };
    RumbelkantProcessor processor { noKitFolders };

    processor.selectKit (kitInfo (a));
    ASSERT_TRUE (waitUntilLoaded (processor));
    std::weak_ptr<drums::Kit> kitA = processor.getKit();
    ASSERT_FALSE (kitA.expired());

    processor.selectKit (kitInfo (b));
    ASSERT_TRUE (waitUntilLoaded (processor));
    EXPECT_TRUE (waitFor (processor, [&] { return kitA.expired(); })) << "destroyed on the loader thread when B replaced it";

    render (processor, 64, 64);
    ASSERT_NE (getPlayingKit (processor), nullptr);
    EXPECT_EQ (getPlayingKit (processor)->info.id, b.getId());
}

// Selects a kit and watches, without sleeping, for the moment its load is reported done; true when it
// came in time.
bool selectAndCatchTheEndOfTheLoad (RumbelkantProcessor& processor, const GeneratedKit& kit)
{
    processor.selectKit (kitInfo (kit));
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;

    while (processor.loading)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        std::this_thread::yield();
    }

    return true;
}

// Once `loading` is false (and so when the change message comes) the kits the load replaced are gone:
// the pending kit never adopted, the editor's previous kit and the retired kit.
TEST (KitHandOver, AReplacedKitIsGoneWhenTheLoadIsReportedDone)
{
    // Long samples take a while to free, and a listener makes the change message take its time.
    constexpr int twentySeconds = 20 * 48000;
    GeneratedKit a { { 36 }, twentySeconds }, b { { 38 }, twentySeconds }, c { { 40 } };
    GeneratedKit broken { GeneratedKit::SfzText { brokenSfz() } };
    RumbelkantProcessor processor { noKitFolders };
    ChangeWatcher changes { processor };

    processor.selectKit (kitInfo (a));
    ASSERT_TRUE (waitUntilLoaded (processor));
    std::weak_ptr<drums::Kit> kitA = processor.getKit();

    // Without audio, A waits in the pending slot and is the editor's kit: B's load lets go of both.
    ASSERT_TRUE (selectAndCatchTheEndOfTheLoad (processor, b));
    EXPECT_TRUE (kitA.expired());

    render (processor, 64, 64);
    std::weak_ptr<drums::Kit> kitB = processor.getKit();
    ASSERT_EQ (getPlayingKit (processor), kitB.lock().get());

    // C replaces B on the audio thread, which parks B in the retired slot; the next load empties it.
    ASSERT_TRUE (selectAndCatchTheEndOfTheLoad (processor, c));
    render (processor, 64, 64);
    ASSERT_EQ (getPlayingKit (processor)->info.id, c.getId());
    EXPECT_FALSE (kitB.expired());

    ASSERT_TRUE (selectAndCatchTheEndOfTheLoad (processor, broken));
    EXPECT_TRUE (kitB.expired());
}

// A kit selected while the load before it is still finishing (publishing for the editor, letting go of
// the kits it replaced) is loading until its own load ends: the end of the earlier one must not report
// it done.
TEST (KitHandOver, TheEndOfAnEarlierLoadLeavesALaterOneUnderWay)
{
    GeneratedKit a { { 36 } }, b { { 38 } };
    RumbelkantProcessor processor { noKitFolders };
    ChangeWatcher changes { processor };
    std::optional<juce::SpinLock::ScopedLockType> slotsHeld;

    {
        // Holding the editor's lock stops A's load right after it has handed A to the audio thread.
        const juce::ScopedLock editorReads (processor.kitLock);
        processor.selectKit (kitInfo (a));
        ASSERT_TRUE (waitUntil ([&] { render (processor, 64, 64); return getPlayingKit (processor) != nullptr; }));

        // B is selected meanwhile and cannot hand its kit over while the slots are held.
        processor.selectKit (kitInfo (b));
        slotsHeld.emplace (processor.getPendingLockForTesting());
    }

    ASSERT_TRUE (waitFor (processor, [&] { return changes.statuses.size() == 1; }));
    EXPECT_TRUE (processor.loading);

    slotsHeld.reset();
    ASSERT_TRUE (waitUntilPlaying (processor, b.getId()));
    EXPECT_FALSE (processor.loading);
}

TEST (KitHandOver, SelectingTheSameKitAgainLoadsAFreshCopy)
{
    GeneratedKit kit { { 36 } };
    RumbelkantProcessor processor { noKitFolders };
    ASSERT_TRUE (selectAndPlay (processor, kit));
    const auto* firstCopy = getPlayingKit (processor);

    processor.selectKit (kitInfo (kit));
    ASSERT_TRUE (waitUntilLoaded (processor));
    render (processor, 64, 64);
    EXPECT_NE (getPlayingKit (processor), firstCopy);
    EXPECT_EQ (getPlayingKit (processor)->info.id, kit.getId());
}

// While the loader holds the lock over the kit slots the audio thread goes on without the new kit; it
// takes it at the first block after the lock is free.
TEST (KitHandOver, TheAudioThreadNeverWaitsForTheSlotLock)
{
    GeneratedKit a { { 36 } }, b { { 38 } };
    RumbelkantProcessor processor { noKitFolders };
    processor.prepareToPlay (48000.0, 64);
    ASSERT_TRUE (selectAndPlay (processor, a));

    processor.selectKit (kitInfo (b));
    ASSERT_TRUE (waitUntilLoaded (processor));

    std::atomic<bool> done { false };

    auto startBlock = [&]
    {
        done = false;
        return std::thread ([&] {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            done = true;
        });
    };

    auto waitForBlock = [&]
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

        while (! done && juce::Time::getMillisecondCounterHiRes() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        return done.load();
    };

    auto& lock = processor.getPendingLockForTesting();
    lock.enter();
    auto blocked = startBlock();
    const bool returned = waitForBlock();
    lock.exit();
    blocked.join();

    ASSERT_TRUE (returned) << "the block waited for the lock";
    EXPECT_EQ (getPlayingKit (processor)->info.id, a.getId());

    auto free = startBlock();
    free.join();
    EXPECT_EQ (getPlayingKit (processor)->info.id, b.getId());
}

// Rapid selections while audio runs: a superseded load publishes nothing, the newest one arrives, and
// the audio thread neither allocates nor frees anything on the way.
TEST (KitHandOver, RapidSelectionsEndWithTheNewestKitAndNothingFreedOnTheAudioThread)
{
    std::vector<std::unique_ptr<GeneratedKit>> kits;

    for (int i = 0; i < 4; ++i)
        kits.push_back (std::make_unique<GeneratedKit> (manyNotes (24), 4800));

    GeneratedKit broken { GeneratedKit::SfzText { brokenSfz() } };
    RumbelkantProcessor processor { noKitFolders };
    processor.prepareToPlay (48000.0, 64);

    allocationCounter::resetCounts();
    AudioThread audio (processor);
    std::vector<juce::String> expectedAdoptions;

    auto selectInQuickSuccession = [&] (int round)
    {
        for (int i = 0; i < 7; ++i)
            processor.selectKit (i % 3 == 2 ? kitInfo (broken) : kitInfo (*kits[(size_t) (round + i + 1) % kits.size()]));

        processor.selectKit (kitInfo (*kits[(size_t) round % kits.size()]));
    };

    // Holding the slot lock through the selections makes every load but the last one end while it is
    // already superseded, whatever the timing: exactly one kit per round may publish.
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE (round);
        const auto& last = *kits[(size_t) round % kits.size()];
        auto& lock = processor.getPendingLockForTesting();

        lock.enter();
        selectInQuickSuccession (round);
        lock.exit();

        ASSERT_TRUE (audio.waitUntilPlaying (last.getId()));
        EXPECT_EQ (processor.getStatusMessage(), "");
        EXPECT_EQ (processor.getKit()->info.id, last.getId());
        expectedAdoptions.push_back (last.getId());
    }

    // The same without the lock, as a user clicking through the kit menu would.
    selectInQuickSuccession (6);
    ASSERT_TRUE (audio.waitUntilPlaying (kits[2]->getId()));
    EXPECT_EQ (processor.getStatusMessage(), "");

    audio.stop();
    EXPECT_FALSE (processor.loading);

    const auto counts = allocationCounter::getCounts();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);

    // A kit found at start-up may have played before the first round.
    std::vector<juce::String> adoptions;

    for (const auto& id : audio.adopted)
        if (! adoptions.empty() || id == expectedAdoptions.front())
            adoptions.push_back (id);

    ASSERT_GE (adoptions.size(), expectedAdoptions.size() + 1);
    EXPECT_EQ (std::vector<juce::String> (adoptions.begin(), adoptions.begin() + 6), expectedAdoptions);
    EXPECT_EQ (adoptions.back(), kits[2]->getId());
}

#if JUCE_LINUX
// The number of files in the folder that the process holds open.
int countOpenFilesIn (const juce::File& folder)
{
    int count = 0;

    for (const auto& descriptor : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFilesAndDirectories, false))
        if (descriptor.getLinkedTarget().isAChildOf (folder))
            ++count;

    return count;
}
#endif

// Destroyed while its load is queued, starting or reading samples: the load must be over before any
// member it touches goes (the address sanitizer would catch a job that outlived its processor). When
// the destructor returns, no file of the kit is open, and every loader thread has finished (and leaves
// the process's thread list a moment later).
TEST (KitHandOver, DestroyingTheProcessorDuringALoadWaitsForIt)
{
    GeneratedKit kit { manyNotes (24), 24000 };

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);

        {
            RumbelkantProcessor processor { noKitFolders };
            processor.selectKit (kitInfo (kit));
            std::this_thread::sleep_for (std::chrono::milliseconds (i * 3));
        }

       #if JUCE_LINUX
        EXPECT_EQ (countOpenFilesIn (kit.folder), 0);
        EXPECT_EQ (waitForThreadCount (0, "Rumbelkant Kits"), 0);
       #endif
    }
}
