// A kit's samples are decoded on the loading thread and on up to three workers that run only during
// the load: the kit comes out the same whatever the number of threads, a cancelled load stops at the
// next sample of every thread, and no thread is left behind.

#include "drums/KitDiscovery.h"
#include "drums/KitLoader.h"
#include "drums/ParallelSampleReader.h"

#include "support/GeneratedKit.h"
#include "support/GeneratedSamples.h"
#include "support/ProcessThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#if JUCE_LINUX
 #include <sched.h>
#endif

namespace
{
// 40 sample files of many shapes, some named by several regions, some missing or unreadable, between
// regions of generated sounds and release regions.
class ManySamples : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String sfz ("<control> label_key40=Vierzig\n");

        for (int i = 0; i < 40; ++i)
        {
            const auto name = "s" + juce::String (i) + (i % 7 == 3 ? ".flac" : ".wav");
            const auto file = temp.getChildFile (name);

            if (i % 11 == 5)
                testsupport::writeTextFile (file, "no audio here");
            else if (i % 13 != 7)
            {
                ASSERT_TRUE (testsupport::writeSample (file, 2000 + 997 * (i % 9), 1 + i % 2, i % 3 == 0 ? 44100.0 : 48000.0, 24));
            }

            sfz << "<region> sample=" << name << " key=" << 30 + i << " hivel=" << 60 + i << "\n";

            if (i % 4 == 0)
                sfz << "<region> sample=s" << i / 2 << ".wav lokey=" << 90 + i / 4 << " hikey=100 trigger="
                    << (i % 8 == 0 ? "release" : "attack") << "\n<region> sample=*sine key=20\n";
        }

        sfzFile = testsupport::writeKit (temp.getFolder(), sfz);
    }

    std::unique_ptr<drums::Kit> load (int threads, const std::function<bool()>& isCancelled = {})
    {
        error = "untouched";
        return drums::loadKit (drums::makeUserKitInfo (sfzFile), error, isCancelled, threads);
    }

    testsupport::TemporaryFolder temp;
    juce::File sfzFile;
    juce::String error;
};

void expectSameKit (const drums::Kit& kit, const drums::Kit& reference)
{
    EXPECT_EQ (kit.failedSamples, reference.failedSamples);
    EXPECT_EQ (kit.mappedNotes, reference.mappedNotes);
    EXPECT_EQ (kit.regionsForNote, reference.regionsForNote);
    EXPECT_EQ (kit.noteLabels, reference.noteLabels);
    ASSERT_EQ (kit.regions.size(), reference.regions.size());

    for (size_t i = 0; i < kit.regions.size(); ++i)
    {
        EXPECT_EQ (kit.regions[i].sampleIndex, reference.regions[i].sampleIndex) << "region " << i;
        EXPECT_EQ (kit.regions[i].lokey, reference.regions[i].lokey) << "region " << i;
        EXPECT_EQ (kit.regions[i].hivel, reference.regions[i].hivel) << "region " << i;
    }

    ASSERT_EQ (kit.samples.size(), reference.samples.size());

    for (size_t i = 0; i < kit.samples.size(); ++i)
    {
        const auto& a = *kit.samples[i];
        const auto& b = *reference.samples[i];
        ASSERT_EQ (a.sampleRate, b.sampleRate) << "sample " << i;
        ASSERT_EQ (a.buffer.getNumChannels(), b.buffer.getNumChannels()) << "sample " << i;
        ASSERT_EQ (a.buffer.getNumSamples(), b.buffer.getNumSamples()) << "sample " << i;

        for (int channel = 0; channel < a.buffer.getNumChannels(); ++channel)
            ASSERT_EQ (std::memcmp (a.buffer.getReadPointer (channel), b.buffer.getReadPointer (channel),
                                    sizeof (float) * (size_t) a.buffer.getNumSamples()), 0)
                << "sample " << i << ", channel " << channel;
    }
}

} // namespace

TEST_F (ManySamples, EveryNumberOfDecodingThreadsLoadsTheSameKit)
{
    const auto reference = load (1);
    ASSERT_NE (reference, nullptr) << error;
    EXPECT_EQ (reference->failedSamples, 8);
    EXPECT_GT (reference->samples.size(), 30u);

    for (const int threads : { 2, 3, 4, 0, 100 })
    {
        SCOPED_TRACE (threads);
        const auto kit = load (threads);
        ASSERT_NE (kit, nullptr) << error;
        EXPECT_EQ (error, "untouched");
        expectSameKit (*kit, *reference);
    }
}

