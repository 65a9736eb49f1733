#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace drums
{
// Opcode name (lower-case) to value (trimmed).
using OpcodeMap = std::map<juce::String, juce::String>;

// Adds every "name=value" opcode of a text segment to the map; later names replace earlier ones.
void parseOpcodes (const juce::String& segment, OpcodeMap& opcodes);

// The stored value, or "" when the name is absent.
juce::String getOpcode (const OpcodeMap& opcodes, const juce::String& name);

// The value read as a number; the default when absent, empty or not finite.
float getOpcodeFloat (const OpcodeMap& opcodes, const juce::String& name, float defaultValue);

// A MIDI note given as a number ("36") or a name ("c4", "d#4", "eb2"); the default when unreadable.
int parseNoteNumber (const juce::String& text, int defaultValue);
} // namespace drums
