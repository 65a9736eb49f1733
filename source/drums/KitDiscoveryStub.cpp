// Placeholder until kit discovery is built.
#include "KitDiscovery.h"

namespace drums
{
juce::Array<KitInfo> discoverKits() { return {}; }
} // namespace drums
