#pragma once

// Installed kits written into a kit folder for editor tests: info.json, kit.sfz and a short WAV per note.

#include "TestKits.h"

#include <vector>

namespace editortest
{
struct KitSpec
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

inline KitSpec namedKit (const juce::String& folder, const juce::String& name)
{
    KitSpec spec;
    spec.folder = folder;
    spec.name = name;
    return spec;
}

// Writes the kit into its own sub-folder of the kit folder; returns its kit.sfz.
inline juce::File writeInstalledKit (const juce::File& kitFolder, const KitSpec& spec)
{
    const auto folder = kitFolder.getChildFile (spec.folder);
    juce::String sfz;

    for (const auto note : spec.notes)
    {
        const auto sample = "note" + juce::String (note) + ".wav";
        testkits::writeSample (folder.getChildFile (sample), 64);
        sfz << "<region> sample=" << sample << " key=" << note << "\n";
    }

    for (int i = 0; i < spec.missingSamples; ++i)
        sfz << "<region> sample=missing" << i << ".wav key=" << 100 + i << "\n";

    auto* info = new juce::DynamicObject();
    info->setProperty ("id", spec.folder);
    info->setProperty ("name", spec.name);
    info->setProperty ("author", spec.author);
    info->setProperty ("license", spec.license);
    info->setProperty ("url", spec.url);
    info->setProperty ("licenseUrl", spec.licenseUrl);
    testkits::writeTextFile (folder.getChildFile ("info.json"), juce::JSON::toString (juce::var (info)));

    return testkits::writeKit (folder, sfz);
}
} // namespace editortest
