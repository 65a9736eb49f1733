/*
 * Tests kit discovery: which of the ordered search folders counts, what makes a sub-folder a kit,
 * how an optional info.json fills the kit's description, how kits are ranked and sorted, how a
 * file the user picks is described, and, on Linux, which folders are searched. Each test builds
 * kit folders inside a temporary folder with makeKitFolder, runs discoverKits and compares the
 * names or fields it returns. Cases with FIFOs or device files run discovery on its own thread
 * with a time limit, so a blocking open makes the test fail instead of hang.
 */
#include "drums/KitDiscovery.h"

#include "support/TemporaryFolder.h"
#include "support/Texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <vector>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
 // Set on platforms with POSIX FIFOs and open(), which the FIFO test needs.
 #define RUMBELKANT_HAS_FIFOS 1
#else
 #define RUMBELKANT_HAS_FIFOS 0
#endif

namespace juce
{
// Declared in the juce namespace so that gtest finds it by argument-dependent lookup and shows
// Strings quoted in failure messages.
static void PrintTo (const String& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
} // namespace juce

namespace
{
// A fresh folder under the temporary directory, removed with everything in it at the end.
using TempFolder = testsupport::TemporaryFolder;

// Makes folder/name holding a kit file and, when given, an "info.json" with that text.
juce::File makeKitFolder (const juce::File& searchFolder, const juce::String& name,
                          std::optional<juce::String> infoJson = std::nullopt)
{
    const auto kitFolder = searchFolder.getChildFile (name);
    kitFolder.createDirectory();
    // The kit file only has to exist with some text; its one region is never loaded here.
    kitFolder.getChildFile ("kit.sfz").replaceWithText ("<region> sample=kick.wav\n");

    if (infoJson)
        kitFolder.getChildFile ("info.json").replaceWithText (*infoJson, false, false, nullptr);

    return kitFolder;
}

using Names = std::vector<juce::String>;

// Keeps discovery's order, so comparing names also checks the sorting.
Names namesOf (const juce::Array<drums::KitInfo>& kits)
{
    Names names;

    for (const auto& kit : kits)
        names.push_back (kit.name);

    return names;
}

// Discovers the one kit of a search folder whose only kit folder is "folder kit".
drums::KitInfo discoverSingleKit (const juce::File& searchFolder)
{
    const auto kits = drums::discoverKits ({ searchFolder });
    EXPECT_EQ (kits.size(), 1);
    // When the count is wrong the test goes on with a default KitInfo, so the field checks fail as
    // well instead of reading a missing element.
    return kits.isEmpty() ? drums::KitInfo {} : kits.getFirst();
}

} // namespace

TEST (KitDiscovery, OnlyTheFirstSearchFolderWithAKitCounts)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<const char*>> kitsPerFolder; // user, machine, build tree; nullptr: folder absent
        std::vector<const char*> foldersWithoutKits;          // sub-folders without kit file in the user's folder
        Names expected;
    };

    // Search folder i is "search" + i. A leading nullptr leaves the folder absent, while an empty
    // list makes an existing folder with no kits. In the second case the user's folder holds only
    // sub-folders without a kit file, so the machine's kits win and come back sorted as A, B.
    const std::vector<Case> cases {
        { "user's one kit hides the machine's three", { { "Mine" }, { "A", "B", "C" }, { "Tree" } }, {}, { "Mine" } },
        { "user's folder without kits", { {}, { "B", "A" }, { "Tree" } }, { "empty", "notes" }, { "A", "B" } },
        { "only the build tree", { { nullptr }, { nullptr }, { "Tree" } }, {}, { "Tree" } },
        { "no kit anywhere", { {}, { nullptr }, {} }, { "empty" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder temp;
        juce::Array<juce::File> searchFolders;

        for (size_t i = 0; i < c.kitsPerFolder.size(); ++i)
        {
            const auto searchFolder = temp.getFolder().getChildFile ("search" + juce::String (i));
            searchFolders.add (searchFolder);

            if (! c.kitsPerFolder[i].empty() && c.kitsPerFolder[i].front() == nullptr)
                continue;

            searchFolder.createDirectory();

            for (const auto* name : c.kitsPerFolder[i])
                makeKitFolder (searchFolder, name);
        }

        // These always go into the first search folder; create() also makes the missing
        // sub-folder.
        for (const auto* name : c.foldersWithoutKits)
            searchFolders[0].getChildFile (name).getChildFile ("readme.txt").create();

        EXPECT_EQ (namesOf (drums::discoverKits (searchFolders)), c.expected);
    }
}

TEST (KitDiscovery, AKitIsASubFolderWithAKitFile)
{
    TempFolder temp;
    const auto kitFolder = makeKitFolder (temp.getFolder(), "Garage");
    makeKitFolder (temp.getFolder(), ".hidden");
    // A folder named kit.sfz, an upper-case KIT.SFZ, a kit file two levels down and a kit file
    // right in the search folder: none of these makes a kit.
    temp.getFolder().getChildFile ("Folder Sfz").getChildFile ("kit.sfz").createDirectory();
    temp.getFolder().getChildFile ("Upper").getChildFile ("KIT.SFZ").create();
    temp.getFolder().getChildFile ("Nested").getChildFile ("inner").getChildFile ("kit.sfz").create();
    temp.getFolder().getChildFile ("kit.sfz").create();

    const auto kits = drums::discoverKits ({ temp.getFolder() });

    // Hidden folders still count, and the byte-wise sort puts '.' before 'G'.
    ASSERT_EQ (namesOf (kits), Names ({ ".hidden", "Garage" }));
    const auto& kit = kits[1];
    EXPECT_EQ (kit.id, "Garage");
    EXPECT_EQ (kit.sfzFile, kitFolder.getChildFile ("kit.sfz"));
    // A discovered kit is marked installed, and without an info file its id is the folder name.
    EXPECT_TRUE (kit.installed);

    for (const auto* text : { &kit.author, &kit.license, &kit.licenseUrl, &kit.url, &kit.finish })
        EXPECT_TRUE (text->isEmpty());
}

TEST (KitDiscovery, InfoFileFillsTheDescription)
{
    struct Case
    {
        juce::String json;
        std::vector<juce::String> expected; // id, name, author, license, licenseUrl, url, finish
    };

    const juce::String full = R"({"id": "studio-a", "name": "Studio A", "author": "Ana", "license": "CC-BY 4.0",
                                  "licenseUrl": "https://example.org/by", "url": "https://example.org", "finish": "oak",
                                  "extra": "ignored"})";

    // The rules these cases show: an id or name that is missing, empty or spelled with other
    // capitals falls back to the folder name. Other scalars become text, so 7 gives "7", true
    // gives "1" and 1.5 gives "1.5", while null gives nothing. Anything that is not a readable
    // JSON object leaves every field at its default.
    const std::vector<Case> cases {
        { full, { "studio-a", "Studio A", "Ana", "CC-BY 4.0", "https://example.org/by", "https://example.org", "oak" } },
        { R"({"id": "salamander"})", { "salamander", "folder kit", "", "", "", "", "" } },
        { R"({"name": "Nice Kit"})", { "folder kit", "Nice Kit", "", "", "", "", "" } },
        { R"({"id": "", "name": "", "author": "Bo"})", { "folder kit", "folder kit", "Bo", "", "", "", "" } },
        { R"({"ID": "x", "Name": "y", "Author": "z"})", { "folder kit", "folder kit", "", "", "", "", "" } },
        { R"({"id": 7, "author": 42, "license": true, "url": null, "finish": 1.5})",
          { "7", "folder kit", "42", "1", "", "", "1.5" } },
        { testsupport::utf8 ("{\"name\": \"B\xc3\xbchne\"}"),
          { "folder kit", testsupport::utf8 ("B\xc3\xbchne"), "", "", "", "", "" } },
        { R"(["id", "salamander"])", { "folder kit", "folder kit", "", "", "", "", "" } },
        { R"({"id": "broken", "name": )", { "folder kit", "folder kit", "", "", "", "", "" } },
        { R"("just text")", { "folder kit", "folder kit", "", "", "", "", "" } },
        { "", { "folder kit", "folder kit", "", "", "", "", "" } },
        // The framework's parser recurses once per level: nesting this deep is refused instead.
        { "{\"id\": \"deep\", \"x\": " + juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000) + "}",
          { "folder kit", "folder kit", "", "", "", "", "" } },
        // Brackets inside strings are text, not nesting.
        { "{\"id\": \"brackets\", \"url\": \"" + juce::String::repeatedString ("[{", 100) + "\"}",
          { "brackets", "folder kit", "", "", "", juce::String::repeatedString ("[{", 100), "" } },
        // The parser also reads single-quoted strings, in which a double quote is plain text.
        { R"({"id": 'single', "url": '[{"\'x', "finish": "oak"})", { "single", "folder kit", "", "", "", R"([{"'x)", "oak" } },
        { "['\"', " + juce::String::repeatedString ("[", 100000), { "folder kit", "folder kit", "", "", "", "", "" } },
        { "{\"id\": 'a\\'\"', \"x\": " + juce::String::repeatedString ("[", 100000) + "}",
          { "folder kit", "folder kit", "", "", "", "", "" } },
        // Larger than any kit description: not read.
        { "{\"id\": \"huge\", \"padding\": \"" + juce::String::repeatedString ("x", 1100000) + "\"}",
          { "folder kit", "folder kit", "", "", "", "", "" } },
    };

    for (const auto& c : cases)
    {
        // Only the first 60 characters go into the trace, since some cases are over a megabyte
        // long.
        SCOPED_TRACE (c.json.substring (0, 60));
        TempFolder temp;
        // Each case gets a fresh folder named "folder kit", so the fallback values are visible in
        // the results.
        makeKitFolder (temp.getFolder(), "folder kit", c.json);
        const auto kit = discoverSingleKit (temp.getFolder());

        EXPECT_EQ (std::vector<juce::String> ({ kit.id, kit.name, kit.author, kit.license, kit.licenseUrl, kit.url, kit.finish }),
                   c.expected);
    }
}

