/*
 * Holds the fixed tables for the nine drum groups and the General-MIDI drum-note names, and maps
 * every MIDI note to a group. The note map is built at compile time by makeNoteGroups: every note
 * starts as percussion, then the drum notes are overwritten with groups 0..7. drumGroupForNote and
 * gmDrumName range-check their argument before indexing, so any int is a valid input.
 */
#include "DrumGroups.h"

namespace drums
{
// Indexed by group number, so the order must match the group indexes used by the note map below.
const std::array<const char*, numDrumGroups> drumGroupIds {
    "kick", "snare", "hihat", "tom1", "tom2", "floortom", "cymbals", "ride", "perc"
};

const std::array<const char*, numDrumGroups> drumGroupNames {
    "Kick", "Snare", "HiHat", "Tom 1", "Tom 2", "Floor Tom", "Becken", "Ride", "Percussion"
};

namespace
{
// Bounds of gmNames: entry i names note firstNamedNote + i.
constexpr int firstNamedNote = 27;
constexpr int lastNamedNote = 98;

// Each trailing number is the note of its row's first entry; for example, 35 - 27 = 8, so entry 8
// is "Kick 2".
constexpr std::array<const char*, lastNamedNote - firstNamedNote + 1> gmNames {
    "High Q", "Slap", "Scratch Push", "Scratch Pull",                               // 27
    "Sticks", "Square Click", "Metronom Klick", "Metronom Glocke",                   // 31
    "Kick 2", "Kick", "Sidestick", "Snare",                                         // 35
    "Handclap", "Snare Rand", "Floor Tom tief", "HiHat zu",                         // 39
    "Floor Tom", "HiHat Pedal", "Tom 2 tief", "HiHat offen",                        // 43
    "Tom 2", "Tom 1", "Crash 1", "Tom 1 hoch",                                      // 47
    "Ride", "China", "Ride Glocke", "Tamburin",                                     // 51
    "Splash", "Cowbell", "Crash 2", "Vibraslap",                                    // 55
    "Ride 2", "Bongo hoch", "Bongo tief", "Conga hoch gedaempft",                   // 59
    "Conga hoch offen", "Conga tief", "Timbale hoch", "Timbale tief",               // 63
    "Agogo hoch", "Agogo tief", "Cabasa", "Maracas",                                // 67
    "Pfeife kurz", "Pfeife lang", "Guiro kurz", "Guiro lang",                       // 71
    "Claves", "Woodblock hoch", "Woodblock tief", "Cuica gedaempft",                // 75
    "Cuica offen", "Triangel gedaempft", "Triangel offen", "Shaker",                // 79
    "Schellen", "Schellenbaum", "Kastagnetten", "Surdo gedaempft",                  // 83
    "Surdo offen", "HiHat halboffen", "Crash 1 abstoppen", "Crash 2 abstoppen",     // 87
    "Ride abstoppen", "Tom Rand", "Floor Tom Rand", "Crash 3",                      // 91
    "China 2", "China abstoppen", "Snare ohne Teppich", "Ride Crash"                // 95
};

constexpr std::array<signed char, 128> makeNoteGroups()
{
    std::array<signed char, 128> groups {};

    for (auto& g : groups)
        g = percussionGroup;

    // Later calls overwrite earlier ones for the same note; notes must lie in 0..127, since there
    // is no bounds check.
    const auto assign = [&groups] (int group, std::initializer_list<int> notes)
    {
        for (auto n : notes)
            groups[(std::size_t) n] = (signed char) group;
    };

    // Group 0 is "kick" in drumGroupIds, so notes 35 and 36 map to the kick.
    assign (0, { 35, 36 });
    assign (1, { 37, 38, 40, 97 });
    assign (2, { 42, 44, 46, 88 });
    assign (3, { 48, 50 });
    assign (4, { 45, 47, 92 });
    assign (5, { 41, 43, 93 });
    assign (6, { 49, 52, 55, 57, 89, 90, 94, 95, 96 });
    assign (7, { 51, 53, 59, 91, 98 });
    return groups;
}

constexpr auto noteGroups = makeNoteGroups();
} // namespace

int drumGroupForNote (int note) noexcept
{
    // Negative notes or notes above 127 (for example 128) fall back to percussion instead of
    // indexing out of range.
    if (note < 0 || note > 127)
        return percussionGroup;

    return noteGroups[(std::size_t) note];
}

const char* gmDrumName (int note) noexcept
{
    if (note < firstNamedNote || note > lastNamedNote)
        return "";

    // Note 36 gives index 36 - 27 = 9, which is "Kick".
    return gmNames[(std::size_t) (note - firstNamedNote)];
}
} // namespace drums
