#include "drums/KitDiscovery.h"
#include "drums/KitLoader.h"
#include "drums/SampleReader.h"
#include "drums/SfzParser.h"
#include "drums/SfzPreprocessor.h"

#include "support/GeneratedKit.h"
#include "support/GeneratedSamples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <thread>

#if JUCE_LINUX
 #include <sys/resource.h>
#endif

namespace
{
using drums::Region;

std::string describe (const Region& r)
{
    std::ostringstream s;
    s << "keys " << r.lokey << ".." << r.hikey << " vel " << r.lovel << ".." << r.hivel
      << " rand " << r.lorand << ".." << r.hirand << " seq " << r.seqPosition << "/" << r.seqLength
      << " group " << r.group << " offBy " << r.offBy << " volume " << r.volume << " pan " << r.pan
      << " tune " << r.tune << " transpose " << r.transpose << " centre " << r.pitchKeycenter
      << " keytrack " << r.pitchKeytrack << " veltrack " << r.ampVeltrack << " release " << r.ampegRelease
      << " offset " << r.offset << " attack " << r.attackTrigger << " sample " << r.sampleIndex;
    return s.str();
}

// A region as the loader makes it from "sample=..." alone.
Region plainRegion()
{
    Region r;
    r.lokey = 0;
    r.hikey = 127;
    r.lovel = 1;
    r.hivel = 127;
    r.lorand = 0.0f;
    r.hirand = 1.0f;
    r.seqLength = 1;
    r.seqPosition = 1;
    r.group = 0;
    r.offBy = 0;
    r.volume = 0.0f;
    r.pan = 0.0f;
    r.tune = 0.0f;
    r.transpose = 0.0f;
    r.pitchKeycenter = 0;
    r.pitchKeytrack = 100.0f;
    r.ampVeltrack = 1.0f;
    r.ampegRelease = 0.0f;
    r.offset = 0;
    r.attackTrigger = true;
    r.sampleIndex = 0;
    return r;
}

class KitLoader : public ::testing::Test
{
protected:
    void writeSamples (std::initializer_list<const char*> names, int frames = 64)
    {
        for (const auto* name : names)
            ASSERT_TRUE (testsupport::writeSample (temp.getChildFile (name), frames));
    }

    std::unique_ptr<drums::Kit> load (const juce::String& sfz, const std::function<bool()>& isCancelled = {})
    {
        error = "untouched";
        return drums::loadKit (drums::makeUserKitInfo (testsupport::writeKit (temp.getFolder(), sfz)), error, isCancelled);
    }

    std::unique_ptr<drums::Kit> loadFile (const juce::File& sfzFile)
    {
        error = "untouched";
        return drums::loadKit (drums::makeUserKitInfo (sfzFile), error, {});
    }

    std::vector<float> volumesOf (const drums::Kit& kit)
    {
        std::vector<float> volumes;

        for (const auto& r : kit.regions)
            volumes.push_back (r.volume);

        return volumes;
    }

    testsupport::TemporaryFolder temp;
    juce::String error;
};

TEST_F (KitLoader, ErrorTexts)
{
    writeSamples ({ "a.wav" });

    const std::pair<const char*, const char*> cases[] = {
        { "", "Die SFZ-Datei enthaelt keine Samples." },
        { "<group> sample=a.wav", "Die SFZ-Datei enthaelt keine Samples." },
        { "<region> sample=*sine <region> sample=*noise key=36", "Die SFZ-Datei enthaelt keine Samples." },
        { "<region> key=36", "Die SFZ-Datei enthaelt keine Samples." },
        { "<region> sample=missing.wav <region> sample=other.wav", "Keines der Samples konnte gelesen werden." },
        { "<region> sample=a.wav", "untouched" },
        { "<region> sample=missing.wav <region> sample=a.wav", "untouched" },
    };

    for (const auto& [sfz, expected] : cases)
    {
        SCOPED_TRACE (sfz);
        const auto kit = load (sfz);
        EXPECT_EQ (error, expected);
        EXPECT_EQ (kit != nullptr, juce::String (expected) == "untouched");
    }
}

TEST_F (KitLoader, KitFileMustBeARegularFile)
{
    std::vector<juce::File> files { temp.getChildFile ("missing.sfz"), temp.getFolder(), juce::File ("/dev/zero"), juce::File() };

#if RUMBELKANT_HAVE_FIFOS
    ASSERT_TRUE (testsupport::makeFifo (temp.getChildFile ("pipe.sfz")));
    files.push_back (temp.getChildFile ("pipe.sfz"));
#endif

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_EQ (loadFile (file), nullptr);
        EXPECT_EQ (error, "SFZ-Datei nicht gefunden: " + file.getFullPathName());
    }
}

