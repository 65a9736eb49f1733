#include "SfzPreprocessor.h"

#include "RegularFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
        const auto numRead = in.read (bytes.data() + done, (int) std::min (bytes.size() - done, (size_t) 1 << 30));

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

// What applying defines did to a line: nothing, replaced something, or gave up on a line grown too long.
enum class Expansion { unchanged, expanded, tooLong };

// Replaces every occurrence of `name`, left to right, continuing behind each inserted value; gives
// up as soon as the line grows past maxLength.
Expansion replaceAll (std::string& line, const std::string& name, const std::string& value, std::size_t maxLength)
{
    auto found = line.find (name);

    if (found == std::string::npos)
        return Expansion::unchanged;

    std::string result;
    std::size_t copyFrom = 0;

    while (found != std::string::npos)
    {
        result.append (line, copyFrom, found - copyFrom);

        if (result.size() + value.size() > maxLength)
            return Expansion::tooLong;

        result += value;
        copyFrom = found + name.size();
        found = line.find (name, copyFrom);
    }

    result.append (line, copyFrom, std::string::npos);

    if (result.size() > maxLength)
        return Expansion::tooLong;

    line.swap (result);
    return Expansion::expanded;
}

// The "#define" entries of one file, in the order their names were first defined. Names are matched
// case-insensitively when set and case-sensitively when applied. A tree of the names finds the
// entries that occur in a line in one pass over it, so lines pay for the defines they use, not for
// every define of the file.
class DefineTable
{
public:
    void set (const juce::String& name, const juce::String& value)
    {
        const auto key = name.toUpperCase();
        const auto existing = indexByKey.find (key);

        if (existing != indexByKey.end())
        {
            entries[existing->second].value = value.toStdString();
            return;
        }

        const auto index = (int) entries.size();
        indexByKey.emplace (key, (size_t) index);
        entries.push_back ({ name.toStdString(), value.toStdString() });
        addToTree (entries.back().name, index);
    }

    // Applies every entry in table order: each one to the result of those before it. A line that
    // grows past maxLength is given up.
    Expansion expand (std::string_view original, std::string& line, std::size_t maxLength) const
    {
        if (entries.empty())
            return Expansion::unchanged;

        auto pending = entriesIn (original, -1);

        if (pending.empty())
            return Expansion::unchanged;

        line.assign (original);

        for (size_t next = 0; next < pending.size();)
        {
            const auto index = pending[next++];
            const auto& entry = entries[(size_t) index];
            const auto replacement = replaceAll (line, entry.name, entry.value, maxLength);

            if (replacement == Expansion::unchanged)
                continue;

            if (replacement == Expansion::tooLong)
                return Expansion::tooLong;

            // The inserted values may hold names of later entries.
            pending = entriesIn (line, index);
            next = 0;
        }

        return Expansion::expanded;
    }

private:
    struct Entry
    {
        std::string name;
        std::string value;
    };

    static std::uint64_t edgeKey (int node, char c) noexcept
    {
        return ((std::uint64_t) (std::uint32_t) node << 8) | (std::uint64_t) (unsigned char) c;
    }

    int childOf (int node, char c) const
    {
        if (node == 0)
            return rootChildren[(unsigned char) c];

        const auto edge = children.find (edgeKey (node, c));
        return edge != children.end() ? edge->second : -1;
    }

    void addToTree (const std::string& name, int index)
    {
        int node = 0;

        for (const auto c : name)
        {
            auto child = childOf (node, c);

            if (child < 0)
            {
                child = (int) entryAtNode.size();
                entryAtNode.push_back (-1);

                if (node == 0)
                    rootChildren[(unsigned char) c] = child;
                else
                    children.emplace (edgeKey (node, c), child);
            }

            node = child;
        }

        entryAtNode[(size_t) node] = index;
    }

    // The indexes of the entries after `after` whose names occur in the text, ascending.
    std::vector<int> entriesIn (std::string_view text, int after) const
    {
        std::vector<int> found;

        for (size_t start = 0; start < text.size(); ++start)
        {
            int node = 0;

            for (auto i = start; i < text.size(); ++i)
            {
                node = childOf (node, text[i]);

                if (node < 0)
                    break;

                if (entryAtNode[(size_t) node] > after)
                    found.push_back (entryAtNode[(size_t) node]);
            }
        }

        std::sort (found.begin(), found.end());
        found.erase (std::unique (found.begin(), found.end()), found.end());
        return found;
    }

    std::vector<Entry> entries;
    std::map<juce::String, size_t> indexByKey;
    std::array<int, 256> rootChildren = makeEmptyRoot();
    std::unordered_map<std::uint64_t, int> children; // below the root
    std::vector<int> entryAtNode { -1 };              // node 0 is the root

