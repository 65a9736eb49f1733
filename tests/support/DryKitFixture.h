#pragma once

// A processor prepared at 48 kHz with the dry settings (no room, no humanize, unity output), playing a
// generated kit of a kick and a snare: what the audio callback's tests listen to.

#include "ProcessorDriving.h"

namespace testsupport
{
class DryKitFixture : public ::testing::Test
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;
    static constexpr int kick = 36, snare = 38;

protected:
    void SetUp() override
    {
        setDry (processor);
        processor.prepareToPlay (rate, blockSize);
        ASSERT_TRUE (selectAndPlay (processor, kit));
    }

    GeneratedKit kit { { kick, snare } };
    RumbelkantProcessor processor { noKitFolders };
};
} // namespace testsupport