TEST_F (KitLoader, CancelPredicateIsAskedOncePerRegion)
{
    writeSamples ({ "a.wav" });
    int calls = 0;

    const auto countCalls = [&calls] { ++calls; return false; };
    EXPECT_NE (load ("<region> sample=a.wav <region> <region> sample=*sine <curve> <region> sample=a.wav", countCalls), nullptr);
    EXPECT_EQ (calls, 4);

    calls = 0;
    const auto cancelAtOnce = [&calls] { ++calls; return true; };
    EXPECT_EQ (load ("<region> sample=a.wav <region> sample=a.wav", cancelAtOnce), nullptr);
    EXPECT_EQ (error, "abgebrochen");
    EXPECT_EQ (calls, 1);

    calls = 0;
    EXPECT_EQ (load ("<group> sample=a.wav <control> x=1", cancelAtOnce), nullptr);
    EXPECT_EQ (error, "Die SFZ-Datei enthaelt keine Samples.");
    EXPECT_EQ (calls, 0);

    calls = 0;
    const auto cancelAtSecond = [&calls] { return ++calls == 2; };
    EXPECT_EQ (load ("<region> sample=a.wav <region> sample=a.wav <region> sample=a.wav", cancelAtSecond), nullptr);
    EXPECT_EQ (error, "abgebrochen");
    EXPECT_EQ (calls, 2);
}

struct ScopeCase
{
    const char* sfz;
    std::vector<float> volumes;
};

