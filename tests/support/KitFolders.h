#pragma once

// Kit folders of a test's own, for a processor that must not depend on the kits this machine has.

#include "TemporaryFolder.h"

namespace testsupport
{
// Kit folders that hold no kit: a processor built on them starts without loading anything.
inline const juce::Array<juce::File> noKitFolders;

// A kit folder as the instrument searches it: a sub-folder per kit name, each with a kit.sfz that plays
// one short sample on note 36. Removed on destruction.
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
