#include "DrumEngine.h"

#include "Decibels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined (__SSE2__) || defined (_M_X64) || defined (_M_AMD64)
 #include <emmintrin.h>
 #define RUMBELKANT_ENGINE_SSE2 1
#else
 #define RUMBELKANT_ENGINE_SSE2 0
#endif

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

// Catmull-Rom through frames[index - 1 .. index + 2], with frames[0] standing in before the first frame.
inline float catmullRom (const float* frames, int index, float t) noexcept
{
    const float yPrevious = frames[index > 0 ? index - 1 : 0];
    const float y0 = frames[index];
    const float y1 = frames[index + 1];
    const float y2 = frames[index + 2];

    const float a = 0.5f * (y2 - yPrevious) + 1.5f * (y0 - y1);
    const float b = yPrevious - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c = 0.5f * (y1 - yPrevious);

    return ((a * t + b) * t + c) * t + y0;
}

// The group gains a voice is scaled by over one pass: a per-frame ramp, or one value for every frame.
struct PassGains
{
    const float* left = nullptr;
    const float* right = nullptr;
    float constantLeft = 0.0f;
    float constantRight = 0.0f;
};

// One voice being rendered through a pass: its sources, its state in locals, and the output.
template <bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
struct VoiceCursor
{
    VoiceCursor (const Voice& voice, float* leftOut, float* rightOut, const PassGains& passGains) noexcept
        : left (leftOut), right (rightOut), gains (passGains)
    {
        const auto& buffer = voice.sample->buffer;
        const int leftChannel = stereoSample && voice.swapChannels ? 1 : 0;
        sourceLeft = buffer.getReadPointer (leftChannel);
        sourceRight = stereoSample ? buffer.getReadPointer (1 - leftChannel) : sourceLeft;
        end = (double) voice.sample->getLength();
        increment = voice.increment;
        voiceGainLeft = voice.gainL;
        voiceGainRight = voice.gainR;
        releaseStep = voice.releaseStep;
        position = voice.position;
        envelope = voice.envelope;
    }

    // Renders output frame k; false when the voice has ended instead. The voice ends when its read
    // position is no longer inside the sound: testing the position itself, before it is truncated,
    // keeps any increment from reading outside the buffer.
    bool renderFrame (int k) noexcept
    {
        if (! (position < end))
            return false;

        const int index = (int) position;
        const float fraction = (float) (position - index);
        const float l = catmullRom (sourceLeft, index, fraction);
        const float r = stereoSample ? catmullRom (sourceRight, index, fraction) : l;

        position += increment;

        float factor = 1.0f;

        if constexpr (releasing)
        {
            envelope -= releaseStep;

            if (envelope <= 0.0f)
                return false;

            factor = envelope * envelope;
        }

        const float groupLeft = rampedGain ? gains.left[k] : gains.constantLeft;
        const float groupRight = rampedGain ? gains.right[k] : gains.constantRight;

        float outLeft = l * voiceGainLeft * groupLeft;
        float outRight = r * voiceGainRight * groupRight;

        if constexpr (releasing) // a sounding voice's factor is exactly 1
        {
            outLeft *= factor;
            outRight *= factor;
        }

        if constexpr (stereoOutput)
        {
            left[k] += outLeft;
            right[k] += outRight;
        }
        else
        {
            left[k] += (outLeft + outRight) * 0.5f;
        }

        return true;
    }

