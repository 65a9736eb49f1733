#pragma once

// Folders and files that tests and benchmarks make for themselves in the system's temporary folder.

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #define RUMBELKANT_HAVE_FIFOS 1
#else
 #define RUMBELKANT_HAVE_FIFOS 0
#endif

namespace testsupport
{
// A fresh folder under the system's temporary folder, removed with everything in it at the end. Its
// name is random: test programs of other build trees may be writing files at the same moment.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix = "rumbelkant-test");
    ~TemporaryFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

// Writes a text file (UTF-8, no byte-order mark), creating its folder; returns the file.
juce::File writeTextFile (const juce::File& file, const juce::String& text);

// Makes a named pipe: opening it for reading blocks until a writer comes, so the instrument must never
// open one. False where the system has no named pipes (RUMBELKANT_HAVE_FIFOS 0).
bool makeFifo (const juce::File& file);
} // namespace testsupport
