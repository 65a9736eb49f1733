/*
 * Turns parameter values into display texts and typed texts back into values. Percent and pan
 * display hundredths, so their parsers divide by 100 after scaling the fallback up by 100, which
 * returns the fallback unchanged.
 */
#include "ParameterTexts.h"

#include <cmath>

namespace parameterTexts
{
namespace
{
// The leading number of a text, with a decimal comma or point; `fallback` when there is none.
float readNumber (const juce::String& text, float fallback)
{
    const auto trimmed = text.trim().replaceCharacter (',', '.');

    // getFloatValue gives 0 for text with no number, so without this check "abc" or "-" would read
    // as 0 instead of the fallback.
    if (! trimmed.containsAnyOf ("0123456789"))
        return fallback;

    const auto value = trimmed.getFloatValue();
    // Rejects infinity and NaN, such as from "1e999".
    return std::isfinite (value) ? value : fallback;
}
} // namespace

juce::String formatDecibels (float value, int)
{
    return juce::String ((double) value, 1) + " dB";
}

juce::String formatPercent (float value, int)
{
    return juce::String (juce::roundToInt (100.0f * value)) + " %";
}

juce::String formatPan (float value, int)
{
    const auto n = juce::roundToInt (100.0f * value);

    if (n == 0)
        return "Mitte";

    return n < 0 ? "L " + juce::String (-n) : "R " + juce::String (n);
}

juce::String formatSemitones (float value, int)
{
    // Values within 0.04 of zero carry no sign, so -0.01 shows "0.0 HT" rather than "-0.0 HT".
    const auto sign = value > 0.04f ? "+" : (value < -0.04f ? "-" : "");
    return sign + juce::String ((double) std::abs (value), 1) + " HT";
}

float parseDecibels (const juce::String& text, float fallback)
{
    return readNumber (text, fallback);
}

float parsePercent (const juce::String& text, float fallback)
{
    return readNumber (text, fallback * 100.0f) / 100.0f;
}

float parsePan (const juce::String& text, float fallback)
{
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("Mitte") || trimmed.equalsIgnoreCase ("C"))
        return 0.0f;

    const auto side = juce::CharacterFunctions::toUpperCase (trimmed[0]);
    // "L 30" gives -0.3 and "R30" gives 0.3. A bare "-25" gives -0.25, and "L -30" still gives
    // -0.3 because the side letter decides the sign.
    const auto amount = readNumber (side == 'L' || side == 'R' ? trimmed.substring (1) : trimmed,
                                    fallback * 100.0f) / 100.0f;

    return side == 'L' ? -std::abs (amount) : (side == 'R' ? std::abs (amount) : amount);
}

float parseSemitones (const juce::String& text, float fallback)
{
    return readNumber (text, fallback);
}
} // namespace parameterTexts