TEST (KitDiscovery, InfoFileThatIsNoFileIsIgnored)
{
    TempFolder temp;
    const auto kitFolder = makeKitFolder (temp.getFolder(), "folder kit");
    // An info.json that is a folder is skipped, and both id and name fall back.
    kitFolder.getChildFile ("info.json").createDirectory();

    const auto kit = discoverSingleKit (temp.getFolder());
    EXPECT_EQ (kit.id, "folder kit");
    EXPECT_EQ (kit.name, "folder kit");
}

#if RUMBELKANT_HAS_FIFOS
// Runs discovery on another thread. If it is stuck opening a FIFO after five seconds, it is freed by
// opening the FIFO for writing, and the test fails instead of hanging.
juce::Array<drums::KitInfo> discoverWithoutHanging (const juce::File& searchFolder, const juce::File& fifo)
{
    // Runs on a thread of its own so that this thread can notice, and undo, a blocking open.
    auto result = std::async (std::launch::async, [searchFolder] { return drums::discoverKits ({ searchFolder }); });

    if (result.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
    {
        ADD_FAILURE() << "discovery blocked on " << fifo.getFullPathName();
        // A non-blocking open for writing succeeds only while some reader has the FIFO open.
        // Closing it at once wakes that reader and then gives it end of file.
        const auto writer = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

        if (writer >= 0)
            ::close (writer);
    }

    // Waits for discovery to end in either case and returns its kits.
    return result.get();
}

TEST (KitDiscovery, FifosAndDevicesAreNeitherKitFilesNorInfoFiles)
{
    {
        SCOPED_TRACE ("info.json is a FIFO");
        TempFolder temp;
        const auto fifo = makeKitFolder (temp.getFolder(), "folder kit").getChildFile ("info.json");
        ASSERT_TRUE (testsupport::makeFifo (fifo));

        // The FIFO must be passed over as an info file, and the kit found with the values taken
        // from its folder.
        const auto kits = discoverWithoutHanging (temp.getFolder(), fifo);
        ASSERT_EQ (kits.size(), 1);
        EXPECT_EQ (kits[0].id, "folder kit");
    }

    {
        SCOPED_TRACE ("info.json is /dev/zero");
        TempFolder temp;
        const auto link = makeKitFolder (temp.getFolder(), "folder kit").getChildFile ("info.json");
        // Read as a file, /dev/zero never ends. Discovery must still finish and fall back to the
        // folder's name.
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (link, true));

        const auto kit = discoverSingleKit (temp.getFolder());
        EXPECT_EQ (kit.id, "folder kit");
    }

    {
        SCOPED_TRACE ("kit.sfz is a FIFO or a device");
        TempFolder temp;
        const auto fifo = temp.getFolder().getChildFile ("fifo kit").getChildFile ("kit.sfz");
        fifo.getParentDirectory().createDirectory();
        ASSERT_TRUE (testsupport::makeFifo (fifo));
        temp.getFolder().getChildFile ("device kit").createDirectory();
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (temp.getFolder().getChildFile ("device kit/kit.sfz"), true));

        // Neither the FIFO kit file nor the device kit file may make a kit, so nothing is found.
        EXPECT_TRUE (discoverWithoutHanging (temp.getFolder(), fifo).isEmpty());
    }
}
#endif

