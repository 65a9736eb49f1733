// Checks the kit shipped in kits/: its description, its files and that it loads and plays every drum.

#include "drums/DrumGroups.h"
#include "drums/KitDiscovery.h"
#include "drums/KitLoader.h"
#include "drums/SfzOpcodes.h"
#include "drums/SfzPreprocessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
// The kits folder path is given to the build as a UTF-8 string.
const juce::File bundledKitsFolder { juce::CharPointer_UTF8 (RUMBELKANT_BUNDLED_KITS_DIR) };
const juce::File bundledKitFolder = bundledKitsFolder.getChildFile ("tolva-studio");

// Every General-MIDI drum note the bundled kit is meant to play.
const std::set<int> bundledNotes { 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                   47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59 };

// The sample files kit.sfz names, resolved the way the loader resolves them.
std::vector<juce::File> namedSampleFiles (const juce::File& kitFolder)
{
    drums::OpcodeMap control;
    std::vector<juce::String> samples;

    // Each piece after a "<" is a header name, a ">" and the opcodes up to the next header.
    auto pieces = juce::StringArray::fromTokens (drums::preprocessSfz (kitFolder.getChildFile ("kit.sfz"), 0), "<", "");
    // The first piece is the text before any header, which belongs to no header and is dropped.
    pieces.remove (0);

    for (const auto& piece : pieces)
    {
        const auto header = piece.upToFirstOccurrenceOf (">", false, false).trim().toLowerCase();
        drums::OpcodeMap opcodes;
        drums::parseOpcodes (piece.fromFirstOccurrenceOf (">", false, false), opcodes);

        // Control opcodes from every control header are gathered, because default_path applies to
        // all regions.
        if (header == "control")
            control.insert (opcodes.begin(), opcodes.end());
        else if (const auto sample = drums::getOpcode (opcodes, "sample"); header == "region" && sample.isNotEmpty())
            samples.push_back (sample);
    }

    const auto defaultPath = drums::getOpcode (control, "default_path");
    std::vector<juce::File> files;

    for (const auto& sample : samples)
        files.push_back (kitFolder.getChildFile ((defaultPath + sample).replaceCharacter ('\\', '/')));

    return files;
}
} // namespace

TEST (BundledKit, InfoJsonNamesTheKitAndItsCredits)
{
    const auto json = juce::JSON::parse (bundledKitFolder.getChildFile ("info.json").loadFileAsString());
    const auto* object = json.getDynamicObject();
    ASSERT_NE (object, nullptr);

    // Each key must hold a string, and that string must not be empty.
    for (const auto* key : { "id", "name", "author", "license", "licenseUrl", "url", "finish" })
    {
        EXPECT_TRUE (object->getProperty (key).isString()) << key;
        EXPECT_TRUE (object->getProperty (key).toString().isNotEmpty()) << key;
    }

    const auto kits = drums::discoverKits ({ bundledKitsFolder });
    const auto* kit = std::find_if (kits.begin(), kits.end(), [] (const auto& k) { return k.id == "tolva-studio"; });
    ASSERT_NE (kit, kits.end());
    EXPECT_EQ (kit->name, "Tolva Studio");
    EXPECT_EQ (kit->author, "Tolva Soft");
    EXPECT_EQ (kit->license, "CC0 1.0");
    EXPECT_EQ (kit->finish, "natural");
    EXPECT_EQ (kit->sfzFile, bundledKitFolder.getChildFile ("kit.sfz"));
    EXPECT_TRUE (kit->installed);
}

