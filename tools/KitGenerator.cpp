// Synthesises the bundled drum kit: every sample as mono 16-bit FLAC, then kit.sfz and info.json.
//
//     RumbelkantKitGenerator <output kit folder>
//
// Everything is computed from fixed seeds, so running it again gives the same samples. The sounds are
// built from a few classic recipes: pitch-swept sines for kick and toms, damped modes plus filtered
// noise for the snare, banks of inharmonic square waves and noise for hi-hats and cymbals, and sums of
// decaying partials for the ride. Softer velocity layers are made with less attack and lower filter
// cut-offs, so they are darker and not only quieter.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

namespace
{
// Every written sample and every filter coefficient below assumes this rate.
constexpr double sampleRate = 44100.0;
constexpr double twoPi = 6.283185307179586;
constexpr int bitsPerSample = 16;

using Signal = std::vector<double>;

// Seconds since the start of a signal for a sample index.
double timeAt (size_t index) { return (double) index / sampleRate; }

// Rounds up, so a length that is not a whole number of samples is still covered fully; 0.5 s gives
// 22050 samples.
Signal silence (double seconds) { return Signal ((size_t) std::ceil (seconds * sampleRate), 0.0); }

//==================================================================================================
// Deterministic white noise (xorshift64*), uniform in [-1, 1).
class Noise
{
public:
    // The state must never be zero, since the shifts and xors would then keep it zero for good.
    // Seed 0 maps to the nonzero multiplier itself.
    explicit Noise (juce::uint64 seed) : state ((seed + 1) * 0x9E3779B97F4A7C15ull) {}

    double next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The shift keeps the top 53 bits, a value in [0, 2^53).
        const auto bits = (state * 0x2545F4914F6CDD1Dull) >> 11;
        // Dividing by 2^52 gives [0, 2), and subtracting 1 gives [-1, 1).
        return (double) bits / (double) (1ull << 52) - 1.0;
    }

    // Maps next()'s [-1, 1) linearly onto [low, high).
    double between (double low, double high) { return low + (high - low) * 0.5 * (next() + 1.0); }

private:
    juce::uint64 state;
};

