/*
 * Turns preprocessed SFZ text into an SfzKit in two passes over the same text. forEachStretch cuts
 * the text at each "<...>" header. The first pass gathers the control opcodes, which give the note
 * labels and default_path. The second pass, forEachRegion, keeps one opcode map per header level
 * and hands each region a RegionOpcodes view that layers region over group, master and global.
 * makeRegion reads each opcode through that view, applying defaults and clamps, while parseSfz
 * merges repeated sample texts into one entry of sampleFiles and stops at maxRegions.
 */
#include "SfzParser.h"

#include "SfzOpcodes.h"

#include <cstring>
#include <limits>
#include <map>

namespace drums
{
namespace
{
// Key centres are kept within this distance of note 0, far beyond any audible pitch, so that note
// distances computed from them cannot overflow.
constexpr int maxKeycenterDistance = 1000000;

// The header that opened the current stretch; none covers text before the first header and any
// header not listed here, whose opcodes then go to no level.
enum class HeaderScope
{
    none,
    control,
    global,
    master,
    group,
    region
};

// Expects the trimmed, lower-cased name that forEachStretch passes; any other name, such as
// "curve", gives none.
HeaderScope scopeForHeader (const juce::String& name)
{
    if (name == "control") return HeaderScope::control;
    if (name == "global")  return HeaderScope::global;
    if (name == "master")  return HeaderScope::master;
    if (name == "group")   return HeaderScope::group;
    if (name == "region")  return HeaderScope::region;
    return HeaderScope::none;
}

// The opcodes of one region: its own, over its group's, over its master's, over its global's.
// Looking a name up through the levels gives what merging the levels into one set would give.
class RegionOpcodes
{
public:
    RegionOpcodes (const OpcodeMap& region, const OpcodeMap& group, const OpcodeMap& master, const OpcodeMap& global)
        : levels { &region, &group, &master, &global }
    {
    }

    juce::String get (const juce::String& name) const
    {
        // The first level holding the name wins even when its value is empty, so "volume=" in a
        // region hides a group's volume and reads as the default.
        for (const auto* level : levels)
        {
            const auto found = level->find (name);

            if (found != level->end())
                return found->second;
        }

        return {};
    }

    float getFloat (const juce::String& name, float defaultValue) const { return parseOpcodeFloat (get (name), defaultValue); }
    int getNote (const juce::String& name, int defaultValue) const     { return parseNoteNumber (get (name), defaultValue); }

private:
    // Points at maps owned by forEachRegion, so a RegionOpcodes is usable only during the onRegion
    // call it is handed to.
    const OpcodeMap* levels[4];
};

// A stretch of SFZ text: the opcodes up to the next header, and that header (none at the end).
struct Stretch
{
    const char* opcodesBegin;
    const char* opcodesEnd;
    HeaderScope nextScope;