   #if RUMBELKANT_ENGINE_SSE2
    // The same arithmetic as renderFrame on four frames at once, for frames k..k+3 that all lie inside
    // the sound (and, releasing, above silence) and read no frame before the first. False, with
    // nothing changed, when the four frames are not all like that.
    bool renderFourFrames (int k) noexcept
    {
        const double p0 = position;
        const double p1 = p0 + increment;
        const double p2 = p1 + increment;
        const double p3 = p2 + increment;

        if (! (p0 >= 1.0 && p3 < end))
            return false;

        __m128 factor = _mm_set1_ps (1.0f);
        float e3 = envelope;

        if constexpr (releasing)
        {
            const float e0 = envelope - releaseStep;
            const float e1 = e0 - releaseStep;
            const float e2 = e1 - releaseStep;
            e3 = e2 - releaseStep;

            if (! (e3 > 0.0f))
                return false;

            const __m128 levels = _mm_setr_ps (e0, e1, e2, e3);
            factor = _mm_mul_ps (levels, levels);
        }

        const int indexes[] = { (int) p0, (int) p1, (int) p2, (int) p3 };
        const __m128d first = _mm_setr_pd (p0, p1);
        const __m128d second = _mm_setr_pd (p2, p3);
        const __m128 fraction = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (first, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (first)))),
                                               _mm_cvtpd_ps (_mm_sub_pd (second, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (second)))));

        const __m128 l = catmullRomFour (sourceLeft, indexes, fraction);
        const __m128 r = stereoSample ? catmullRomFour (sourceRight, indexes, fraction) : l;

        const __m128 groupLeft = rampedGain ? _mm_loadu_ps (gains.left + k) : _mm_set1_ps (gains.constantLeft);
        const __m128 groupRight = rampedGain ? _mm_loadu_ps (gains.right + k) : _mm_set1_ps (gains.constantRight);

        __m128 outLeft = _mm_mul_ps (_mm_mul_ps (l, _mm_set1_ps (voiceGainLeft)), groupLeft);
        __m128 outRight = _mm_mul_ps (_mm_mul_ps (r, _mm_set1_ps (voiceGainRight)), groupRight);

        if constexpr (releasing)
        {
            outLeft = _mm_mul_ps (outLeft, factor);
            outRight = _mm_mul_ps (outRight, factor);
        }

        if constexpr (stereoOutput)
        {
            _mm_storeu_ps (left + k, _mm_add_ps (_mm_loadu_ps (left + k), outLeft));
            _mm_storeu_ps (right + k, _mm_add_ps (_mm_loadu_ps (right + k), outRight));
        }
        else
        {
            const __m128 mixed = _mm_mul_ps (_mm_add_ps (outLeft, outRight), _mm_set1_ps (0.5f));
            _mm_storeu_ps (left + k, _mm_add_ps (_mm_loadu_ps (left + k), mixed));
        }

        position = p3 + increment;
        envelope = e3;
        return true;
    }

    // Catmull-Rom at four read positions (indexes of at least 1), with the arithmetic of catmullRom.
    static __m128 catmullRomFour (const float* frames, const int* indexes, __m128 t) noexcept
    {
        // Each load holds the neighbours index - 1 .. index + 2 of one position; transposed, each
        // register holds one neighbour of all four positions.
        __m128 yPrevious = _mm_loadu_ps (frames + indexes[0] - 1);
        __m128 y0 = _mm_loadu_ps (frames + indexes[1] - 1);
        __m128 y1 = _mm_loadu_ps (frames + indexes[2] - 1);
        __m128 y2 = _mm_loadu_ps (frames + indexes[3] - 1);
        _MM_TRANSPOSE4_PS (yPrevious, y0, y1, y2);

        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 a = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (y2, yPrevious)),
                                     _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)));
        const __m128 b = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (yPrevious, _mm_mul_ps (_mm_set1_ps (2.5f), y0)),
                                                 _mm_mul_ps (_mm_set1_ps (2.0f), y1)),
                                     _mm_mul_ps (half, y2));
        const __m128 c = _mm_mul_ps (half, _mm_sub_ps (y1, yPrevious));

        return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (a, t), b), t), c), t), y0);
    }
   #endif

    float* left;
    float* right;
    const PassGains& gains;
    const float* sourceLeft;
    const float* sourceRight;
    double end, increment, position;
    float voiceGainLeft, voiceGainRight, releaseStep, envelope;
};

// Adds one voice into numFrames output frames. Each combination of the flags gets its own loop, so
// nothing inside it branches on state that stays the same for the whole pass.
template <bool stereoSample, bool stereoOutput, bool releasing, bool rampedGain>
void renderVoiceFrames (Voice& voice, float* left, float* right, int numFrames, const PassGains& gains) noexcept
{
    VoiceCursor<stereoSample, stereoOutput, releasing, rampedGain> cursor (voice, left, right, gains);
    int k = 0;
    bool sounding = true;

   #if RUMBELKANT_ENGINE_SSE2
    // Frame by frame while reading at the first frame, then four at a time, then the rest.
    for (; k < numFrames && cursor.position < 1.0; ++k)
        if (! (sounding = cursor.renderFrame (k)))
            break;

    if (sounding)
        for (; k + 4 <= numFrames && cursor.renderFourFrames (k); k += 4)
            ;
   #endif

    if (sounding)
        for (; k < numFrames; ++k)
            if (! (sounding = cursor.renderFrame (k)))
                break;

    voice.active = sounding;
    voice.position = cursor.position;
    voice.envelope = cursor.envelope;
}

