/*
 * Creates the random-named test folder and removes it with all its contents, and writes the files
 * tests put in it: UTF-8 text files and, where the system has them, named pipes.
 */
#include "TemporaryFolder.h"

#if RUMBELKANT_HAVE_FIFOS
 #include <sys/stat.h>
#endif

namespace testsupport
{
TemporaryFolder::TemporaryFolder (const juce::String& prefix)
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile (prefix + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                            "", false))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    // With false, symbolic links inside are removed without following them, so nothing outside the
    // folder gets deleted.
    folder.deleteRecursively (false);
}

juce::File writeTextFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

bool makeFifo (const juce::File& file)
{
   #if RUMBELKANT_HAVE_FIFOS
    file.getParentDirectory().createDirectory();
    // Mode 0600 gives only the owner read and write access. mkfifo fails, and this returns false,
    // if the path already exists.
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
   #else
    juce::ignoreUnused (file);
    return false;
   #endif
}
} // namespace testsupport
