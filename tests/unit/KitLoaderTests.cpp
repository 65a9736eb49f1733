/*
 * Runs drums::loadKit end to end on SFZ text written into a temporary folder, and checks its error
 * texts, cancellation, note-to-region tables, sample decoding and the limits it puts on region
 * counts, sample length and buffer sizes. The KitLoader fixture writes the kit text with
 * testsupport::writeKit, turns it into a user kit with makeUserKitInfo and loads it. Before each
 * load it resets the shared error string to a sentinel, so a test can tell whether the loader
 * wrote a message at all. Sample files are generated into the same folder, so plain sample= names
 * resolve next to the kit file. Helper functions build damaged or lying WAV and FLAC files byte by
 * byte. The last test reads samples from several threads through one shared format manager.
 */
#include "drums/KitDiscovery.h"
#include "drums/KitLoader.h"
#include "drums/SampleReader.h"
#include "drums/SfzParser.h"
#include "drums/SfzPreprocessor.h"

#include "support/AudioFixtures.h"
#include "support/GeneratedKit.h"
#include "support/GeneratedSamples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#if JUCE_LINUX
 #include <sys/resource.h>
#endif

namespace
{
// Each test gets a fresh temporary folder, and load and loadFile report through the one error
// string they share.
class KitLoader : public ::testing::Test
{
protected:
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failed write and fails later on the missing sample.
    void writeSamples (std::initializer_list<const char*> names, int frames = 64)
    {
        for (const auto* name : names)
            ASSERT_TRUE (testsupport::writeSample (temp.getChildFile (name), frames));
    }

    std::unique_ptr<drums::Kit> load (const juce::String& sfz, const std::function<bool()>& isCancelled = {})
    {
        // The sentinel separates success, where the loader leaves error as it is, from every
        // failure message; ErrorTexts compares against it directly.
        error = "untouched";
        // writeKit stores the text as a kit file in the folder and returns that file; the other
        // tests show that loads with the default empty predicate run to completion.
        return drums::loadKit (drums::makeUserKitInfo (testsupport::writeKit (temp.getFolder(), sfz)), error, isCancelled);
    }

    std::unique_ptr<drums::Kit> loadFile (const juce::File& sfzFile)
    {
        error = "untouched";
        // Loads a path as given, for inputs that writeKit cannot produce, such as directories,
        // devices, pipes or random bytes.
        return drums::loadKit (drums::makeUserKitInfo (sfzFile), error, {});
    }

    testsupport::TemporaryFolder temp;
    juce::String error;
};

// Empty text, a sample given only in a <group>, regions whose samples are all generated *sine or
// *noise sources, and regions without sample= all count as a kit without samples. The second
// message appears only when every file sample fails to read. One readable sample among missing
// ones gives a kit and leaves error untouched.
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
        // A kit comes back exactly when error still holds its sentinel.
        EXPECT_EQ (kit != nullptr, juce::String (expected) == "untouched");
    }
}