TEST_F (KitLoader, HeaderScopesAndTheMerge)
{
    writeSamples ({ "a.wav", "b.wav" });

    const ScopeCase cases[] = {
        { "<group> volume=-6 <region> sample=a.wav <region> sample=b.wav volume=-3", { -6, -3 } },
        { "<group> volume=-6 <region> sample=a.wav <master> <region> sample=a.wav", { -6, 0 } },
        { "<global> volume=-1 <master> volume=-2 <group> volume=-3 <region> sample=a.wav volume=-4", { -4 } },
        { "<global> volume=-1 <master> volume=-2 <group> volume=-3 <region> sample=a.wav", { -3 } },
        { "<global> volume=-1 <master> volume=-2 <group> tune=1 <region> sample=a.wav", { -2 } },
        { "<global> volume=-1 <master> tune=1 <group> tune=1 <region> sample=a.wav", { -1 } },
        { "<global> volume=-1 <group> volume=-3 <region> sample=a.wav <global> <region> sample=a.wav", { -3, 0 } },
        { "<master> volume=-2 <group> volume=-3 <region> sample=a.wav <group> <region> sample=a.wav", { -3, -2 } },
        { "<global> volume=-1 <master> volume=-2 <region> sample=a.wav <master> <region> sample=a.wav", { -2, -1 } },
        { "<group> volume=-6 <region> sample=a.wav volume=", { 0 } },
        { "<region> sample=a.wav volume=-2 <curve> volume=-9 sample=b.wav <region> sample=a.wav", { -2, 0 } },
        { "<region> sample=a.wav volume=-2 <curve> <region> sample=b.wav", { -2, 0 } },
        { "volume=-5 sample=a.wav <region> sample=b.wav", { 0 } },
        { "<control> volume=-5 <region> sample=a.wav", { 0 } },
        { "<Region> sample=a.wav volume=-1 < REGION > sample=b.wav volume=-2 <regions> sample=a.wav", { -1, -2 } },
        { "<group> sample=a.wav volume=-1 <region> key=36 <region> key=38 volume=-2", { -1, -2 } },
        { "<region> sample=a.wav volume=-1 <region", { -1 } },
        { "<region> sample=a.wav <region> volume=-7 <region> sample=b.wav volume=-8", { 0, -8 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sfz);
        const auto kit = load (c.sfz);
        ASSERT_NE (kit, nullptr) << error;
        EXPECT_EQ (volumesOf (*kit), c.volumes);
    }
}

struct FieldCase
{
    const char* opcodes;
    std::function<void (Region&)> change; // from plainRegion()
};

TEST_F (KitLoader, RegionFieldsAreConvertedAndClamped)
{
    writeSamples ({ "a.wav" });

    constexpr auto maxInt = std::numeric_limits<int>::max();
    constexpr auto minInt = std::numeric_limits<int>::min();

    const FieldCase cases[] = {
        { "", [] (Region&) {} },
        { "key=36", [] (Region& r) { r.lokey = r.hikey = r.pitchKeycenter = 36; r.pitchKeytrack = 0; } },
        { "key=d#2", [] (Region& r) { r.lokey = r.hikey = r.pitchKeycenter = 39; r.pitchKeytrack = 0; } },
        { "lokey=40 hikey=42", [] (Region& r) { r.lokey = 40; r.hikey = 42; r.pitchKeycenter = 40; } },
        { "hikey=30 lokey=40", [] (Region& r) { r.lokey = r.hikey = r.pitchKeycenter = 40; } },
        { "lokey=-5", [] (Region& r) { r.pitchKeycenter = -5; } },
        { "lokey=200", [] (Region& r) { r.lokey = r.hikey = 127; r.pitchKeycenter = 200; } },
        { "hikey=300", [] (Region&) {} },
        { "key=36 lokey=30 hikey=40 pitch_keycenter=c4 pitch_keytrack=50",
          [] (Region& r) { r.lokey = 30; r.hikey = 40; r.pitchKeycenter = 60; r.pitchKeytrack = 50; } },
        { "key=h4 lokey=2", [] (Region& r) { r.lokey = 2; r.pitchKeycenter = 2; } },
        { "lovel=20.9 hivel=200", [] (Region& r) { r.lovel = 20; r.hivel = 200; } },
        { "lovel=-3.9 hivel=abc", [] (Region& r) { r.lovel = -3; r.hivel = 0; } },
        { "lorand=0.25 hirand=0.5", [] (Region& r) { r.lorand = 0.25f; r.hirand = 0.5f; } },
        { "seq_length=4 seq_position=9", [] (Region& r) { r.seqLength = 4; r.seqPosition = 9; } },
        { "seq_length=0 seq_position=-3", [] (Region&) {} },
        { "group=1 off_by=2", [] (Region& r) { r.group = 1; r.offBy = 2; } },
        { "volume=-6.5 tune=-30.5 transpose=12", [] (Region& r) { r.volume = -6.5f; r.tune = -30.5f; r.transpose = 12.0f; } },
        { "pan=-250", [] (Region& r) { r.pan = -100.0f; } },
        { "pan=250", [] (Region& r) { r.pan = 100.0f; } },
        { "amp_veltrack=50", [] (Region& r) { r.ampVeltrack = 0.5f; } },
        { "amp_veltrack=150", [] (Region&) {} },
        { "amp_veltrack=-20", [] (Region& r) { r.ampVeltrack = 0.0f; } },
        { "ampeg_release=0.25", [] (Region& r) { r.ampegRelease = 0.25f; } },
        { "offset=1000.7", [] (Region& r) { r.offset = 1000; } },
        { "trigger=release", [] (Region& r) { r.attackTrigger = false; } },
        { "trigger=Attack", [] (Region&) {} },
        { "trigger=", [] (Region&) {} },
        { "trigger=first", [] (Region& r) { r.attackTrigger = false; } },

        // Values beyond range saturate; values that are not finite take the default.
        { "lovel=1e20 hivel=-1e20 group=3e9 off_by=-3e9", [] (Region& r) { r.lovel = maxInt; r.hivel = minInt; r.group = maxInt; r.offBy = minInt; } },
        { "seq_length=1e30 seq_position=1e30", [] (Region& r) { r.seqLength = r.seqPosition = maxInt; } },
        { "offset=1e30", [] (Region& r) { r.offset = std::numeric_limits<std::int64_t>::max(); } },
        { "offset=-5", [] (Region&) {} },
        { "volume=nan pan=inf tune=-inf transpose=1e39 lorand=nan hirand=nan", [] (Region&) {} },
        { "amp_veltrack=nan ampeg_release=inf offset=nan", [] (Region&) {} },
        { "lovel=nan hivel=inf seq_length=nan group=inf off_by=-inf", [] (Region&) {} },
        { "key=c99999999999", [] (Region& r) { r.lokey = r.hikey = 127; r.pitchKeycenter = 1000000; r.pitchKeytrack = 0; } },
        { "lokey=-99999999999", [] (Region& r) { r.pitchKeycenter = -1000000; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opcodes);
        const auto kit = load (juce::String ("<region> sample=a.wav ") + c.opcodes);
        ASSERT_NE (kit, nullptr) << error;
        ASSERT_EQ (kit->regions.size(), 1u);

        auto expected = plainRegion();
        c.change (expected);
        EXPECT_EQ (describe (kit->regions.front()), describe (expected));
    }
}

TEST_F (KitLoader, NotesMapOnlyAttackRegions)
{
    writeSamples ({ "a.wav", "b.wav" });

    const auto kit = load ("<region> sample=a.wav lokey=36 hikey=38\n"
                           "<region> sample=b.wav key=38 trigger=release\n"
                           "<region> sample=b.wav key=38\n"
                           "<region> sample=a.wav key=127");
    ASSERT_NE (kit, nullptr) << error;
    ASSERT_EQ (kit->regions.size(), 4u);

    for (int note = 0; note < 128; ++note)
    {
        std::vector<int> expected;

        if (note >= 36 && note <= 38) expected.push_back (0);
        if (note == 38)               expected.push_back (2);
        if (note == 127)              expected.push_back (3);

        EXPECT_EQ (kit->regionsForNote[(size_t) note], expected) << "note " << note;
        EXPECT_EQ (kit->mappedNotes[(size_t) note], ! expected.empty()) << "note " << note;
    }
}

// A note-on chooses among the first 64 regions of its note whose velocity range holds the velocity. A
// region that can never be among them, on any velocity, is not listed for the note.
TEST_F (KitLoader, NotesListOnlyTheRegionsANoteOnCanChoose)
{
    writeSamples ({ "a.wav" });
    juce::String sfz;

    for (int i = 0; i < 64; ++i)
        sfz << "<region> sample=a.wav key=36 hivel=64\n";      // 0..63 fill velocities 1..64

    sfz << "<region> sample=a.wav key=36 lovel=60\n"            // 64: velocities 65..127 are still open
        << "<region> sample=a.wav key=36 hivel=10\n"            // 65: behind 64 others on all its velocities
        << "<region> sample=a.wav lokey=36 hikey=37 hivel=20\n" // 66: the same on 36, but first on 37
        << "<region> sample=a.wav key=38 lovel=0 hivel=0\n"     // 67: no velocity plays it
        << "<region> sample=a.wav key=38 lovel=90 hivel=80\n";  // 68: neither

    const auto kit = load (sfz);
    ASSERT_NE (kit, nullptr) << error;
    ASSERT_EQ (kit->regions.size(), 69u);

    std::vector<int> expected36;

    for (int i = 0; i <= 64; ++i)
        expected36.push_back (i);

    EXPECT_EQ (kit->regionsForNote[36], expected36);
    EXPECT_EQ (kit->regionsForNote[37], std::vector<int> { 66 });
    EXPECT_TRUE (kit->regionsForNote[38].empty());
    EXPECT_TRUE (kit->mappedNotes[36] && kit->mappedNotes[37]);
    EXPECT_FALSE (kit->mappedNotes[38]);
}

// Millions of regions cost memory and time without end: regions past 100,000 are ignored, and each note
// lists no more regions than a note-on can choose from.
TEST_F (KitLoader, TheRegionTableIsBounded)
{
    writeSamples ({ "a.wav" });

    const auto kit = load ("<group> sample=a.wav\n" + juce::String::repeatedString ("<region>\n", 150000));
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->regions.size(), drums::maxRegions);
    EXPECT_TRUE (kit->mappedNotes.all());

    for (const auto& list : kit->regionsForNote)
        ASSERT_EQ (list.size(), 64u);
}

TEST_F (KitLoader, KitOfReleaseRegionsLoadsWithoutMappedNotes)
{
    writeSamples ({ "a.wav" });

    const auto kit = load ("<region> sample=a.wav trigger=release <region> sample=a.wav key=40 trigger=release");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->regions.size(), 2u);
    EXPECT_TRUE (kit->mappedNotes.none());

    for (const auto& list : kit->regionsForNote)
        EXPECT_TRUE (list.empty());
}

