#pragma once

#include "StagePieces.h"

#include <array>
#include <atomic>
#include <cstdint>

// How one piece moves after its last hit.
struct PieceAnimation
{
    float flash = 0.0f;      // brightness of the hit, 0..1; also squashes drums and swells the kick
    float wobble = 0.0f;     // swing amplitude of a cymbal in degrees
    float phase = 0.0f;      // swing phase of a cymbal in radians
    int lastNote = -1;       // the note the piece's hit label names
    float labelAlpha = 0.0f; // opacity of the hit label
};

// The engine's per-note hit counters and the velocity of each note's latest hit.
using HitCounters = std::array<std::atomic<int>, 128>;
using HitVelocities = std::array<std::atomic<std::uint8_t>, 128>;

// The drum picture's motion, driven only by the engine's hit counters so that notes from the host, the
// MIDI device, the keyboard and the stage itself animate alike, and only notes the kit really played.
// Advanced one tick (about 16 ms) at a time; knows nothing of windows or painting.
class StageAnimation
{
public:
    // Hits counted before the stage existed never animate it.
    explicit StageAnimation (const HitCounters& counters) noexcept;

    // One tick: takes the hits counted since the last tick, then lets everything decay. True when the
    // picture must be painted: while anything moves, and once more in the tick it comes to rest.
    bool tick (const HitCounters& counters, const HitVelocities& velocities) noexcept;

    // One hit of a note at a velocity 0..127: the piece flashes, a cymbal swings, the label shows, and
    // the hi-hat notes open or close the hi-hat.
    void triggerPieceAnimation (int note, int velocity) noexcept;

    // The piece's current motion in stage units: a cymbal's swing (the upper hi-hat also lifted by its
    // opening), a drum's squash about the middle of its bottom edge, the kick's swell from near its foot.
    juce::AffineTransform pieceTransform (StagePiece piece) const noexcept;

    // The lower hi-hat cymbal moves with the upper one's record; its own stays at rest.
    const PieceAnimation& operator[] (StagePiece piece) const noexcept { return animations[(size_t) piece]; }

    float getHiHatOpenness() const noexcept { return hiHatOpenness; }
    float getHiHatOpennessTarget() const noexcept { return hiHatOpennessTarget; }

private:
    void takeHits (const HitCounters& counters, const HitVelocities& velocities) noexcept;
    bool decay() noexcept;
    bool moveHiHat() noexcept;

    std::array<PieceAnimation, numStagePieces> animations {};
    std::array<int, 128> seenHitCounts {};
    float hiHatOpenness = 0.0f;       // 0 closed .. 1 open
    float hiHatOpennessTarget = 0.0f;
    bool wasAnimating = true;         // so the first tick paints once
};
