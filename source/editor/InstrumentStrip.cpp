/*
 * Answers, group by group, which MIDI notes a kit maps, by testing candidate notes with mapsNote
 * and drumGroupForNote.
 */
#include "InstrumentStrip.h"

int listedAuditionNote (const drums::Kit& kit, int group) noexcept
{
    static constexpr int auditionNotes[] { 36, 38, 42, 48, 47, 43, 49, 51, 56, 39, 54, 31 };

    // The list is searched in its own order, so an earlier entry beats a lower note listed later.
    for (const auto note : auditionNotes)
        if (kit.mapsNote (note) && drums::drumGroupForNote (note) == group)
            return note;

    return -1;
}

int lowestMappedNote (const drums::Kit& kit, int group) noexcept
{
    for (int note = 0; note < 128; ++note)
        if (kit.mapsNote (note) && drums::drumGroupForNote (note) == group)
            return note;

    return -1;
}

std::array<bool, drums::numDrumGroups> playedGroups (const drums::Kit* kit) noexcept
{
    std::array<bool, drums::numDrumGroups> played {};

    if (kit == nullptr)
    {
        played.fill (true);
        return played;
    }

    // All 128 MIDI notes are checked. A group with no mapped note stays false.
    for (int note = 0; note < 128; ++note)
        if (kit->mapsNote (note))
            played[(size_t) drums::drumGroupForNote (note)] = true;

    return played;
}
