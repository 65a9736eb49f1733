// What the kit menu lists and selects, what a pick asks for, and what the kit status line says.

#include "editor/KitMenu.h"

#include "support/Texts.h"

#include <gtest/gtest.h>

namespace
{
// An installed kit whose kit file lies under a folder named after its id.
drums::KitInfo installedKit (const juce::String& id, const juce::String& name)
{
    drums::KitInfo info;
    info.id = id;
    info.name = name;
    info.installed = true;
    info.sfzFile = juce::File ("/kits/" + id + "/kit.sfz");
    return info;
}

// A user kit whose id is "user:" followed by its file path; installed keeps its default value.
drums::KitInfo userKit (const juce::String& name)
{
    drums::KitInfo info;
    info.id = "user:/home/musician/" + name + ".sfz";
    info.name = name;
    info.sfzFile = juce::File ("/home/musician/" + name + ".sfz");
    return info;
}

// The menu as text: "id:text" per item, "|" before an item that follows a separator.
juce::String describe (const kitmenu::Menu& menu)
{
    // Items are joined with spaces, so each expected string in the cases starts every item after
    // the first with a space.
    juce::StringArray items;

    for (const auto& item : menu.items)
        items.add ((item.separatorBefore ? "|" : "") + juce::String (item.id) + ":" + item.text);

    return items.joinIntoString (" ");
}
} // namespace

// Installed kits get the ids 1, 2 and so on by position. A current user kit whose file exists
// becomes item 999 after a separator, and the chooser, id 1000, follows last after another
// separator.
TEST (KitMenu, ListsTheInstalledKitsTheOwnKitAndTheChooserAndSelectsTheCurrentKit)
{
    // The leading space and "|" match how describe joins an item that follows a separator;
    // substring (1) drops the space where the chooser is the first item.
    const auto load = testsupport::utf8 (" |1000:Eigenes SFZ-Kit laden \xe2\x80\xa6");
    const juce::Array<drums::KitInfo> two { installedKit ("a", "Alpha"), installedKit ("b", "Beta") };
    const juce::Array<drums::KitInfo> none;
    const juce::Array<drums::KitInfo> unnamedFirst { installedKit ("a", ""), installedKit ("b", "Beta") };
    const juce::Array<drums::KitInfo> sameIds { installedKit ("a", "Alpha"), installedKit ("a", "Alpha 2") };

    struct Case
    {
        const char* what;
        const juce::Array<drums::KitInfo>& installed;
        drums::KitInfo current;
        bool currentFileExists;
        juce::String items;
        int selected;
        juce::String nothingSelectedText;
    };

    // A user kit whose file is gone is left out and nothing is selected. A kit with an empty name
    // is not listed but still uses id 1, so Beta keeps 2. With a repeated id, the last match is
    // selected. The placeholder text appears only when there are no installed kits and no listed
    // user kit.
    const Case cases[] {
        { "installed kit current", two, installedKit ("b", "Beta"), true, "1:Alpha 2:Beta" + load, 2, {} },
        { "user kit current", two, userKit ("Mein Kit"), true, "1:Alpha 2:Beta |999:Mein Kit (eigenes Kit)" + load, 999, {} },
        { "user kit deleted", two, userKit ("Mein Kit"), false, "1:Alpha 2:Beta" + load, 0, {} },
        { "no kits", none, {}, false, load.substring (1), 0, "Keine Kits installiert" },
        { "no kits, user kit", none, userKit ("Mein Kit"), true, "|999:Mein Kit (eigenes Kit)" + load, 999, {} },
        { "no kits, user kit deleted", none, userKit ("Mein Kit"), false, load.substring (1), 0, "Keine Kits installiert" },
        { "nothing current", two, {}, false, "1:Alpha 2:Beta" + load, 0, {} },
        { "unnamed kit keeps the ids", unnamedFirst, installedKit ("b", "Beta"), true, "2:Beta" + load, 2, {} },
        { "same id twice selects the last", sameIds, installedKit ("a", "Alpha"), true, "1:Alpha 2:Alpha 2" + load, 2, {} },
    };

    for (const auto& c : cases)
    {
        const auto menu = kitmenu::buildMenu (c.installed, c.current, c.currentFileExists);
        EXPECT_EQ (describe (menu), c.items) << c.what;
        EXPECT_EQ (menu.selectedId, c.selected) << c.what;
        EXPECT_EQ (menu.textWhenNothingSelected, c.nothingSelectedText) << c.what;
    }
}

