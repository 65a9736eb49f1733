// The whole audio callback as a host calls it, and how long a selected kit takes to reach the audio
// thread.

#include "drums/KitDiscovery.h"
#include "drums/ParallelSampleReader.h"
#include "processor/RumbelkantProcessor.h"

#include "support/GeneratedKit.h"
#include "support/GeneratedSamples.h"
#include "support/KitFolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
constexpr double outputRate = 48000.0;
constexpr int numNotes = 32;
constexpr int hitsPerNote = 4;

// 32 stereo 44.1 kHz samples of eight seconds, one per note from 35 on, each a quiet tone of its own
// pitch: every voice is resampled and none ends while the benchmark plays it.
const juce::File& longSampleKit()
{
    static testsupport::TemporaryFolder folder ("rumbelkant-bench-voices");
    static const juce::File kitFile = []
    {
        constexpr double sampleRate = 44100.0;
        constexpr int frames = 8 * 44100;
        juce::String sfz;
        juce::AudioBuffer<float> sound (2, frames);

        for (int i = 0; i < numNotes; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int k = 0; k < frames; ++k)
                    sound.setSample (channel, k, 0.02f * std::sin (0.002f * (float) (k * (i + 3 + channel))));

            const auto file = folder.getChildFile ("note" + juce::String (i) + ".wav");
            testsupport::createWriter (file, 2, sampleRate, 16)->writeFromAudioSampleBuffer (sound, 0, frames);
            sfz << "<region> sample=" << file.getFileName() << " key=" << 35 + i << "\n";
        }

        return testsupport::writeKit (folder.getFolder(), sfz);
    }();

    return kitFile;
}

// The 200 stereo 48 kHz 24-bit WAV samples of three seconds that the loader's benchmark reads.
const juce::File& twoHundredSampleKit()
{
    static testsupport::TemporaryFolder folder ("rumbelkant-bench-adoption");
    static const juce::File kitFile = []
    {
        juce::String sfz;

        for (int i = 0; i < 200; ++i)
        {
            const auto name = "s" + juce::String (i) + ".wav";
            testsupport::writeSample (folder.getChildFile (name), 3 * 48000, 2, 48000.0, 24);
            sfz << "<region> sample=" << name << " key=" << 24 + i % 100 << "\n";
        }

        return testsupport::writeKit (folder.getFolder(), sfz);
    }();

    return kitFile;
}

// Feeds blocks at the pace of a 64-frame audio device until the audio thread plays a kit of this file
// other than `previous`; false after 60 seconds. `published` becomes the moment the load was seen to end.
bool playUntilAdopted (RumbelkantProcessor& processor, const drums::Kit* previous, const juce::File& sfzFile,
                       std::chrono::steady_clock::time_point* published = nullptr)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    bool loadEnded = false;

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (! loadEnded && ! processor.loading)
        {
            loadEnded = true;

            if (published != nullptr)
                *published = std::chrono::steady_clock::now();
        }

        processor.processBlock (buffer, midi);
        const auto* kit = processor.engine.getKit();

        if (kit != nullptr && kit != previous && kit->info.sfzFile == sfzFile)
            return true;

        std::this_thread::sleep_for (std::chrono::microseconds (1333));
    }

    return false;
}

int countSoundingVoices (const RumbelkantProcessor& processor)
{
    int count = 0;

    for (const auto& voice : processor.engine.getVoices())
        count += voice.active ? 1 : 0;

    return count;
}

