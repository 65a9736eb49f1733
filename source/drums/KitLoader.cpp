#include "KitLoader.h"

#include "OpusAudioFormat.h"
#include "RegularFile.h"
#include "SfzOpcodes.h"
#include "SfzPreprocessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace drums
{
namespace
{
// At most this many seconds of a sample are kept.
constexpr int maxSampleSeconds = 30;

// A header may claim any rate; the 30-second cap is computed at no more than this one.
constexpr double maxTrustedSampleRate = 768000.0;

// Key centres are kept within this distance of note 0, far beyond any audible pitch, so that note
// distances computed from them cannot overflow.
constexpr int maxKeycenterDistance = 1000000;

// Bytes read from a sample file at a time.
constexpr int readBufferSize = 1 << 18;

enum class HeaderScope
{
    none,
    control,
    global,
    master,
    group,
    region
};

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
    const OpcodeMap* levels[4];
};

// Walks the headers and opcodes of a preprocessed SFZ text. Control opcodes are collected when
// `control` is given; otherwise every completed region is handed to `onRegion`, which returns
// false to stop the walk. Returns false when the walk was stopped.
template <typename RegionHandler>
bool walkHeaders (const juce::String& text, OpcodeMap* control, RegionHandler&& onRegion)
{
    OpcodeMap global, master, group, region;
    auto scope = HeaderScope::none;

    auto mapForScope = [&]() -> OpcodeMap*
    {
        switch (scope)
        {
            case HeaderScope::control: return control;
            case HeaderScope::global:  return control == nullptr ? &global : nullptr;
            case HeaderScope::master:  return control == nullptr ? &master : nullptr;
            case HeaderScope::group:   return control == nullptr ? &group : nullptr;
            case HeaderScope::region:  return control == nullptr ? &region : nullptr;
            case HeaderScope::none:    break;
        }

        return nullptr;
    };

    auto flushRegion = [&]
    {
        bool keepGoing = true;

        if (scope == HeaderScope::region && control == nullptr)
            keepGoing = onRegion (RegionOpcodes (region, group, master, global));

        region.clear();
        return keepGoing;
    };

    const char* const start = text.toRawUTF8();
    const char* const end = start + text.getNumBytesAsUTF8();
    const char* u = start;

    while (u < end)
    {
        const auto* open = static_cast<const char*> (std::memchr (u, '<', (size_t) (end - u)));
        const auto* close = open != nullptr ? static_cast<const char*> (std::memchr (open, '>', (size_t) (end - open))) : nullptr;
        const auto* segmentEnd = close != nullptr ? open : end;

        if (auto* map = mapForScope())
            parseOpcodes (juce::String (juce::CharPointer_UTF8 (u), juce::CharPointer_UTF8 (segmentEnd)), *map);

        if (close == nullptr)
            break;

        if (! flushRegion())
            return false;

        const auto name = juce::String (juce::CharPointer_UTF8 (open + 1), juce::CharPointer_UTF8 (close)).trim().toLowerCase();
        scope = scopeForHeader (name);

        switch (scope)
        {
            case HeaderScope::global: global.clear(); master.clear(); group.clear(); break;
            case HeaderScope::master: master.clear(); group.clear(); break;
            case HeaderScope::group:  group.clear(); break;
            case HeaderScope::control:
            case HeaderScope::region:
            case HeaderScope::none:   break;
        }

        u = close + 1;
    }

    return flushRegion();
}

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

// The opcode names the loader reads, made once rather than for every look-up.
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
    static const OpcodeNames names;
    return names;
}

Region makeRegion (const RegionOpcodes& opcodes, int sampleIndex)
{
    const auto& names = opcodeNames();
    const auto key = opcodes.getNote (names.key, -1);
    const auto keyGiven = key >= 0;
    const auto lokeyAsRead = opcodes.getNote (names.lokey, keyGiven ? key : 0);
    const auto hikeyAsRead = opcodes.getNote (names.hikey, keyGiven ? key : 127);
    const auto trigger = opcodes.get (names.trigger);

    Region r;
    r.lokey = juce::jlimit (0, 127, lokeyAsRead);
    r.hikey = juce::jmin (127, juce::jmax (r.lokey, hikeyAsRead));
    r.lovel = truncateToInt (opcodes.getFloat (names.lovel, 1.0f));
    r.hivel = truncateToInt (opcodes.getFloat (names.hivel, 127.0f));
    r.lorand = opcodes.getFloat (names.lorand, 0.0f);
    r.hirand = opcodes.getFloat (names.hirand, 1.0f);
    r.seqLength = juce::jmax (1, truncateToInt (opcodes.getFloat (names.seqLength, 1.0f)));
    r.seqPosition = juce::jmax (1, truncateToInt (opcodes.getFloat (names.seqPosition, 1.0f)));
    r.group = truncateToInt (opcodes.getFloat (names.group, 0.0f));
    r.offBy = truncateToInt (opcodes.getFloat (names.offBy, 0.0f));
    r.volume = opcodes.getFloat (names.volume, 0.0f);
    r.pan = juce::jlimit (-100.0f, 100.0f, opcodes.getFloat (names.pan, 0.0f));
    r.tune = opcodes.getFloat (names.tune, 0.0f);
    r.transpose = opcodes.getFloat (names.transpose, 0.0f);
    r.pitchKeycenter = juce::jlimit (-maxKeycenterDistance, maxKeycenterDistance,
                                     opcodes.getNote (names.pitchKeycenter, keyGiven ? key : lokeyAsRead));
    r.pitchKeytrack = opcodes.getFloat (names.pitchKeytrack, keyGiven ? 0.0f : 100.0f);
    r.ampVeltrack = juce::jlimit (0.0f, 1.0f, opcodes.getFloat (names.ampVeltrack, 100.0f) / 100.0f);
    r.ampegRelease = opcodes.getFloat (names.ampegRelease, 0.0f);
    r.offset = juce::jmax ((juce::int64) 0, truncateToInt64 (opcodes.getFloat (names.offset, 0.0f)));
    r.attackTrigger = trigger.isEmpty() || trigger.equalsIgnoreCase ("attack");
    r.sampleIndex = sampleIndex;
    return r;
}