TEST_F (KitLoader, NoteLabelsComeFromControlHeaders)
{
    writeSamples ({ "a.wav" });

    const auto kit = load ("<control> label_key38=Snare Center label_key=Zero label_key200=Lost label_key-1=Lost\n"
                           "<region> sample=a.wav label_key40=Ignored\n"
                           "<control> label_key036=First label_key36=Second label_key127=Top");
    ASSERT_NE (kit, nullptr) << error;

    for (int note = 0; note < 128; ++note)
    {
        const auto expected = note == 38 ? "Snare Center" : note == 0 ? "Zero" : note == 36 ? "Second" : note == 127 ? "Top" : "";
        EXPECT_EQ (kit->noteLabels[(size_t) note], expected) << "note " << note;
    }

    EXPECT_EQ (kit->getNoteName (38), "Snare Center");
}

TEST_F (KitLoader, SamplePathsAndDefaultPath)
{
    writeSamples ({ "Samples/kick.wav", "outside.wav" });
    writeSamples ({ "Sampleskick.wav" }, 48);
    testsupport::TemporaryFolder elsewhere;
    ASSERT_TRUE (testsupport::writeSample (elsewhere.getChildFile ("far away.wav"), 32));

    const auto sub = temp.getChildFile ("kit");
    testsupport::writeTextFile (sub.getChildFile ("parts/inc.sfz"), "<region> sample=Samples/kick.wav");
    const auto farAway = elsewhere.getChildFile ("far away.wav").getFullPathName();

    const std::pair<juce::String, int> cases[] = {
        // (kit text in temp/kit, number of frames of the sample it should find; 0: none)
        { "<control> default_path=../Samples <region> sample=kick.wav", 48 },
        { "<control> default_path=../Nothing <region> sample=kick.wav", 0 },
        { "<control> default_path=../Samples/ <region> sample=kick.wav", 64 },
        { "<control> default_path=..\\Samples\\ <region> sample=kick.wav", 64 },
        { "<region> sample=kick.wav <control> default_path=..\\Samples\\", 64 },
        { "<region> sample=..\\outside.wav", 64 },
        { "<region> sample=" + farAway, 32 },
        { "#include \"parts/inc.sfz\"", 0 },
    };

    for (const auto& [sfz, frames] : cases)
    {
        SCOPED_TRACE (sfz);
        const auto kit = loadFile (testsupport::writeKit (sub, sfz));

        if (frames == 0)
        {
            EXPECT_EQ (kit, nullptr);
            EXPECT_EQ (error, "Keines der Samples konnte gelesen werden.");
        }
        else
        {
            ASSERT_NE (kit, nullptr) << error;
            EXPECT_EQ (kit->samples.front()->getLength(), frames);
        }
    }

    // The default path is glued to the sample text: "Samples" + "kick.wav".
    const auto kit = load ("<control> default_path=Samples <region> sample=kick.wav");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->samples.front()->getLength(), 48);

    // Regions from included files find their samples next to the kit file, not the included one.
    testsupport::writeTextFile (temp.getChildFile ("parts/inc.sfz"), "<region> sample=outside.wav");
    EXPECT_NE (load ("#include \"parts/inc.sfz\""), nullptr) << error;
}

