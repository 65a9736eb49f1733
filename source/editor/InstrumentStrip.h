#pragma once

#include "drums/DrumGroups.h"
#include "drums/Kit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// A rotary knob bound to a parameter. The attachment goes before its slider.
struct Knob
{
    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

// The controls of one drum group: a name button that plays the group, its mute, and its level, pan and
// tuning knobs in this order.
struct InstrumentStrip
{
    juce::TextButton nameButton;
    juce::TextButton muteButton;
    std::array<Knob, 3> knobs;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachment;
};

// The note a strip's name button plays first: the first note of the fixed audition list (36, 38, 42, 48,
// 47, 43, 49, 51, 56, 39, 54, 31) that the kit maps in the group; -1 when none.
int listedAuditionNote (const drums::Kit& kit, int group) noexcept;

// The lowest note the kit maps in the group; -1 when none.
int lowestMappedNote (const drums::Kit& kit, int group) noexcept;

// Per drum group, whether the kit plays anything in it. Without a kit every group counts as played,
// so nothing is dimmed before the first kit has loaded.
std::array<bool, drums::numDrumGroups> playedGroups (const drums::Kit* kit) noexcept;