TEST (BundledKit, EverySampleItNamesIsAMonoFlacInTheKitFolder)
{
    ASSERT_TRUE (bundledKitFolder.getChildFile ("kit.sfz").existsAsFile());
    const auto files = namedSampleFiles (bundledKitFolder);
    // Every bundled note needs at least one sample, so there can be no fewer files than notes.
    ASSERT_GE (files.size(), bundledNotes.size());

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFullPathName().toStdString());
        ASSERT_TRUE (file.existsAsFile());
        // The file must lie inside the kit folder, so no path may lead outside it through "..".
        EXPECT_TRUE (file.isAChildOf (bundledKitFolder));

        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatReader> reader (flac.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 1u);
        // Only 44.1 or 48 kHz are accepted, and no sample may be longer than 5 seconds.
        EXPECT_TRUE (reader->sampleRate == 44100.0 || reader->sampleRate == 48000.0);
        EXPECT_GT (reader->lengthInSamples, 0);
        EXPECT_LE (reader->lengthInSamples, (juce::int64) reader->sampleRate * 5);

        // Loud hits leave headroom: no layer peaks above -3 dBFS (plus rounding).
        juce::Range<float> range;
        reader->readMaxLevels (0, reader->lengthInSamples, &range, 1);
        // The peak is the larger of the negative minimum and the maximum. -2.95 dB rather than -3
        // dB leaves room for rounding.
        EXPECT_LE (std::max (-range.getStart(), range.getEnd()), juce::Decibels::decibelsToGain (-2.95f));
    }
}

TEST (BundledKit, LoadsCompletelyAndPlaysEveryDrumAtEveryVelocity)
{
    const auto kits = drums::discoverKits ({ bundledKitsFolder });
    const auto* info = std::find_if (kits.begin(), kits.end(), [] (const auto& k) { return k.id == "tolva-studio"; });
    ASSERT_NE (info, kits.end());

    juce::String error;
    const auto kit = drums::loadKit (*info, error, {});
    ASSERT_NE (kit, nullptr) << error;
    // A kit that loads fully must report no error and no failed samples, and each named sample
    // must become exactly one region.
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (kit->failedSamples, 0);
    EXPECT_EQ (kit->regions.size(), namedSampleFiles (bundledKitFolder).size());

    std::set<int> mapped, groups;

    for (int note = 0; note < 128; ++note)
        if (kit->mappedNotes[(size_t) note])
            mapped.insert (note);

    // The mapped notes must equal the bundled set exactly: no note may be missing and no extra
    // note may be mapped.
    EXPECT_EQ (mapped, bundledNotes);

    for (auto note : bundledNotes)
    {
        // Each drum group must be reached by at least one bundled note.
        groups.insert (drums::drumGroupForNote (note));
        const auto& regions = kit->regionsForNote[(size_t) note];

        // Two or three velocity layers that together cover 1..127.
        std::set<int> layers;

        // The layers are counted by their distinct lowest velocities.
        for (auto index : regions)
            layers.insert (kit->regions[(size_t) index].lovel);

        EXPECT_GE (layers.size(), 2u) << "note " << note;

        // Every velocity from 1 to 127 must fall inside at least one region's lovel..hivel range.
        for (int velocity = 1; velocity <= 127; ++velocity)
            EXPECT_TRUE (std::any_of (regions.begin(), regions.end(), [&] (int index) {
                const auto& region = kit->regions[(size_t) index];
                return region.lovel <= velocity && velocity <= region.hivel;
            })) << "note " << note << " velocity " << velocity;
    }

    EXPECT_EQ (groups.size(), (size_t) drums::numDrumGroups);

    // The snare alternates between two takes.
    for (auto index : kit->regionsForNote[38])
        EXPECT_EQ (kit->regions[(size_t) index].seqLength, 2);

    // The closed and the pedal hi-hat choke the open one.
    const auto& openHat = kit->regions[(size_t) kit->regionsForNote[46].front()];
    // The open hat's offBy must be non-zero. Each closed and pedal hat region must then belong to
    // that group.
    ASSERT_NE (openHat.offBy, 0);

    for (auto chokingNote : { 42, 44 })
        for (auto index : kit->regionsForNote[(size_t) chokingNote])
            EXPECT_EQ (kit->regions[(size_t) index].group, openHat.offBy) << "note " << chokingNote;
}