TEST_F (KitLoader, EachSampleTextIsReadOnceAndFailuresCountOnce)
{
    writeSamples ({ "a.wav", "b.wav" });
    testsupport::writeTextFile (temp.getChildFile ("text.wav"), "not audio at all");
    temp.getChildFile ("folder.wav").createDirectory();
    testsupport::writeTextFile (temp.getChildFile ("song.wma"), "");

    const auto kit = load ("<region> sample=b.wav <region> sample=missing.wav <region> sample=a.wav\n"
                           "<region> sample=b.wav <region> sample=missing.wav <region> sample=./a.wav\n"
                           "<region> sample=text.wav <region> sample=folder.wav <region> sample=song.wma\n"
                           "<region> sample=*sine <region> sample=text.wav");
    ASSERT_NE (kit, nullptr) << error;

    EXPECT_EQ (kit->failedSamples, 4); // missing, text, folder, wma
    ASSERT_EQ (kit->samples.size(), 3u); // b, a, ./a
    std::vector<int> indexes;

    for (const auto& r : kit->regions)
        indexes.push_back (r.sampleIndex);

    EXPECT_EQ (indexes, (std::vector<int> { 0, 1, 0, 2 }));
}

#if RUMBELKANT_HAVE_FIFOS
TEST_F (KitLoader, SampleThatIsAPipeOrDeviceFails)
{
    writeSamples ({ "a.wav" });
    ASSERT_TRUE (testsupport::makeFifo (temp.getChildFile ("pipe.wav")));

    const auto kit = load ("<region> sample=pipe.wav <region> sample=/dev/zero <region> sample=a.wav");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->failedSamples, 2);
    EXPECT_EQ (kit->regions.size(), 1u);
}
#endif

