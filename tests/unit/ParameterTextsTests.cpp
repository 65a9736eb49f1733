/*
 * Checks the parameters' texts in both directions. Formatters turn values into texts with a unit:
 * dB, percent, pan as L or R with "Mitte" at the centre, and semitones as "HT" with a sign.
 * Parsers read typed text back, accept a missing unit, other spellings and the decimal comma, and
 * return their second argument when the text holds no number.
 */
#include "processor/ParameterTexts.h"

#include <gtest/gtest.h>

using namespace parameterTexts;

TEST (ParameterTexts, ValueTexts)
{
    // Every formatter shares this signature, so one table can hold all of them.
    struct Case { juce::String (*format) (float, int); float value; const char* text; };

    // Pans within ±0.004 of zero read as "Mitte", and pan is shown in hundredths. Semitones carry
    // a "+" when positive, but ±1e-6 rounds to "0.0" with no sign.
    const Case cases[] {
        { formatDecibels, -3.0f, "-3.0 dB" }, { formatDecibels, 6.0f, "6.0 dB" }, { formatDecibels, -40.0f, "-40.0 dB" },
        { formatDecibels, 0.0f, "0.0 dB" },
        { formatPercent, 0.2f, "20 %" }, { formatPercent, 0.3f, "30 %" }, { formatPercent, 1.0f, "100 %" },
        { formatPercent, 0.0f, "0 %" },
        { formatPan, 0.0f, "Mitte" }, { formatPan, -0.004f, "Mitte" }, { formatPan, 0.004f, "Mitte" },
        { formatPan, -1.0f, "L 100" }, { formatPan, 0.01f, "R 1" }, { formatPan, -0.35f, "L 35" }, { formatPan, 1.0f, "R 100" },
        { formatSemitones, 0.0f, "0.0 HT" }, { formatSemitones, 12.0f, "+12.0 HT" }, { formatSemitones, -0.5f, "-0.5 HT" },
        { formatSemitones, 0.1f, "+0.1 HT" }, { formatSemitones, 1e-6f, "0.0 HT" }, { formatSemitones, -1e-6f, "0.0 HT" },
        { formatSemitones, -12.0f, "-12.0 HT" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value, 100), juce::String (c.text)) << c.value;
}

TEST (ParameterTexts, TypedTextGivesWhatTheUserTyped)
{
    struct Case { float (*parse) (const juce::String&, float); const char* text; float value; };

    // Percent text is divided by 100. For pan, L is negative and R positive, the case and the
    // space are optional, and a bare signed number counts as percent.
    const Case cases[] {
        { parseDecibels, "-3 dB", -3.0f }, { parseDecibels, "-3.0 dB", -3.0f }, { parseDecibels, "2", 2.0f },
        { parsePercent, "20 %", 0.2f }, { parsePercent, "20", 0.2f }, { parsePercent, "100 %", 1.0f },
        { parsePan, "L 35", -0.35f }, { parsePan, "R 100", 1.0f }, { parsePan, "Mitte", 0.0f }, { parsePan, "l35", -0.35f },
        { parsePan, "-50", -0.5f }, { parsePan, "25", 0.25f },
        { parseSemitones, "+2 HT", 2.0f }, { parseSemitones, "-0.5 HT", -0.5f }, { parseSemitones, "3", 3.0f },
        // The German decimal comma reads like the point.
        { parseSemitones, "2,5 HT", 2.5f }, { parseDecibels, "-3,5 dB", -3.5f }, { parsePercent, "12,5 %", 0.125f },
        { parsePan, "L 35,5", -0.355f }, { parsePan, "R 2,5", 0.025f }, { parseDecibels, ",5", 0.5f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.parse (c.text, 0.77f), c.value, 1e-6f) << c.text;
}

TEST (ParameterTexts, UnreadableTextGivesTheFallback)
{
    // The empty text, words, "nan", "inf" and a letter without a number all give the fallback, so
    // no infinite or NaN value comes through.
    for (const char* text : { "", "abc", "nan", "inf", "-inf dB", "L", "R x" })
    {
        EXPECT_EQ (parseDecibels (text, -3.0f), -3.0f) << text;
        EXPECT_FLOAT_EQ (parsePercent (text, 0.2f), 0.2f) << text;
        EXPECT_EQ (parseSemitones (text, 0.0f), 0.0f) << text;
    }

    // "R" followed by no number also falls back for pan.
    EXPECT_FLOAT_EQ (parsePan ("R x", 0.0f), 0.0f);
}