    static std::array<int, 256> makeEmptyRoot()
    {
        std::array<int, 256> root;
        root.fill (-1);
        return root;
    }
};

// One call of preprocessSfz with everything it includes. Each file is read, and freed of its comments,
// once. Two budgets keep the work bounded: one for the text read from all files together, each file
// counted once, and one for the text walked, which every include is charged again with what it brings
// in: the text without its comments, or the raw text where that is inserted unprocessed. Comments
// therefore cost nothing after the first read, and the limit holds the preprocessed text.
class Preprocessor
{
public:
    explicit Preprocessor (std::size_t maxBytesToUse)
        : maxBytes (maxBytesToUse), readLeft (maxBytesToUse), walkLeft (maxBytesToUse) {}

    // The text a file brings in at this depth, charged to the walk budget; nullptr when it cannot be
    // read or no longer fits.
    const std::string* takeText (const juce::File& file, int depth)
    {
        const auto* source = readSource (file);

        if (source == nullptr)
            return nullptr;

        const auto& text = depth >= maxIncludeDepth ? source->raw : source->withoutComments;

        if (text.size() > walkLeft)
            return nullptr;

        walkLeft -= text.size();
        return &text;
    }

    // Appends the text a file brought in at this depth: taken as it is at the depth limit, else split
    // into lines whose directives are carried out.
    void process (const std::string& text, const juce::File& folder, int depth)
    {
        if (depth >= maxIncludeDepth)
        {
            append (text.data(), text.size());
            return;
        }

        DefineTable defines;
        std::string expanded;

        forEachLine (text, [&] (const char* start, const char* end)
        {
            if (startsWithHash (start, end))
            {
                const auto trimmed = juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (end)).trim();

                if (trimmed.startsWith ("#include"))
                    return include (trimmed, folder, depth);

                if (trimmed.startsWith ("#define"))
                    return define (trimmed, defines);
            }

            const std::string_view original (start, (size_t) (end - start));

            switch (defines.expand (original, expanded, spaceLeft()))
            {
                case Expansion::unchanged: return appendLine (original);
                case Expansion::expanded:  return appendLine (expanded);
                case Expansion::tooLong:   return; // a line that would blow past the limit is dropped
            }
        });
    }

    std::string output;

private:
    struct SourceText
    {
        std::string raw;
        std::string withoutComments;
    };

    // The file's text, read once and charged to the read budget; nullptr when it cannot be read or
    // no longer fits.
    const SourceText* readSource (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        auto cached = cache.find (path);

        if (cached == cache.end())
        {
            std::unique_ptr<SourceText> source;

            if (auto raw = readTextFile (file, readLeft))
            {
                readLeft -= raw->size();
                source = std::make_unique<SourceText>();
                source->withoutComments = removeComments (*raw);
                source->raw = std::move (*raw);
            }

            cached = cache.emplace (path, std::move (source)).first;
        }

        return cached->second.get();
    }

    std::size_t spaceLeft() const noexcept
    {
        return output.size() < maxBytes ? maxBytes - output.size() : 0;
    }

    void append (const char* data, std::size_t numBytes)
    {
        if (numBytes <= spaceLeft())
            output.append (data, numBytes);
    }

    void appendLine (std::string_view line)
    {
        if (line.size() < spaceLeft())
            output.append (line).push_back ('\n');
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

        if (const auto* text = takeText (file, depth + 1))
        {
            process (*text, file.getParentDirectory(), depth + 1);
            append ("\n", 1);
        }
    }

    static void define (const juce::String& line, DefineTable& defines)
    {
        juce::StringArray tokens;
        tokens.addTokens (line, " \t", "");
        tokens.removeEmptyStrings (true);

        if (tokens.size() >= 3)
            defines.set (tokens[1], tokens[2]);
    }

    const std::size_t maxBytes;
    std::size_t readLeft, walkLeft;
    std::map<juce::String, std::unique_ptr<SourceText>> cache;
};
} // namespace

juce::String preprocessSfz (const juce::File& file, int depth, std::size_t maxBytes)
{
    Preprocessor preprocessor (std::min (maxBytes, (std::size_t) std::numeric_limits<int>::max()));

    const auto startDepth = juce::jmax (0, depth);

    if (const auto* text = preprocessor.takeText (file, startDepth))
    {
        preprocessor.output.reserve (text->size() + text->size() / 4);
        preprocessor.process (*text, file.getParentDirectory(), startDepth);
    }

    const auto& output = preprocessor.output;
    return output.empty() ? juce::String() : juce::String::fromUTF8 (output.data(), (int) output.size());
}
} // namespace drums
