#include "KitLoader.h"

#include "ParallelSampleReader.h"
#include "RegularFile.h"
#include "SfzParser.h"
#include "SfzPreprocessor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace drums
{
namespace
{
// Reads each sample file the first time a region names it and keeps the regions whose sample could be
// read, in file order, pointing at the kit's samples. A file that fails counts once. Files further on
// are read ahead on up to decodingThreads - 1 more threads. isCancelled is asked before every region,
// and by the threads that read ahead before every file they take; false when it said so.
bool readSamplesOfRegions (const SfzKit& sfz, Kit& kit, const std::function<bool()>& isCancelled, int decodingThreads)
{
    // The parser lists the sample files in the order the regions first name them, which is the order
    // they are taken in here.
    const auto numThreads = chooseDecodingThreads (decodingThreads, (int) sfz.sampleFiles.size());
    ParallelSampleReader reader (sfz.sampleFiles, isCancelled, numThreads);

    constexpr int notReadYet = -1, unreadable = -2;
    std::vector<int> kitSampleOfFile (sfz.sampleFiles.size(), notReadYet);

    for (const auto& region : sfz.regions)
    {
        if (reader.isCancelled() || (isCancelled && isCancelled()))
            return false;

        if (region.sampleIndex < 0)
            continue;

        auto& kitSample = kitSampleOfFile[(size_t) region.sampleIndex];

        if (kitSample == notReadYet)
        {
            if (auto sample = reader.take (region.sampleIndex))
            {
                kitSample = (int) kit.samples.size();
                kit.samples.push_back (std::move (sample));
            }
            else
            {
                kitSample = unreadable;
                ++kit.failedSamples;
            }
        }

        if (kitSample >= 0)
        {
            kit.regions.push_back (region);
            kit.regions.back().sampleIndex = kitSample;
        }
    }

    return true;
}

// Which velocities of one note still take a region: a note-on takes the first maxCandidatesPerNoteOn
// regions whose velocity range holds its velocity, so a velocity that has that many takes no more.
class VelocitySlots
{
public:
    VelocitySlots()
    {
        for (int v = 0; v <= 128; ++v)
            nextOpen[(size_t) v] = (std::uint8_t) v;
    }

    // Counts the region on every open velocity of lo..hi; false, with nothing counted, when none is open.
    bool take (int lo, int hi) noexcept
    {
        auto v = findOpen (lo);

        if (v > hi)
            return false;

        for (; v <= hi; v = findOpen (v + 1))
            if (++count[(size_t) v] == maxCandidatesPerNoteOn)
                nextOpen[(size_t) v] = (std::uint8_t) (v + 1);

        return true;
    }

private:
    // The first open velocity at or after v (128 when there is none), shortening the way there.
    int findOpen (int v) noexcept
    {
        auto open = v;

        while (nextOpen[(size_t) open] != open)
            open = nextOpen[(size_t) open];

        while (nextOpen[(size_t) v] != v)
            v = std::exchange (nextOpen[(size_t) v], (std::uint8_t) open);

        return open;
    }

    std::array<int, 129> count {};
    std::array<std::uint8_t, 129> nextOpen {};
};

// Lists every region that plays on attack on the notes of its key range, as long as a note-on there
// can still choose it. A region behind maxCandidatesPerNoteOn others on each of its velocities, or with
// no velocity in 1..127, never plays and is left out: a note lists at most 127 times that many
// regions, however many the kit holds, and a note-on walks no more.
void mapRegionsToNotes (Kit& kit)
{
    std::vector<VelocitySlots> slots (128);

    for (size_t i = 0; i < kit.regions.size(); ++i)
    {
        const auto& region = kit.regions[i];
        const auto lo = std::max (region.lovel, 1);
        const auto hi = std::min (region.hivel, 127);

        if (! region.attackTrigger || lo > hi)
            continue;

        for (int note = region.lokey; note <= region.hikey; ++note)
        {
            if (slots[(size_t) note].take (lo, hi))
            {
                kit.regionsForNote[(size_t) note].push_back ((int) i);
                kit.mappedNotes.set ((size_t) note);
            }
        }
    }
}
} // namespace

std::unique_ptr<Kit> loadKit (const KitInfo& info, juce::String& error, const std::function<bool()>& isCancelled,
                              int decodingThreads)
{
    if (! isRegularFile (info.sfzFile))
    {
        error = "SFZ-Datei nicht gefunden: " + info.sfzFile.getFullPathName();
        return {};
    }

    auto kit = std::make_unique<Kit>();
    kit->info = info;

    const auto sfz = parseSfz (preprocessSfz (info.sfzFile, 0), info.sfzFile.getParentDirectory());
    kit->noteLabels = sfz.noteLabels;

    if (! readSamplesOfRegions (sfz, *kit, isCancelled, decodingThreads))
    {
        error = "abgebrochen";
        return {};
    }

    mapRegionsToNotes (*kit);

    if (kit->regions.empty())
    {
        error = kit->failedSamples > 0 ? "Keines der Samples konnte gelesen werden."
                                       : "Die SFZ-Datei enthaelt keine Samples.";
        return {};
    }

    return kit;
}
} // namespace drums
