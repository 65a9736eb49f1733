#include "ParallelSampleReader.h"

#include "SampleReader.h"

#include <algorithm>
#include <thread>

#if JUCE_LINUX
 #include <sched.h>
#endif

namespace drums
{
int countUsableCores() noexcept
{
    int cores = (int) std::thread::hardware_concurrency();

   #if JUCE_LINUX
    cpu_set_t allowed;
    CPU_ZERO (&allowed);

    if (sched_getaffinity (0, sizeof (allowed), &allowed) == 0)
    {
        const int allowedCores = CPU_COUNT (&allowed);

        if (allowedCores > 0)
            cores = cores > 0 ? std::min (cores, allowedCores) : allowedCores;
    }
   #endif

    return std::max (1, cores);
}

int chooseDecodingThreads (int wanted, int numFiles) noexcept
{
    const int limit = wanted > 0 ? std::min (wanted, maxDecodingThreads) : maxDecodingThreads;
    return std::max (1, std::min ({ limit, countUsableCores(), numFiles }));
}

//==================================================================================================
class ParallelSampleReader::Worker : public juce::Thread
{
public:
    explicit Worker (ParallelSampleReader& readerToServe) : juce::Thread ("Rumbelkant Kits"), reader (readerToServe) {}

    ~Worker() override { stopThread (-1); }

    // Reads files until none is left or the load is cancelled; a reader that goes stops it between files.
    void run() override
    {
        while (! threadShouldExit() && reader.readNextUntakenFile())
        {
        }
    }

private:
    ParallelSampleReader& reader;
};

ParallelSampleReader::ParallelSampleReader (std::vector<juce::File> filesInOrder, const std::function<bool()>& isCancelledToAsk,
                                            int numThreads)
    : files (std::move (filesInOrder)), cancellation (isCancelledToAsk), slots (files.size())
{
    // A worker that cannot be started leaves its share to the others and to the calling thread.
    for (int i = 1; i < numThreads; ++i)
    {
        auto worker = std::make_unique<Worker> (*this);

        if (! worker->startThread())
            break;

        workers.push_back (std::move (worker));
    }
}

ParallelSampleReader::~ParallelSampleReader()
{
    // All are told at once, then each is waited for as it finishes the file it reads.
    for (auto& worker : workers)
        worker->signalThreadShouldExit();

    workers.clear();
}

std::unique_ptr<SampleBuffer> ParallelSampleReader::take (int place)
{
    jassert (place >= 0 && place < (int) files.size());

    // Every earlier file has been taken, so this one is either the next untaken file or a worker's.
    int untaken = place;

    if (nextUntaken.compare_exchange_strong (untaken, place + 1))
        return readSample (files[(size_t) place]);

    // A worker reads it: read files further on meanwhile rather than wait idle.
    while (! isRead (place) && readNextUntakenFile())
    {
    }

    auto& slot = slots[(size_t) place];
    std::unique_lock<std::mutex> lock (slotMutex);
    slotRead.wait (lock, [&slot] { return slot.read; });
    return std::move (slot.sample);
}

bool ParallelSampleReader::isRead (int place)
{
    const std::lock_guard<std::mutex> lock (slotMutex);
    return slots[(size_t) place].read;
}

bool ParallelSampleReader::readNextUntakenFile()
{
    if (cancelled.load())
        return false;

    if (cancellation && cancellation())
    {
        cancelled = true;
        return false;
    }

    const int place = nextUntaken.fetch_add (1);

    if (place >= (int) files.size())
        return false;

    auto sample = readSample (files[(size_t) place]);

    {
        const std::lock_guard<std::mutex> lock (slotMutex);
        slots[(size_t) place].sample = std::move (sample);
        slots[(size_t) place].read = true;
    }

    slotRead.notify_all();
    return true;
}
} // namespace drums
