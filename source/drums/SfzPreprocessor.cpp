#include "SfzPreprocessor.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace drums
{
namespace
{
constexpr int maxIncludeDepth = 5;

// The text of a file as UTF-8, read the way juce::String reads text data: UTF-16 with a byte-order
// mark is converted, a UTF-8 byte-order mark skipped, other bytes that are not UTF-8 are taken as
// Windows-1252, and the text ends at the first zero byte.
std::string decodeText (std::string bytes)
{
    const auto* data = reinterpret_cast<const juce::uint8*> (bytes.data());
    const auto size = bytes.size();

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
                      || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)))
        return juce::String::createStringFromData (data, (int) size).toStdString();

    const auto start = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data) ? (size_t) 3 : (size_t) 0;
    const auto end = std::min (bytes.find ('\0', start), size);

    if (size == 1 || ! juce::CharPointer_UTF8::isValidString (bytes.data() + start, (int) (end - start)))
        return juce::String::createStringFromData (data, (int) size).toStdString();

    bytes.resize (end);
    bytes.erase (0, start);
    return bytes;
}

// The whole file as UTF-8 text, or nothing when it is not a readable regular file of at most
// `maxBytes` (pipes and devices would block or never end).
std::unique_ptr<std::string> readTextFile (const juce::File& file, std::size_t maxBytes)
{
    if (! isRegularFile (file))
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    const auto size = in.getTotalLength();

    if (size < 0 || (std::size_t) size > maxBytes)
        return {};

    std::string bytes ((size_t) size, '\0');

    for (size_t done = 0; done < bytes.size();)
    {
        const auto numRead = in.read (bytes.data() + done, (int) (bytes.size() - done));

        if (numRead <= 0)
            return {};

        done += (size_t) numRead;
    }

    auto text = std::make_unique<std::string> (decodeText (std::move (bytes)));

    if (text->size() > maxBytes)
        return {};

    return text;
}

// Drops "//" line comments (the line break stays) and "/* */" block comments, wherever they are.
std::string removeComments (const std::string& text)
{
    std::string result;
    result.reserve (text.size());

    const auto length = text.size();
    std::size_t copyFrom = 0;
    std::size_t i = 0;

    while (i + 1 < length)
    {
        if (text[i] == '/' && (text[i + 1] == '/' || text[i + 1] == '*'))
        {
            result.append (text, copyFrom, i - copyFrom);

            if (text[i + 1] == '/')
            {
                const auto lineEnd = text.find ('\n', i + 2);
                i = lineEnd == std::string::npos ? length : lineEnd;
            }
            else
            {
                const auto close = text.find ("*/", i + 2);
                i = close == std::string::npos ? length : close + 2;
            }

            copyFrom = i;
        }
        else
        {
            ++i;
        }
    }

    if (copyFrom < length)
        result.append (text, copyFrom, std::string::npos);

    return result;
}

struct Define
{
    std::string name;
    std::string value;
};

void replaceAll (std::string& line, const std::string& name, const std::string& value)
{
    auto found = line.find (name);

    if (found == std::string::npos)
        return;

    std::string result;
    std::size_t copyFrom = 0;

    while (found != std::string::npos)
    {
        result.append (line, copyFrom, found - copyFrom);
        result += value;
        copyFrom = found + name.size();
        found = line.find (name, copyFrom);
    }

    result.append (line, copyFrom, std::string::npos);
    line.swap (result);
}

// One call of preprocessSfz with everything it includes. All files share one budget for the text
// taken in and one for the result; a file read once is reused for further includes of it.
class Preprocessor
{
public:
    explicit Preprocessor (std::size_t maxBytesToUse) : maxBytes (maxBytesToUse), inputLeft (maxBytesToUse) {}

    // The text of a file, charged to the input budget; nullptr when it cannot be read or no
    // longer fits.
    const std::string* takeText (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        auto cached = cache.find (path);

        if (cached == cache.end())
            cached = cache.emplace (path, readTextFile (file, inputLeft)).first;

        const auto* text = cached->second.get();

        if (text == nullptr || text->size() > inputLeft)
            return nullptr;

        inputLeft -= text->size();
        return text;
    }

