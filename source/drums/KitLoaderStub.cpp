// Placeholder until the kit loader is built.
#include "KitLoader.h"

namespace drums
{
std::unique_ptr<Kit> loadKit (const KitInfo&, juce::String& error, const std::function<bool()>&)
{
    error = "Die SFZ-Datei enthaelt keine Samples.";
    return {};
}

juce::AudioFormatManager& getFormatManager()
{
    static juce::AudioFormatManager manager;
    return manager;
}
} // namespace drums