// Checks the decoded frames against what testsupport::writeSample wrote.
void expectWrittenContent (const drums::SampleBuffer& sample, int frames, int channels, float tolerance)
{
    ASSERT_EQ (sample.buffer.getNumChannels(), channels);
    ASSERT_EQ (sample.buffer.getNumSamples(), frames + drums::SampleBuffer::paddingFrames);

    for (int c = 0; c < channels; ++c)
    {
        for (int i = 0; i < frames; i += 97)
            ASSERT_NEAR (sample.buffer.getSample (c, i), testsupport::sampleValue (i, c), tolerance) << "frame " << i;

        for (int i = frames; i < frames + drums::SampleBuffer::paddingFrames; ++i)
            EXPECT_EQ (sample.buffer.getSample (c, i), 0.0f);
    }
}

TEST_F (KitLoader, SamplesAreDecodedWithTheirRateAndChannels)
{
    struct SampleCase { const char* name; int frames; int channels; double rate; int bits; int keptChannels; float tolerance; };

    const SampleCase cases[] = {
        { "mono16.wav", 1000, 1, 44100.0, 16, 1, 1.0e-4f },
        { "stereo24.wav", 1000, 2, 48000.0, 24, 2, 1.0e-6f },
        { "float.wav", 1000, 2, 96000.0, 32, 2, 1.0e-7f },
        { "three.wav", 1000, 3, 44100.0, 16, 2, 1.0e-4f },
        { "stereo.aiff", 1000, 2, 44100.0, 24, 2, 1.0e-6f },
        { "stereo.flac", 1000, 2, 48000.0, 24, 2, 1.0e-6f },
    };

    juce::String sfz;

    for (const auto& c : cases)
    {
        ASSERT_TRUE (testsupport::writeSample (temp.getChildFile (c.name), c.frames, c.channels, c.rate, c.bits)) << c.name;
        sfz << "<region> sample=" << c.name << "\n";
    }

    const auto kit = load (sfz);
    ASSERT_NE (kit, nullptr) << error;
    ASSERT_EQ (kit->samples.size(), std::size (cases));
    EXPECT_EQ (kit->failedSamples, 0);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        EXPECT_EQ (kit->samples[i]->sampleRate, cases[i].rate);
        expectWrittenContent (*kit->samples[i], cases[i].frames, cases[i].keptChannels, cases[i].tolerance);
    }
}

TEST_F (KitLoader, CompressedFormatsLoad)
{
    ASSERT_TRUE (testsupport::writeSample (temp.getChildFile ("tone.ogg"), 44100, 2, 44100.0));
    const juce::File fixtures (RUMBELKANT_TEST_FIXTURES);

    const auto kit = load ("<region> sample=tone.ogg key=36\n"
                           "<region> sample=" + fixtures.getChildFile ("tone-1k-mono.mp3").getFullPathName() + " key=37\n"
                           "<region> sample=" + fixtures.getChildFile ("tone-1k-mono.opus").getFullPathName() + " key=38\n"
                           "<region> sample=" + fixtures.getChildFile ("tone-1k-500-stereo.opus").getFullPathName() + " key=39\n");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->failedSamples, 0);
    ASSERT_EQ (kit->samples.size(), 4u);

    const int channels[] = { 2, 1, 1, 2 };

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& buffer = kit->samples[i]->buffer;
        EXPECT_EQ (buffer.getNumChannels(), channels[i]) << i;
        EXPECT_GT (buffer.getNumSamples(), 1000) << i;
        EXPECT_GT (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 0.1f) << i;
    }
}

// Damaged files whose reader fails part of the way keep the audio decoded before the damage.
TEST_F (KitLoader, PartlyDecodableSamplesKeepWhatWasDecoded)
{
    const juce::File fixtures (RUMBELKANT_TEST_FIXTURES);
    juce::MemoryBlock mp3, opus;
    ASSERT_TRUE (fixtures.getChildFile ("tone-1k-mono.mp3").loadFileAsData (mp3));
    ASSERT_TRUE (fixtures.getChildFile ("tone-1k-500-stereo.opus").loadFileAsData (opus));

    // An MP3 cut short after 768 bytes, and an Opus file with one page broken by a changed byte.
    ASSERT_TRUE (temp.getChildFile ("cut.mp3").replaceWithData (mp3.getData(), 768));
    opus[3000] = (char) (opus[3000] ^ 0x5a);
    ASSERT_TRUE (temp.getChildFile ("damaged.opus").replaceWithData (opus.getData(), opus.getSize()));

    const auto kit = load ("<region> sample=cut.mp3 key=36 <region> sample=damaged.opus key=38");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->failedSamples, 0);
    ASSERT_EQ (kit->samples.size(), 2u);

    const auto& cut = kit->samples[0]->buffer;
    EXPECT_GT (cut.getMagnitude (0, 0, cut.getNumSamples()), 0.4f);

    // The frames before the damaged page (which holds frames 5448 to 8327) are all there, and so is
    // the audio after it.
    const auto& damaged = kit->samples[1]->buffer;

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_GT (damaged.getMagnitude (channel, 2000, 3000), 0.4f) << channel;
        EXPECT_GT (damaged.getMagnitude (channel, 13000, 10000), 0.4f) << channel;
    }
}

