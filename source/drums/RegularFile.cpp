/*
 * Asks std::filesystem whether the path is a regular file; the default File and any query error
 * give false.
 */
#include "RegularFile.h"

#include <filesystem>
#include <system_error>

namespace drums
{
bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
}
} // namespace drums