// A missing path, the folder itself, a character device, an empty juce::File and, where FIFOs
// exist, a named pipe all give nullptr and the not-found message with the full path.
TEST_F (KitLoader, KitFileMustBeARegularFile)
{
    std::vector<juce::File> files { temp.getChildFile ("missing.sfz"), temp.getFolder(), juce::File ("/dev/zero"), juce::File() };

#if RUMBELKANT_HAVE_FIFOS
    // Opening a FIFO for reading blocks until a writer appears, so the pipe must be refused like
    // the other non-regular files.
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

// The predicate is asked once for each <region> header, including a region without a sample and a
// generated one, and never for <group>, <control> or <curve>; the first text has four regions and
// so gives four calls.
TEST_F (KitLoader, CancelPredicateIsAskedOncePerRegion)
{
    writeSamples ({ "a.wav" });
    int calls = 0;

    const auto countCalls = [&calls] { ++calls; return false; };
    EXPECT_NE (load ("<region> sample=a.wav <region> <region> sample=*sine <curve> <region> sample=a.wav", countCalls), nullptr);
    EXPECT_EQ (calls, 4);

    calls = 0;
    const auto cancelAtOnce = [&calls] { ++calls; return true; };
    // Cancelling at the first check ends the load with the abort text, and one call shows that no
    // further region is checked after a true.
    EXPECT_EQ (load ("<region> sample=a.wav <region> sample=a.wav", cancelAtOnce), nullptr);
    EXPECT_EQ (error, "abgebrochen");
    EXPECT_EQ (calls, 1);

    calls = 0;
    // Without regions the predicate is never asked, and the no-samples message is reported instead
    // of the abort text.
    EXPECT_EQ (load ("<group> sample=a.wav <control> x=1", cancelAtOnce), nullptr);
    EXPECT_EQ (error, "Die SFZ-Datei enthaelt keine Samples.");
    EXPECT_EQ (calls, 0);

    calls = 0;
    // This predicate returns true on its second call: the first region loads, the second check
    // cancels, the third region is never checked and no partial kit is returned.
    const auto cancelAtSecond = [&calls] { return ++calls == 2; };
    EXPECT_EQ (load ("<region> sample=a.wav <region> sample=a.wav <region> sample=a.wav", cancelAtSecond), nullptr);
    EXPECT_EQ (error, "abgebrochen");
    EXPECT_EQ (calls, 2);
}

// Release regions stay in regions, which holds four entries, but no note lists them. Lists keep
// file order, so note 38 gets 0 from the 36..38 range and then 2, skipping release region 1.
TEST_F (KitLoader, NotesMapOnlyAttackRegions)
{
    writeSamples ({ "a.wav", "b.wav" });

    const auto kit = load ("<region> sample=a.wav lokey=36 hikey=38\n"
                           "<region> sample=b.wav key=38 trigger=release\n"
                           "<region> sample=b.wav key=38\n"
                           "<region> sample=a.wav key=127");
    ASSERT_NE (kit, nullptr) << error;
    ASSERT_EQ (kit->regions.size(), 4u);

    // All 128 notes are checked, so every note without an expected region must also be empty and
    // unmapped.
    for (int note = 0; note < 128; ++note)
    {
        std::vector<int> expected;

        if (note >= 36 && note <= 38) expected.push_back (0);
        if (note == 38)               expected.push_back (2);
        if (note == 127)              expected.push_back (3);

        EXPECT_EQ (kit->regionsForNote[(size_t) note], expected) << "note " << note;
        // mappedNotes is set exactly for the notes whose list is not empty.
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

    // Note 36 keeps regions 0 to 64, because region 64 is the only one chosen for velocities 65 to
    // 127. Regions 65 and 66 sit behind 64 earlier regions at each of their velocities on that
    // note.
    std::vector<int> expected36;

    for (int i = 0; i <= 64; ++i)
        expected36.push_back (i);

    EXPECT_EQ (kit->regionsForNote[36], expected36);
    // On note 37 region 66 has no earlier competitor, so it is the only entry.
    EXPECT_EQ (kit->regionsForNote[37], std::vector<int> { 66 });
    // Region 67 covers only velocity 0, which MIDI treats as a note-off, and region 68's range
    // 90..80 is empty, so note 38 stays empty and unmapped.
    EXPECT_TRUE (kit->regionsForNote[38].empty());
    EXPECT_TRUE (kit->mappedNotes[36] && kit->mappedNotes[37]);
    EXPECT_FALSE (kit->mappedNotes[38]);
}

// Millions of regions cost memory and time without end: regions past 100,000 are ignored, and each note
// lists no more regions than a note-on can choose from.
TEST_F (KitLoader, TheRegionTableIsBounded)
{
    writeSamples ({ "a.wav" });

    // Every region inherits the group's sample and, having no key, maps to every note; the loader
    // stops at drums::maxRegions regions and lists 64 per note.
    const auto kit = load ("<group> sample=a.wav\n" + juce::String::repeatedString ("<region>\n", 150000));
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->regions.size(), drums::maxRegions);
    EXPECT_TRUE (kit->mappedNotes.all());

    // ASSERT stops at the first wrong list, so one failure does not repeat for all 128 notes.
    for (const auto& list : kit->regionsForNote)
        ASSERT_EQ (list.size(), 64u);
}

// A kit whose regions are all release-triggered still loads and keeps its regions, although no
// note maps to any of them.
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

TEST_F (KitLoader, TheKitKeepsItsNoteLabels)
{
    writeSamples ({ "a.wav" });

    // The label value is taken up to the end of the line, so the space inside "Snare Center" stays
    // part of the name.
    const auto kit = load ("<control> label_key38=Snare Center\n<region> sample=a.wav key=38");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->getNoteName (38), "Snare Center");
}

