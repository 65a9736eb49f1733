/*
 * Builds the processor's parameters. Volume, room, humanize and view come first, then one group
 * per drum group holding level, pan, tune and mute, with ids prefixed by the group's id. Every
 * float parameter takes its display text and its parsing from parameterTexts.
 */
#include "ParameterTexts.h"
#include "RumbelkantProcessor.h"

#include "drums/DrumGroups.h"

namespace
{
using FormatFunction = juce::String (*) (float, int);
using ParseFunction = float (*) (const juce::String&, float);

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                      float minimum, float maximum, float step, float defaultValue,
                                                      FormatFunction format, ParseFunction parse)
{
    // The parse function receives the parameter's default as its fallback, so typed text with no
    // number resets the parameter to its default.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (format)
                          .withValueFromStringFunction ([parse, defaultValue] (const juce::String& text)
                                                        { return parse (text, defaultValue); });

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                        juce::NormalisableRange<float> (minimum, maximum, step),
                                                        defaultValue, attributes);
}

std::unique_ptr<juce::AudioProcessorParameterGroup> makeGroup (int index)
{
    using namespace parameterTexts;

    // The id and name arrays are indexed directly, so index must lie in 0..numDrumGroups - 1,
    // which the loop in createParameterLayout keeps.
    const juce::String id = drums::drumGroupIds[(size_t) index];
    const juce::String name = drums::drumGroupNames[(size_t) index];

    // The separator joins the group name and the parameter name where a host shows them together.
    return std::make_unique<juce::AudioProcessorParameterGroup> (
        id, name, " | ",
        makeFloat (id + "_level", name + " Pegel", -30.0f, 6.0f, 0.1f, 0.0f, formatDecibels, parseDecibels),
        makeFloat (id + "_pan", name + " Panorama", -1.0f, 1.0f, 0.01f, 0.0f, formatPan, parsePan),
        makeFloat (id + "_tune", name + " Stimmung", -12.0f, 12.0f, 0.1f, 0.0f, formatSemitones, parseSemitones),
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id + "_mute", 1 }, name + " Stumm", false));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout RumbelkantProcessor::createParameterLayout()
{
    using namespace parameterTexts;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The volume's name is given as UTF-8 bytes so its non-ASCII letter is read correctly. View
    // choice 0 is the one updateParameters reads as the audience view.
    layout.add (makeFloat ("volume", juce::String (juce::CharPointer_UTF8 ("Lautst\xc3\xa4rke")),
                           -40.0f, 6.0f, 0.1f, -3.0f, formatDecibels, parseDecibels),
                makeFloat ("room", "Raum", 0.0f, 1.0f, 0.001f, 0.2f, formatPercent, parsePercent),
                makeFloat ("human", "Humanize", 0.0f, 1.0f, 0.001f, 0.3f, formatPercent, parsePercent),
                std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "view", 1 }, "Perspektive",
                                                              juce::StringArray { "Publikum", "Drummer" }, 0));

    // The groups follow the four global parameters, in drum-group order.
    for (int group = 0; group < drums::numDrumGroups; ++group)
        layout.add (makeGroup (group));

    return layout;
}