    // The pointers lie inside the buffer of the text given to forEachStretch, so that String must
    // outlive the Stretch.
    juce::String opcodes() const { return { juce::CharPointer_UTF8 (opcodesBegin), juce::CharPointer_UTF8 (opcodesEnd) }; }
};

// Hands every stretch of the text to onStretch in order, until it returns false.
template <typename StretchHandler>
void forEachStretch (const juce::String& text, StretchHandler&& onStretch)
{
    const char* const start = text.toRawUTF8();
    const char* const end = start + text.getNumBytesAsUTF8();
    const char* u = start;

    for (;;)
    {
        const auto* open = static_cast<const char*> (std::memchr (u, '<', (size_t) (end - u)));
        const auto* close = open != nullptr ? static_cast<const char*> (std::memchr (open, '>', (size_t) (end - open))) : nullptr;

        // A '<' with no '>' after it ends the walk: everything from u to the end, that '<'
        // included, becomes the last stretch, with no header.
        if (close == nullptr)
        {
            onStretch (Stretch { u, end, HeaderScope::none });
            return;
        }

        // "< Region >" gives "region".
        const auto name = juce::String (juce::CharPointer_UTF8 (open + 1), juce::CharPointer_UTF8 (close)).trim().toLowerCase();

        if (! onStretch (Stretch { u, open, scopeForHeader (name) }))
            return;

        // Resumes after '>', so the header's own text belongs to no stretch.
        u = close + 1;
    }
}

// The opcodes of the control headers, which hold settings for all regions wherever they stand (the
// default path may come last), so they are collected before any region is read.
OpcodeMap collectControlOpcodes (const juce::String& text)
{
    OpcodeMap control;
    auto scope = HeaderScope::none;

    forEachStretch (text, [&] (const Stretch& stretch)
    {
        // scope is the header before this stretch; the opcodes of every <control> header merge
        // into one map, with later names replacing earlier ones.
        if (scope == HeaderScope::control)
            parseOpcodes (stretch.opcodes(), control);

        scope = stretch.nextScope;
        return true;
    });

    return control;
}

// Hands every region's opcodes, merged over its header levels, to onRegion in file order, until it
// returns false. A header clears the levels below it; a region ends at the next header of any kind.
template <typename RegionHandler>
void forEachRegion (const juce::String& text, RegionHandler&& onRegion)
{
    OpcodeMap global, master, group, region;
    auto scope = HeaderScope::none;

    auto levelOf = [&]() -> OpcodeMap*
    {
        switch (scope)
        {
            case HeaderScope::global:  return &global;
            case HeaderScope::master:  return &master;
            case HeaderScope::group:   return &group;
            case HeaderScope::region:  return &region;
            case HeaderScope::control:
            case HeaderScope::none:    break;
        }

        return nullptr;
    };

    forEachStretch (text, [&] (const Stretch& stretch)
    {
        if (auto* level = levelOf())
            parseOpcodes (stretch.opcodes(), *level);

        // A region is reported only once the next header or the end of the text is reached, after
        // its opcodes are parsed; an empty <region> still yields a region.
        if (scope == HeaderScope::region && ! onRegion (RegionOpcodes (region, group, master, global)))
            return false;

        // Cleared after every stretch so each region holds only its own opcodes.
        region.clear();
        scope = stretch.nextScope;

        // For "<global>a=1 <group>b=2 <region>c=3 <region>d=4", the second region sees a, b and d
        // but not c; a later <group> clears b and keeps a.
        switch (scope)
        {
            case HeaderScope::global: global.clear(); master.clear(); group.clear(); break;
            case HeaderScope::master: master.clear(); group.clear(); break;
            case HeaderScope::group:  group.clear(); break;
            case HeaderScope::control:
            case HeaderScope::region:
            case HeaderScope::none:   break;
        }

        return true;
    });
}

// Saturates where a plain cast of an out-of-range float would be undefined; 2147483648 is 2^31,
// the first float above the int range. 3e9 gives the int maximum, -12.9 gives -12 and NaN gives 0.
int truncateToInt (float value) noexcept
{
    if (std::isnan (value))
        return 0;

    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();

    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();

    return (int) value;
}

// The same as truncateToInt, with 2^63 as the bound for juce::int64.
juce::int64 truncateToInt64 (float value) noexcept
{
    if (std::isnan (value))
        return 0;

    if (value >= 9223372036854775808.0f)
        return std::numeric_limits<juce::int64>::max();

    if (value <= -9223372036854775808.0f)
        return std::numeric_limits<juce::int64>::min();

    return (juce::int64) value;
}

// The opcode names the parser reads, made once rather than for every look-up.
struct OpcodeNames
{
    const juce::String key { "key" };
    const juce::String lokey { "lokey" };
    const juce::String hikey { "hikey" };
    const juce::String lovel { "lovel" };
    const juce::String hivel { "hivel" };
    const juce::String lorand { "lorand" };
    const juce::String hirand { "hirand" };
    const juce::String seqLength { "seq_length" };
    const juce::String seqPosition { "seq_position" };
    const juce::String group { "group" };
    const juce::String offBy { "off_by" };
    const juce::String volume { "volume" };
    const juce::String pan { "pan" };
    const juce::String tune { "tune" };
    const juce::String transpose { "transpose" };
    const juce::String pitchKeycenter { "pitch_keycenter" };
    const juce::String pitchKeytrack { "pitch_keytrack" };
    const juce::String ampVeltrack { "amp_veltrack" };
    const juce::String ampegRelease { "ampeg_release" };
    const juce::String offset { "offset" };
    const juce::String trigger { "trigger" };
    const juce::String sample { "sample" };
};

const OpcodeNames& opcodeNames()
{
    // Built on the first call as a function-local static.
    static const OpcodeNames names;
    return names;
}

Region makeRegion (const RegionOpcodes& opcodes, int sampleIndex)
{
    const auto& names = opcodeNames();
    // A readable key of 0 or more sets the defaults of lokey, hikey and pitch_keycenter and makes
    // pitch_keytrack default to 0. "key=36" alone gives the range 36..36, a key centre of 36 and a
    // keytrack of 0.
    const auto key = opcodes.getNote (names.key, -1);
    const auto keyGiven = key >= 0;
    const auto lokeyAsRead = opcodes.getNote (names.lokey, keyGiven ? key : 0);
    const auto hikeyAsRead = opcodes.getNote (names.hikey, keyGiven ? key : 127);
    const auto trigger = opcodes.get (names.trigger);

    Region r;
    r.lokey = juce::jlimit (0, 127, lokeyAsRead);
    // Raising hikey to lokey means the range is never inverted: lokey=40 with hikey=30 gives
    // 40..40.
    r.hikey = juce::jmin (127, juce::jmax (r.lokey, hikeyAsRead));
    r.lovel = truncateToInt (opcodes.getFloat (names.lovel, 1.0f));
    r.hivel = truncateToInt (opcodes.getFloat (names.hivel, 127.0f));
    r.lorand = opcodes.getFloat (names.lorand, 0.0f);
    r.hirand = opcodes.getFloat (names.hirand, 1.0f);
    // Sequence values below 1 read as 1.
    r.seqLength = juce::jmax (1, truncateToInt (opcodes.getFloat (names.seqLength, 1.0f)));
    r.seqPosition = juce::jmax (1, truncateToInt (opcodes.getFloat (names.seqPosition, 1.0f)));
    r.group = truncateToInt (opcodes.getFloat (names.group, 0.0f));
    r.offBy = truncateToInt (opcodes.getFloat (names.offBy, 0.0f));
    r.volume = opcodes.getFloat (names.volume, 0.0f);
    r.pan = juce::jlimit (-100.0f, 100.0f, opcodes.getFloat (names.pan, 0.0f));
    r.tune = opcodes.getFloat (names.tune, 0.0f);
    r.transpose = opcodes.getFloat (names.transpose, 0.0f);
    // Without key, the centre defaults to lokey as read, before it is clamped to 0..127; the limit
    // keeps later note distances from overflowing.
    r.pitchKeycenter = juce::jlimit (-maxKeycenterDistance, maxKeycenterDistance,
                                     opcodes.getNote (names.pitchKeycenter, keyGiven ? key : lokeyAsRead));
    // Without key, the pitch follows the played note at the default of 100.
    r.pitchKeytrack = opcodes.getFloat (names.pitchKeytrack, keyGiven ? 0.0f : 100.0f);
    // A percentage becomes a factor in 0..1: 50 gives 0.5, and 150 gives 1.
    r.ampVeltrack = juce::jlimit (0.0f, 1.0f, opcodes.getFloat (names.ampVeltrack, 100.0f) / 100.0f);
    r.ampegRelease = opcodes.getFloat (names.ampegRelease, 0.0f);
    r.offset = juce::jmax ((juce::int64) 0, truncateToInt64 (opcodes.getFloat (names.offset, 0.0f)));
    // Only an empty trigger or "attack", in any case, counts as an attack region.
    r.attackTrigger = trigger.isEmpty() || trigger.equalsIgnoreCase ("attack");
    r.sampleIndex = sampleIndex;
    return r;
}

void applyNoteLabels (const OpcodeMap& control, std::array<juce::String, 128>& noteLabels)
{
    const juce::String prefix ("label_key");

    for (const auto& [name, value] : control)
    {
        if (! name.startsWith (prefix))
            continue;

        // "label_key36" reads 36; notes outside 0..127 are skipped.
        const auto note = parseLeadingInt (name.substring (prefix.length()));

        if (note >= 0 && note <= 127)
            noteLabels[(size_t) note] = value;
    }
}
} // namespace

SfzKit parseSfz (const juce::String& text, const juce::File& kitFolder)
{
    SfzKit kit;

    const auto control = collectControlOpcodes (text);
    applyNoteLabels (control, kit.noteLabels);

    // The path is joined to each sample text by plain concatenation, so "drums/" and "kick.wav"
    // give "drums/kick.wav".
    const auto defaultPath = getOpcode (control, "default_path").replaceCharacter ('\\', '/');
    std::map<juce::String, int> fileOfSampleText;

    forEachRegion (text, [&] (const RegionOpcodes& opcodes)
    {
        // Checked before adding; returning false stops both forEachRegion and forEachStretch.
        if (kit.regions.size() == maxRegions)
            return false;

        const auto sampleText = opcodes.get (opcodeNames().sample).replaceCharacter ('\\', '/');
        auto sampleFile = -1;

        // An empty sample, or one starting with '*', which names a generated sound, gets -1 and
        // adds no file.
        if (sampleText.isNotEmpty() && ! sampleText.startsWithChar ('*'))
        {
            // Keyed by the text after backslashes become slashes, so "a\b.wav" and "a/b.wav" share
            // one file, but other spellings of the same path do not.
            auto known = fileOfSampleText.find (sampleText);

            if (known == fileOfSampleText.end())
            {
                known = fileOfSampleText.emplace (sampleText, (int) kit.sampleFiles.size()).first;
                kit.sampleFiles.push_back (kitFolder.getChildFile (defaultPath + sampleText));
            }

            sampleFile = known->second;
        }

        kit.regions.push_back (makeRegion (opcodes, sampleFile));
        return true;
    });

    return kit;
}
} // namespace drums
