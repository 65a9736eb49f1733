#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace drums
{
// Opcode name (lower-case) to value (trimmed).
using OpcodeMap = std::map<juce::String, juce::String>;

// One "name=" found in a text segment: where the name starts, where its value starts (character
// indexes, in code points) and the lower-cased name.
struct OpcodeToken
{
    int keyStart = 0;
    int valueStart = 0;
    juce::String key;
};

// Adds every "name=value" opcode of a text segment to the map; later names replace earlier ones.
// A name starts the segment or follows whitespace, is made of letters, digits and "_", and is
// followed directly by "="; its value runs up to the next such name.
void parseOpcodes (const juce::String& segment, OpcodeMap& opcodes);

// The stored value, or "" when the name is absent.
juce::String getOpcode (const OpcodeMap& opcodes, const juce::String& name);

// The value read as a number; the default when absent, empty or not finite.
float getOpcodeFloat (const OpcodeMap& opcodes, const juce::String& name, float defaultValue);

// An opcode value read as a number: the default when empty or not finite, 0 when it does not
// start with a number, else its leading number ("12.5dB" reads 12.5).
float parseOpcodeFloat (const juce::String& value, float defaultValue);

// A MIDI note given as a number ("36") or a name ("c4", "d#4", "eb2"); the default when unreadable.
// Not limited to 0..127; values beyond the range of int saturate.
int parseNoteNumber (const juce::String& text, int defaultValue);

// C-style leading integer of a text (leading whitespace, optional sign, digits; 0 without digits),
// saturated to the range of int instead of overflowing.
int parseLeadingInt (const juce::String& text);
} // namespace drums
