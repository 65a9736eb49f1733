#pragma once

#include "DrumGroups.h"
#include "Kit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

namespace drums
{
// One sampler voice: free (inactive), sounding, or releasing (releaseStep > 0).
struct Voice
{
    bool active = false;
    const Region* region = nullptr;
    const SampleBuffer* sample = nullptr;
    double position = 0.0;  // read position in frames of the sample
    double increment = 1.0; // frames advanced per output frame
    float gainL = 0.0f;
    float gainR = 0.0f;
    bool swapChannels = false;
    int group = 0;
    int note = 0;
    float envelope = 1.0f;    // release level, 1 while not releasing
    float releaseStep = 0.0f; // envelope decrement per output frame; 0 or less = not releasing
    std::uint32_t startOrder = 0;
};

// The instruction sets the per-voice loops can run on. Every path renders the same output, bit for bit.
enum class RenderPath
{
    scalar, // one frame at a time
    sse2,   // four frames at a time
    avx2    // eight frames at a time
};

// Whether this build has the path and this processor runs it.
bool canRenderOn (RenderPath path) noexcept;

// The widest path this processor runs.
RenderPath getFastestRenderPath() noexcept;

// Per-group values copied from the parameters once per block.
struct GroupSettings
{
    float levelDb = 0.0f;
    float pan = 0.0f;  // -1 left .. +1 right
    float tune = 0.0f; // semitones
    bool mute = false;
};

// The 128-voice sampler that plays a loaded kit. Used only from the audio callback and prepareToPlay,
// except hitCount and lastVelocity, which the editor reads. Never allocates, locks or owns kit data:
// the caller keeps the kit alive while the engine points into it.
class DrumEngine
{
public:
    static constexpr int numVoices = 128;
    static constexpr int maxCandidates = maxCandidatesPerNoteOn;
    static constexpr int maxUnfadedVoicesPerNote = 6;

    DrumEngine();

    // Stops all voices and switches to the kit (null: nothing plays); restarts round robins.
    void setKit (const Kit* newKit) noexcept;

    // Plays a note: picks its regions, fades choked and surplus voices and starts one voice per region.
    void noteOn (int note, int velocity) noexcept;

    // Sets the output rate (44100 when not positive), frees every voice and jumps to the group gains.
    void prepare (double newSampleRate) noexcept;

    // Adds every active voice into frames [startSample, startSample + numSamples) of channels 0 and 1.
    void render (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;

    void stopAllVoices() noexcept;

    // False when no voice sounds: a render then adds nothing.
    bool hasActiveVoices() const noexcept { return anyVoiceActive; }

    // The engine renders on the fastest path this processor runs. Tests and benchmarks may choose
    // another; false, with nothing changed, for a path the processor or the build lacks.
    bool setRenderPath (RenderPath newPath) noexcept;
    RenderPath getRenderPath() const noexcept { return renderPath; }

    // Catmull-Rom between frames[index] and frames[index + 1]; index 0 stands in for the frame before it.
    static float cubicInterpolate (const float* frames, int index, float fraction) noexcept;

    const Kit* getKit() const noexcept { return kit; }
    const std::array<Voice, numVoices>& getVoices() const noexcept { return voices; }

    // Per note: hits that found a region, and the clamped velocity of the latest one (read by the editor).
    std::array<std::atomic<int>, 128> hitCount;
    std::array<std::atomic<std::uint8_t>, 128> lastVelocity;

private:
    const Kit* kit = nullptr;
    double sampleRate = 44100.0;
    std::array<Voice, numVoices> voices {};

public:
    // Written by the processor once per block.
    std::array<GroupSettings, numDrumGroups> groupSettings {};

private:
    std::array<std::pair<float, float>, numDrumGroups> groupGain {}; // left, right at the end of the last render
    bool anyVoiceActive = false; // false only when every voice is free
    std::array<int, 128> lastRegionForNote {};
    std::array<std::uint32_t, 128> roundRobinCounter {};

public:
    float humanize = 0.3f;    // used clamped to 0..1
    bool audienceView = true; // mirrors pan and swaps stereo channels

private:
    // Frames rendered per pass over the voices; ramped group gains are laid out for one pass at a time.
    static constexpr int framesPerPass = 256;

    struct GroupRamp
    {
        bool ramped = false;
        float left = 0.0f, right = 0.0f; // the running gains
        float stepLeft = 0.0f, stepRight = 0.0f;
        std::array<float, framesPerPass> leftGains {}, rightGains {};
    };

    // Regions of one note-on: indexes into the kit's regions, at most maxCandidates, on the stack.
    struct RegionList
    {
        std::array<int, maxCandidates> indexes;
        int size = 0;

        void add (int regionIndex) noexcept { indexes[(size_t) size++] = regionIndex; }
        int operator[] (int i) const noexcept { return indexes[(size_t) i]; }
        const int* begin() const noexcept { return indexes.data(); }
        const int* end() const noexcept { return indexes.data() + size; }
    };

    struct HumanizeOffsets
    {
        float pitchCents = 0.0f;
        float levelDb = 0.0f;
    };

    // The steps of a note-on, in the order noteOn takes them.
    void collectCandidates (int note, int vel, RegionList& candidates) const noexcept;
    void keepRoundRobinTurn (int note, RegionList& candidates) noexcept;
    void chooseRandomLayer (int note, const RegionList& candidates, RegionList& playList) noexcept;
    void chokeVoicesTurnedOffBy (const RegionList& playList) noexcept;
    void fadeOldestWhenCrowded (int note) noexcept;
    HumanizeOffsets drawHumanizeOffsets() noexcept;
    void startVoice (const Region& region, int note, int vel, int group, HumanizeOffsets offsets) noexcept;

    float nextRandom() noexcept;
    void startRelease (Voice& voice, float seconds) noexcept;
    Voice* findVoice() noexcept;
    void updateGroupTargets() noexcept;
    void advanceRamps (int numFrames) noexcept;

    RenderPath renderPath;
    std::uint32_t voiceCounter = 0;
    std::uint32_t rngState = 0x9E3779B9u;
    std::array<GroupRamp, numDrumGroups> ramps {};

    // Each group's gain target (left, right) and the settings it was computed from: the settings
    // rarely change, and computing a target costs a power function.
    struct GroupTarget
    {
        GroupSettings settings;
        bool known = false;
        std::pair<float, float> gains;
    };

    std::array<GroupTarget, numDrumGroups> groupTargets {};

    JUCE_DECLARE_NON_COPYABLE (DrumEngine)
};
} // namespace drums
