// Render cost of the drum engine per voice-frame on each of its paths (scalar, SSE2, AVX2): 44.1 kHz
// samples played at a 48 kHz output rate, so every voice is resampled, into a stereo output.

#include "drums/DrumEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double outputRate = 48000.0;
constexpr int sampleLength = 44100 * 20;
constexpr int offsetPerNote = 1000;

// All voices start again well before the one that starts latest in the sample would end (humanize
// raises a pitch by at most a few cents).
constexpr std::int64_t framesBeforeRestart = (std::int64_t) ((sampleLength - 127 * offsetPerNote) * outputRate / 44100.0 * 0.98);

// One long noise sample and a region per note, each starting at its own place in the sample so that
// voices read different memory; pans spread over the stereo field.
std::unique_ptr<drums::Kit> makeKit (int numChannels)
{
    auto kit = std::make_unique<drums::Kit>();
    auto sample = std::make_unique<drums::SampleBuffer>();
    sample->buffer.setSize (numChannels, sampleLength + drums::SampleBuffer::paddingFrames);
    sample->buffer.clear();
    sample->sampleRate = 44100.0;

    juce::Random random (42);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int k = 0; k < sampleLength; ++k)
            sample->buffer.setSample (channel, k, random.nextFloat() * 2.0f - 1.0f);

    kit->samples.push_back (std::move (sample));

    for (int note = 0; note < 128; ++note)
    {
        drums::Region region;
        region.lokey = region.hikey = region.pitchKeycenter = note;
        region.pan = (float) (note % 9 - 4) * 25.0f;
        region.offset = note * offsetPerNote;
        kit->regions.push_back (region);
        kit->regionsForNote[(size_t) note].push_back (note);
        kit->mappedNotes.set ((size_t) note);
    }

    return kit;
}

const drums::Kit& kitWithChannels (int numChannels)
{
    static const auto mono = makeKit (1);
    static const auto stereo = makeKit (2);
    return numChannels == 1 ? *mono : *stereo;
}

void startVoices (drums::DrumEngine& engine, int numVoices)
{
    engine.stopAllVoices();

    for (int note = 0; note < numVoices; ++note)
        engine.noteOn (note, 100);
}

// Arguments: active voices, channels of the sample, frames per render call, path (0 scalar, 1 SSE2,
// 2 AVX2).
void renderVoices (benchmark::State& state)
{
    const auto numVoices = (int) state.range (0);
    const auto numFrames = (int) state.range (2);

    auto engine = std::make_unique<drums::DrumEngine>();

    if (! engine->setRenderPath ((drums::RenderPath) state.range (3)))
    {
        state.SkipWithError ("this processor lacks the path");
        return;
    }

    engine->prepare (outputRate);
    engine->setKit (&kitWithChannels ((int) state.range (1)));
    startVoices (*engine, numVoices);

    juce::AudioBuffer<float> output (2, numFrames);
    std::int64_t framesSinceStart = 0;

    for (auto _ : state)
    {
        output.clear();
        engine->render (output, 0, numFrames);
        benchmark::DoNotOptimize (output.getReadPointer (0));
        benchmark::ClobberMemory();

        if ((framesSinceStart += numFrames) > framesBeforeRestart)
        {
            state.PauseTiming();
            startVoices (*engine, numVoices);
            framesSinceStart = 0;
            state.ResumeTiming();
        }
    }

    int stillActive = 0;

    for (const auto& voice : engine->getVoices())
        stillActive += voice.active ? 1 : 0;

    if (stillActive != numVoices)
        state.SkipWithError ("voices ended during the run");

    const auto voiceFrames = (double) state.iterations() * numVoices * numFrames;
    state.counters["voice_frames_per_s"] = benchmark::Counter (voiceFrames, benchmark::Counter::kIsRate);
    state.counters["time_per_voice_frame"] = benchmark::Counter (voiceFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (renderVoices)
    ->ArgNames ({ "voices", "sample_channels", "frames", "path" })
    ->ArgsProduct ({ { 8, 32, 128 }, { 1, 2 }, { 64, 512 }, { 0, 1, 2 } });
