#pragma once

#include "Kit.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace drums
{
// The number of processor cores this process may run on: the smaller of the cores the system has and
// the cores its affinity mask allows (in containers the two can differ). At least 1.
int countUsableCores() noexcept;

// At most this many threads decode the samples of one kit.
constexpr int maxDecodingThreads = 4;

// How many threads decode a kit of numFiles sample files when at most `wanted` should (0 or less:
// as many as help): never more than maxDecodingThreads, the usable cores or the files.
int chooseDecodingThreads (int wanted, int numFiles) noexcept;

// Reads a kit's sample files on the calling thread and on worker threads of its own, which run only
// while the reader exists. The caller takes the samples in the order of the files; a worker takes the
// next file no thread has taken yet, and so does the caller while a worker still reads the file it
// wants. Each thread asks isCancelled before every file it reads ahead and stops when it says so
// (isCancelled must then be safe to call from several threads at once).
class ParallelSampleReader
{
public:
    ParallelSampleReader (std::vector<juce::File> filesInOrder, const std::function<bool()>& isCancelled,
                          int numThreads);

    // Lets every worker finish the file it reads, and waits for them.
    ~ParallelSampleReader();

    // The sample of file number `place`, read on this thread unless a worker has taken it, in which case
    // this waits for the worker. Empty when the file could not be read. Call once per file, in order.
    std::unique_ptr<SampleBuffer> take (int place);

    // Whether a thread reading ahead was told that the load is cancelled.
    bool isCancelled() const noexcept { return cancelled.load(); }

private:
    class Worker;

    bool isRead (int place);

    // Takes the next file no thread has taken, reads it and puts its sample in its slot, unless every
    // file is taken or the load is cancelled; false then. Asks isCancelled first.
    bool readNextUntakenFile();

    struct Slot
    {
        std::unique_ptr<SampleBuffer> sample;
        bool read = false;
    };

    const std::vector<juce::File> files;
    const std::function<bool()>& cancellation;
    std::vector<Slot> slots;
    std::atomic<int> nextUntaken { 0 };
    std::atomic<bool> cancelled { false };
    std::mutex slotMutex;
    std::condition_variable slotRead;
    std::vector<std::unique_ptr<Worker>> workers;

    JUCE_DECLARE_NON_COPYABLE (ParallelSampleReader)
};
} // namespace drums
