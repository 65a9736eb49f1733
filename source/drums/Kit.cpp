/*
 * Gives a note's display name: the kit's own label when one is set, else its General-MIDI name.
 */
#include "Kit.h"

#include "DrumGroups.h"

namespace drums
{
juce::String Kit::getNoteName (int note) const
{
    // The unsigned cast makes negative notes large, so one test rejects both ends.
    if ((unsigned int) note > 127u)
        return {};

    const auto& label = noteLabels[(size_t) note];

    if (label.isNotEmpty())
        return label;

    return gmDrumName (note);
}
} // namespace drums
