/*
 * Splits SFZ opcode text into lowercase names and trimmed values, and parses those values as
 * floats or MIDI note numbers. parseOpcodes decodes the text to code points once, and
 * findOpcodeTokens marks each name followed by "=" that starts the text or follows whitespace.
 * Each value runs from its "=" to the next such name, so values may hold spaces. A later duplicate
 * of a name overwrites the earlier one in the map.
 */
#include "SfzOpcodes.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace drums
{
namespace
{
// The text decoded once, so that characters can be indexed in constant time.
using CodePoints = std::vector<juce::juce_wchar>;

bool isNameCharacter (juce::juce_wchar c) noexcept
{
    return c == '_' || juce::CharacterFunctions::isLetterOrDigit (c);
}

CodePoints toCodePoints (const juce::String& text)
{
    CodePoints result;
    // The UTF-8 byte count is at least the number of code points, so one reservation suffices.
    result.reserve (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result.push_back (p.getAndAdvance());

    return result;
}

juce::String makeString (const CodePoints& text, int start, int end)
{
    if (start >= end)
        return {};

    return juce::String (juce::CharPointer_UTF32 (text.data() + start), juce::CharPointer_UTF32 (text.data() + end));
}

// Every "name=" of the text, in order (first pass of the opcode parser).
std::vector<OpcodeToken> findOpcodeTokens (const CodePoints& text)
{
    std::vector<OpcodeToken> tokens;
    const auto length = (int) text.size();

    for (int i = 0; i < length; ++i)
    {
        // A name counts only at the start or after whitespace: in "a=b=c" the value of a is "b=c".
        if (i > 0 && ! juce::CharacterFunctions::isWhitespace (text[(size_t) i - 1]))
            continue;

        auto j = i;

        while (j < length && isNameCharacter (text[(size_t) j]))
            ++j;

        if (j > i && j < length && text[(size_t) j] == '=')
        {
            tokens.push_back ({ i, j + 1, makeString (text, i, j).toLowerCase() });
            i = j; // continue behind the "="
        }
    }

    return tokens;
}

int saturateToInt (std::int64_t value) noexcept
{
    return (int) juce::jlimit ((std::int64_t) std::numeric_limits<int>::min(),
                               (std::int64_t) std::numeric_limits<int>::max(),
                               value);
}
} // namespace

void parseOpcodes (const juce::String& segment, OpcodeMap& opcodes)
{
    const auto text = toCodePoints (segment);
    const auto tokens = findOpcodeTokens (text);

    for (size_t t = 0; t < tokens.size(); ++t)
    {
        // A value ends where the next name begins, or at the end of the text; trim drops the
        // whitespace in between.
        const auto end = t + 1 < tokens.size() ? tokens[t + 1].keyStart : (int) text.size();
        opcodes[tokens[t].key] = makeString (text, tokens[t].valueStart, end).trim();
    }
}

juce::String getOpcode (const OpcodeMap& opcodes, const juce::String& name)
{
    const auto found = opcodes.find (name);
    return found != opcodes.end() ? found->second : juce::String();
}

float parseOpcodeFloat (const juce::String& value, float defaultValue)
{
    if (value.isEmpty())
        return defaultValue;

    const auto number = value.getFloatValue();
    return std::isfinite (number) ? number : defaultValue;
}

float getOpcodeFloat (const OpcodeMap& opcodes, const juce::String& name, float defaultValue)
{
    const auto found = opcodes.find (name);
    return found != opcodes.end() ? parseOpcodeFloat (found->second, defaultValue) : defaultValue;
}

int parseLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Capping at INT_MAX + 1 keeps the int64 from overflowing and still lets "-2147483648" reach
    // INT_MIN; larger magnitudes saturate.
    constexpr std::int64_t limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
    std::int64_t magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min (limit, magnitude * 10 + (*p - '0'));

    return saturateToInt (negative ? -magnitude : magnitude);
}

int parseNoteNumber (const juce::String& text, int defaultValue)
{
    const auto s = text.trim().toLowerCase();

    if (s.isEmpty())
        return defaultValue;

    // Plain digits and minus signs are a note number as written: "36" gives 36.
    if (s.containsOnly ("-0123456789"))
        return parseLeadingInt (s);

    auto p = s.getCharPointer();
    int pitchClass = 0;

    switch (p.getAndAdvance())
    {
        case 'c': pitchClass = 0;  break;
        case 'd': pitchClass = 2;  break;
        case 'e': pitchClass = 4;  break;
        case 'f': pitchClass = 5;  break;
        case 'g': pitchClass = 7;  break;
        case 'a': pitchClass = 9;  break;
        case 'b': pitchClass = 11; break;
        default:  return defaultValue;
    }

    // The text is lowercased, so "Bb2" is b flat: 11 - 1 = 10, and the note becomes 10 + 24 + 12 =
    // 46.
    if (*p == '#' || *p == 'b')
        pitchClass += p.getAndAdvance() == '#' ? 1 : -1;

    const auto octave = parseLeadingInt (juce::String (p));
    // Octave -1 starts at note 0: "c4" gives 0 + 48 + 12 = 60. A missing octave counts as 0, so
    // "c" gives 12.
    return saturateToInt (pitchClass + 12 * (std::int64_t) octave + 12);
}
} // namespace drums