// A 32-bit float WAV can hold values that are no numbers; they would silence everything they reach.
TEST_F (KitLoader, NonFiniteSampleValuesBecomeSilence)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    std::vector<float> frames (400, 0.25f);
    frames[100] = nan;
    frames[200] = infinity;
    frames[300] = -infinity;

    const auto file = temp.getChildFile ("nan.wav");
    ASSERT_TRUE (testsupport::writeSample (file, { frames, frames }, 44100.0, 32));

    {
        const std::unique_ptr<juce::AudioFormatReader> reader (drums::getFormatManager().createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> written (2, 400);
        reader->read (&written, 0, 400, 0, true, true);
        ASSERT_TRUE (std::isnan (written.getSample (1, 100))) << "the file holds the values as written";
    }

    const auto kit = load ("<region> sample=nan.wav");
    ASSERT_NE (kit, nullptr) << error;
    const auto& buffer = kit->samples.front()->buffer;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 400; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), i % 100 == 0 && i > 0 ? 0.0f : 0.25f) << channel << " " << i;
}

TEST_F (KitLoader, SamplesStopAfterThirtySeconds)
{
    ASSERT_TRUE (testsupport::writeSample (temp.getChildFile ("long.wav"), 60 * 44100, 1, 44100.0));

    const auto kit = load ("<region> sample=long.wav");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->samples.front()->buffer.getNumSamples(), 1323004);
    expectWrittenContent (*kit->samples.front(), 30 * 44100, 1, 1.0e-4f);
}

// A 44-byte WAV whose header claims a data chunk of about four billion bytes at two gigahertz.
juce::MemoryBlock lyingWav()
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (-1);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);               // PCM
    out.writeShort (1);               // mono
    out.writeInt (2000000000);        // frames per second
    out.writeInt ((int) 4000000000u); // bytes per second
    out.writeShort (2);               // bytes per frame
    out.writeShort (16);              // bits
    out.write ("data", 4);
    out.writeInt ((int) 0xfffffff0u);
    return out.getMemoryBlock();
}

// A short FLAC whose stream info is patched to claim 2^36 - 1 frames at 1048575 Hz.
bool writeLyingFlac (const juce::File& file)
{
    if (! testsupport::writeSample (file, 4096, 2, 44100.0))
        return false;

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() < 42)
        return false;

    auto* info = static_cast<juce::uint8*> (data.getData()) + 8; // behind "fLaC" and the block header
    const auto channelsAndBits = (juce::uint8) (info[12] & 0x0f);
    info[10] = 0xff;                                             // rate: 20 bits of ones
    info[11] = 0xff;
    info[12] = (juce::uint8) (0xf0 | channelsAndBits);
    info[13] = (juce::uint8) ((info[13] & 0xf0) | 0x0f);         // frames: 36 bits of ones
    info[14] = info[15] = info[16] = info[17] = 0xff;
    return file.replaceWithData (data.getData(), data.getSize());
}

TEST_F (KitLoader, LyingHeadersCannotDemandHugeBuffers)
{
    const auto data = lyingWav();
    ASSERT_TRUE (temp.getChildFile ("lying.wav").replaceWithData (data.getData(), data.getSize()));
    ASSERT_TRUE (writeLyingFlac (temp.getChildFile ("lying.flac")));

    const auto kit = load ("<region> sample=lying.wav <region> sample=lying.flac");
    ASSERT_NE (kit, nullptr) << error;
    ASSERT_EQ (kit->samples.size(), 2u);

    // An uncompressed file holds no more frames than its bytes allow.
    EXPECT_LE (kit->samples[0]->getLength(), 22);
    EXPECT_EQ (kit->samples[0]->sampleRate, 2.0e9);

    // A compressed one is held to 30 seconds at no more than 768 kHz.
    EXPECT_EQ (kit->samples[1]->getLength(), 30 * 768000);
    EXPECT_EQ (kit->samples[1]->buffer.getNumChannels(), 2);
}

