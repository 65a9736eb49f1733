#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace drums
{
// The description of one kit: identity, credits, licence, shell finish and its .sfz file.
struct KitInfo
{
    juce::String id;
    juce::String name;
    juce::String author;
    juce::String license;
    juce::String licenseUrl;
    juce::String url;
    juce::String finish;
    juce::File sfzFile;
    bool installed = false;
};

// A note-on chooses among at most this many regions of its note: the first ones, in file order, whose
// velocity range holds its velocity.
constexpr int maxCandidatesPerNoteOn = 64;

// The playback rule for one sample of a kit.
struct Region
{
    int lokey = 0;
    int hikey = 127;
    int lovel = 1;
    int hivel = 127;
    float lorand = 0.0f;
    float hirand = 1.0f;
    int seqLength = 1;
    int seqPosition = 1;
    int group = 0;
    int offBy = 0;
    float volume = 0.0f;
    float pan = 0.0f;
    float tune = 0.0f;
    float transpose = 0.0f;
    int pitchKeycenter = 60;
    float pitchKeytrack = 100.0f;
    float ampVeltrack = 1.0f;
    float ampegRelease = 0.0f;
    std::int64_t offset = 0;
    bool attackTrigger = true;
    int sampleIndex = 0;
};

// The decoded audio of one sample file: 1 or 2 channels, followed by `paddingFrames` frames of silence
// that let the interpolator read past the last frame without a bounds test.
struct SampleBuffer
{
    static constexpr int paddingFrames = 4;

    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;

    // The number of frames that belong to the sound.
    int getLength() const noexcept { return buffer.getNumSamples() - paddingFrames; }
};

// One loaded kit. Immutable once loading has returned it; shared read-only between threads.
class Kit
{
public:
    Kit() = default;

    // The kit's own label for the note, else its General-MIDI name; "" outside 0..127.
    juce::String getNoteName (int note) const;

    // Whether a region plays the note; false outside 0..127.
    bool mapsNote (int note) const noexcept { return note >= 0 && note <= 127 && mappedNotes[(size_t) note]; }

    KitInfo info;
    std::vector<std::unique_ptr<SampleBuffer>> samples;
    std::vector<Region> regions;
    std::array<std::vector<int>, 128> regionsForNote; // ascending; only regions a note-on can choose
    std::array<juce::String, 128> noteLabels;
    std::bitset<128> mappedNotes;
    int failedSamples = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (Kit)
};
} // namespace drums