//==================================================================================================
// A second-order filter after the well-known audio-EQ cookbook formulas.
class Biquad
{
public:
    static Biquad lowPass (double frequency, double q = 0.7071)
    {
        // The six coefficients are passed unnormalised; the constructor divides them all by the a0
        // term.
        const auto [cosW, alpha] = prewarp (frequency, q);
        return { (1.0 - cosW) / 2.0, 1.0 - cosW, (1.0 - cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha };
    }

    static Biquad highPass (double frequency, double q = 0.7071)
    {
        const auto [cosW, alpha] = prewarp (frequency, q);
        return { (1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha };
    }

    // Unity gain at the centre frequency.
    static Biquad bandPass (double frequency, double q)
    {
        const auto [cosW, alpha] = prewarp (frequency, q);
        // With b0 = alpha and b2 = -alpha, the gain at the centre frequency is exactly 1, whatever
        // q is.
        return { alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha };
    }

    // Transposed direct form II: z1 and z2 carry the filter's memory from one sample to the next
    // and also across calls on the same object.
    void apply (Signal& signal)
    {
        for (auto& x : signal)
        {
            const auto y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            x = y;
        }
    }

private:
    Biquad (double c0, double c1, double c2, double d0, double d1, double d2)
        : b0 (c0 / d0), b1 (c1 / d0), b2 (c2 / d0), a1 (d1 / d0), a2 (d2 / d0) {}

    static std::pair<double, double> prewarp (double frequency, double q)
    {
        // Clamps the frequency to 10 Hz .. 0.45 × 44100 = 19845 Hz, keeping w below the Nyquist
        // angle; the highest cut-off used below, 18000 Hz, passes unchanged.
        const auto w = twoPi * juce::jlimit (10.0, sampleRate * 0.45, frequency) / sampleRate;
        return { std::cos (w), std::sin (w) / (2.0 * q) };
    }

    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
};

// Both arguments are taken by value, so the caller's signal is left as it was and each call starts
// the filter from zero state.
Signal filtered (Signal signal, Biquad filter)
{
    filter.apply (signal);
    return signal;
}

//==================================================================================================
// Building blocks.

Signal whiteNoise (double seconds, Noise& noise)
{
    auto signal = silence (seconds);

    for (auto& x : signal)
        x = noise.next();

    return signal;
}

// A sum of band-limited square waves (odd harmonics up to 18 kHz), each with a random start phase.
Signal squareBank (const std::vector<double>& frequencies, double seconds, Noise& noise)
{
    auto signal = silence (seconds);

    for (auto frequency : frequencies)
    {
        const auto phase = noise.between (0.0, twoPi);

        // Only odd harmonics below 18 kHz are added. For 800 Hz that is harmonics 1, 3, ..., 21
        // (21 × 800 = 16800), eleven in all.
        for (int harmonic = 1; harmonic * frequency < 18000.0; harmonic += 2)
        {
            const auto step = twoPi * harmonic * frequency / sampleRate;
            // Dividing by the number of frequencies keeps a bank of six waves about as loud as a
            // bank of two.
            const auto amplitude = 1.0 / (harmonic * (double) frequencies.size());

            for (size_t i = 0; i < signal.size(); ++i)
                signal[i] += amplitude * std::sin (harmonic * phase + step * (double) i);
        }
    }

    return signal;
}

// A decaying sine partial whose pitch starts `bend` (a fraction) above `frequency` and settles.
struct Partial
{
    double frequency;
    double amplitude;
    double decay;              // seconds to fall by 1/e
    double bend = 0.0;
    double bendTime = 0.05;
    double phase = 0.0;
};

void addPartial (Signal& signal, const Partial& partial)
{
    auto phase = partial.phase;

    for (size_t i = 0; i < signal.size(); ++i)
    {
        const auto t = timeAt (i);
        // The pitch starts at frequency × (1 + bend) and settles toward frequency with time
        // constant bendTime; 100 Hz with bend 0.03 starts at 103 Hz.
        const auto frequency = partial.frequency * (1.0 + partial.bend * std::exp (-t / partial.bendTime));
        signal[i] += partial.amplitude * std::exp (-t / partial.decay) * std::sin (phase);
        // The phase is accumulated rather than computed from t, so the gliding pitch never makes
        // the waveform jump.
        phase += twoPi * frequency / sampleRate;
    }
}

// Multiplies in place by the envelope function of time.
void shape (Signal& signal, const std::function<double (double)>& envelope)
{
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] *= envelope (timeAt (i));
}

void mixInto (Signal& target, const Signal& source, double gain)
{
    // Stops at the shorter signal, so a 0.05 s click mixed into a 0.7 s body touches only its
    // first 0.05 s.
    for (size_t i = 0; i < std::min (target.size(), source.size()); ++i)
        target[i] += gain * source[i];
}

void saturate (Signal& signal, double drive)
{
    // Dividing by tanh(drive) keeps ±1 at ±1 while raising quieter values; with drive 2, 0.5
    // becomes about 0.79.
    for (auto& x : signal)
        x = std::tanh (drive * x) / std::tanh (drive);
}

double peakOf (const Signal& signal)
{
    double peak = 0.0;

    for (auto x : signal)
        peak = std::max (peak, std::abs (x));

    return peak;
}

void normalise (Signal& signal, double peakDecibels)
{
    // A silent signal is left alone, which also avoids dividing by a zero peak.
    if (const auto peak = peakOf (signal); peak > 0.0)
        for (auto& x : signal)
            x *= juce::Decibels::decibelsToGain (peakDecibels) / peak;
}

// Rises from 0 at t = 0 to about 0.632 after `seconds`, approaching 1 afterwards.
double attack (double t, double seconds) { return 1.0 - std::exp (-t / seconds); }

//==================================================================================================
// One hit to synthesise: how hard (0..1], which round-robin variation, and the seed of its noise.
struct Strike
{
    double intensity;
    int variation;
    juce::uint64 seed;
};

Signal kick (const Strike& s, bool deep)
{
    Noise noise (s.seed);
    const auto length = deep ? 0.9 : 0.7;
    const auto endPitch = deep ? 45.0 : 53.0;
    // The starting pitch grows with the hit's force: the plain kick starts at 150 Hz at intensity
    // 1 and at 124.8 Hz at 0.4.
    const auto startPitch = (deep ? 118.0 : 150.0) * (0.72 + 0.28 * s.intensity);
    const auto sweepTime = deep ? 0.045 : 0.032;
    const auto decay = deep ? 0.2 : 0.14;

    auto body = silence (length);
    double phase = 0.0;

    for (size_t i = 0; i < body.size(); ++i)
    {
        const auto t = timeAt (i);
        // Exponential glide from the start pitch down to the end pitch with time constant
        // sweepTime.
        const auto pitch = endPitch + (startPitch - endPitch) * std::exp (-t / sweepTime);
        const auto tone = std::sin (phase) + 0.15 * std::exp (-t / 0.04) * std::sin (2.0 * phase);
        // A fast attack, the body's decay, and a 40 % boost that fades within the first few tens
        // of milliseconds.
        body[i] = tone * attack (t, 0.0008) * std::exp (-t / decay) * (1.0 + 0.4 * std::exp (-t / 0.03));
        phase += twoPi * pitch / sampleRate;
    }

    auto click = filtered (whiteNoise (0.05, noise), Biquad::bandPass (2500.0 + 2500.0 * s.intensity, 0.8));
    shape (click, [] (double t) { return std::exp (-t / 0.0025); });
    // The squared intensity makes the click fade quickly on soft hits: 0.144 of full gain at
    // intensity 0.4.
    mixInto (body, click, 0.9 * s.intensity * s.intensity);

    saturate (body, 1.0 + 1.5 * s.intensity);
    // The cut-off also follows the squared intensity: 2620 Hz at 0.4, 8500 Hz at 1.
    return filtered (body, Biquad::lowPass (1500.0 + 7000.0 * s.intensity * s.intensity));
}

Signal snare (const Strike& s, bool rimShot)
{
    Noise noise (s.seed);
    const auto length = 0.7;
    // Round robin 0 is tuned 1.2 % down and round robin 1 is tuned 1.2 % up, with a small random
    // offset on top, so the snare's two variations differ audibly.
    const auto detune = (s.variation == 0 ? 0.988 : 1.012) * noise.between (0.997, 1.003);
    const auto headScale = rimShot ? 1.04 : 1.0;

    auto out = silence (length);
    const std::vector<std::pair<double, double>> modes { { 183.0, 1.0 }, { 278.0, 0.6 }, { 331.0, 0.5 },
                                                         { 442.0, 0.3 }, { 590.0, 0.2 } };
    const double decays[] = { 0.08, 0.05, 0.045, 0.03, 0.025 };

    // Five head modes, each a partial with its own level and decay, a bend of 0.03 over 0.015 s,
    // and a random start phase.
    for (size_t m = 0; m < modes.size(); ++m)
        addPartial (out, { modes[m].first * detune * headScale, modes[m].second * (rimShot ? 0.9 : 0.55),
                           decays[m], 0.03, 0.015, noise.between (0.0, twoPi) });

    // The snare wires are noise band-limited from 1100 Hz up to 3200 + 6500 × intensity Hz.
    auto wires = filtered (filtered (whiteNoise (length, noise), Biquad::highPass (1100.0)),
                           Biquad::lowPass (3200.0 + 6500.0 * s.intensity));
    const auto wireDecay = 0.14 + 0.08 * s.intensity;
    shape (wires, [wireDecay] (double t) { return attack (t, 0.0015) * (0.7 * std::exp (-t / 0.045) + 0.3 * std::exp (-t / wireDecay)); });
    mixInto (out, wires, (0.6 + 0.4 * s.intensity) * (rimShot ? 1.2 : 1.8));

    auto stick = filtered (whiteNoise (0.03, noise), Biquad::highPass (2500.0));
    shape (stick, [] (double t) { return std::exp (-t / 0.0015); });
    mixInto (out, stick, (rimShot ? 1.4 : 0.6) * s.intensity);

    // A rim shot adds two short high partials and then saturates the whole mix.
    if (rimShot)
    {
        addPartial (out, { 980.0 * detune, 0.5, 0.018 });
        addPartial (out, { 1720.0 * detune, 0.3, 0.010 });
        saturate (out, 1.8);
    }

    return filtered (out, Biquad::lowPass (4000.0 + 12000.0 * s.intensity * s.intensity));
}

Signal sideStick (const Strike& s)
{
    Noise noise (s.seed);
    auto out = silence (0.3);
    addPartial (out, { 1750.0, 1.0, 0.010 });
    addPartial (out, { 560.0, 0.7, 0.025 });
    addPartial (out, { 2900.0, 0.4, 0.006 });
    addPartial (out, { 183.0, 0.15, 0.05 });

    auto click = filtered (whiteNoise (0.02, noise), Biquad::bandPass (3000.0, 1.0));
    shape (click, [] (double t) { return std::exp (-t / 0.002); });
    mixInto (out, click, 1.2 * s.intensity);

    return filtered (out, Biquad::lowPass (3000.0 + 9000.0 * s.intensity));
}

Signal tom (const Strike& s, double pitch)
{
    Noise noise (s.seed);
    // Lower toms ring longer: 196 Hz gives 0.172 s and 82 Hz gives about 0.30 s.
    const auto decay = 0.08 + 18.0 / pitch;
    // Six time constants at most, capped at 1.4 s: about 1.03 s for 196 Hz, while 82 Hz hits the
    // cap.
    auto out = silence (std::min (6.0 * decay, 1.4));
    const auto bend = 0.03 + 0.04 * s.intensity;

    const double ratios[] = { 1.0, 1.58, 2.13, 2.66 };
    const double levels[] = { 1.0, 0.35, 0.18, 0.08 };
    const double decays[] = { 1.0, 0.45, 0.3, 0.2 };

    // Four partials at fixed ratios above the pitch, each quieter and shorter than the one before,
    // all bending down together.
    for (int p = 0; p < 4; ++p)
        addPartial (out, { pitch * ratios[p], levels[p], decay * decays[p], bend, 0.06, noise.between (0.0, twoPi) });

    auto skin = filtered (whiteNoise (0.05, noise), Biquad::bandPass (1200.0 + 1500.0 * s.intensity, 0.7));
    shape (skin, [] (double t) { return std::exp (-t / 0.008); });
    mixInto (out, skin, 1.0 * s.intensity);

    auto stick = filtered (whiteNoise (0.02, noise), Biquad::highPass (3000.0));
    shape (stick, [] (double t) { return std::exp (-t / 0.0012); });
    mixInto (out, stick, 0.5 * s.intensity);

    saturate (out, 1.2);
    return filtered (out, Biquad::lowPass (1200.0 + 7000.0 * s.intensity * s.intensity));
}

// The classic inharmonic set of six square waves behind many metallic drum sounds.
std::vector<double> metalFrequencies (double scale)
{
    std::vector<double> frequencies { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };

    for (auto& f : frequencies)
        f *= scale;

    return frequencies;
}

enum class HiHat { closed, pedal, open };

Signal hiHat (const Strike& s, HiHat kind)
{
    Noise noise (s.seed);
    // Open 1.4 s, pedal 0.22 s, closed 0.25 s.
    const auto length = kind == HiHat::open ? 1.4 : (kind == HiHat::pedal ? 0.22 : 0.25);

    auto metal = squareBank (metalFrequencies (1.0), length, noise);
    mixInto (metal, whiteNoise (length, noise), 0.35);

    // The high-pass rises with force: a closed hat at intensity 0.4 uses 7000 × 0.85 = 5950 Hz.
    const auto highPass = (kind == HiHat::pedal ? 5500.0 : 7000.0) * (0.75 + 0.25 * s.intensity);
    // The same high-pass runs twice for a steeper slope below the cut-off.
    metal = filtered (filtered (metal, Biquad::highPass (highPass)), Biquad::highPass (highPass));
    metal = filtered (metal, Biquad::lowPass (9000.0 + 9000.0 * s.intensity));

    const auto intensity = s.intensity;

    switch (kind)
    {
        case HiHat::closed:
            shape (metal, [intensity] (double t) {
                return attack (t, 0.0005) * (0.85 * std::exp (-t / (0.014 + 0.012 * intensity)) + 0.15 * std::exp (-t / 0.045)); });
            break;

        case HiHat::pedal:
        {
            shape (metal, [] (double t) { return attack (t, 0.001) * (std::exp (-t / 0.014) + 0.1 * std::exp (-t / 0.05)); });
            auto chick = filtered (whiteNoise (0.06, noise), Biquad::bandPass (1800.0, 1.2));
            shape (chick, [] (double t) { return std::exp (-t / 0.01); });
            mixInto (metal, chick, 0.3);
            break;
        }

        case HiHat::open:
            shape (metal, [intensity] (double t) {
                return attack (t, 0.0005) * (0.35 * std::exp (-t / 0.03) + 0.65 * std::exp (-t / (0.35 + 0.15 * intensity))); });
            break;
    }

    return metal;
}

enum class Cymbal { crash, crash2, china, splash };

Signal cymbal (const Strike& s, Cymbal kind)
{
    // Per-cymbal settings: frequency scale of the square bank, body decay and length in seconds,
    // the final high- and low-pass cut-offs, and the centre and q of the body's band-pass.
    struct Shape { double scale, decay, length, highPass, lowPass, band, bandQ; };
    const Shape shapes[] = {
        { 1.00, 0.90, 3.2, 350.0, 13000.0, 4500.0, 0.5 },   // crash
        { 1.13, 1.00, 3.4, 300.0, 12000.0, 4000.0, 0.5 },   // crash 2
        { 0.77, 0.70, 2.6, 400.0, 11000.0, 2800.0, 1.5 },   // China
        { 1.50, 0.35, 1.4, 900.0, 15000.0, 6000.0, 0.6 },   // splash
    };
    // Indexed by the enum's value, so the table's rows must stay in the order crash, crash2,
    // china, splash.
    const auto& form = shapes[(int) kind];

    Noise noise (s.seed);
    const auto metal = squareBank (metalFrequencies (form.scale), form.length, noise);
    const auto hiss = whiteNoise (form.length, noise);

    // Noise ring-modulated by the square bank: a dense, metallic wash.
    auto ring = hiss;
    // Multiplying the noise by the square bank sample by sample spreads the bank's tones into a
    // noisy band.
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] *= 2.0 * metal[i];