using VoiceRenderer = void (*) (Voice&, float*, float*, int, const PassGains&) noexcept;

enum RendererFlags
{
    stereoSampleFlag = 1,
    stereoOutputFlag = 2,
    releasingFlag = 4,
    rampedGainFlag = 8
};

template <std::size_t... flags>
constexpr std::array<VoiceRenderer, sizeof...(flags)> makeRenderers (std::index_sequence<flags...>) noexcept
{
    return { { &renderVoiceFrames<(flags & stereoSampleFlag) != 0,
                                  (flags & stereoOutputFlag) != 0,
                                  (flags & releasingFlag) != 0,
                                  (flags & rampedGainFlag) != 0>... } };
}

constexpr auto voiceRenderers = makeRenderers (std::make_index_sequence<16>());
} // namespace

//==================================================================================================
DrumEngine::DrumEngine()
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

    for (int group = 0; group < numDrumGroups; ++group)
        groupGain[(size_t) group] = groupGainTarget (group);
}

void DrumEngine::stopAllVoices() noexcept
{
    for (auto& voice : voices)
        voice.active = false;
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

std::pair<float, float> DrumEngine::groupGainTarget (int group) const noexcept
{
    const auto& settings = groupSettings[(size_t) group];
    const float level = settings.mute ? 0.0f : decibelsToGain (settings.levelDb);
    const float pan = juce::jlimit (-1.0f, 1.0f, settings.pan);
    return { std::min (1.0f - pan, 1.0f) * level, std::min (1.0f + pan, 1.0f) * level };
}

//==================================================================================================
void DrumEngine::noteOn (int note, int velocity) noexcept
{
    if (kit == nullptr || note < 0 || note > 127)
        return;

    const int vel = juce::jlimit (1, 127, velocity);
    const auto& regionList = kit->regionsForNote[(size_t) note];
    const auto numRegions = (int) kit->regions.size();

    // Candidates: the note's regions whose velocity range holds the velocity, at most 64 in file order.
    std::array<int, maxCandidates> candidates;
    int numCandidates = 0;
    bool anySequence = false;

    for (const auto regionIndex : regionList)
    {
        if (regionIndex < 0 || regionIndex >= numRegions)
            continue;

        const auto& region = kit->regions[(size_t) regionIndex];

        if (region.lovel <= vel && vel <= region.hivel)
        {
            candidates[(size_t) numCandidates++] = regionIndex;
            anySequence = anySequence || region.seqLength > 1;

            if (numCandidates == maxCandidates)
                break;
        }
    }

    if (numCandidates == 0)
        return;

    // Round robin: keep the candidates whose place in the sequence matches the note's counter.
    if (anySequence)
    {
        const auto counter = roundRobinCounter[(size_t) note]++;
        int numKept = 0;

        for (int i = 0; i < numCandidates; ++i)
        {
            const auto& region = kit->regions[(size_t) candidates[(size_t) i]];

            if (region.seqLength <= 1
                || (counter % (std::uint32_t) region.seqLength) + 1u == (std::uint32_t) region.seqPosition)
                candidates[(size_t) numKept++] = candidates[(size_t) i];
        }

        if (numKept > 0)
            numCandidates = numKept;
    }

    // The always-playing regions start the play list; the random layer adds at most one region to it.
    std::array<int, maxCandidates> playList, randomLayer;
    int numToPlay = 0, numRandom = 0;

    for (int i = 0; i < numCandidates; ++i)
    {
        const auto regionIndex = candidates[(size_t) i];
        const auto& region = kit->regions[(size_t) regionIndex];

        if (region.lorand > 0.0f || region.hirand < 1.0f)
            randomLayer[(size_t) numRandom++] = regionIndex;
        else
            playList[(size_t) numToPlay++] = regionIndex;
    }

    if (numRandom > 0)
    {
        const float r = nextRandom();
        int pick = 0;

        for (int i = 0; i < numRandom; ++i)
        {
            const auto& region = kit->regions[(size_t) randomLayer[(size_t) i]];

            if (region.lorand <= r && r < region.hirand)
            {
                pick = i;
                break;
            }
        }

        // Never the same layer twice in a row when there is another one.
        if (numRandom > 1 && randomLayer[(size_t) pick] == lastRegionForNote[(size_t) note])
        {
            const float r2 = nextRandom();
            const int skip = std::min ((int) (r2 * (float) (numRandom - 1)), numRandom - 2);
            pick = (pick + 1 + skip) % numRandom;
        }

        lastRegionForNote[(size_t) note] = randomLayer[(size_t) pick];
        playList[(size_t) numToPlay++] = randomLayer[(size_t) pick];
    }

    // Choke: a region with a group fades every voice that its group turns off.
    for (int i = 0; i < numToPlay; ++i)
    {
        const int chokeGroup = kit->regions[(size_t) playList[(size_t) i]].group;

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

    // Per-note limit: with six or more unfaded voices of this note, fade the oldest.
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

    // Humanize: two draws on every note-on that gets here, whatever the amount.
    const int group = drumGroupForNote (note);
    const float amount = humanize > 0.0f ? std::min (humanize, 1.0f) : 0.0f;
    const float u1 = nextRandom();
    const float u2 = nextRandom();
    const float pitchOffsetCents = (2.0f * u1 - 1.0f) * humanizePitchCents * amount;
    const float levelOffsetDb = (2.0f * u2 - 1.0f) * humanizeLevelDb * amount;

    for (int i = 0; i < numToPlay; ++i)
        startVoice (kit->regions[(size_t) playList[(size_t) i]], note, vel, group, pitchOffsetCents, levelOffsetDb);

    lastVelocity[(size_t) note].store ((std::uint8_t) vel, std::memory_order_relaxed);
    hitCount[(size_t) note].fetch_add (1, std::memory_order_release);
}

void DrumEngine::startVoice (const Region& region, int note, int vel, int group, float pitchOffsetCents,
                             float levelOffsetDb) noexcept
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
                        + (pitchOffsetCents + region.tune) / 1200.0f;
    const double increment = std::pow (2.0, (double) octaves) * sample->sampleRate / sampleRate;

    const float pan = audienceView ? -(region.pan / 100.0f) : region.pan / 100.0f;
    const float velocityGain = region.ampVeltrack * ((float) vel / 127.0f) + 1.0f - region.ampVeltrack;
    const float gain = decibelsToGain (levelOffsetDb + region.volume) * velocityGain;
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

    std::array<std::pair<float, float>, numDrumGroups> targets;

    for (int group = 0; group < numDrumGroups; ++group)
    {
        const auto g = (size_t) group;
        targets[g] = groupGainTarget (group);

        auto& ramp = ramps[g];
        ramp.left = groupGain[g].first;
        ramp.right = groupGain[g].second;
        ramp.stepLeft = (targets[g].first - ramp.left) / (float) numSamples;
        ramp.stepRight = (targets[g].second - ramp.right) / (float) numSamples;
        ramp.ramped = ramp.stepLeft != 0.0f || ramp.stepRight != 0.0f;
    }

    float* const left = output.getWritePointer (0, startSample);
    float* const right = numChannels > 1 ? output.getWritePointer (1, startSample) : nullptr;
    const int outputFlag = right != nullptr ? stereoOutputFlag : 0;

    for (int done = 0; done < numSamples; done += framesPerPass)
    {
        const int numFrames = std::min (framesPerPass, numSamples - done);

        // Group gains advance by one step before each frame, so the last frame reaches the target.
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

        for (auto& voice : voices)
        {
            if (! voice.active)
                continue;

            const auto& ramp = ramps[(size_t) voice.group];
            PassGains gains;
            gains.left = ramp.leftGains.data();
            gains.right = ramp.rightGains.data();
            gains.constantLeft = ramp.left;
            gains.constantRight = ramp.right;

            const int flags = (voice.sample->buffer.getNumChannels() >= 2 ? stereoSampleFlag : 0)
                            | outputFlag
                            | (isReleasing (voice) ? releasingFlag : 0)
                            | (ramp.ramped ? rampedGainFlag : 0);

            voiceRenderers[(size_t) flags] (voice, left + done, right != nullptr ? right + done : nullptr, numFrames, gains);
        }
    }

    for (size_t g = 0; g < groupGain.size(); ++g)
        groupGain[g] = targets[g];
}
} // namespace drums
