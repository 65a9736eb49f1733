#include "DrumEngine.h"

#include "Decibels.h"
#include "VoiceRendering.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace drums
{
namespace
{
constexpr float chokeFadeLimitSeconds = 0.12f;
constexpr float chokeFadeFloorSeconds = 0.006f;
constexpr float surplusFadeSeconds = 0.04f;
constexpr float humanizePitchCents = 8.0f;
constexpr float humanizeLevelDb = 1.5f;

bool isReleasing (const Voice& voice) noexcept { return voice.releaseStep > 0.0f; }
} // namespace

//==================================================================================================
DrumEngine::DrumEngine()
    : renderPath (getFastestRenderPath())
{
    for (auto& count : hitCount)
        count.store (0);

    for (auto& velocity : lastVelocity)
        velocity.store (0);

    lastRegionForNote.fill (-1);
}

void DrumEngine::setKit (const Kit* newKit) noexcept
{
    stopAllVoices();
    kit = newKit;
    lastRegionForNote.fill (-1);
    roundRobinCounter.fill (0);
}

void DrumEngine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    stopAllVoices();
    updateGroupTargets();

    for (size_t group = 0; group < groupGain.size(); ++group)
        groupGain[group] = groupTargets[group].gains;
}

bool DrumEngine::setRenderPath (RenderPath newPath) noexcept
{
    if (! canRenderOn (newPath))
        return false;

    renderPath = newPath;
    return true;
}

void DrumEngine::stopAllVoices() noexcept
{
    for (auto& voice : voices)
        voice.active = false;

    anyVoiceActive = false;
}

float DrumEngine::cubicInterpolate (const float* frames, int index, float fraction) noexcept
{
    return catmullRom (frames, index, fraction);
}

//==================================================================================================
float DrumEngine::nextRandom() noexcept
{
    auto x = rngState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rngState = x;
    return (float) (x >> 8) * (1.0f / 16777216.0f);
}

void DrumEngine::startRelease (Voice& voice, float seconds) noexcept
{
    const float step = 1.0f / std::max ((float) sampleRate * seconds, 1.0f);

    if (voice.releaseStep <= 0.0f || step > voice.releaseStep)
        voice.releaseStep = step;
}

Voice* DrumEngine::findVoice() noexcept
{
    for (auto& voice : voices)
        if (! voice.active)
            return &voice;

    // Every voice sounds: steal a releasing one before a sounding one, the oldest of its kind.
    auto* chosen = &voices.front();

    for (auto& voice : voices)
    {
        const bool releasing = isReleasing (voice);
        const bool chosenReleasing = isReleasing (*chosen);

        if ((releasing && ! chosenReleasing) || (releasing == chosenReleasing && voice.startOrder < chosen->startOrder))
            chosen = &voice;
    }

    return chosen;
}

// Recomputes the gain target of every group whose settings changed since the last call.
void DrumEngine::updateGroupTargets() noexcept
{
    for (size_t group = 0; group < groupTargets.size(); ++group)
    {
        const auto& settings = groupSettings[group];
        auto& target = groupTargets[group];

        if (target.known && settings.levelDb == target.settings.levelDb && settings.pan == target.settings.pan
            && settings.mute == target.settings.mute)
            continue;

        const float level = settings.mute ? 0.0f : decibelsToGain (settings.levelDb);
        const float pan = juce::jlimit (-1.0f, 1.0f, settings.pan);
        target.gains = { std::min (1.0f - pan, 1.0f) * level, std::min (1.0f + pan, 1.0f) * level };
        target.settings = settings;
        target.known = true;
    }
}

//==================================================================================================
void DrumEngine::noteOn (int note, int velocity) noexcept
{
    if (kit == nullptr || note < 0 || note > 127)
        return;

    const int vel = juce::jlimit (1, 127, velocity);
    RegionList candidates;
    collectCandidates (note, vel, candidates);

    if (candidates.size == 0)
        return;

    keepRoundRobinTurn (note, candidates);

    // The random generator is drawn from here only, in this order: the random layer's pick (one number,
    // and a second when the pick repeats the note's last layer), then the humanize offsets (two numbers
    // on every note-on that gets this far).
    RegionList playList;
    chooseRandomLayer (note, candidates, playList);
    chokeVoicesTurnedOffBy (playList);
    fadeOldestWhenCrowded (note);
    const auto humanizeOffsets = drawHumanizeOffsets();

    const int group = drumGroupForNote (note);

    for (int i = 0; i < playList.size; ++i)
        startVoice (kit->regions[(size_t) playList[i]], note, vel, group, humanizeOffsets);

    lastVelocity[(size_t) note].store ((std::uint8_t) vel, std::memory_order_relaxed);
    hitCount[(size_t) note].fetch_add (1, std::memory_order_release);
}

