#pragma once

#include "drums/Kit.h"

#include <vector>

// What the kit menu lists and selects, and what the kit status line says, worked out from the
// processor's kits without touching a component.
namespace kitmenu
{
// Menu ids: installed kit i has id i + 1; the two fixed entries come after them.
constexpr int ownKitId = 999;
constexpr int chooseOwnKitId = 1000;
constexpr int nothingSelectedId = 0;

// Installed kits beyond this many get no entry, so no kit's id runs into the fixed entries.
constexpr int maxListedKits = ownKitId - 1;

struct Item
{
    int id = 0;
    juce::String text;
    bool separatorBefore = false;
};

struct Menu
{
    std::vector<Item> items;
    int selectedId = nothingSelectedId;

    // Replaces the text shown when nothing is selected; left alone when it holds nothing.
    juce::String textWhenNothingSelected;
};

// The menu for the installed kits and the current kit. currentKitFileExists tells whether the current
// kit's file is still a regular file (a user kit whose file was deleted gets no entry).
Menu buildMenu (const juce::Array<drums::KitInfo>& installedKits, const drums::KitInfo& currentKit,
                bool currentKitFileExists);

// What picking an entry asks for.
struct Pick
{
    enum class Action
    {
        nothing,
        chooseOwnKit,
        selectInstalledKit
    };

    Action action = Action::nothing;
    int installedKitIndex = -1;
};

// Picking the kit that is already current asks for nothing: it would only load the same kit again.
Pick pickForMenuId (int menuId, const juce::Array<drums::KitInfo>& installedKits, const juce::String& currentKitId);

// True for an address that is safe to hand to the system's browser launcher: http:// or https:// (any
// case) followed only by letters, digits and - . _ ~ : / ? # [ ] @ ! & ' ( ) * + , ; = %. The launcher
// runs a shell command line, so quotes, backslashes, "$", backticks, spaces, control and non-ASCII
// characters must never reach it, and neither may a local path.
bool isSafeWebAddress (const juce::String& address);

struct StatusLine
{
    juce::String text;
    juce::String linkUrl; // empty unless the kit's url is a safe web address
    juce::String tooltip;
    bool linkEnabled = false;
};

// The status line of a loaded kit: name, sample author, licence, a user kit's path, missing samples.
StatusLine describeKit (const drums::Kit& kit);
} // namespace kitmenu
