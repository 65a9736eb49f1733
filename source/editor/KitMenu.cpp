/*
 * Turns the installed kits and the current kit into the kit menu's entries, and turns a chosen id
 * back into an action. Both sides use the same scheme: installed kit i has id i + 1, up to
 * maxListedKits. buildMenu and pickForMenuId must therefore keep counting the same way.
 * describeKit builds the status line, setting a link only for an address that passes
 * isSafeWebAddress's character check.
 */
#include "KitMenu.h"

namespace kitmenu
{
namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

int listedKitCount (const juce::Array<drums::KitInfo>& installedKits)
{
    // Kits beyond maxListedKits get neither a menu entry nor an id that pickForMenuId accepts.
    return juce::jmin (installedKits.size(), maxListedKits);
}

bool isOwnKitListed (const drums::KitInfo& currentKit, bool currentKitFileExists)
{
    // An own kit is listed only when it is not one of the installed kits and its file still
    // exists.
    return ! currentKit.installed && currentKitFileExists;
}

int selectedIdFor (const juce::Array<drums::KitInfo>& installedKits, const drums::KitInfo& currentKit,
                   bool currentKitFileExists)
{
    int selected = nothingSelectedId;

    // Two installed kits may share an id; the later one wins, as it would in a lookup by id.
    for (int i = 0; i < listedKitCount (installedKits); ++i)
        if (installedKits.getReference (i).id == currentKit.id)
            selected = i + 1;

    // The own-kit entry is selected only when no listed installed kit matched.
    if (selected == nothingSelectedId && isOwnKitListed (currentKit, currentKitFileExists))
        selected = ownKitId;

    return selected;
}
} // namespace

Menu buildMenu (const juce::Array<drums::KitInfo>& installedKits, const drums::KitInfo& currentKit,
                bool currentKitFileExists)
{
    Menu menu;

    // A kit without a name gets no entry (a menu cannot show an empty one); the others keep their ids.
    for (int i = 0; i < listedKitCount (installedKits); ++i)
        if (installedKits.getReference (i).name.isNotEmpty())
            menu.items.push_back ({ i + 1, installedKits.getReference (i).name, false });

    if (isOwnKitListed (currentKit, currentKitFileExists))
        menu.items.push_back ({ ownKitId, currentKit.name + " (eigenes Kit)", true });

    // The chooser entry is always last, with a separator before it.
    menu.items.push_back ({ chooseOwnKitId, utf8 ("Eigenes SFZ-Kit laden \xe2\x80\xa6"), true });
    menu.selectedId = selectedIdFor (installedKits, currentKit, currentKitFileExists);

    // The placeholder is set only when no kits are installed at all. With kits installed but none
    // selected, the menu shows no such text.
    if (menu.selectedId == nothingSelectedId && installedKits.isEmpty())
        menu.textWhenNothingSelected = "Keine Kits installiert";

    return menu;
}

Pick pickForMenuId (int menuId, const juce::Array<drums::KitInfo>& installedKits, const juce::String& currentKitId)
{
    if (menuId == chooseOwnKitId)
        return { Pick::Action::chooseOwnKit, -1 };

    // Only an id within the listed range whose kit is not the current one selects a kit. Picking
    // the current kit again returns nothing.
    if (menuId >= 1 && menuId <= listedKitCount (installedKits)
        && installedKits.getReference (menuId - 1).id != currentKitId)
        return { Pick::Action::selectInstalledKit, menuId - 1 };

    return {};
}

bool isSafeWebAddress (const juce::String& address)
{
    // The scheme check ignores case. After it, every character must be an ASCII letter or digit or
    // appear in the punctuation list, so a space or any non-ASCII character makes the address
    // fail.
    if (! (address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://")))
        return false;

    static const juce::String allowedPunctuation ("-._~:/?#[]@!&'()*+,;=%");

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool asciiLetterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');

        if (! asciiLetterOrDigit && ! allowedPunctuation.containsChar (c))
            return false;
    }

    return true;
}

StatusLine describeKit (const drums::Kit& kit)
{
    const auto& info = kit.info;
    const auto dot = utf8 (" \xc2\xb7 ");
    StatusLine status;

    status.text = info.name;

    if (info.author.isNotEmpty())
        status.text << dot << "Samples: " << info.author;

    if (info.license.isNotEmpty())
        status.text << dot << "Lizenz " << info.license << ", bearbeitet";

    // Only a kit that is not installed shows its file's full path.
    if (! info.installed)
        status.text << dot << info.sfzFile.getFullPathName();

    if (kit.failedSamples > 0)
        status.text << dot << kit.failedSamples << " Samples fehlen";

    status.linkUrl = isSafeWebAddress (info.url) ? info.url : juce::String();
    // The tooltip keeps the address, with the licence address on a second line when there is one,
    // even when the link itself is left empty and disabled.
    status.tooltip = info.licenseUrl.isNotEmpty() ? info.url + "\n" + info.licenseUrl : info.url;
    status.linkEnabled = status.linkUrl.isNotEmpty();
    return status;
}
} // namespace kitmenu