// The note's regions whose velocity range holds the velocity, at most maxCandidates in file order.
void DrumEngine::collectCandidates (int note, int vel, RegionList& candidates) const noexcept
{
    const auto numRegions = (int) kit->regions.size();

    for (const auto regionIndex : kit->regionsForNote[(size_t) note])
    {
        if (regionIndex < 0 || regionIndex >= numRegions)
            continue;

        const auto& region = kit->regions[(size_t) regionIndex];

        if (region.lovel <= vel && vel <= region.hivel)
        {
            candidates.add (regionIndex);

            if (candidates.size == maxCandidates)
                break;
        }
    }
}

// Round robin: when a candidate is part of a sequence, the note's counter advances and only the
// candidates whose place in their sequence matches it stay (all stay when none matches).
void DrumEngine::keepRoundRobinTurn (int note, RegionList& candidates) noexcept
{
    const auto inSequence = [this] (int regionIndex) { return kit->regions[(size_t) regionIndex].seqLength > 1; };

    if (std::none_of (candidates.begin(), candidates.end(), inSequence))
        return;

    const auto counter = roundRobinCounter[(size_t) note]++;
    RegionList kept;

    for (const auto regionIndex : candidates)
    {
        const auto& region = kit->regions[(size_t) regionIndex];

        if (region.seqLength <= 1
            || (counter % (std::uint32_t) region.seqLength) + 1u == (std::uint32_t) region.seqPosition)
            kept.add (regionIndex);
    }

    if (kept.size > 0)
        candidates = kept;
}

// The always-playing candidates start the play list; the random layer (candidates with a random range)
// adds the one whose range holds a drawn number, never the same one twice in a row when there is another.
void DrumEngine::chooseRandomLayer (int note, const RegionList& candidates, RegionList& playList) noexcept
{
    RegionList randomLayer;

    for (const auto regionIndex : candidates)
    {
        const auto& region = kit->regions[(size_t) regionIndex];

        if (region.lorand > 0.0f || region.hirand < 1.0f)
            randomLayer.add (regionIndex);
        else
            playList.add (regionIndex);
    }

    if (randomLayer.size == 0)
        return;

    const float r = nextRandom();
    int pick = 0;

    for (int i = 0; i < randomLayer.size; ++i)
    {
        const auto& region = kit->regions[(size_t) randomLayer[i]];

        if (region.lorand <= r && r < region.hirand)
        {
            pick = i;
            break;
        }
    }

    if (randomLayer.size > 1 && randomLayer[pick] == lastRegionForNote[(size_t) note])
    {
        const float r2 = nextRandom();
        const int skip = std::min ((int) (r2 * (float) (randomLayer.size - 1)), randomLayer.size - 2);
        pick = (pick + 1 + skip) % randomLayer.size;
    }

    lastRegionForNote[(size_t) note] = randomLayer[pick];
    playList.add (randomLayer[pick]);
}

// Choke: a region with a group fades every voice whose region that group turns off.
void DrumEngine::chokeVoicesTurnedOffBy (const RegionList& playList) noexcept
{
    for (const auto regionIndex : playList)
    {
        const int chokeGroup = kit->regions[(size_t) regionIndex].group;

        if (chokeGroup == 0)
            continue;

        for (auto& voice : voices)
        {
            if (voice.active && voice.region->offBy == chokeGroup)
            {
                const float release = voice.region->ampegRelease;
                startRelease (voice, release > 0.0f ? std::min (release, chokeFadeLimitSeconds) : chokeFadeFloorSeconds);
            }
        }
    }
}

// Per-note limit: with six or more unfaded voices of this note, the oldest of them fades.
void DrumEngine::fadeOldestWhenCrowded (int note) noexcept
{
    int numUnfaded = 0;
    Voice* oldest = nullptr;

    for (auto& voice : voices)
    {
        if (voice.active && voice.note == note && ! isReleasing (voice))
        {
            ++numUnfaded;

            if (oldest == nullptr || voice.startOrder < oldest->startOrder)
                oldest = &voice;
        }
    }

    if (numUnfaded >= maxUnfadedVoicesPerNote)
        startRelease (*oldest, surplusFadeSeconds);
}

// Two draws whatever the amount, so that the humanize setting never changes which layers play later.
DrumEngine::HumanizeOffsets DrumEngine::drawHumanizeOffsets() noexcept
{
    const float amount = humanize > 0.0f ? std::min (humanize, 1.0f) : 0.0f;
    const float u1 = nextRandom();
    const float u2 = nextRandom();
    return { (2.0f * u1 - 1.0f) * humanizePitchCents * amount, (2.0f * u2 - 1.0f) * humanizeLevelDb * amount };
}

