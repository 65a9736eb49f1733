#pragma once

#include "Kit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

namespace drums
{
// One sampler voice.
struct Voice
{
    bool active = false;
    const Region* region = nullptr;
    const SampleBuffer* sample = nullptr;
    double position = 0.0;
    double increment = 1.0;
    float gainL = 0.0f;
    float gainR = 0.0f;
    bool swapChannels = false;
    int group = 0;
    int note = 0;
    float envelope = 1.0f;
    float releaseStep = 0.0f;
    std::uint32_t startOrder = 0;
};

// Per-group values copied from the parameters once per block.
struct GroupSettings
{
    float levelDb = 0.0f;
    float pan = 0.0f;
    float tune = 0.0f;
    bool mute = false;
};

// The 128-voice sampler that plays a loaded kit. Used only from the audio callback and prepareToPlay,
// except hitCount and lastVelocity, which the editor reads. Never allocates, locks or owns kit data.
class DrumEngine
{
public:
    static constexpr int numVoices = 128;
    static constexpr int maxCandidates = 64;

    DrumEngine();

    // Stops all voices and switches to the kit (null: nothing plays); restarts round robins.
    void setKit (const Kit* newKit) noexcept;

    void noteOn (int note, int velocity) noexcept;

    void prepare (double newSampleRate) noexcept;

    // Adds every active voice into frames [startSample, startSample + numSamples) of channels 0 and 1.
    void render (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;

    void stopAllVoices() noexcept;

    static float cubicInterpolate (const float* frames, int index, float fraction) noexcept;

    std::array<std::atomic<int>, 128> hitCount;
    std::array<std::atomic<std::uint8_t>, 128> lastVelocity;

    std::array<GroupSettings, numDrumGroups> groupSettings {};
    float humanize = 0.3f;
    bool audienceView = true;

    const Kit* getKit() const noexcept { return kit; }
    const std::array<Voice, numVoices>& getVoices() const noexcept { return voices; }

private:
    float nextRandom() noexcept;
    void startRelease (Voice& voice, float seconds) noexcept;
    Voice* findVoice() noexcept;

    const Kit* kit = nullptr;
    double sampleRate = 44100.0;
    std::array<Voice, numVoices> voices {};
    std::array<std::pair<float, float>, numDrumGroups> groupGain {};
    std::array<int, 128> lastRegionForNote {};
    std::array<std::uint32_t, 128> roundRobinCounter {};
    std::uint32_t voiceCounter = 0;
    std::uint32_t rngState = 0x9E3779B9u;

    JUCE_DECLARE_NON_COPYABLE (DrumEngine)
};
} // namespace drums
