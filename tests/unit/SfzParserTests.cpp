/*
 * Tests parseSfz: which header's opcodes reach each region, how each region field is converted and
 * clamped, note labels from control headers, how sample texts map to files, and the cap on the
 * number of regions. Every text is parsed as if its kit file lay in kitFolder, so sample paths
 * resolve against that folder. plainRegion is the baseline that each field case changes. describe
 * prints every field on one line, so a single string comparison covers them all and a failure
 * shows each one.
 */
#include "drums/SfzParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <vector>

namespace
{
using drums::Region;

// SFZ text read as if its kit file stood in this folder.
const juce::File kitFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kit");

drums::SfzKit parse (const juce::String& text)
{
    return drums::parseSfz (text, kitFolder);
}

// The volumes of the regions that name a sample file, which are the ones a kit can play.
std::vector<float> volumesOfRegionsWithSamples (const drums::SfzKit& sfz)
{
    std::vector<float> volumes;

    // A sampleIndex of -1 marks a region that names no sample; such a region is left out here.
    for (const auto& r : sfz.regions)
        if (r.sampleIndex >= 0)
            volumes.push_back (r.volume);

    return volumes;
}

// Only the fields printed here are compared, so a new Region field goes unchecked until it is
// added.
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

struct ScopeCase
{
    const char* sfz;
    std::vector<float> volumes;
};

// Region values override group, group values override master, and master values override global.
// Opening a header clears that level and every level below it: a new <master> drops the group's
// values, and a new <global> drops master and group.
TEST (SfzParser, HeaderScopesAndTheMerge)
{

    // An empty value such as "volume=" resets to the default of 0. Opcodes after <curve>, after
    // <control>, or before any header reach no region. Header names ignore case and spaces inside
    // the brackets, but <regions> opens no region. A sample set in a group reaches its regions. A
    // trailing "<region" without ">" adds nothing, and a region with no sample is not counted
    // here.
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
        EXPECT_EQ (volumesOfRegionsWithSamples (parse (c.sfz)), c.volumes);
    }
}

struct FieldCase
{
    const char* opcodes;
    std::function<void (Region&)> change; // from plainRegion()
};

TEST (SfzParser, RegionFieldsAreConvertedAndClamped)
{
    // key= sets lokey, hikey and pitchKeycenter, and turns key tracking off. Later lokey, hikey
    // and pitch_keycenter override it. An unreadable key such as h4 changes nothing.
    constexpr auto maxInt = std::numeric_limits<int>::max();
    constexpr auto minInt = std::numeric_limits<int>::min();

    // Keys are clamped to 0..127 and hikey is raised to lokey, but the key centre keeps lokey
    // unclamped: lokey=200 gives a centre of 200. Velocities are truncated, not clamped. seq
    // values below 1 stay at 1. pan is clamped to ±100. amp_veltrack is a percentage clamped to
    // 0..1. A negative offset stays at 0. Any trigger other than empty or attack, in any case,
    // clears attackTrigger. A key centre beyond ±1000000 is clamped to that bound.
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
        const auto sfz = parse (juce::String ("<region> sample=a.wav ") + c.opcodes);
        ASSERT_EQ (sfz.regions.size(), 1u);

        auto expected = plainRegion();
        c.change (expected);
        // The whole region is compared through describe, so a case also fails if it changes a
        // field it does not expect to.
        EXPECT_EQ (describe (sfz.regions.front()), describe (expected));
    }
}

TEST (SfzParser, NoteLabelsComeFromControlHeaders)
{
    // Labels count only in <control>; the one inside a region is ignored. Notes outside 0..127 are
    // dropped. "label_key" with no number reads as note 0. label_key036 and label_key36 both name
    // note 36, and the later one wins.
    const auto sfz = parse ("<control> label_key38=Snare Center label_key=Zero label_key200=Lost label_key-1=Lost\n"
                           "<region> sample=a.wav label_key40=Ignored\n"
                           "<control> label_key036=First label_key36=Second label_key127=Top");

    for (int note = 0; note < 128; ++note)
    {
        const auto expected = note == 38 ? "Snare Center" : note == 0 ? "Zero" : note == 36 ? "Second" : note == 127 ? "Top" : "";
        EXPECT_EQ (sfz.noteLabels[(size_t) note], expected) << "note " << note;
    }
}

TEST (SfzParser, EachSampleTextNamesOneFile)
{
    // Each distinct sample text gets one entry in sampleFiles, in the order first seen. "./a.wav"
    // is a different text from "a.wav", so it gets its own entry. A text starting with * names no
    // file, and a backslash separates folders.
    const auto sfz = parse ("<region> sample=b.wav <region> sample=a.wav <region> key=36 <region> sample=b.wav\n"
                            "<region> sample=./a.wav <region> sample=*sine <region> sample=sub\\c.wav");

    std::vector<int> indexes;

    for (const auto& r : sfz.regions)
        indexes.push_back (r.sampleIndex);

    // b.wav is 0 and a.wav is 1; the region without a sample is -1; b.wav again reuses 0; ./a.wav
    // is 2; *sine is -1; sub\c.wav is 3.
    EXPECT_EQ (indexes, (std::vector<int> { 0, 1, -1, 0, 2, -1, 3 }));
    EXPECT_EQ (sfz.sampleFiles, (std::vector<juce::File> { kitFolder.getChildFile ("b.wav"), kitFolder.getChildFile ("a.wav"),
                                                           kitFolder.getChildFile ("./a.wav"), kitFolder.getChildFile ("sub/c.wav") }));
}

TEST (SfzParser, SamplePathsAndDefaultPath)
{
    const auto farAway = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("far away.wav");

    // The trailing separator may be either slash. A default_path that comes after the region still
    // applies to it. An absolute sample path is used as it stands.
    const std::pair<juce::String, juce::File> cases[] = {
        // The default path is glued to the sample text: "../Samples" + "kick.wav".
        { "<control> default_path=../Samples <region> sample=kick.wav", kitFolder.getSiblingFile ("Sampleskick.wav") },
        { "<control> default_path=../Samples/ <region> sample=kick.wav", kitFolder.getSiblingFile ("Samples/kick.wav") },
        { "<control> default_path=..\\Samples\\ <region> sample=kick.wav", kitFolder.getSiblingFile ("Samples/kick.wav") },
        { "<region> sample=kick.wav <control> default_path=..\\Samples\\", kitFolder.getSiblingFile ("Samples/kick.wav") },
        { "<region> sample=..\\outside.wav", kitFolder.getSiblingFile ("outside.wav") },
        { "<region> sample=" + farAway.getFullPathName(), farAway },
    };

    for (const auto& [text, file] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (parse (text).sampleFiles, std::vector<juce::File> { file });
    }
}

// Millions of regions cost memory and time without end: regions past 100,000 are ignored.
TEST (SfzParser, TheRegionTableIsBounded)
{
    // The group's sample makes every one of the 150,000 regions playable, yet only maxRegions are
    // kept.
    const auto sfz = parse ("<group> sample=a.wav\n" + juce::String::repeatedString ("<region>\n", 150000));
    EXPECT_EQ (sfz.regions.size(), drums::maxRegions);
}
} // namespace
