#pragma once

#include <juce_core/juce_core.h>

// Display texts of the parameter values, and their inverses for text typed into a host.
namespace parameterTexts
{
juce::String formatDecibels (float value, int maximumStringLength);
juce::String formatPercent (float value, int maximumStringLength);
juce::String formatPan (float value, int maximumStringLength);
juce::String formatSemitones (float value, int maximumStringLength);

// Each returns the value a text stands for, or `fallback` when it holds no readable number.
float parseDecibels (const juce::String& text, float fallback);
float parsePercent (const juce::String& text, float fallback);
float parsePan (const juce::String& text, float fallback);
float parseSemitones (const juce::String& text, float fallback);
} // namespace parameterTexts