// Regions from included files find their samples next to the kit file, not the included one.
TEST_F (KitLoader, IncludedRegionsFindTheirSamplesNextToTheKitFile)
{
    // outside.wav exists both next to the kit and under parts, and the copy in parts is text. No
    // failed samples therefore means the copy next to the kit was read.
    writeSamples ({ "outside.wav" });
    testsupport::writeTextFile (temp.getChildFile ("parts/inc.sfz"), "<region> sample=outside.wav");
    testsupport::writeTextFile (temp.getChildFile ("parts/outside.wav"), "not audio at all");

    const auto kit = load ("#include \"parts/inc.sfz\"");
    ASSERT_NE (kit, nullptr) << error;
    EXPECT_EQ (kit->failedSamples, 0);
}

// Samples are cached by their sample= text: repeats of b.wav and a.wav add no entries, while
// ./a.wav is a different text and gets its own entry although it names the same file. Each failing
// text counts once, however many regions use it, and regions whose sample failed are dropped.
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

    // Of the eleven regions only the four with readable files remain: b, a, b, ./a. *sine is
    // dropped without counting as a failure.
    EXPECT_EQ (indexes, (std::vector<int> { 0, 1, 0, 2 }));
}

#if RUMBELKANT_HAVE_FIFOS
// A FIFO and a device named as samples both fail to read, and only the region with a.wav stays in
// the kit.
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
    // Every decoded buffer holds paddingFrames more frames than the audio.
    ASSERT_EQ (sample.buffer.getNumSamples(), frames + drums::SampleBuffer::paddingFrames);

    for (int c = 0; c < channels; ++c)
    {
        // Every 97th frame is compared, which checks content across the whole buffer without
        // testing every frame.
        for (int i = 0; i < frames; i += 97)
            ASSERT_NEAR (sample.buffer.getSample (c, i), testsupport::sampleValue (i, c), tolerance) << "frame " << i;

        // The padding must be exact zeros, not merely near zero.
        for (int i = frames; i < frames + drums::SampleBuffer::paddingFrames; ++i)
            EXPECT_EQ (sample.buffer.getSample (c, i), 0.0f);
    }
}

// Each case covers one format, rate and bit depth. three.wav has three channels but only two are
// expected back, so channels past the second are dropped.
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
    // Samples are stored in the order of their first use in the text, so index i matches case i.
    ASSERT_EQ (kit->samples.size(), std::size (cases));
    EXPECT_EQ (kit->failedSamples, 0);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        // Each sample keeps its file's rate, and its frames match the written values at the same
        // positions, so nothing is resampled at load.
        EXPECT_EQ (kit->samples[i]->sampleRate, cases[i].rate);
        expectWrittenContent (*kit->samples[i], cases[i].frames, cases[i].keptChannels, cases[i].tolerance);
    }
}

// Covers Ogg Vorbis written here and MP3 and Opus fixtures given by absolute path. Channel counts
// follow each file, and a peak above 0.1 shows that audio was decoded rather than silence.
TEST_F (KitLoader, CompressedFormatsLoad)
{
    ASSERT_TRUE (testsupport::writeSample (temp.getChildFile ("tone.ogg"), 44100, 2, 44100.0));

    const auto kit = load ("<region> sample=tone.ogg key=36\n"
                           "<region> sample=" + testsupport::fixture ("tone-1k-mono.mp3").getFullPathName() + " key=37\n"
                           "<region> sample=" + testsupport::fixture ("tone-1k-mono.opus").getFullPathName() + " key=38\n"
                           "<region> sample=" + testsupport::fixture ("tone-1k-500-stereo.opus").getFullPathName() + " key=39\n");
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
    // An MP3 cut short after 768 bytes, and an Opus file with one page broken by a changed byte.
    const auto mp3 = testsupport::loadFixture ("tone-1k-mono.mp3");
    const auto opus = testsupport::damagedOpus();
    ASSERT_GT (mp3.getSize(), 768u);
    ASSERT_FALSE (opus.isEmpty());

    // Only the first 768 bytes of the MP3 are written, cutting the stream off mid-file.
    ASSERT_TRUE (temp.getChildFile ("cut.mp3").replaceWithData (mp3.getData(), 768));
    ASSERT_TRUE (temp.getChildFile ("damaged.opus").replaceWithData (opus.getData(), opus.getSize()));

    const auto kit = load ("<region> sample=cut.mp3 key=36 <region> sample=damaged.opus key=38");
    ASSERT_NE (kit, nullptr) << error;
    // A partly decoded file counts as loaded, not as a failed sample.
    EXPECT_EQ (kit->failedSamples, 0);
    ASSERT_EQ (kit->samples.size(), 2u);

    const auto& cut = kit->samples[0]->buffer;
    EXPECT_GT (cut.getMagnitude (0, 0, cut.getNumSamples()), 0.4f);

    // The frames before the damaged page (which holds frames 5448 to 8327) are all there, and so is
    // the audio after it.
    const auto& damaged = kit->samples[1]->buffer;

    for (int channel = 0; channel < 2; ++channel)
    {
        // The ranges are frames 2000 to 4999 before the damaged page and 13000 to 22999 after it,
        // checked on both channels.
        EXPECT_GT (damaged.getMagnitude (channel, 2000, 3000), 0.4f) << channel;
        EXPECT_GT (damaged.getMagnitude (channel, 13000, 10000), 0.4f) << channel;
    }
}

