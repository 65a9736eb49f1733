// How fast kits are read: SFZ text with includes and defines, and whole kits of WAV or FLAC samples.
//
// A kit's samples live in memory the process has never touched before, so on machines where first
// touches of memory are slow (virtual machines), freshMemoryBaseline bounds every kit load. To see
// the loader's own cost there, let the allocator keep freed memory, e.g.
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:glibc.malloc.mmap_threshold=4000000000

#include "drums/KitDiscovery.h"
#include "drums/KitLoader.h"
#include "drums/ParallelSampleReader.h"
#include "drums/SfzPreprocessor.h"

#include "support/GeneratedKit.h"
#include "support/GeneratedSamples.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
constexpr int regionsPerPart = 500;
constexpr int numParts = 4;

// A kit.sfz that defines names, includes four part files of 500 regions each (with defines of their
// own and comments), all naming one small sample.
const juce::File& sfzKit()
{
    static testsupport::TemporaryFolder folder ("rumbelkant-bench-sfz");
    static const juce::File kitFile = []
    {
        testsupport::writeSample (folder.getChildFile ("samples/hit.wav"), 64);
        juce::String main;
        main << "// generated kit\n<control> default_path=samples/\n"
             << "#define $SAMPLE hit.wav\n#define $VOLUME -3\n<global> amp_veltrack=80\n";

        for (int part = 0; part < numParts; ++part)
        {
            juce::String text;
            text << "/* part " << part << " */\n#define $LAYER_VOL -1.5\n<group> volume=$LAYER_VOL seq_length=4\n";

            for (int i = 0; i < regionsPerPart; ++i)
            {
                const auto note = 24 + (part * regionsPerPart + i) % 80;
                text << "<region> sample=hit.wav key=" << note << " lovel=" << (i % 127) + 1
                     << " hivel=127 seq_position=" << (i % 4) + 1 << " pan=" << (i % 21) - 10
                     << " tune=" << (i % 7) << " // region " << i << "\n";
            }

            testsupport::writeTextFile (folder.getChildFile ("parts/part" + juce::String (part) + ".sfz"), text);
            main << "#include \"parts/part" << part << ".sfz\"\n";
        }

        return testsupport::writeKit (folder.getFolder(), main);
    }();

    return kitFile;
}

void preprocessKitText (benchmark::State& state)
{
    const auto& file = sfzKit();
    const auto bytesPerText = (double) drums::preprocessSfz (file, 0).getNumBytesAsUTF8();

    for (auto _ : state)
        benchmark::DoNotOptimize (drums::preprocessSfz (file, 0));

    state.counters["MB/s"] = benchmark::Counter (bytesPerText * (double) state.iterations() / 1.0e6, benchmark::Counter::kIsRate);
}
BENCHMARK (preprocessKitText)->Unit (benchmark::kMillisecond);

// A generated file with 20000 defines and 20000 lines that use them: lines pay for the defines
// they name, not for every define of the file.
void preprocessManyDefines (benchmark::State& state)
{
    static testsupport::TemporaryFolder folder ("rumbelkant-bench-defines");
    static const juce::File file = []
    {
        juce::String text;

        for (int i = 0; i < 20000; ++i)
            text << "#define $NAME" << i << " " << i << "\n";

        for (int i = 0; i < 20000; ++i)
            text << "<region> sample=hit.wav key=$NAME" << i % 100 << " lovel=$NAME" << (i * 7) % 20000 << "\n";

        return testsupport::writeTextFile (folder.getChildFile ("defines.sfz"), text);
    }();

    const auto bytesPerText = (double) file.getSize();

    for (auto _ : state)
        benchmark::DoNotOptimize (drums::preprocessSfz (file, 0));

    state.counters["MB/s"] = benchmark::Counter (bytesPerText * (double) state.iterations() / 1.0e6, benchmark::Counter::kIsRate);
}
BENCHMARK (preprocessManyDefines)->Unit (benchmark::kMillisecond);

void parseKitOf2000Regions (benchmark::State& state)
{
    const auto info = drums::makeUserKitInfo (sfzKit());
    size_t regions = 0;

    for (auto _ : state)
    {
        juce::String error;
        const auto kit = drums::loadKit (info, error, {});

        if (kit == nullptr || kit->regions.size() != (size_t) (numParts * regionsPerPart))
        {
            state.SkipWithError ("the generated kit did not load");
            break;
        }

        regions += kit->regions.size();
    }

    state.counters["regions/s"] = benchmark::Counter ((double) regions, benchmark::Counter::kIsRate);
}
BENCHMARK (parseKitOf2000Regions)->Unit (benchmark::kMillisecond);

