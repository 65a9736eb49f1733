// Kit selection, the loading job and the hand-over of a loaded kit to the audio thread.
//
// The loader publishes into `pendingKit` under `pendingLock`; the audio thread only ever tries that lock
// and moves the pending kit into `activeKit`, parking the previous one in `retiredKit`. The loader lets go
// of the retired kit at the end of its next current load, so a kit is never released on the audio thread.
#include "RumbelkantProcessor.h"

#include "drums/KitDiscovery.h"
#include "drums/KitLoader.h"
#include "drums/RegularFile.h"

#include <utility>

void RumbelkantProcessor::selectKit (const drums::KitInfo& info)
{
    // FIFOs and devices pass existsAsFile and would never end reading: only regular files are kits.
    if (! drums::isRegularFile (info.sfzFile))
        return;

    {
        const juce::ScopedLock sl (kitLock);
        currentKit = info;
    }

    storeKitIdentity (info);
    startLoading (info);
}

// The state names the kit by its id, and a user kit also by the full path of its file.
void RumbelkantProcessor::storeKitIdentity (const drums::KitInfo& info)
{
    parameters.state.setProperty ("kitId", info.id, nullptr);
    parameters.state.setProperty ("kitPath", info.installed ? juce::String() : info.sfzFile.getFullPathName(), nullptr);
}

void RumbelkantProcessor::startLoading (const drums::KitInfo& info)
{
    int generation;

    {
        const juce::ScopedLock sl (kitLock);
        generation = ++loadGeneration;
        loading = true;
    }

    loaderPool.addJob ([this, info, generation]
                       {
                           juce::Thread::setCurrentThreadName ("Rumbelkant Kits");
                           loadJob (info, generation);
                       });
}

void RumbelkantProcessor::loadJob (const drums::KitInfo& info, int generation)
{
    juce::String error;

    // Asked by every thread that decodes the kit's samples.
    const std::function<bool()> isSuperseded = [this, generation] { return loadGeneration.load() != generation; };

    std::shared_ptr<drums::Kit> kit = drums::loadKit (info, error, isSuperseded, kitDecodingThreads.load());

    // A newer selection has taken over: drop the result here, on the loader thread, without a trace.
    if (loadGeneration.load() != generation)
        return;

    // Kits this load lets go of are destroyed outside both locks: freeing a big kit takes a while, and
    // neither the audio thread's try nor the editor's reads should wait for it. They are gone before
    // the load is reported done, so that a finished load means the replaced kits are freed.
    std::shared_ptr<drums::Kit> retired, neverAdopted, previousUiKit;

    {
        const juce::SpinLock::ScopedLockType sl (pendingLock);

        // Asked again under the lock: a selection made while this job waited for it wins.
        if (loadGeneration.load() != generation)
            return;

        retired = std::move (retiredKit);

        if (kit != nullptr)
        {
            neverAdopted = std::move (pendingKit);
            pendingKit = kit;
        }
    }

    {
        const juce::ScopedLock sl (kitLock);

        if (kit != nullptr)
        {
            previousUiKit = std::exchange (uiKit, kit);
            statusMessage.clear();
        }
        else
        {
            statusMessage = error;
        }
    }

    retired.reset();
    neverAdopted.reset();
    previousUiKit.reset();

    finishLoading (generation);
    kitChangeBroadcaster.sendChangeMessage();
}

// A selection made while this load was finishing has started a load of its own, which is under way
// until it ends in turn. The kit lock keeps such a selection from slipping in between the question and
// the answer.
void RumbelkantProcessor::finishLoading (int generation)
{
    const juce::ScopedLock sl (kitLock);

    if (loadGeneration.load() == generation)
        loading = false;
}

void RumbelkantProcessor::adoptPendingKit() noexcept
{
    const juce::SpinLock::ScopedTryLockType sl (pendingLock);

    if (! sl.isLocked())
        return;

    // Both moves land in empty slots, so the audio thread never drops the last reference to a kit.
    if (pendingKit != nullptr && retiredKit == nullptr)
    {
        retiredKit = std::move (activeKit);
        activeKit = std::move (pendingKit);
        engine.setKit (activeKit.get());
    }
}

drums::KitInfo RumbelkantProcessor::findKit (const juce::String& kitId, const juce::String& kitPath) const
{
    for (const auto& kit : installedKits)
        if (kit.id == kitId)
            return kit;

    if (kitPath.isNotEmpty() && juce::File::isAbsolutePath (kitPath))
        return drums::makeUserKitInfo (juce::File (kitPath));

    return {};
}

juce::String RumbelkantProcessor::getStatusMessage() const
{
    const juce::ScopedLock sl (kitLock);
    return statusMessage;
}

std::shared_ptr<drums::Kit> RumbelkantProcessor::getKit() const
{
    const juce::ScopedLock sl (kitLock);
    return uiKit;
}

drums::KitInfo RumbelkantProcessor::getCurrentKitInfo() const
{
    const juce::ScopedLock sl (kitLock);
    return currentKit;
}
