#pragma once

// Kit folders written to disk as a host or a user would install them: a kit.sfz and real WAV samples.

#include "TemporaryFolder.h"

#include <map>
#include <vector>

namespace testsupport
{
// Writes "kit.sfz" (or another name) with the given text into a kit folder; returns the file.
juce::File writeKit (const juce::File& kitFolder, const juce::String& sfzText, const juce::String& fileName = "kit.sfz");

// A kit folder in the temporary directory with a kit.sfz and one WAV per note; removed on destruction.
class GeneratedKit
{
public:
    // One mono 32-bit float sample per note, each a tone of its own pitch (makeTone); key=N plays note N
    // without key tracking.
    explicit GeneratedKit (const std::vector<int>& notes, int length = 4800, double sampleRate = 48000.0);

    struct SfzText
    {
        juce::String text;
    };

    // A kit folder with the given SFZ text and no samples.
    explicit GeneratedKit (const SfzText& sfz);

    juce::File getSfz() const { return folder.getChildFile ("kit.sfz"); }

    // The id a chosen kit file has, in the instrument and in its saved state.
    juce::String getId() const { return "user:" + getSfz().getFullPathName(); }

    const std::vector<float>& getSound (int note) const { return sounds.at (note); }

    const TemporaryFolder temporaryFolder { "rumbelkant-kit" };
    const juce::File folder = temporaryFolder.getFolder();

private:
    std::map<int, std::vector<float>> sounds;

    JUCE_DECLARE_NON_COPYABLE (GeneratedKit)
};
} // namespace testsupport