    auto bright = ring;
    mixInto (bright, hiss, 0.5);
    bright = filtered (bright, Biquad::highPass (7000.0));
    const auto brightDecay = form.decay * 0.35;
    shape (bright, [brightDecay] (double t) { return std::exp (-t / brightDecay); });

    auto body = ring;
    mixInto (body, metal, 0.5);
    body = filtered (body, Biquad::bandPass (form.band, form.bandQ));
    const auto decay = form.decay;
    shape (body, [decay] (double t) { return attack (t, 0.008) * std::exp (-t / decay); });

    auto hit = filtered (hiss, Biquad::highPass (2000.0));
    shape (hit, [] (double t) { return std::exp (-t / 0.006); });

    auto out = body;
    mixInto (out, bright, 0.8);
    mixInto (out, hit, 0.8 * s.intensity);

    if (kind == Cymbal::china)
    {
        // Only the China gets an extra band-pass resonance. Normalising to 0 dB before saturating
        // gives the drive of 2.5 a known level to work on.
        mixInto (out, filtered (out, Biquad::bandPass (form.band, 2.0)), 2.0);
        normalise (out, 0.0);
        saturate (out, 2.5);
    }

    out = filtered (out, Biquad::highPass (form.highPass));
    // The low-pass falls on soft hits: a crash at intensity 0.55 uses 13000 × 0.685 = 8905 Hz.
    return filtered (out, Biquad::lowPass (form.lowPass * (0.3 + 0.7 * s.intensity)));
}