// A 32-bit float WAV can hold values that are no numbers; they would silence everything they reach.
TEST_F (KitLoader, NonFiniteSampleValuesBecomeSilence)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    // Frames 100, 200 and 300 hold NaN, +inf and -inf in both channels, and all other frames hold
    // 0.25.
    std::vector<float> frames (400, 0.25f);
    frames[100] = nan;
    frames[200] = infinity;
    frames[300] = -infinity;

    const auto file = temp.getChildFile ("nan.wav");
    ASSERT_TRUE (testsupport::writeSample (file, { frames, frames }, 44100.0, 32));

    {
        // Reading the file back with the plain format reader shows that the non-finite values are
        // really in it, so only the loader can be what removes them.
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
    // Sixty seconds of mono audio at 44.1 kHz are written, twice the length the loader keeps.
    ASSERT_TRUE (testsupport::writeSample (temp.getChildFile ("long.wav"), 60 * 44100, 1, 44100.0));

    const auto kit = load ("<region> sample=long.wav");
    ASSERT_NE (kit, nullptr) << error;
    // 30 × 44100 = 1,323,000 frames plus paddingFrames gives 1,323,004, so four frames of padding
    // follow.
    EXPECT_EQ (kit->samples.front()->buffer.getNumSamples(), 1323004);
    expectWrittenContent (*kit->samples.front(), 30 * 44100, 1, 1.0e-4f);
}

// A 44-byte WAV whose header claims a data chunk of about four billion bytes at two gigahertz.
juce::MemoryBlock lyingWav()
{
    // The 44 bytes are the RIFF header (12), the fmt chunk header and body (8 + 16) and the data
    // chunk header (8), with no audio after them.
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // A RIFF size of -1 is read as 0xffffffff.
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
    // The data size claims 0xfffffff0 bytes, but the file ends right after this field.
    out.writeInt ((int) 0xfffffff0u);
    return out.getMemoryBlock();
}

// A short FLAC whose stream info is patched to claim 2^36 - 1 frames at 1048575 Hz.
bool writeLyingFlac (const juce::File& file)
{
    if (! testsupport::writeSample (file, 4096, 2, 44100.0))
        return false;

    juce::MemoryBlock data;

    // 42 bytes cover the 4-byte marker, the 4-byte block header and the 34-byte stream info block
    // that gets patched.
    if (! file.loadFileAsData (data) || data.getSize() < 42)
        return false;

    auto* info = static_cast<juce::uint8*> (data.getData()) + 8; // behind "fLaC" and the block header
    // Byte 12 holds the rate's last four bits in its high nibble, above the channel bits and the
    // top bit of the bit depth; the low nibble is saved so that only the rate changes.
    const auto channelsAndBits = (juce::uint8) (info[12] & 0x0f);
    info[10] = 0xff;                                             // rate: 20 bits of ones
    info[11] = 0xff;
    info[12] = (juce::uint8) (0xf0 | channelsAndBits);
    // Byte 13 keeps the low bits of the bit depth in its high nibble and takes the top four bits
    // of the frame count; bytes 14 to 17 hold the frame count's other 32 bits.
    info[13] = (juce::uint8) ((info[13] & 0xf0) | 0x0f);         // frames: 36 bits of ones
    info[14] = info[15] = info[16] = info[17] = 0xff;
    return file.replaceWithData (data.getData(), data.getSize());
}