// With 1001 kits only the first 998 are listed, ids 1 to 998, and the chooser makes 999 items. The
// current kit many[999] is installed but not listed, so it neither appears as a user kit nor gets
// selected.
TEST (KitMenu, ListsAtMost998InstalledKitsSoNoneTakesTheIdsOfTheFixedEntries)
{
    juce::Array<drums::KitInfo> many;

    for (int i = 0; i < 1001; ++i)
        many.add (installedKit ("kit" + juce::String (i), "Kit " + juce::String (i)));

    const auto menu = kitmenu::buildMenu (many, many[999], true);
    ASSERT_EQ (menu.items.size(), 999u);
    EXPECT_EQ (menu.items[997].id, 998);
    EXPECT_EQ (menu.items.back().id, kitmenu::chooseOwnKitId);
    EXPECT_EQ (menu.selectedId, 0);

    // Kit number 1000 would have had the chooser's id; picking that id opens the chooser, nothing else.
    EXPECT_EQ (kitmenu::pickForMenuId (1000, many, "kit0").action, kitmenu::Pick::Action::chooseOwnKit);
    // Id 999 belongs to the user kit entry, and picking it does nothing.
    EXPECT_EQ (kitmenu::pickForMenuId (999, many, "kit0").action, kitmenu::Pick::Action::nothing);
    // Menu id n selects the installed kit at index n - 1.
    EXPECT_EQ (kitmenu::pickForMenuId (998, many, "kit0").installedKitIndex, 997);
}

TEST (KitMenu, APickSelectsAnotherInstalledKitOrOpensTheChooserAndNothingElse)
{
    using Action = kitmenu::Pick::Action;
    const juce::Array<drums::KitInfo> two { installedKit ("a", "Alpha"), installedKit ("b", "Beta") };

    struct Case
    {
        int menuId;
        const char* currentId;
        Action action;
        int index;
    };

    // Ids outside 1 to the kit count, 999 and negative ids do nothing, and so does the current
    // kit's own id. While a user kit is current, any installed kit can be picked.
    const Case cases[] {
        { 1, "b", Action::selectInstalledKit, 0 },
        { 2, "a", Action::selectInstalledKit, 1 },
        { 2, "b", Action::nothing, -1 }, // already current: no reload
        { 1, "user:/x.sfz", Action::selectInstalledKit, 0 },
        { 1000, "a", Action::chooseOwnKit, -1 },
        { 999, "a", Action::nothing, -1 },
        { 0, "a", Action::nothing, -1 },
        { 3, "a", Action::nothing, -1 },
        { -1, "a", Action::nothing, -1 },
    };

    for (const auto& c : cases)
    {
        const auto pick = kitmenu::pickForMenuId (c.menuId, two, c.currentId);
        EXPECT_EQ (pick.action, c.action) << c.menuId << " with " << c.currentId;
        EXPECT_EQ (pick.installedKitIndex, c.index) << c.menuId << " with " << c.currentId;
    }
}