enum class Ride { ride, bell, ride2 };

Signal ride (const Strike& s, Ride kind)
{
    Noise noise (s.seed);
    const std::vector<Partial> ridePings { { 455.0, 0.45, 0.9 }, { 1015.0, 0.7, 0.75 }, { 1830.0, 0.6, 0.65 },
                                           { 2705.0, 0.55, 0.55 }, { 3760.0, 0.45, 0.42 }, { 5180.0, 0.3, 0.32 },
                                           { 6940.0, 0.22, 0.24 }, { 9120.0, 0.12, 0.18 } };
    const std::vector<Partial> bellPings { { 690.0, 1.0, 1.8 }, { 1640.0, 0.85, 1.4 }, { 2760.0, 0.6, 1.1 },
                                           { 3980.0, 0.4, 0.7 }, { 5600.0, 0.2, 0.4 } };

    // The bell has its own partial set; ride and ride 2 share one set, with ride 2 tuned 0.91
    // times lower.
    const auto& pings = kind == Ride::bell ? bellPings : ridePings;
    const auto scale = kind == Ride::ride2 ? 0.91 : 1.0;
    const auto length = 2.6;
    auto out = silence (length);

    for (size_t k = 0; k < pings.size(); ++k)
    {
        // Higher partials fade in with the force of the hit; each is a close pair that beats slowly.
        auto partial = pings[k];
        partial.frequency *= scale;
        // Partial k is scaled by intensity^(0.3 k): the lowest partial is untouched, while the
        // eighth at intensity 0.4 keeps about 0.15 of its level.
        partial.amplitude *= std::pow (s.intensity, 0.3 * (double) k);

        // 70 % at the frequency and 30 % at 0.31 % above it; 455 Hz pairs with 456.41 Hz, beating
        // about 1.4 times a second.
        for (auto [detune, share] : { std::pair { 1.0, 0.7 }, std::pair { 1.0031, 0.3 } })
        {
            auto p = partial;
            p.frequency *= detune;
            p.amplitude *= share;
            p.phase = noise.between (0.0, twoPi);
            addPartial (out, p);
        }
    }

    auto wash = whiteNoise (length, noise);
    const auto metal = squareBank (metalFrequencies (1.3 * scale), length, noise);
    for (size_t i = 0; i < wash.size(); ++i)
        wash[i] *= 2.0 * metal[i];

    wash = filtered (wash, Biquad::bandPass (kind == Ride::ride2 ? 4200.0 : 5000.0, 0.7));
    shape (wash, [] (double t) { return attack (t, 0.02) * std::exp (-t / 0.8); });
    mixInto (out, wash, kind == Ride::bell ? 0.3 : 0.6);

    auto stick = filtered (whiteNoise (0.02, noise), Biquad::highPass (3500.0));
    shape (stick, [] (double t) { return std::exp (-t / 0.0015); });
    mixInto (out, stick, 0.4 + 0.6 * s.intensity);

    out = filtered (out, Biquad::highPass (250.0));
    return filtered (out, Biquad::lowPass (6000.0 + 10000.0 * s.intensity));
}