// Both files claim far more audio than they hold, and the loader must not allocate what their
// headers ask for.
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
    // The bound of 22 frames above is the whole 44-byte file at two bytes per frame; the claimed
    // rate itself is kept.
    EXPECT_EQ (kit->samples[0]->sampleRate, 2.0e9);

    // A compressed one is held to 30 seconds at no more than 768 kHz.
    EXPECT_EQ (kit->samples[1]->getLength(), 30 * 768000);
    // The cap gives 30 × 768000 = 23,040,000 frames, and both channels are kept.
    EXPECT_EQ (kit->samples[1]->buffer.getNumChannels(), 2);
}

// A RIFF/WAVE file whose format tag 0x674f says its data chunk holds an Ogg Vorbis stream.
juce::MemoryBlock vorbisInWav (const juce::MemoryBlock& oggData)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts "WAVE" (4), the fmt chunk (8 + 16) and the data chunk header (8), plus
    // the stream.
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
    // All 44100 frames come back, although the file holds fewer bytes than frames, so the
    // byte-based cap that limits the lying PCM file does not apply to this stream.
    EXPECT_EQ (kit->samples.front()->getLength(), 44100);
    // The wide tolerance allows for the lossy Vorbis coding.
    expectWrittenContent (*kit->samples.front(), 44100, 1, 0.05f);
}

#if JUCE_LINUX && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
// Skipped under AddressSanitizer and ThreadSanitizer, which reserve large address ranges of their
// own that an RLIMIT_AS cap would break.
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
    // The current size plus 96 MB stays below what the lying FLAC demands: 23,040,000 frames × 2
    // channels × 4 bytes ≈ 184 MB.
    tight.rlim_cur = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (rlim_t) 96 * 1024 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_AS, &tight), 0);

    const auto kit = load ("<region> sample=lying.flac <region> sample=a.wav");

    // The limit is restored before any ASSERT can end the test early, so the tests that follow run
    // without it.
    ASSERT_EQ (setrlimit (RLIMIT_AS, &original), 0);
    ASSERT_NE (kit, nullptr) << error;
    // The failed allocation counts as one failed sample and its region is dropped, while a.wav
    // still loads.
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
    // 64 KiB of bytes from a fixed seed, so every run parses the same garbage.
    juce::MemoryBlock garbage (1 << 16);

    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    const auto file = temp.getChildFile ("kit.sfz");
    ASSERT_TRUE (file.replaceWithData (garbage.getData(), garbage.getSize()));

    EXPECT_EQ (loadFile (file), nullptr);
    // Random bytes yield no usable regions and end in the no-samples message.
    EXPECT_EQ (error, "Die SFZ-Datei enthaelt keine Samples.");
}

// Kits load on the loader threads of several instruments at once: the formats are set up once, by
// whichever thread reads a sample first, and every thread reads its sample.
TEST (SampleReader, ReadsSamplesFromManyThreadsAtOnce)
{
    testsupport::TemporaryFolder temp;
    const char* names[] = { "a.wav", "b.flac", "c.ogg", "d.aiff" };

    for (const auto* name : names)
        ASSERT_TRUE (testsupport::writeSample (temp.getChildFile (name), 4096, 2)) << name;

    std::vector<std::thread> threads;
    std::atomic<int> read { 0 };
    // Each thread stores the manager it saw, so the test can check that all eight got the same
    // instance.
    std::atomic<juce::AudioFormatManager*> managers[8] {};

    for (size_t i = 0; i < std::size (managers); ++i)
    {
        threads.emplace_back ([&, i]
        {
            // i % 4 spreads the eight threads over the four formats, two threads per file.
            if (drums::readSample (temp.getChildFile (names[i % std::size (names)])) != nullptr)
                ++read;

            managers[i] = &drums::getFormatManager();
        });
    }

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (read.load(), 8);

    for (auto& manager : managers)
        EXPECT_EQ (manager.load(), &drums::getFormatManager());
}
} // namespace
