#pragma once

#include "Kit.h"

#include <array>

namespace drums
{
// The kits offered first, in this order.
extern const std::array<const char*, 5> preferredKitOrder;

// The user's and the machine's "Tolva Soft/Rumbelkant/Kits" folders, then the build tree's kits folder.
juce::Array<juce::File> getKitSearchFolders();

// The installed kits of the first search folder that holds at least one, sorted by kitOrderLess.
juce::Array<KitInfo> discoverKits();
juce::Array<KitInfo> discoverKits (const juce::Array<juce::File>& searchFolders);

// The description of a user-chosen .sfz file; does not touch the file system.
KitInfo makeUserKitInfo (const juce::File& sfzFile);

juce::String getJsonString (const juce::DynamicObject& object, const juce::Identifier& key);

// Position in preferredKitOrder (byte-wise, case-sensitive), 99 when not preferred.
int kitOrderRank (const juce::String& kitId);
bool kitOrderLess (const KitInfo& a, const KitInfo& b);
} // namespace drums