Signal clap (const Strike& s)
{
    Noise noise (s.seed);
    const auto length = 0.45;
    auto out = silence (length);
    const auto hiss = whiteNoise (length, noise);
    const double bursts[] = { 0.0, 0.011, 0.023, 0.034 };

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeAt (i);
        double envelope = 0.0;

        // Each burst decays with a 4 ms time constant and the envelope takes the loudest of them.
        // A 90 ms tail at 0.6 follows the last burst.
        for (auto start : bursts)
            if (t >= start)
                envelope = std::max (envelope, std::exp (-(t - start) / 0.004));

        if (t >= bursts[3])
            envelope = std::max (envelope, 0.6 * std::exp (-(t - bursts[3]) / 0.09));

        out[i] = hiss[i] * envelope;
    }

    // The air is taken from the burst-shaped noise before the band-pass replaces out.
    auto air = filtered (out, Biquad::highPass (2500.0));
    out = filtered (out, Biquad::bandPass (1100.0, 1.2));
    mixInto (out, air, 0.3 * s.intensity);
    return filtered (out, Biquad::lowPass (3000.0 + 9000.0 * s.intensity));
}

Signal tambourine (const Strike& s)
{
    Noise noise (s.seed);
    const auto length = 0.5;
    auto out = silence (length);

    // A handful of jingle pairs, each struck a few times as the frame shakes.
    for (int jingle = 0; jingle < 8; ++jingle)
    {
        auto ring = silence (length);
        // Each jingle draws its own pitch, so the eight jingles spread over 5.2–11.5 kHz.
        const auto frequency = noise.between (5200.0, 11500.0);

        // Three partials at 1, 1.37 and 1.74 times the jingle's pitch, with levels 1, 1/2 and 1/3
        // and random decays.
        for (int partial = 0; partial < 3; ++partial)
            addPartial (ring, { frequency * (1.0 + 0.37 * partial), 1.0 / (1.0 + partial), noise.between (0.05, 0.16),
                                0.0, 0.05, noise.between (0.0, twoPi) });

        // Three hits per jingle: at 0 ms, at 9–13 ms and at 21–27 ms.
        const double hits[] = { 0.0, 0.009 + noise.between (0.0, 0.004), 0.021 + noise.between (0.0, 0.006) };
        Signal struck = silence (length);

        // Each later hit is a delayed copy of the ring at 0.6^h: levels 1, 0.6 and 0.36.
        for (int h = 0; h < 3; ++h)
        {
            // The hit time is truncated to a whole sample offset.
            const auto offset = (size_t) (hits[h] * sampleRate);
            for (size_t i = offset; i < struck.size(); ++i)
                struck[i] += std::pow (0.6, h) * ring[i - offset];
        }

        mixInto (out, struck, 0.15);
    }

    auto shake = filtered (whiteNoise (length, noise), Biquad::highPass (6000.0));
    shape (shake, [] (double t) { return std::exp (-t / 0.02); });
    mixInto (out, shake, 0.5);

    return filtered (out, Biquad::lowPass (8000.0 + 10000.0 * s.intensity));
}

