#pragma once

// Kit folders of a test's own, for a processor that must not depend on the kits this machine has:
// installed kits with an info.json, a kit.sfz and a short WAV per note.

#include "TemporaryFolder.h"

#include <vector>

namespace testsupport
{
// Kit folders that hold no kit: a processor built on them starts without loading anything.
inline const juce::Array<juce::File> noKitFolders;

// An installed kit: its folder's name (its id), its display name, the notes it plays and regions whose
// samples are missing, and the credits of its info.json.
struct KitRecipe
{
    juce::String folder;
    juce::String name;
    std::vector<int> notes { 36 };
    int missingSamples = 0;
    juce::String author;
    juce::String license;
    juce::String url;
    juce::String licenseUrl;
};

KitRecipe namedKit (const juce::String& folder, const juce::String& name);

// Writes the kit into its own sub-folder of the kit folder; returns its kit.sfz.
juce::File writeInstalledKit (const juce::File& kitFolder, const KitRecipe& recipe);

// A kit folder as the instrument searches it: a sub-folder per kit name, each with a kit named after its
// folder that plays one short sample on note 36. Removed on destruction.
class InstalledKits
{
public:
    explicit InstalledKits (const juce::StringArray& kitNames);

    juce::Array<juce::File> getFolders() const { return { root.getFolder() }; }
    juce::File getSfz (const juce::String& kitName) const { return root.getChildFile (kitName + "/kit.sfz"); }

private:
    const TemporaryFolder root { "rumbelkant-installed" };
};
} // namespace testsupport
