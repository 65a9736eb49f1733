/*
 * Checks the drum-group note tables. It covers which group each note falls into, the ids and
 * display names in group order, and the General MIDI drum names for notes 27 to 98. It also checks
 * that a kit's own note label comes before those names, with Kit::getNoteName falling back to the
 * General MIDI name when a note has no label.
 */
#include "drums/DrumGroups.h"
#include "drums/Kit.h"

#include <gtest/gtest.h>

#include <set>

TEST (DrumGroups, MapsEveryIntToAGroup)
{
    // Notes listed here belong to groups 0 to 7. Every other int, including the extremes of int,
    // falls into group 8.
    const std::vector<std::pair<int, std::vector<int>>> groups {
        { 0, { 35, 36 } },
        { 1, { 37, 38, 40, 97 } },
        { 2, { 42, 44, 46, 88 } },
        { 3, { 48, 50 } },
        { 4, { 45, 47, 92 } },
        { 5, { 41, 43, 93 } },
        { 6, { 49, 52, 55, 57, 89, 90, 94, 95, 96 } },
        { 7, { 51, 53, 59, 91, 98 } },
    };

    std::map<int, int> expected;

    for (const auto& [group, notes] : groups)
        for (auto note : notes)
            expected[note] = group;

    for (int note = -300; note <= 300; ++note)
    {
        const auto it = expected.find (note);
        EXPECT_EQ (drums::drumGroupForNote (note), it != expected.end() ? it->second : 8) << "note " << note;
    }

    for (auto note : { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        EXPECT_EQ (drums::drumGroupForNote (note), 8);
}

TEST (DrumGroups, IdsAndNamesInGroupOrder)
{
    const char* ids[] = { "kick", "snare", "hihat", "tom1", "tom2", "floortom", "cymbals", "ride", "perc" };
    const char* names[] = { "Kick", "Snare", "HiHat", "Tom 1", "Tom 2", "Floor Tom", "Becken", "Ride", "Percussion" };

    // Nine groups, with the id and the name at the same index.
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_STREQ (drums::drumGroupIds[i], ids[i]);
        EXPECT_STREQ (drums::drumGroupNames[i], names[i]);
    }
}

TEST (DrumGroups, GeneralMidiNamesCoverNotes27To98)
{
    const std::vector<std::pair<int, const char*>> cases {
        { 26, "" }, { 27, "High Q" }, { 33, "Metronom Klick" }, { 36, "Kick" }, { 38, "Snare" },
        { 42, "HiHat zu" }, { 54, "Tamburin" }, { 62, "Conga hoch gedaempft" }, { 80, "Triangel gedaempft" },
        { 88, "HiHat halboffen" }, { 97, "Snare ohne Teppich" }, { 98, "Ride Crash" }, { 99, "" },
        { -1, "" }, { 0, "" }, { 127, "" }, { 1000, "" },
    };

    for (const auto& [note, name] : cases)
        EXPECT_STREQ (drums::gmDrumName (note), name) << "note " << note;

    std::set<std::string> distinct;

    // Every note from 27 to 98 has a non-empty name made only of ASCII characters.
    for (int note = 27; note <= 98; ++note)
    {
        const std::string name = drums::gmDrumName (note);
        EXPECT_FALSE (name.empty()) << note;
        distinct.insert (name);

        for (auto c : name)
            EXPECT_LT ((unsigned char) c, 128u) << name;
    }

    // 72 is the number of notes from 27 to 98, so every name is distinct.
    EXPECT_EQ (distinct.size(), 72u);
}

TEST (DrumGroups, KitLabelTakesPrecedenceOverGeneralMidiName)
{
    drums::Kit kit;
    kit.noteLabels[38] = "Snare Center";
    // Note 20 has no General MIDI name, so its empty label gives the same empty result either way.
    kit.noteLabels[20] = "";

    EXPECT_EQ (kit.getNoteName (38), "Snare Center");
    // Note 40 has no label and falls back to its General MIDI name.
    EXPECT_EQ (kit.getNoteName (40), "Snare Rand");
    EXPECT_EQ (kit.getNoteName (20), "");
    EXPECT_EQ (kit.getNoteName (128), "");
    EXPECT_EQ (kit.getNoteName (-5), "");

    drums::Kit unlabelled;
    EXPECT_EQ (unlabelled.getNoteName (38), "Snare");
}
