#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The synthetic stereo room: 0.9 s of low-passed noise with an 8 ms fade-in and a 0.18 s exponential
// decay, plus four early reflections per channel (the right channel's 2 ms later). The noise comes from
// a 48-bit linear congruential generator with a fixed seed, so every call for a rate gives the same
// impulse.
juce::AudioBuffer<float> makeRoomImpulse (double sampleRate);
