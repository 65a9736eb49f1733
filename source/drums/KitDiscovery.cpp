#include "KitDiscovery.h"

#include "RegularFile.h"

#include <algorithm>
#include <cstring>

namespace drums
{
const std::array<const char*, 5> preferredKitOrder { "black-pearl", "red-zeppelin", "salamander", "blonde-bop",
                                                     "buskmans-holiday" };

namespace
{
const char* const kitsRelativePath = "Tolva Soft/Rumbelkant/Kits";
const char* const kitFileName = "kit.sfz";
const char* const infoFileName = "info.json";

// A kit description is a handful of short texts: anything larger is not one.
constexpr juce::int64 maxInfoFileBytes = 1024 * 1024;

// JSON nested deeper than this is not a kit description, and the framework's parser recurses per level.
constexpr int maxJsonNesting = 64;

// The whole file as text, or "" when it is missing, not a regular file, unreadable or too large.
juce::String readInfoText (const juce::File& file)
{
    if (! isRegularFile (file))
        return {};

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return {};

    juce::MemoryBlock data;
    stream.readIntoMemoryBlock (data, maxInfoFileBytes + 1);

    if ((juce::int64) data.getSize() > maxInfoFileBytes)
        return {};

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
}

// True when the brackets and braces outside strings nest no deeper than maxJsonNesting. Strings are
// told apart as the framework's parser reads them: in double or in single quotes, a backslash
// escaping the character after it.
bool hasShallowNesting (const juce::String& text)
{
    int depth = 0;
    char quote = 0; // the quote of the string being read, 0 outside strings

    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        if (quote != 0)
        {
            if (*c == '\\' && c[1] != 0)
                ++c;
            else if (*c == quote)
                quote = 0;
        }
        else if (*c == '"' || *c == '\'')
        {
            quote = *c;
        }
        else if (*c == '[' || *c == '{')
        {
            if (++depth > maxJsonNesting)
                return false;
        }
        else if (*c == ']' || *c == '}')
        {
            --depth;
        }
    }

    return true;
}

void applyInfoFile (KitInfo& info, const juce::File& infoFile)
{
    const auto text = readInfoText (infoFile);

    if (text.isEmpty() || ! hasShallowNesting (text))
        return;

    const auto parsed = juce::JSON::parse (text);
    const auto* object = parsed.getDynamicObject();

    if (object == nullptr)
        return;

    if (auto id = getJsonString (*object, "id"); id.isNotEmpty())
        info.id = id;

    if (auto name = getJsonString (*object, "name"); name.isNotEmpty())
        info.name = name;

    info.author = getJsonString (*object, "author");
    info.license = getJsonString (*object, "license");
    info.licenseUrl = getJsonString (*object, "licenseUrl");
    info.url = getJsonString (*object, "url");
    info.finish = getJsonString (*object, "finish");
}

// Appends a description for every direct sub-folder that holds a kit file.
void scanSearchFolder (const juce::File& searchFolder, juce::Array<KitInfo>& kits)
{
    for (const auto& folder : searchFolder.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        const auto sfzFile = folder.getChildFile (kitFileName);

        if (! isRegularFile (sfzFile))
            continue;

        KitInfo info;
        info.id = folder.getFileName();
        info.name = folder.getFileName();
        info.sfzFile = sfzFile;
        info.installed = true;
        applyInfoFile (info, folder.getChildFile (infoFileName));
        kits.add (info);
    }
}
} // namespace

juce::Array<juce::File> getKitSearchFolders()
{
    return { juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (kitsRelativePath),
             juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile (kitsRelativePath),
             juce::File (juce::CharPointer_UTF8 (RUMBELKANT_BUNDLED_KITS_DIR)) };
}

juce::Array<KitInfo> discoverKits()
{
    return discoverKits (getKitSearchFolders());
}

juce::Array<KitInfo> discoverKits (const juce::Array<juce::File>& searchFolders)
{
    juce::Array<KitInfo> kits;

    for (const auto& searchFolder : searchFolders)
        if (kits.isEmpty() && searchFolder.isDirectory())
            scanSearchFolder (searchFolder, kits);

    std::sort (kits.begin(), kits.end(), kitOrderLess);
    return kits;
}

KitInfo makeUserKitInfo (const juce::File& sfzFile)
{
    KitInfo info;
    info.id = "user:" + sfzFile.getFullPathName();
    info.name = sfzFile.getFileNameWithoutExtension().replaceCharacter ('_', ' ');
    info.finish = "natural";
    info.sfzFile = sfzFile;
    info.installed = false;
    return info;
}

juce::String getJsonString (const juce::DynamicObject& object, const juce::Identifier& key)
{
    return object.getProperty (key).toString();
}

int kitOrderRank (const juce::String& kitId)
{
    const auto* id = kitId.toRawUTF8();

    for (size_t i = 0; i < preferredKitOrder.size(); ++i)
        if (std::strcmp (id, preferredKitOrder[i]) == 0)
            return (int) i;

    return 99;
}

bool kitOrderLess (const KitInfo& a, const KitInfo& b)
{
    const auto rankA = kitOrderRank (a.id);
    const auto rankB = kitOrderRank (b.id);

    if (rankA != rankB)
        return rankA < rankB;

    return std::strcmp (a.name.toRawUTF8(), b.name.toRawUTF8()) < 0;
}
} // namespace drums
