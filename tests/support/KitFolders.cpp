#include "KitFolders.h"

#include "GeneratedKit.h"
#include "GeneratedSamples.h"

namespace testsupport
{
KitSpec namedKit (const juce::String& folder, const juce::String& name)
{
    KitSpec spec;
    spec.folder = folder;
    spec.name = name;
    return spec;
}

juce::File writeInstalledKit (const juce::File& kitFolder, const KitSpec& spec)
{
    const auto folder = kitFolder.getChildFile (spec.folder);
    juce::String sfz;

    for (const auto note : spec.notes)
    {
        const auto sample = "note" + juce::String (note) + ".wav";
        writeSample (folder.getChildFile (sample), 64);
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
    writeTextFile (folder.getChildFile ("info.json"), juce::JSON::toString (juce::var (info)));

    return writeKit (folder, sfz);
}

InstalledKits::InstalledKits (const juce::StringArray& kitNames)
{
    for (const auto& name : kitNames)
        writeInstalledKit (root.getFolder(), namedKit (name, name));
}
} // namespace testsupport