Signal cowbell (const Strike& s)
{
    Noise noise (s.seed);
    const auto length = 0.45;
    // Two square waves at 540 and 800 Hz, then two band-passes around 800 and 900 Hz.
    auto out = squareBank ({ 540.0, 800.0 }, length, noise);
    out = filtered (filtered (out, Biquad::bandPass (800.0, 2.5)), Biquad::bandPass (900.0, 1.2));
    shape (out, [] (double t) { return attack (t, 0.0008) * (0.6 * std::exp (-t / 0.01) + 0.4 * std::exp (-t / 0.12)); });

    auto stick = filtered (whiteNoise (0.02, noise), Biquad::bandPass (4000.0, 1.0));
    shape (stick, [] (double t) { return std::exp (-t / 0.0015); });
    mixInto (out, stick, 0.3 * s.intensity);

    return filtered (out, Biquad::lowPass (2500.0 + 9000.0 * s.intensity));
}

//==================================================================================================
// The kit: one entry per drum note.

struct Drum
{
    const char* name;           // sample file stem
    // Written into kit.sfz as a comment line above the drum's group.
    const char* comment;
    int note;
    int layers;                 // velocity layers: 2 or 3
    int roundRobins;            // 1 = no round robin
    float volume;               // dB
    int pan;                    // from the drummer's seat, -100 left .. 100 right
    const char* extraOpcodes;   // choke groups and such
    // Turns one strike into that drum's raw signal; generateKit filters, normalises and trims the
    // result.
    std::function<Signal (const Strike&)> synthesise;
};