// A float file may hold values that are no numbers. One of them would silence everything it reaches,
// the room's reverb for good, so it becomes silence here.
void silenceNonFiniteValues (juce::AudioBuffer<float>& buffer, int numFrames) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numFrames; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

// Decodes the first frames of a sample (at most 30 seconds) straight into a float buffer with four
// zero frames behind them. Fails on an empty sample or when the memory cannot be had.
std::unique_ptr<SampleBuffer> decodeSample (juce::AudioFormatReader& reader, bool sizeBoundsFrames, juce::int64 fileSize)
{
    const auto rate = reader.sampleRate;

    if (! (rate > 0.0) || ! std::isfinite (rate))
        return {};

    auto frames = juce::jmin (reader.lengthInSamples,
                              (juce::int64) juce::jmin (rate, maxTrustedSampleRate) * maxSampleSeconds);

    // An uncompressed file cannot hold more frames than its bytes allow, whatever its header says.
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8);

    if (sizeBoundsFrames && bytesPerFrame > 0)
        frames = juce::jmin (frames, fileSize / bytesPerFrame);

    if (frames < 1)
        return {};

    const auto numFrames = (int) frames;
    const auto channels = juce::jlimit (1, 2, (int) reader.numChannels);
    auto sample = std::make_unique<SampleBuffer>();
    sample->sampleRate = rate;

    try
    {
        sample->buffer.setSize (channels, numFrames + SampleBuffer::paddingFrames);
    }
    catch (const std::bad_alloc&)
    {
        return {}; // too big for this machine: counts as a sample that failed to read
    }

    // What the reader does not deliver stays silent. A reader that fails part of the way, on a file
    // cut short or damaged, has still delivered the audio it decoded: that is kept.
    auto& buffer = sample->buffer;
    buffer.clear();

    if (reader.numChannels >= 1)
        reader.read (buffer.getArrayOfWritePointers(), channels, 0, numFrames);

    silenceNonFiniteValues (buffer, numFrames);
    buffer.clear (numFrames, SampleBuffer::paddingFrames);
    return sample;
}

// Whether the file's size limits the reader's frame count: only for a reader of an uncompressed
// format. A container may hand its data to a reader of another format (a WAV file that holds Ogg
// Vorbis is read by the Ogg Vorbis reader), so the format of the reader counts, not the one asked.
bool sizeBoundsFramesOf (const juce::AudioFormatReader& reader)
{
    auto& manager = getFormatManager();

    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
        if (auto* format = manager.getKnownFormat (i); format->getFormatName() == reader.getFormatName())
            return ! format->isCompressed();

    return false;
}

// Reads one sample file with the first registered format that opens it; nothing when none can.
std::unique_ptr<SampleBuffer> readSample (const juce::File& file)
{
    if (! isRegularFile (file))
        return {};

    auto& manager = getFormatManager();

    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
    {
        auto* format = manager.getKnownFormat (i);

        if (! format->canHandleFile (file))
            continue;

        auto fileStream = file.createInputStream();

        if (fileStream == nullptr)
            continue;

        // Readers ask for a few kilobytes at a time; one large buffer saves most of the system calls.
        const auto fileSize = fileStream->getTotalLength();
        auto* stream = new juce::BufferedInputStream (fileStream.release(), readBufferSize, true);
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream, true));

        if (reader != nullptr)
            return decodeSample (*reader, sizeBoundsFramesOf (*reader), fileSize);
    }

    return {};
}

void applyNoteLabels (const OpcodeMap& control, Kit& kit)
{
    const juce::String prefix ("label_key");

    for (const auto& [name, value] : control)
    {
        if (! name.startsWith (prefix))
            continue;

        const auto note = parseLeadingInt (name.substring (prefix.length()));

        if (note >= 0 && note <= 127)
            kit.noteLabels[(size_t) note] = value;
    }
}

