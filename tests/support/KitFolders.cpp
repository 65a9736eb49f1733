#include "KitFolders.h"

#include "GeneratedKit.h"
#include "GeneratedSamples.h"

namespace testsupport
{
InstalledKits::InstalledKits (const juce::StringArray& kitNames)
{
    for (const auto& name : kitNames)
    {
        const auto folder = root.getChildFile (name);
        writeSample (folder.getChildFile ("hit.wav"), 480);
        writeKit (folder, "<region> sample=hit.wav key=36\n");
    }
}
} // namespace testsupport
