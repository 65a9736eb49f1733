#pragma once

// The instrument's texts hold umlauts and typographic marks: tests spell them as UTF-8 escapes.

#include <juce_core/juce_core.h>

namespace testsupport
{
// A string from UTF-8 bytes (a plain char* would be read as ASCII).
inline juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace testsupport