std::vector<Drum> makeDrums()
{
    // The order here is the order of the groups in kit.sfz. Each name must be unique, because it
    // forms the sample file names and seeds the noise.
    return {
        { "kick", "Kick", 36, 3, 1, 0.0f, 0, "", [] (const Strike& s) { return kick (s, false); } },
        { "kick-deep", "Kick 2", 35, 3, 1, 0.0f, 0, "", [] (const Strike& s) { return kick (s, true); } },

        { "snare", "Snare", 38, 3, 2, -1.0f, 0, "", [] (const Strike& s) { return snare (s, false); } },
        { "snare-rim", "Snare rim shot", 40, 2, 1, -1.0f, 0, "", [] (const Strike& s) { return snare (s, true); } },
        { "sidestick", "Side stick", 37, 2, 1, -3.0f, 0, "", sideStick },

        { "hihat-closed", "Hi-hat closed", 42, 3, 1, -5.0f, -40, "group=1", [] (const Strike& s) { return hiHat (s, HiHat::closed); } },
        { "hihat-pedal", "Hi-hat pedal", 44, 2, 1, -6.0f, -40, "group=1", [] (const Strike& s) { return hiHat (s, HiHat::pedal); } },
        { "hihat-open", "Hi-hat open, choked by closed and pedal hi-hat", 46, 2, 1, -6.0f, -40,
          "group=1 off_by=1 ampeg_release=0.06", [] (const Strike& s) { return hiHat (s, HiHat::open); } },

        { "tom-high", "Tom 1 high", 50, 3, 1, -2.0f, -30, "", [] (const Strike& s) { return tom (s, 196.0); } },
        { "tom-1", "Tom 1", 48, 3, 1, -2.0f, -18, "", [] (const Strike& s) { return tom (s, 165.0); } },
        { "tom-2", "Tom 2", 47, 3, 1, -2.0f, -5, "", [] (const Strike& s) { return tom (s, 139.0); } },
        { "tom-2-low", "Tom 2 low", 45, 3, 1, -2.0f, 8, "", [] (const Strike& s) { return tom (s, 117.0); } },
        { "floortom", "Floor tom", 43, 3, 1, -2.0f, 28, "", [] (const Strike& s) { return tom (s, 98.0); } },
        { "floortom-low", "Floor tom low", 41, 3, 1, -2.0f, 40, "", [] (const Strike& s) { return tom (s, 82.0); } },

        { "crash", "Crash 1", 49, 2, 1, -7.0f, -45, "", [] (const Strike& s) { return cymbal (s, Cymbal::crash); } },
        { "crash-2", "Crash 2", 57, 2, 1, -7.0f, 42, "", [] (const Strike& s) { return cymbal (s, Cymbal::crash2); } },
        { "china", "China", 52, 2, 1, -8.0f, 60, "", [] (const Strike& s) { return cymbal (s, Cymbal::china); } },
        { "splash", "Splash", 55, 2, 1, -8.0f, -60, "", [] (const Strike& s) { return cymbal (s, Cymbal::splash); } },

        { "ride", "Ride", 51, 3, 1, -8.0f, 45, "", [] (const Strike& s) { return ride (s, Ride::ride); } },
        { "ride-bell", "Ride bell", 53, 2, 1, -7.0f, 45, "", [] (const Strike& s) { return ride (s, Ride::bell); } },
        { "ride-2", "Ride 2", 59, 2, 1, -9.0f, 35, "", [] (const Strike& s) { return ride (s, Ride::ride2); } },

        { "clap", "Hand clap", 39, 2, 1, -4.0f, 0, "", clap },
        { "tambourine", "Tambourine", 54, 2, 1, -9.0f, -20, "", tambourine },
        { "cowbell", "Cowbell", 56, 2, 1, -9.0f, 15, "", cowbell },
    };
}

struct Layer
{
    int lovel, hivel;
    double intensity;
    double peakDecibels;
};

std::vector<Layer> velocityLayers (int count)
{
    // 2 gives two layers and any other count gives three; both cover velocities 1–127 without
    // gaps, and softer layers get lower peaks.
    if (count == 2)
        return { { 1, 80, 0.55, -5.0 }, { 81, 127, 1.0, -3.0 } };

    return { { 1, 48, 0.4, -7.0 }, { 49, 96, 0.7, -5.0 }, { 97, 127, 1.0, -3.0 } };
}

// E.g. the snare's first layer, second round robin is "snare-v1-rr2.flac", and the kick's top
// layer is "kick-v3.flac".
juce::String sampleName (const Drum& drum, int layer, int roundRobin)
{
    juce::String name (drum.name);
    name << "-v" << (layer + 1);

    if (drum.roundRobins > 1)
        name << "-rr" << (roundRobin + 1);

    return name + ".flac";
}

juce::uint64 seedFor (const Drum& drum, int layer, int roundRobin)
{
    juce::uint64 hash = 1469598103934665603ull;   // FNV-1a over the name

    for (auto c = drum.name; *c != 0; ++c)
        hash = (hash ^ (juce::uint8) *c) * 1099511628211ull;

    // Adding offsets for layer and round robin gives each sample of a drum a seed of its own.
    return hash + (juce::uint64) layer * 7919u + (juce::uint64) roundRobin * 104729u;
}

// Fades the last 30 % out with a raised cosine and drops the trailing silence of 16-bit audio.
void finish (Signal& signal)
{
    // Of 1000 samples, the fade starts at sample 700.
    const auto fadeStart = (size_t) ((double) signal.size() * 0.7);

    // Falls from 1 at the fade's start toward 0 at the end.
    for (size_t i = fadeStart; i < signal.size(); ++i)
        signal[i] *= 0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * (double) (i - fadeStart) / (double) (signal.size() - fadeStart));

    // Half a 16-bit step: anything smaller rounds to zero when written.
    const auto leastStep = 0.5 / 32768.0;
    auto end = signal.size();

    // At least one sample is always kept, even for an all-silent signal.
    while (end > 1 && std::abs (signal[end - 1]) < leastStep)
        --end;

    signal.resize (end);
}