TEST (KitMenu, OnlyPlainWebAddressesBecomeLinks)
{
    const std::pair<juce::String, bool> cases[] {
        { "https://www.tolvasoft.de", true },
        { "http://example.org/kits/a-b_c~d?x=1&y=(2)*3+4,5;6#top", true },
        { "HTTPS://EXAMPLE.ORG/", true },
        { "hTTp://a.b/[v6]:80/@!'%20=", true },
        { "", false },
        { "www.tolvasoft.de", false },
        { "ftp://example.org", false },
        { "file:///etc/passwd", false },
        { "/usr/bin/xterm", false },
        { "javascript:alert(1)", false },
        { "http://a;>/tmp/x;\\", false },         // a trailing backslash escapes the launcher's closing quote
        { "http://a/$(touch /tmp/x)", false },
        { "http://a/`id`", false },
        { "http://a/\"; id; \"", false },
        { "http://a/ b", false },
        { "http://a/\tb", false },
        { "http://a/\nb", false },
        { "http://a/<b>", false },
        { "http://a/{b}|c^d", false },
        { " http://a/", false },
        { testsupport::utf8 ("http://m\xc3\xbcnchen.de"), false },
        { juce::String ("http://a/") + juce::String::charToString (0x7f), false },
    };

    for (const auto& [address, safe] : cases)
        EXPECT_EQ (kitmenu::isSafeWebAddress (address), safe) << address;
}

// Parts are joined by a middle dot: the name, the author, the licence with a word added after it,
// the kit file's path for kits that are not installed, and the count of missing samples. The url
// becomes an enabled link only when it passes the address check. The tooltip puts the url and the
// licence url on two lines, adding the second line only when a licence url exists.
TEST (KitMenu, TheStatusLineNamesTheKitItsCreditsLicencePathAndMissingSamples)
{
    struct Case
    {
        const char* what;
        juce::String author, license, url, licenseUrl;
        bool installed;
        int failedSamples;
        juce::String text, linkUrl, tooltip;
        bool enabled;
    };

    const auto dot = testsupport::utf8 (" \xc2\xb7 ");
    const juce::String path = juce::File ("/home/musician/Mein Kit.sfz").getFullPathName();

    const Case cases[] {
        { "name alone", {}, {}, {}, {}, true, 0, "Kit", {}, {}, false },
        { "credits and link", "Tolva Soft", "CC0 1.0", "https://www.tolvasoft.de", "https://cc.org/zero", true, 0,
          "Kit" + dot + "Samples: Tolva Soft" + dot + "Lizenz CC0 1.0, bearbeitet", "https://www.tolvasoft.de",
          "https://www.tolvasoft.de\nhttps://cc.org/zero", true },
        { "licence without author", {}, "CC-BY 4.0", "http://a.b", {}, true, 0, "Kit" + dot + "Lizenz CC-BY 4.0, bearbeitet",
          "http://a.b", "http://a.b", true },
        { "user kit", {}, {}, {}, {}, false, 0, "Kit" + dot + path, {}, {}, false },
        { "one sample missing", {}, {}, {}, {}, true, 1, "Kit" + dot + "1 Samples fehlen", {}, {}, false },
        { "everything", "A", "L", {}, {}, false, 12, "Kit" + dot + "Samples: A" + dot + "Lizenz L, bearbeitet" + dot + path + dot + "12 Samples fehlen",
          {}, {}, false },
        { "licence link only", {}, {}, {}, "https://cc.org/zero", true, 0, "Kit", {}, "\nhttps://cc.org/zero", false },
        { "unsafe url", "A", {}, "http://a;>/tmp/x;\\", {}, true, 0, "Kit" + dot + "Samples: A", {}, "http://a;>/tmp/x;\\", false },
        { "local path", {}, {}, "/usr/bin/xterm", {}, true, 0, "Kit", {}, "/usr/bin/xterm", false },
    };

    for (const auto& c : cases)
    {
        // A fresh kit for each case, so no field carries over from the previous one.
        drums::Kit kit;
        kit.info.name = "Kit";
        kit.info.author = c.author;
        kit.info.license = c.license;
        kit.info.url = c.url;
        kit.info.licenseUrl = c.licenseUrl;
        kit.info.installed = c.installed;
        kit.info.sfzFile = juce::File (path);
        kit.failedSamples = c.failedSamples;

        const auto status = kitmenu::describeKit (kit);
        EXPECT_EQ (status.text, c.text) << c.what;
        EXPECT_EQ (status.linkUrl, c.linkUrl) << c.what;
        EXPECT_EQ (status.tooltip, c.tooltip) << c.what;
        EXPECT_EQ (status.linkEnabled, c.enabled) << c.what;
    }
}
