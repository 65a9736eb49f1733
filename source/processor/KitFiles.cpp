/*
 * Tests the path with std::filesystem's non-throwing overload, after rejecting the
 * default-constructed File.
 */
#include "KitFiles.h"

#include <filesystem>
#include <system_error>

bool isKitFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
}