// Which velocities of one note still take a region: a note-on takes the first maxCandidatesPerNoteOn
// regions whose velocity range holds its velocity, so a velocity that has that many takes no more.
class VelocitySlots
{
public:
    VelocitySlots()
    {
        for (int v = 0; v <= 128; ++v)
            nextOpen[(size_t) v] = (std::uint8_t) v;
    }

    // Counts the region on every open velocity of lo..hi; false, with nothing counted, when none is open.
    bool take (int lo, int hi) noexcept
    {
        auto v = findOpen (lo);

        if (v > hi)
            return false;

        for (; v <= hi; v = findOpen (v + 1))
            if (++count[(size_t) v] == maxCandidatesPerNoteOn)
                nextOpen[(size_t) v] = (std::uint8_t) (v + 1);

        return true;
    }

private:
    // The first open velocity at or after v (128 when there is none), shortening the way there.
    int findOpen (int v) noexcept
    {
        auto open = v;

        while (nextOpen[(size_t) open] != open)
            open = nextOpen[(size_t) open];

        while (nextOpen[(size_t) v] != v)
            v = std::exchange (nextOpen[(size_t) v], (std::uint8_t) open);

        return open;
    }

    std::array<int, 129> count {};
    std::array<std::uint8_t, 129> nextOpen {};
};

// Lists every region that plays on attack on the notes of its key range, as long as a note-on there
// can still choose it. A region behind maxCandidatesPerNoteOn others on each of its velocities, or with
// no velocity in 1..127, never plays and is left out: a note lists at most 127 times that many
// regions, however many the kit holds, and a note-on walks no more.
void mapRegionsToNotes (Kit& kit)
{
    std::vector<VelocitySlots> slots (128);

    for (size_t i = 0; i < kit.regions.size(); ++i)
    {
        const auto& region = kit.regions[i];
        const auto lo = std::max (region.lovel, 1);
        const auto hi = std::min (region.hivel, 127);

        if (! region.attackTrigger || lo > hi)
            continue;

        for (int note = region.lokey; note <= region.hikey; ++note)
        {
            if (slots[(size_t) note].take (lo, hi))
            {
                kit.regionsForNote[(size_t) note].push_back ((int) i);
                kit.mappedNotes.set ((size_t) note);
            }
        }
    }
}
} // namespace

juce::AudioFormatManager& getFormatManager()
{
    struct Formats
    {
        Formats()
        {
            manager.registerBasicFormats();
            manager.registerFormat (new OpusAudioFormat(), false);
        }
        juce::AudioFormatManager manager;
    };

    static Formats formats;
    return formats.manager;
}

std::unique_ptr<Kit> loadKit (const KitInfo& info, juce::String& error, const std::function<bool()>& isCancelled)
{
    if (! isRegularFile (info.sfzFile))
    {
        error = "SFZ-Datei nicht gefunden: " + info.sfzFile.getFullPathName();
        return {};
    }

    auto kit = std::make_unique<Kit>();
    kit->info = info;

    const auto text = preprocessSfz (info.sfzFile, 0);

    // The control opcodes hold settings for all regions (the default path may come last), so
    // they are collected in a first walk before the regions are read in a second.
    OpcodeMap control;
    walkHeaders (text, &control, [] (const RegionOpcodes&) { return true; });
    applyNoteLabels (control, *kit);

    const auto defaultPath = getOpcode (control, "default_path").replaceCharacter ('\\', '/');
    const auto baseFolder = info.sfzFile.getParentDirectory();
    std::map<juce::String, int> sampleCache;
    bool cancelled = false;
    std::size_t numRegionsSeen = 0;

    walkHeaders (text, nullptr, [&] (const RegionOpcodes& opcodes)
    {
        if (++numRegionsSeen > maxRegions)
            return false;

        if (isCancelled && isCancelled())
        {
            cancelled = true;
            return false;
        }

        const auto sampleText = opcodes.get (opcodeNames().sample).replaceCharacter ('\\', '/');

        if (sampleText.isEmpty() || sampleText.startsWithChar ('*'))
            return true;

        auto cached = sampleCache.find (sampleText);

        if (cached == sampleCache.end())
        {
            auto sample = readSample (baseFolder.getChildFile (defaultPath + sampleText));
            auto index = -1;

            if (sample != nullptr)
            {
                index = (int) kit->samples.size();
                kit->samples.push_back (std::move (sample));
            }
            else
            {
                ++kit->failedSamples;
            }

            cached = sampleCache.emplace (sampleText, index).first;
        }

        if (cached->second >= 0)
            kit->regions.push_back (makeRegion (opcodes, cached->second));

        return true;
    });

    if (cancelled)
    {
        error = "abgebrochen";
        return {};
    }

    mapRegionsToNotes (*kit);

    if (kit->regions.empty())
    {
        error = kit->failedSamples > 0 ? "Keines der Samples konnte gelesen werden."
                                       : "Die SFZ-Datei enthaelt keine Samples.";
        return {};
    }

    return kit;
}
} // namespace drums
