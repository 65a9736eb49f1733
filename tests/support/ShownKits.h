#pragma once

// Loaded kits as the editor sees them, made in memory without samples: which notes they map, their
// description and their labels are all the editor reads of a kit.

#include "drums/Kit.h"

#include <initializer_list>
#include <memory>

namespace testsupport
{
// Every note a piece plays by default, zone or modifier.
const std::initializer_list<int> allPieceNotes { 35, 36, 37, 38, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
                                                 51, 52, 53, 55, 56, 57, 59, 88, 89, 90, 96 };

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
