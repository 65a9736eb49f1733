#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A note's name with middle C as C3, then its number: "D1 (38)". Stage and keyboard name notes alike.
inline juce::String noteNameWithNumber (int note)
{
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3) + " (" + juce::String (note) + ")";
}
