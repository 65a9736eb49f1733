#pragma once

// Loaded kits as the editor sees them, made in memory without samples: which notes they map, their
// description and their labels are all the editor reads of a kit.

#include "drums/Kit.h"

#include <initializer_list>
#include <memory>

namespace testsupport
{
inline std::shared_ptr<drums::Kit> makeShownKit (std::initializer_list<int> mappedNotes,
                                                 const juce::String& finish = {},
                                                 const juce::String& name = "Testkit")
{
    auto kit = std::make_shared<drums::Kit>();
    kit->info.id = "testkit";
    kit->info.name = name;
    kit->info.finish = finish;
    kit->info.installed = true;

    for (const auto note : mappedNotes)
        kit->mappedNotes.set ((size_t) note);

    return kit;
}
} // namespace testsupport
