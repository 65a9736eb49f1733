/*
 * Writes installed kits: each recipe becomes a sub-folder with short generated WAVs, a kit.sfz
 * mapping them plus regions naming absent files, and an info.json whose id is the folder name;
 * InstalledKits writes one per name, used as folder and display name.
 */
#include "KitFolders.h"

#include "GeneratedKit.h"
#include "GeneratedSamples.h"

namespace testsupport
{
KitRecipe namedKit (const juce::String& folder, const juce::String& name)
{
    KitRecipe recipe;
    recipe.folder = folder;
    recipe.name = name;
    return recipe;
}

juce::File writeInstalledKit (const juce::File& kitFolder, const KitRecipe& recipe)
{
    const auto folder = kitFolder.getChildFile (recipe.folder);
    juce::String sfz;

    for (const auto note : recipe.notes)
    {
        const auto sample = "note" + juce::String (note) + ".wav";
        // 64 frames of mono 16-bit audio at 44.1 kHz, by writeSample's defaults.
        writeSample (folder.getChildFile (sample), 64);
        sfz << "<region> sample=" << sample << " key=" << note << "\n";
    }

    for (int i = 0; i < recipe.missingSamples; ++i)
        sfz << "<region> sample=missing" << i << ".wav key=" << 100 + i << "\n";

    auto* info = new juce::DynamicObject();
    info->setProperty ("id", recipe.folder);
    info->setProperty ("name", recipe.name);
    info->setProperty ("author", recipe.author);
    info->setProperty ("license", recipe.license);
    info->setProperty ("url", recipe.url);
    info->setProperty ("licenseUrl", recipe.licenseUrl);
    writeTextFile (folder.getChildFile ("info.json"), juce::JSON::toString (juce::var (info)));

    return writeKit (folder, sfz);
}

InstalledKits::InstalledKits (const juce::StringArray& kitNames)
{
    for (const auto& name : kitNames)
        writeInstalledKit (root.getFolder(), namedKit (name, name));
}
} // namespace testsupport