TEST (KitDiscovery, SortsPreferredKitsFirstThenNamesByteByByte)
{
    TempFolder temp;
    makeKitFolder (temp.getFolder(), "alpha");
    makeKitFolder (temp.getFolder(), "Zebra");
    makeKitFolder (temp.getFolder(), "Kit 9");
    makeKitFolder (temp.getFolder(), "Kit 10");
    makeKitFolder (temp.getFolder(), testsupport::utf8 ("\xc3\x84pfel"));
    // This folder's info gives the preferred id "salamander" but no name, so it is listed as
    // "my-kit" and ranked by that id.
    makeKitFolder (temp.getFolder(), "my-kit", R"({"id": "salamander"})");
    makeKitFolder (temp.getFolder(), "zz", R"({"id": "black-pearl", "name": "Black Pearl"})");
    makeKitFolder (temp.getFolder(), "buskmans-holiday");
    // With no info file, its id is "Salamander", which ranks as unpreferred because ranks are
    // case-sensitive.
    makeKitFolder (temp.getFolder(), "Salamander");

    // Preferred ids come first by rank (black-pearl, salamander, buskmans-holiday). The rest
    // follow byte by byte: upper case before lower, "Kit 10" before "Kit 9" because '1' < '9', and
    // the non-ASCII name last because its first byte is above ASCII.
    EXPECT_EQ (namesOf (drums::discoverKits ({ temp.getFolder() })),
               Names ({ "Black Pearl", "my-kit", "buskmans-holiday", "Kit 10", "Kit 9", "Salamander",
                                    "Zebra", "alpha", testsupport::utf8 ("\xc3\x84pfel") }));
}

