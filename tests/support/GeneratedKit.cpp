/*
 * Builds kit folders on disk: one generated WAV per note plus a kit.sfz mapping each to its key,
 * or only the given SFZ text.
 */
#include "GeneratedKit.h"

#include "GeneratedSamples.h"

namespace testsupport
{
juce::File writeKit (const juce::File& kitFolder, const juce::String& sfzText, const juce::String& fileName)
{
    return writeTextFile (kitFolder.getChildFile (fileName), sfzText);
}

GeneratedKit::GeneratedKit (const std::vector<int>& notes, int length, double sampleRate)
{
    juce::String sfz;

    for (const auto note : notes)
    {
        const auto name = "note" + juce::String (note) + ".wav";
        // Pitch rises 7 Hz per note, so note 36 sounds at 362 Hz and note 38 at 376 Hz.
        sounds[note] = makeTone (length, 0.4f, 110.0f + 7.0f * (float) note, sampleRate);
        writeSample (folder.getChildFile (name), { sounds[note] }, sampleRate);
        sfz << "<region> sample=" << name << " key=" << note << "\n";
    }

    getSfz().replaceWithText (sfz);
}

GeneratedKit::GeneratedKit (const SfzText& sfz)
{
    getSfz().replaceWithText (sfz.text);
}
} // namespace testsupport
