#pragma once

#include "Kit.h"

#include <functional>
#include <memory>

namespace drums
{
// Parses the kit's SFZ file and reads all its samples into a playable kit. On failure returns an
// empty pointer and writes the German error text; on success the error is left untouched.
// `isCancelled` (may be empty) is asked at the start of every region.
std::unique_ptr<Kit> loadKit (const KitInfo& info, juce::String& error, const std::function<bool()>& isCancelled);
} // namespace drums