// The whole processBlock with 128 sounding voices or none (idle) and the room at 0.2 (its default),
// reported as multiples of real time, with the slowest block of the run. With no voices and the room
// kept running through the silence, it shows what the room and the output stage cost alone.
void processBlockWithVoices (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const bool withVoices = state.range (1) != 0;
    RumbelkantProcessor processor { testsupport::noKitFolders };
    processor.keepRoomRunningForTesting (state.range (2) != 0);
    auto* room = processor.parameters.getParameter ("room");
    room->setValueNotifyingHost (room->convertTo0to1 (0.2f));
    processor.prepareToPlay (outputRate, blockSize);
    processor.selectKit (drums::makeUserKitInfo (longSampleKit()));

    if (! playUntilAdopted (processor, nullptr, longSampleKit()))
    {
        state.SkipWithError ("the kit did not load");
        return;
    }

    processor.prepareToPlay (outputRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    auto hitEveryNote = [&]
    {
        for (int note = 35; note < 35 + numNotes; ++note)
            for (int hit = 0; hit < hitsPerNote; ++hit)
                midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100), hit);
    };

    if (withVoices)
        hitEveryNote();

    processor.processBlock (buffer, midi);

    if (countSoundingVoices (processor) != (withVoices ? drums::DrumEngine::numVoices : 0))
    {
        state.SkipWithError ("not every voice sounds");
        return;
    }

    // The samples last about 8.7 s at this rate: hit again every 6 s so that all voices keep sounding.
    const int framesBetweenHits = (int) (6.0 * outputRate);
    int framesSinceHits = 0;
    double worstSeconds = 0.0, totalSeconds = 0.0;

    for (auto _ : state)
    {
        if (withVoices && framesSinceHits >= framesBetweenHits)
        {
            hitEveryNote();
            framesSinceHits = 0;
        }

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        worstSeconds = std::max (worstSeconds, seconds);
        totalSeconds += seconds;
        framesSinceHits += blockSize;
    }

    const auto blockSeconds = blockSize / outputRate;
    state.counters["xRealTime"] = (double) state.iterations() * blockSeconds / totalSeconds;
    state.counters["worstBlock_us"] = worstSeconds * 1.0e6;
    state.counters["worstBlock_xRealTime"] = blockSeconds / worstSeconds;
    state.counters["voices"] = countSoundingVoices (processor);
}
BENCHMARK (processBlockWithVoices)
    ->ArgNames ({ "frames", "voices", "roomAlwaysRuns" })
    ->Args ({ 32, 128, 0 })->Args ({ 64, 128, 0 })->Args ({ 512, 128, 0 })
    ->Args ({ 32, 0, 0 })->Args ({ 64, 0, 0 })->Args ({ 512, 0, 0 })
    ->Args ({ 32, 0, 1 })->Args ({ 64, 0, 1 })->Args ({ 512, 0, 1 })
    ->Unit (benchmark::kMicrosecond);

// From a selection on the message thread to the first audio block that plays the kit: parsing and
// reading 200 samples on the loader thread and at most `threads` decoding threads in all (the
// argument), then the hand-over, with an audio device running 64-frame blocks. The time counted ends
// with the adopting block. Reports the threads that decoded and the cores the process could use.
void selectionToAdoption200Samples (benchmark::State& state)
{
    const auto threads = (int) state.range (0);

    if (drums::countUsableCores() < threads)
    {
        state.SkipWithError ("fewer cores than threads");
        return;
    }

    const auto info = drums::makeUserKitInfo (twoHundredSampleKit());
    RumbelkantProcessor processor { testsupport::noKitFolders };
    processor.setKitDecodingThreads (threads);
    processor.prepareToPlay (outputRate, 64);

    double handOverSeconds = 0.0;

    for (auto _ : state)
    {
        const auto* previous = processor.engine.getKit();
        const auto start = std::chrono::steady_clock::now();
        auto published = start;
        processor.selectKit (info);

        if (! playUntilAdopted (processor, previous, info.sfzFile, &published))
        {
            state.SkipWithError ("the kit did not arrive");
            break;
        }

        // A kit adopted before the end of its load was seen took no time to hand over.
        const auto adopted = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (adopted - start).count());

        if (published > start)
            handOverSeconds += std::chrono::duration<double> (adopted - published).count();
    }

    // From the end of the load to the adopting block: at most about one block period.
    state.counters["handOver_ms"] = 1000.0 * handOverSeconds / (double) std::max<benchmark::IterationCount> (1, state.iterations());
    state.counters["decodingThreads"] = drums::chooseDecodingThreads (threads, 200);
    state.counters["cores"] = drums::countUsableCores();
}
BENCHMARK (selectionToAdoption200Samples)->ArgName ("threads")->Arg (1)->Arg (2)->Arg (4)
    ->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);
} // namespace