TEST (KitDiscovery, RanksByThePreferredOrder)
{
    // Only exact ids rank. Other capitals, surrounding spaces, a suffix or a "user:" path all give
    // 99.
    const std::vector<std::pair<juce::String, int>> cases {
        { "black-pearl", 0 }, { "red-zeppelin", 1 }, { "salamander", 2 }, { "blonde-bop", 3 },
        { "buskmans-holiday", 4 }, { "Salamander", 99 }, { " salamander", 99 }, { "salamander ", 99 },
        { "salamander2", 99 }, { "", 99 }, { "user:/kits/black-pearl", 99 },
    };

    for (const auto& [id, rank] : cases)
        EXPECT_EQ (drums::kitOrderRank (id), rank) << id;

    const auto kit = [] (const char* id, const char* name)
    {
        drums::KitInfo info;
        info.id = id;
        info.name = name;
        return info;
    };
    // A better rank wins even against a name that sorts earlier.
    EXPECT_TRUE (drums::kitOrderLess (kit ("blonde-bop", "z"), kit ("other", "A")));
    // At equal rank, names compare byte by byte, so 'Z' comes before 'a'.
    EXPECT_TRUE (drums::kitOrderLess (kit ("x", "Zebra"), kit ("y", "alpha")));
    // Equal rank and equal name: neither kit is less, so the two are a tie.
    EXPECT_FALSE (drums::kitOrderLess (kit ("x", "same"), kit ("y", "same")));
}

