/*
 * Tests the opcode helpers. parseOpcodes splits a text segment into name=value entries in an
 * OpcodeMap, with names in lower case. getOpcode and getOpcodeFloat read entries back, falling
 * back to a default. parseNoteNumber accepts a number or a note name, and parseLeadingInt reads a
 * leading integer. The cases are tables, each traced so that a failure names its input.
 */
#include "drums/SfzOpcodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace
{
using Entries = std::vector<std::pair<std::string, std::string>>;

// Copies the map into std::string pairs so gtest can compare and print it. The expected lists are
// in name order, the order the map gives them.
Entries entriesOf (const drums::OpcodeMap& map)
{
    Entries entries;

    for (const auto& [name, value] : map)
        entries.emplace_back (name.toStdString(), value.toStdString());

    return entries;
}

struct SegmentCase
{
    const char* segment;
    Entries expected; // in name order
};

class OpcodeSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P (OpcodeSegments, GiveTheExpectedOpcodes)
{
    drums::OpcodeMap map;
    drums::parseOpcodes (juce::String::fromUTF8 (GetParam().segment), map);
    EXPECT_EQ (entriesOf (map), GetParam().expected);
}

// A value runs up to the whitespace before the next name=, so it may contain spaces: "sample=a
// b=c.wav" gives sample "a" and b "c.wav". A new name needs whitespace before it, so "a=1b=2"
// keeps "1b=2" whole. Spaces around "=" drop the entry. A repeated name keeps its last value.
INSTANTIATE_TEST_SUITE_P (Syntax, OpcodeSegments, ::testing::Values (
    SegmentCase { "sample=Kick Hard.wav lovel=100", { { "lovel", "100" }, { "sample", "Kick Hard.wav" } } },
    SegmentCase { "sample = a.wav", {} },
    SegmentCase { "Sample=A.WAV", { { "sample", "A.WAV" } } },
    SegmentCase { "lovel=1 lovel=2", { { "lovel", "2" } } },
    SegmentCase { "sample=a b=c.wav", { { "b", "c.wav" }, { "sample", "a" } } },
    SegmentCase { "= 5", {} },
    SegmentCase { "word", {} },
    SegmentCase { "", {} },
    SegmentCase { "\n  key=36\n\tpan=-20  \n", { { "key", "36" }, { "pan", "-20" } } },
    SegmentCase { "sample=Drums\\Snare 01.wav\tvolume=-3", { { "sample", "Drums\\Snare 01.wav" }, { "volume", "-3" } } },
    SegmentCase { "x= volume=1", { { "volume", "1" }, { "x", "" } } },
    SegmentCase { "x=", { { "x", "" } } },
    SegmentCase { "a=1=2 b=x=y", { { "a", "1=2" }, { "b", "x=y" } } },
    SegmentCase { "a=1b=2", { { "a", "1b=2" } } },
    SegmentCase { "label_key38=Snare Center", { { "label_key38", "Snare Center" } } },
    SegmentCase { "sample=Gr\xc3\xb6\xc3\x9f" "e Trommel.wav tune=5", { { "sample", "Gr\xc3\xb6\xc3\x9f" "e Trommel.wav" }, { "tune", "5" } } }
));

// A second parse merges into the same map, replacing only the names it contains. An absent name
// reads as an empty string.
TEST (Opcodes, ParsingAddsToTheMapAndLaterValuesWin)
{
    drums::OpcodeMap map;
    drums::parseOpcodes ("volume=-6 pan=10", map);
    drums::parseOpcodes ("volume=-3", map);

    EXPECT_EQ (entriesOf (map), (Entries { { "pan", "10" }, { "volume", "-3" } }));
    EXPECT_EQ (drums::getOpcode (map, "volume"), "-3");
    EXPECT_EQ (drums::getOpcode (map, "tune"), "");
}

struct FloatCase
{
    const char* value; // nullptr: opcode absent
    float expected;
};

// Absent, empty and non-finite values give the default, and so does any number too large for a
// float. Text that is not a number gives 0 rather than the default, and "12.5dB" reads only its
// leading number.
TEST (Opcodes, FloatValuesWithDefault100)
{
    const FloatCase cases[] = {
        { nullptr, 100.0f }, { "", 100.0f }, { "50", 50.0f }, { "abc", 0.0f }, { "12.5dB", 12.5f },
        { "-3.25", -3.25f }, { "1e38", 1e38f },
        // not finite: the default
        { "nan", 100.0f }, { "NaN", 100.0f }, { "inf", 100.0f }, { "-inf", 100.0f }, { "1e39", 100.0f },
        { "-1e39", 100.0f }, { "1e400", 100.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value != nullptr ? c.value : "(absent)");
        drums::OpcodeMap map;

        if (c.value != nullptr)
            map["volume"] = c.value;

        EXPECT_EQ (drums::getOpcodeFloat (map, "volume", 100.0f), c.expected);
    }
}

TEST (Opcodes, NoteNumbersWithDefaultMinus1)
{
    constexpr auto maxInt = std::numeric_limits<int>::max();
    constexpr auto minInt = std::numeric_limits<int>::min();

    // C4 is 60, so a note is (octave + 1) * 12 plus its pitch, and a sharp or flat moves it by
    // one: d#4 gives 5 * 12 + 3 = 63. A name with no octave reads as octave 0, so "b" gives 23.
    // Unknown letters give the default, and numbers keep only their leading integer, so "5-3"
    // gives 5. Results are not clamped: c10 gives 132. For g#178956970, 178956971 * 12 + 8 =
    // 2147483660, which is past INT_MAX and so saturates.
    const std::pair<const char*, int> cases[] = {
        { "36", 36 }, { " 36 ", 36 }, { "C4", 60 }, { "c-1", 0 }, { "d#4", 63 }, { "db4", 61 }, { "C#4", 61 },
        { "eb2", 39 }, { "g9", 127 }, { "b", 23 }, { "bb", 22 }, { "c 4", 60 }, { "h4", -1 }, { "4c", -1 },
        { "60.5", -1 }, { "+5", -1 }, { "-", 0 }, { "", -1 }, { "   ", -1 }, { "c10", 132 }, { "-12", -12 },
        { "5-3", 5 }, { "--5", 0 },
        // beyond the range of int: saturated, never overflowing
        { "99999999999", maxInt }, { "-99999999999", minInt }, { "2147483648", maxInt },
        { "c99999999999", maxInt }, { "c-99999999999", minInt }, { "b#2147483647", maxInt },
        { "g#178956970", maxInt }, { "c-178956972", minInt },
    };

    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (drums::parseNoteNumber (text, -1), expected);
    }
}

TEST (Opcodes, LeadingIntegersSaturate)
{
    // Leading whitespace and a sign are skipped, reading stops at the first non-digit, no digits
    // give 0, and a value beyond the range of int saturates.
    const std::pair<const char*, int> cases[] = {
        { "38", 38 }, { "038", 38 }, { " \t-7x", -7 }, { "+9", 9 }, { "", 0 }, { "x1", 0 },
        { "2147483647", std::numeric_limits<int>::max() }, { "-2147483648", std::numeric_limits<int>::min() },
        { "123456789012345678901234567890", std::numeric_limits<int>::max() },
    };

    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (drums::parseLeadingInt (text), expected);
    }
}
} // namespace