    void process (const std::string& text, const juce::File& folder, int depth)
    {
        if (depth >= maxIncludeDepth)
        {
            append (text.data(), text.size());
            return;
        }

        const auto stripped = removeComments (text);
        std::vector<Define> defines;
        std::map<juce::String, std::size_t> defineIndexByName;

        forEachLine (stripped, [&] (const char* start, const char* end)
        {
            if (startsWithHash (start, end))
            {
                const auto trimmed = juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (end)).trim();

                if (trimmed.startsWith ("#include"))
                    return include (trimmed, folder, depth);

                if (trimmed.startsWith ("#define"))
                    return define (trimmed, defines, defineIndexByName);
            }

            const std::string_view original (start, (size_t) (end - start));
            auto firstMatch = defines.begin();

            while (firstMatch != defines.end() && original.find (firstMatch->name) == std::string_view::npos)
                ++firstMatch;

            if (firstMatch == defines.end())
            {
                if (fits (original.size() + 1))
                    output.append (original).push_back ('\n');

                return;
            }

            std::string line (original);

            for (auto d = firstMatch; d != defines.end(); ++d)
            {
                replaceAll (line, d->name, d->value);

                if (! fits (line.size()))
                    return; // a line that would blow past the limit is dropped
            }

            line += '\n';
            append (line.data(), line.size());
        });
    }

    std::string output;

private:
    bool fits (std::size_t numBytes) const noexcept
    {
        return output.size() <= maxBytes && numBytes <= maxBytes - output.size();
    }

    void append (const char* data, std::size_t numBytes)
    {
        if (fits (numBytes))
            output.append (data, numBytes);
    }

    // Calls `handleLine` with each line, split at "\n", "\r\n" and a lone "\r" the way
    // juce::StringArray::addLines splits: a text that ends with a break has a last, empty line.
    template <typename Handler>
    static void forEachLine (const std::string& text, Handler&& handleLine)
    {
        if (text.empty())
            return;

        const char* p = text.data();
        const char* end = p + text.size();

        for (;;)
        {
            const char* lineEnd = p;

            while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
                ++lineEnd;

            handleLine (p, lineEnd);

            if (lineEnd == end)
                return;

            p = lineEnd + 1;

            if (*lineEnd == '\r' && p < end && *p == '\n')
                ++p;
        }
    }

    // Whether the line, with its leading whitespace skipped, starts with "#".
    static bool startsWithHash (const char* start, const char* end)
    {
        juce::CharPointer_UTF8 p (start);

        while (p.getAddress() < end && p.isWhitespace())
            ++p;

        return p.getAddress() < end && *p.getAddress() == '#';
    }

    void include (const juce::String& line, const juce::File& folder, int depth)
    {
        const auto firstQuote = line.indexOfChar ('"');
        juce::String path;

        if (firstQuote >= 0)
        {
            const auto afterQuote = line.substring (firstQuote + 1);
            path = afterQuote.upToFirstOccurrenceOf ("\"", false, false);
        }

        const auto file = folder.getChildFile (path.replaceCharacter ('\\', '/'));

        if (const auto* text = takeText (file))
        {
            process (*text, file.getParentDirectory(), depth + 1);
            append ("\n", 1);
        }
    }

    static void define (const juce::String& line, std::vector<Define>& defines,
                        std::map<juce::String, std::size_t>& indexByName)
    {
        juce::StringArray tokens;
        tokens.addTokens (line, " \t", "");
        tokens.removeEmptyStrings (true);

        if (tokens.size() < 3)
            return;

        const auto key = tokens[1].toUpperCase(); // names match case-insensitively
        const auto existing = indexByName.find (key);

        if (existing != indexByName.end())
        {
            defines[existing->second].value = tokens[2].toStdString();
            return;
        }

        indexByName.emplace (key, defines.size());
        defines.push_back ({ tokens[1].toStdString(), tokens[2].toStdString() });
    }

    const std::size_t maxBytes;
    std::size_t inputLeft;
    std::map<juce::String, std::unique_ptr<std::string>> cache;
};
} // namespace

bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
}

juce::String preprocessSfz (const juce::File& file, int depth, std::size_t maxBytes)
{
    Preprocessor preprocessor (maxBytes);

    if (const auto* text = preprocessor.takeText (file))
    {
        preprocessor.output.reserve (text->size() + text->size() / 4);
        preprocessor.process (*text, file.getParentDirectory(), juce::jmax (0, depth));
    }

    const auto& output = preprocessor.output;
    return output.empty() ? juce::String() : juce::String::fromUTF8 (output.data(), (int) output.size());
}
} // namespace drums
