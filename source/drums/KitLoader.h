#pragma once

#include "Kit.h"

#include <functional>
#include <memory>

namespace drums
{
// Parses the kit's SFZ file and reads all its samples into a playable kit. On failure returns an
// empty pointer and writes the German error text; on success the error is left untouched.
// `isCancelled` (may be empty) is asked at the start of every region, on the calling thread. The
// samples are decoded on the calling thread and on up to decodingThreads - 1 threads of the load's own
// (0 or less: as many as help, see chooseDecodingThreads), which ask `isCancelled` too, before every
// sample they take: with more than one sample file it must be safe to call from several threads.
std::unique_ptr<Kit> loadKit (const KitInfo& info, juce::String& error, const std::function<bool()>& isCancelled,
                              int decodingThreads = 0);
} // namespace drums