bool writeFlac (const juce::File& file, const Signal& signal)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());

    if (stream == nullptr)
        return false;

    juce::FlacAudioFormat flac;
    // Picks the last of the FLAC format's quality options.
    const auto highestQuality = flac.getQualityOptions().size() - 1;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), sampleRate, 1, bitsPerSample, {}, highestQuality));

    // If no writer is made, the stream is still owned by the unique_ptr and is deleted with it.
    if (writer == nullptr)
        return false;

    stream.release();   // the writer owns it now

    // The doubles become floats here; the writer reduces them to 16 bits.
    std::vector<float> samples (signal.begin(), signal.end());
    const float* channels[] = { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}

juce::String makeSfz (const std::vector<Drum>& drums)
{
    juce::String sfz;
    // default_path makes every sample= name below relative to the samples folder.
    sfz << "// Tolva Studio: a synthesised acoustic drum kit by Tolva Soft, released under CC0 1.0.\n"
        << "// Written by RumbelkantKitGenerator (tools/KitGenerator.cpp); change the generator, not this file.\n"
        << "// Pans are seen from the drummer's seat.\n\n"
        << "<control>\ndefault_path=samples/\n";

    for (const auto& drum : drums)
    {
        // One group per drum carries the key, the volume with one decimal, the pan and any extra
        // opcodes, and every region beneath it inherits them.
        sfz << "\n// " << drum.comment << "\n<group> key=" << drum.note
            << " volume=" << juce::String (drum.volume, 1) << " pan=" << drum.pan;

        if (juce::String (drum.extraOpcodes).isNotEmpty())
            sfz << " " << drum.extraOpcodes;

        sfz << "\n";

        const auto layers = velocityLayers (drum.layers);

        for (int layer = 0; layer < (int) layers.size(); ++layer)
        {
            for (int roundRobin = 0; roundRobin < drum.roundRobins; ++roundRobin)
            {
                sfz << "<region> lovel=" << layers[(size_t) layer].lovel << " hivel=" << layers[(size_t) layer].hivel;

                // Only drums with round robins get sequence opcodes; e.g. the snare's second
                // variation gets seq_length=2 seq_position=2.
                if (drum.roundRobins > 1)
                    sfz << " seq_length=" << drum.roundRobins << " seq_position=" << (roundRobin + 1);

                sfz << " sample=" << sampleName (drum, layer, roundRobin) << "\n";
            }
        }
    }

    return sfz;
}

juce::String makeInfoJson()
{
    auto info = std::make_unique<juce::DynamicObject>();
    info->setProperty ("id", "tolva-studio");
    info->setProperty ("name", "Tolva Studio");
    info->setProperty ("author", "Tolva Soft");
    info->setProperty ("license", "CC0 1.0");
    info->setProperty ("licenseUrl", "https://creativecommons.org/publicdomain/zero/1.0/");
    info->setProperty ("url", "https://www.tolvasoft.de");
    info->setProperty ("finish", "natural");
    // The var takes over the released object, so it is freed with the var.
    return juce::JSON::toString (juce::var (info.release())) + "\n";
}

// Returns the process exit status: 0 on success, 1 on the first failed write. Samples written
// before a failure are left in place.
int generateKit (const juce::File& folder)
{
    const auto samplesFolder = folder.getChildFile ("samples");

    if (! samplesFolder.createDirectory())
    {
        std::cerr << "Cannot create " << samplesFolder.getFullPathName() << "\n";
        return 1;
    }

    const auto drums = makeDrums();

    for (const auto& drum : drums)
    {
        const auto layers = velocityLayers (drum.layers);

        for (int layer = 0; layer < (int) layers.size(); ++layer)
        {
            for (int roundRobin = 0; roundRobin < drum.roundRobins; ++roundRobin)
            {
                // The layer's intensity, the round robin as variation, and a seed that depends on
                // the drum, the layer and the round robin.
                auto signal = drum.synthesise ({ layers[(size_t) layer].intensity, roundRobin, seedFor (drum, layer, roundRobin) });
                // The 20 Hz high-pass removes any constant offset before the peak is measured.
                signal = filtered (signal, Biquad::highPass (20.0));
                normalise (signal, layers[(size_t) layer].peakDecibels);
                // finish only lowers samples and drops trailing ones, so the peak set by normalise
                // still holds.
                finish (signal);

                const auto file = samplesFolder.getChildFile (sampleName (drum, layer, roundRobin));

                if (! writeFlac (file, signal))
                {
                    std::cerr << "Cannot write " << file.getFullPathName() << "\n";
                    return 1;
                }
            }
        }
    }

    // Both files are written with "\n" line endings.
    if (! folder.getChildFile ("kit.sfz").replaceWithText (makeSfz (drums), false, false, "\n")
        || ! folder.getChildFile ("info.json").replaceWithText (makeInfoJson(), false, false, "\n"))
    {
        std::cerr << "Cannot write kit.sfz or info.json in " << folder.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // A wrong argument count exits with 2, apart from the 1 that generateKit returns on failure.
    if (argc != 2)
    {
        std::cerr << "Usage: RumbelkantKitGenerator <output kit folder>\n";
        return 2;
    }

    // A relative path is resolved against the current working folder.
    return generateKit (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
}