constexpr int numSamples = 200;
constexpr int sampleRate = 48000;
constexpr int framesPerSample = 3 * sampleRate;

// A folder of 200 distinct stereo 48 kHz 24-bit samples of three seconds in the given format, made
// once, with "kit.sfz" naming all of them and "one.sfz" naming the first.
const juce::File& sampleFolder (const juce::String& extension)
{
    static std::map<juce::String, std::unique_ptr<testsupport::TemporaryFolder>> folders;
    auto& folder = folders[extension];

    if (folder == nullptr)
    {
        folder = std::make_unique<testsupport::TemporaryFolder> ("rumbelkant-bench-" + extension);
        juce::String sfz;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto name = "s" + juce::String (i) + "." + extension;
            testsupport::writeSample (folder->getChildFile (name), framesPerSample, 2, sampleRate, 24);
            sfz << "<region> sample=" << name << " key=" << 24 + i % 100 << "\n";
        }

        testsupport::writeKit (folder->getFolder(), sfz);
        testsupport::writeKit (folder->getFolder(), "<region> sample=s0." + extension + " key=36", "one.sfz");
    }

    return folder->getFolder();
}

// Loads a kit again and again with at most the given number of decoding threads (the argument);
// counts the decoded float data and the sample file data per second, and the threads that decoded and
// the cores the process could use. The kit is freed outside the timing. All samples hold the same
// sound, so their files are equally big.
void loadSampleKit (benchmark::State& state, const char* extension, const char* sfzName)
{
    const auto info = drums::makeUserKitInfo (sampleFolder (extension).getChildFile (sfzName));
    const auto threads = (int) state.range (0);

    if (drums::countUsableCores() < threads)
    {
        state.SkipWithError ("fewer cores than threads");
        return;
    }

    const auto bytesPerFile = (double) info.sfzFile.getSiblingFile (juce::String ("s0.") + extension).getSize();
    double floatBytes = 0.0;
    double fileBytes = 0.0;

    for (auto _ : state)
    {
        juce::String error;
        auto kit = drums::loadKit (info, error, {}, threads);

        if (kit == nullptr || kit->failedSamples != 0)
        {
            state.SkipWithError ("the generated kit did not load");
            break;
        }

        state.PauseTiming();

        for (const auto& sample : kit->samples)
        {
            floatBytes += (double) sample->getLength() * sample->buffer.getNumChannels() * sizeof (float);
            fileBytes += bytesPerFile;
        }

        kit.reset();
        state.ResumeTiming();
    }

    state.counters["float MB/s"] = benchmark::Counter (floatBytes / 1.0e6, benchmark::Counter::kIsRate);
    state.counters["file MB/s"] = benchmark::Counter (fileBytes / 1.0e6, benchmark::Counter::kIsRate);
    state.counters["decodingThreads"] = drums::chooseDecodingThreads (threads, numSamples);
    state.counters["cores"] = drums::countUsableCores();
}
BENCHMARK_CAPTURE (loadSampleKit, wav_200, "wav", "kit.sfz")->ArgName ("threads")->Arg (1)->Arg (2)->Arg (4)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (loadSampleKit, flac_200, "flac", "kit.sfz")->ArgName ("threads")->Arg (1)->Arg (2)->Arg (4)
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (loadSampleKit, wav_1, "wav", "one.sfz")->ArgName ("threads")->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (loadSampleKit, flac_1, "flac", "one.sfz")->ArgName ("threads")->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// What any kit of this size costs before a single frame is decoded: allocating and clearing as much
// fresh memory as the 200 samples take. Where first touches of memory are slow, this bounds loading.
void freshMemoryBaseline (benchmark::State& state)
{
    double bytes = 0.0;

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<juce::AudioBuffer<float>>> buffers;

        for (int i = 0; i < numSamples; ++i)
        {
            buffers.push_back (std::make_unique<juce::AudioBuffer<float>> (2, framesPerSample + drums::SampleBuffer::paddingFrames));
            buffers.back()->clear();
        }

        bytes += (double) numSamples * framesPerSample * 2 * sizeof (float);
        state.PauseTiming();
        buffers.clear();
        state.ResumeTiming();
    }

    state.counters["float MB/s"] = benchmark::Counter (bytes / 1.0e6, benchmark::Counter::kIsRate);
}
BENCHMARK (freshMemoryBaseline)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