// A RIFF/WAVE file whose format tag 0x674f says its data chunk holds an Ogg Vorbis stream.
juce::MemoryBlock vorbisInWav (const juce::MemoryBlock& oggData)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (4 + 8 + 16 + 8 + oggData.getSize()));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (0x674f);  // Ogg Vorbis, mode 1
    out.writeShort (1);       // mono
    out.writeInt (44100);
    out.writeInt (16000);     // bytes per second of the stream, roughly
    out.writeShort (1);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) oggData.getSize());
    out << oggData;
    return out.getMemoryBlock();
}

// The frame count of a compressed stream is not limited by its file's size, whatever the container.
TEST_F (KitLoader, CompressedAudioInAWavContainerIsReadWhole)
{
    const auto ogg = temp.getChildFile ("tone.ogg");
    ASSERT_TRUE (testsupport::writeSample (ogg, 44100, 1, 44100.0));
    juce::MemoryBlock oggData;
    ASSERT_TRUE (ogg.loadFileAsData (oggData));
    ASSERT_LT (oggData.getSize(), (size_t) 44100); // far fewer bytes than frames

    const auto wav = vorbisInWav (oggData);
    ASSERT_TRUE (temp.getChildFile ("vorbis.wav").replaceWithData (wav.getData(), wav.getSize()));

    const auto kit = load ("<region> sample=vorbis.wav");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->samples.front()->getLength(), 44100);
    expectWrittenContent (*kit->samples.front(), 44100, 1, 0.05f);
}

#if JUCE_LINUX && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
TEST_F (KitLoader, SampleTooBigForMemoryCountsAsFailed)
{
    ASSERT_TRUE (writeLyingFlac (temp.getChildFile ("lying.flac")));
    writeSamples ({ "a.wav" });

    // Allow the process little more address space than it has, so the 184 MB buffer cannot be had.
    const auto pages = juce::File ("/proc/self/statm").loadFileAsString().getLargeIntValue();
    ASSERT_GT (pages, 0);

    rlimit original {};
    ASSERT_EQ (getrlimit (RLIMIT_AS, &original), 0);
    rlimit tight = original;
    tight.rlim_cur = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (rlim_t) 96 * 1024 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_AS, &tight), 0);

    const auto kit = load ("<region> sample=lying.flac <region> sample=a.wav");

    ASSERT_EQ (setrlimit (RLIMIT_AS, &original), 0);
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->failedSamples, 1);
    EXPECT_EQ (kit->samples.size(), 1u);
    EXPECT_EQ (kit->regions.size(), 1u);
}
#endif

TEST_F (KitLoader, DefinesAndIncludesReachTheRegions)
{
    writeSamples ({ "snare.wav" });
    testsupport::writeTextFile (temp.getChildFile ("parts/snare.sfz"), "#define $NOTE 38\n<region> sample=$SAMPLE key=$NOTE");

    const auto kit = load ("#define $SAMPLE snare.wav\n<group> volume=-3 // quiet\n#include \"parts\\snare.sfz\"\n"
                           "<region> sample=$SAMPLE /* inline */ key=40");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->failedSamples, 1); // "$SAMPLE" is not defined inside the included file
    ASSERT_EQ (kit->regions.size(), 1u);
    EXPECT_EQ (kit->regions[0].lokey, 40);
    EXPECT_EQ (kit->regions[0].volume, -3.0f);
}

TEST_F (KitLoader, GarbageTextLoadsNothing)
{
    juce::Random random (1234);
    juce::MemoryBlock garbage (1 << 16);

    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    const auto file = temp.getChildFile ("kit.sfz");
    ASSERT_TRUE (file.replaceWithData (garbage.getData(), garbage.getSize()));

    EXPECT_EQ (loadFile (file), nullptr);
    EXPECT_EQ (error, "Die SFZ-Datei enthaelt keine Samples.");
}

TEST (FormatManager, ReadsEveryFormatOnceRegisteredFromManyThreads)
{
    std::vector<std::thread> threads;
    std::atomic<juce::AudioFormatManager*> seen[8] {};

    for (auto& slot : seen)
        threads.emplace_back ([&slot] { slot = &drums::getFormatManager(); });

    for (auto& t : threads)
        t.join();

    for (auto& slot : seen)
        EXPECT_EQ (slot.load(), &drums::getFormatManager());

    auto& manager = drums::getFormatManager();

    for (const auto* extension : { ".wav", ".aiff", ".aif", ".flac", ".ogg", ".mp3", ".opus" })
        EXPECT_NE (manager.findFormatForFileExtension (extension), nullptr) << extension;

    EXPECT_EQ (manager.getNumKnownFormats(), 6);
}
} // namespace