void DrumEngine::startVoice (const Region& region, int note, int vel, int group, HumanizeOffsets offsets) noexcept
{
    if (region.sampleIndex < 0 || region.sampleIndex >= (int) kit->samples.size())
        return;

    const auto* sample = kit->samples[(size_t) region.sampleIndex].get();

    if (sample == nullptr || sample->buffer.getNumChannels() < 1 || sample->getLength() < 1)
        return;

    const auto length = sample->getLength();
    const bool stereoSample = sample->buffer.getNumChannels() >= 2;

    const auto keyDistance = (float) ((std::int64_t) note - region.pitchKeycenter);
    const float octaves = (groupSettings[(size_t) group].tune + region.transpose
                           + keyDistance * region.pitchKeytrack / 100.0f) / 12.0f
                        + (offsets.pitchCents + region.tune) / 1200.0f;
    const double increment = std::pow (2.0, (double) octaves) * sample->sampleRate / sampleRate;

    const float pan = audienceView ? -(region.pan / 100.0f) : region.pan / 100.0f;
    const float velocityGain = region.ampVeltrack * ((float) vel / 127.0f) + 1.0f - region.ampVeltrack;
    const float gain = decibelsToGain (offsets.levelDb + region.volume) * velocityGain;
    float gainLeft, gainRight;

    if (stereoSample)
    {
        gainLeft = std::min (1.0f - pan, 1.0f) * gain;
        gainRight = std::min (1.0f + pan, 1.0f) * gain;
    }
    else
    {
        const float angle = (pan + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
        gainLeft = std::cos (angle) * gain * 1.4142135f;
        gainRight = std::sin (angle) * gain * 1.4142135f;
    }

    // A pitch or level that arithmetic cannot hold (unbounded tuning, key tracking or volume) plays
    // nothing rather than a voice that reads at a meaningless position or adds infinities.
    if (! (std::isfinite (increment) && increment > 0.0) || ! std::isfinite (gainLeft) || ! std::isfinite (gainRight))
        return;

    auto& voice = *findVoice();
    voice.position = region.offset < 0 ? 0.0 : (double) std::min (region.offset, (std::int64_t) length - 1);
    voice.increment = increment;
    voice.group = group;
    voice.note = note;
    voice.region = &region;
    voice.sample = sample;
    voice.envelope = 1.0f;
    voice.releaseStep = 0.0f;
    voice.startOrder = ++voiceCounter;
    voice.swapChannels = audienceView && stereoSample;
    voice.gainL = gainLeft;
    voice.gainR = gainRight;
    voice.active = true;
    anyVoiceActive = true;
}

//==================================================================================================
void DrumEngine::render (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const int numChannels = output.getNumChannels();
    jassert (numChannels > 0 && startSample >= 0 && numSamples <= output.getNumSamples() - startSample);

    if (numChannels <= 0 || startSample < 0 || numSamples > output.getNumSamples() - startSample)
        return;

    updateGroupTargets();

    // Nothing sounds: no voice follows the ramps, so the group gains go straight to where they lead.
    if (! anyVoiceActive)
    {
        for (size_t g = 0; g < groupGain.size(); ++g)
            groupGain[g] = groupTargets[g].gains;

        return;
    }

    for (size_t g = 0; g < ramps.size(); ++g)
    {
        const auto target = groupTargets[g].gains;
        auto& ramp = ramps[g];
        ramp.left = groupGain[g].first;
        ramp.right = groupGain[g].second;
        ramp.stepLeft = (target.first - ramp.left) / (float) numSamples;
        ramp.stepRight = (target.second - ramp.right) / (float) numSamples;
        ramp.ramped = ramp.stepLeft != 0.0f || ramp.stepRight != 0.0f;
        groupGain[g] = target;
    }

    float* const left = output.getWritePointer (0, startSample);
    float* const right = numChannels > 1 ? output.getWritePointer (1, startSample) : nullptr;

    for (int done = 0; done < numSamples && anyVoiceActive; done += framesPerPass)
    {
        const int numFrames = std::min (framesPerPass, numSamples - done);
        advanceRamps (numFrames);
        anyVoiceActive = false;

        for (auto& voice : voices)
        {
            if (! voice.active)
                continue;

            const auto& ramp = ramps[(size_t) voice.group];
            PassGains gains;
            gains.ramped = ramp.ramped;
            gains.left = ramp.leftGains.data();
            gains.right = ramp.rightGains.data();
            gains.constantLeft = ramp.left;
            gains.constantRight = ramp.right;

            renderVoice (renderPath, voice, left + done, right != nullptr ? right + done : nullptr, numFrames, gains);
            anyVoiceActive = anyVoiceActive || voice.active;
        }
    }
}

// Lays out the next numFrames gains of every ramped group. The gains advance by one step before each
// frame, so the last frame of the stretch reaches the target.
void DrumEngine::advanceRamps (int numFrames) noexcept
{
    for (auto& ramp : ramps)
    {
        if (! ramp.ramped)
            continue;

        for (int k = 0; k < numFrames; ++k)
        {
            ramp.left += ramp.stepLeft;
            ramp.right += ramp.stepRight;
            ramp.leftGains[(size_t) k] = ramp.left;
            ramp.rightGains[(size_t) k] = ramp.right;
        }
    }
}
} // namespace drums