// The decoding threads ask the predicate before every sample they take; once it has said the load is
// cancelled, every thread stops at its next sample: the predicate is asked at most once more per thread.
TEST_F (ManySamples, ACancelledLoadStopsOnEveryThreadAtItsNextSample)
{
    for (const int threads : { 1, 2, 4 })
    {
        for (const int cancelAt : { 1, 2, 9, 30 })
        {
            SCOPED_TRACE (juce::String (threads) + " threads, cancelled at call " + juce::String (cancelAt));
            std::atomic<int> calls { 0 };
            const auto kit = load (threads, [&] { return ++calls >= cancelAt; });

            EXPECT_EQ (kit, nullptr);
            EXPECT_EQ (error, "abgebrochen");
            EXPECT_LE (calls.load(), cancelAt + drums::chooseDecodingThreads (threads, 40));
        }
    }
}

// The loading thread's first question waits until a worker has asked too: workers decode beside it.
TEST_F (ManySamples, WorkersDecodeBesideTheLoadingThread)
{
    if (drums::countUsableCores() < 2)
        GTEST_SKIP() << "one core only";

    std::mutex mutex;
    std::condition_variable asked;
    std::set<std::thread::id> askers;

    const auto kit = load (2, [&]
    {
        std::unique_lock<std::mutex> lock (mutex);
        askers.insert (std::this_thread::get_id());
        asked.notify_all();
        asked.wait_for (lock, std::chrono::seconds (20), [&] { return askers.size() >= 2; });
        return false;
    });

    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (askers.size(), 2u);
    expectSameKit (*kit, *load (1));
}

// Loads that fail fail alike on any number of threads.
TEST (ParallelKitLoading, FailuresGiveTheSameTexts)
{
    testsupport::TemporaryFolder temp;
    juce::String sfz;

    for (int i = 0; i < 12; ++i)
        sfz << "<region> sample=missing" << i << ".wav key=" << 36 + i << "\n";

    const auto info = drums::makeUserKitInfo (testsupport::writeKit (temp.getFolder(), sfz));

    for (const int threads : { 1, 4 })
    {
        juce::String error;
        EXPECT_EQ (drums::loadKit (info, error, {}, threads), nullptr);
        EXPECT_EQ (error, "Keines der Samples konnte gelesen werden.");
    }
}

TEST (ParallelKitLoading, NeverMoreDecodingThreadsThanCoresFilesOrFour)
{
    const int cores = drums::countUsableCores();
    EXPECT_GE (cores, 1);
    EXPECT_LE (cores, (int) std::max (1u, std::thread::hardware_concurrency()));

    EXPECT_EQ (drums::chooseDecodingThreads (0, 1), 1);
    EXPECT_EQ (drums::chooseDecodingThreads (0, 0), 1);
    EXPECT_EQ (drums::chooseDecodingThreads (1, 200), 1);
    EXPECT_EQ (drums::chooseDecodingThreads (0, 200), std::min (cores, drums::maxDecodingThreads));
    EXPECT_EQ (drums::chooseDecodingThreads (100, 200), std::min (cores, drums::maxDecodingThreads));
    EXPECT_EQ (drums::chooseDecodingThreads (3, 2), std::min (cores, 2));
}

#if JUCE_LINUX
// In a container the affinity mask may allow fewer cores than the machine has: the decoding threads
// follow the mask. Workers run only during a load.
TEST_F (ManySamples, TheAffinityMaskBoundsTheThreadsAndNoneOutlivesTheLoad)
{
    const auto reference = load (1);
    ASSERT_NE (reference, nullptr);

    // A sanitizer may start a thread of its own along with the first thread the process creates.
    ASSERT_NE (load (0), nullptr);
    ASSERT_EQ (testsupport::waitForThreadCount (0, "Rumbelkant Kits"), 0);
    const int threadsBefore = testsupport::countThreadsOfThisProcess();

    const auto kit = load (0);
    ASSERT_NE (kit, nullptr);
    expectSameKit (*kit, *reference);
    EXPECT_EQ (testsupport::waitForThreadCount (threadsBefore), threadsBefore);

    cpu_set_t original;
    ASSERT_EQ (sched_getaffinity (0, sizeof (original), &original), 0);
    size_t firstCore = 0;

    while (! CPU_ISSET (firstCore, &original))
        ++firstCore;

    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (firstCore, &one);
    ASSERT_EQ (sched_setaffinity (0, sizeof (one), &one), 0);

    EXPECT_EQ (drums::countUsableCores(), 1);
    EXPECT_EQ (drums::chooseDecodingThreads (0, 40), 1);
    const auto onOneCore = load (0);

    ASSERT_EQ (sched_setaffinity (0, sizeof (original), &original), 0);
    ASSERT_NE (onOneCore, nullptr);
    expectSameKit (*onOneCore, *reference);
}
#endif
