#include "StageAnimation.h"

#include <cmath>

namespace
{
bool isChoke (int note) noexcept { return note == 89 || note == 90 || note == 91 || note == 96; }

// The widest swing of a full-velocity hit, in degrees; 0 for pieces that do not swing.
float swingDegrees (StagePiece piece) noexcept
{
    switch (piece)
    {
        case 0: case 2: case 3: case 4: return 3.6f;
        case 1:                         return 2.2f;
        case upperHiHatPiece:           return 1.6f;
        default:                        return 0.0f;
    }
}

// How a swing dies away per tick, and how far its phase moves: the splash is small and quick, the
// hi-hat held by its clutch settles fast.
struct Swing
{
    float damping, step;
};

Swing swingOf (StagePiece piece) noexcept
{
    if (piece == 3)
        return { 0.95f, 0.75f };

    if (piece == upperHiHatPiece)
        return { 0.93f, 0.5f };

    return { 0.975f, 0.5f };
}
} // namespace

StageAnimation::StageAnimation (const HitCounters& counters) noexcept
{
    for (size_t note = 0; note < seenHitCounts.size(); ++note)
        seenHitCounts[note] = counters[note].load (std::memory_order_acquire);
}

bool StageAnimation::tick (const HitCounters& counters, const HitVelocities& velocities) noexcept
{
    takeHits (counters, velocities);
    const auto piecesMove = decay();
    const auto hiHatMoves = moveHiHat();
    const auto animating = piecesMove || hiHatMoves;

    if (! animating && ! wasAnimating)
        return false;

    wasAnimating = animating;
    return true;
}

// Any change of a counter is one hit, however many the audio thread counted since the last tick: it
// animates once, with the velocity of the latest.
void StageAnimation::takeHits (const HitCounters& counters, const HitVelocities& velocities) noexcept
{
    for (size_t note = 0; note < seenHitCounts.size(); ++note)
    {
        const auto count = counters[note].load (std::memory_order_acquire);

        if (count == seenHitCounts[note])
            continue;

        seenHitCounts[note] = count;
        triggerPieceAnimation ((int) note, (int) velocities[note].load (std::memory_order_acquire));
    }
}

bool StageAnimation::decay() noexcept
{
    auto animating = false;

    for (StagePiece piece = 0; piece < numStagePieces; ++piece)
    {
        auto& a = animations[(size_t) piece];
        a.flash *= 0.86f;
        a.labelAlpha = a.labelAlpha > 0.0f ? a.labelAlpha - 1.0f / 90.0f : 0.0f;

        if (a.wobble > 0.01f)
        {
            const auto swing = swingOf (piece);
            a.wobble *= swing.damping;
            a.phase += swing.step;
        }
        else
        {
            a.wobble = 0.0f;
        }

        if (a.flash < 0.005f)
            a.flash = 0.0f;

        animating = animating || a.flash > 0.0f || a.wobble > 0.0f || a.labelAlpha > 0.0f;
    }

    return animating;
}

// The hi-hat opens at a third of the way per tick and closes faster, as a foot lets the pedal up slowly
// and steps down hard. Close enough, it stays where it is.
bool StageAnimation::moveHiHat() noexcept
{
    const auto distance = hiHatOpennessTarget - hiHatOpenness;

    if (std::abs (distance) <= 0.002f)
        return false;

    hiHatOpenness += distance * (distance > 0.0f ? 0.35f : 0.6f);
    return true;
}

void StageAnimation::triggerPieceAnimation (int note, int velocity) noexcept
{
    if (note == 46)
        hiHatOpennessTarget = 1.0f;
    else if (note == 88)
        hiHatOpennessTarget = 0.55f;
    else if (note == 42 || note == 44)
        hiHatOpennessTarget = 0.0f;

    const auto piece = pieceForNote (note);

    if (piece < 0)
        return;

    auto& a = animations[(size_t) piece];
    a.lastNote = note;
    a.labelAlpha = 1.0f;

    // A choke grabs the cymbal: it stops swinging, whatever the velocity.
    if (isChoke (note))
    {
        a.flash = juce::jmax (a.flash, 0.3f);
        a.wobble *= 0.15f;
        return;
    }

    // A softer hit never calms a piece still moving from a harder one.
    const auto strength = (float) velocity / 127.f;
    a.flash = juce::jmax (a.flash, strength * 0.65f + 0.35f);

    if (const auto k = swingDegrees (piece); k > 0.0f)
    {
        a.phase = 0.0f;
        a.wobble = juce::jmax (a.wobble, (strength * 0.6f + 0.4f) * k);
    }
}

juce::AffineTransform StageAnimation::pieceTransform (StagePiece piece) const noexcept
{
    if (piece < 0 || piece >= numStagePieces)
        return {};

    const auto& a = animations[(size_t) (piece == lowerHiHatPiece ? upperHiHatPiece : piece)];

    if (const auto* c = cymbalGeometry (piece))
    {
        // The lower hi-hat cymbal swings with the upper one, less, and never rises.
        const auto degrees = std::sin (a.phase) * a.wobble * (piece == lowerHiHatPiece ? 0.4f : 1.0f);
        const auto swing = juce::AffineTransform::rotation (juce::degreesToRadians (degrees), c->cx, c->cy);
        return piece == upperHiHatPiece ? swing.translated (0.0f, -11.0f * hiHatOpenness) : swing;
    }

    if (const auto* d = drumGeometry (piece))
        return juce::AffineTransform::scale (1.0f + a.flash * 0.006f, 1.0f - a.flash * 0.022f, d->cx, d->cy + d->depth);

    if (piece == kickPiece)
        return juce::AffineTransform::scale (1.0f + a.flash * 0.012f, 1.0f + a.flash * 0.012f, kickCentre.x, 390.0f);

    return {};
}