TEST (KitDiscovery, DescribesAUserChosenFile)
{
    struct Case
    {
        const char* path;
        const char* name;
    };

    // The name is the file name without its last extension, removed whatever its case, and every
    // underscore becomes a space with nothing trimmed. A name made only of ".sfz" is kept whole.
    // The file need not exist.
    const std::vector<Case> cases {
        { "/kits/my_rock_kit.sfz", "my rock kit" },
        { "/kits/README", "README" },
        { "/kits/two.dots.sfz", "two.dots" },
        { "/kits/.sfz", ".sfz" },
        { "/kits/__edge__.SFZ", "  edge  " },
        { "/no such folder/kit.sfz", "kit" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const juce::File file (c.path);
        const auto info = drums::makeUserKitInfo (file);

        // The id is "user:" followed by the full path; such a kit has finish "natural" and is not
        // installed.
        EXPECT_EQ (info.id, juce::String ("user:") + c.path);
        EXPECT_EQ (info.name, c.name);
        EXPECT_EQ (info.finish, "natural");
        EXPECT_EQ (info.sfzFile, file);
        EXPECT_FALSE (info.installed);

        for (const auto* text : { &info.author, &info.license, &info.licenseUrl, &info.url })
            EXPECT_TRUE (text->isEmpty());
    }
}

// A value of another JSON type stands for some text of its own; it never hides the kit or its other keys.
TEST (KitDiscovery, InfoValuesOfOtherTypesNeverHideTheKit)
{
    TempFolder temp;
    // An array author and an object license must not stop id and finish from being read; the name
    // still falls back to the folder.
    makeKitFolder (temp.getFolder(), "folder kit", R"({"id": "listed", "author": [1, 2], "license": {"a": 1}, "finish": "oak"})");
    const auto kit = discoverSingleKit (temp.getFolder());

    EXPECT_EQ (kit.id, "listed");
    EXPECT_EQ (kit.name, "folder kit");
    EXPECT_EQ (kit.finish, "oak");
    EXPECT_TRUE (kit.installed);
}

#if JUCE_LINUX
// Points HOME at a temporary folder for the life of the object, so that nothing reads the real one.
struct ScopedHome
{
    explicit ScopedHome (const juce::File& home)
    {
        // The old value is copied into a std::string, because the pointer getenv returns may not
        // survive setenv.
        if (const auto* old = std::getenv ("HOME"))
            previous = old;

        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        // Restores the old HOME, or removes it if there was none, so later tests see the
        // environment they started with.
        if (previous)
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
    }

    // Empty when HOME was not set before.
    std::optional<std::string> previous;
};

TEST (KitDiscovery, SearchFoldersAreUserMachineThenBuildTree)
{
    TempFolder temp;
    const ScopedHome home (temp.getFolder());
    const juce::File bundled (juce::CharPointer_UTF8 (RUMBELKANT_BUNDLED_KITS_DIR));

    // Order: the user's configuration folder under HOME, then the machine-wide folder under /opt,
    // then the kits of the build tree.
    EXPECT_EQ (drums::getKitSearchFolders(),
               juce::Array<juce::File> ({ temp.getFolder().getChildFile (".config/Tolva Soft/Rumbelkant/Kits"),
                                          juce::File ("/opt/Tolva Soft/Rumbelkant/Kits"), bundled }));

    // The framework takes the user's configuration folder from the XDG user-dirs file when it names
    // one that exists.
    temp.getFolder().getChildFile ("elsewhere").createDirectory();
    temp.getFolder().getChildFile (".config/user-dirs.dirs").create();
    // The directory is created first because the framework only takes a named folder that exists.
    temp.getFolder().getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_CONFIG_HOME=\"$HOME/elsewhere\"\n");
    EXPECT_EQ (drums::getKitSearchFolders().getFirst(), temp.getFolder().getChildFile ("elsewhere/Tolva Soft/Rumbelkant/Kits"));

    // Without arguments discovery searches exactly these folders.
    makeKitFolder (temp.getFolder().getChildFile ("elsewhere/Tolva Soft/Rumbelkant/Kits"), "Home Kit");
    // Discovery uses the first folder that holds a kit, so this kit hides the build tree's kits.
    EXPECT_EQ (namesOf (drums::discoverKits()), Names { "Home Kit" });
}
#endif
