#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

// The nine drum groups in their fixed order, the MIDI-note-to-group map and the drum-note names.
// A drum group is passed around as its index 0..8.
namespace drums
{
constexpr int numDrumGroups = 9;
constexpr int percussionGroup = 8;

extern const std::array<const char*, numDrumGroups> drumGroupIds;
extern const std::array<const char*, numDrumGroups> drumGroupNames;

// Total over all ints: every note the map does not name (negative and above 127 included) is percussion.
int drumGroupForNote (int note) noexcept;

// The General-MIDI drum name of notes 27..98 as static ASCII text; "" for every other value.
const char* gmDrumName (int note) noexcept;
} // namespace drums
