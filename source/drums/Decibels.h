#pragma once

#include <cmath>

namespace drums
{
// A level in decibels as a linear gain: 10^(dB / 20) in single precision, exactly 0 at or below -100 dB.
inline float decibelsToGain (float decibels) noexcept
{
    constexpr float floorDecibels = -100.0f;
    return decibels > floorDecibels ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}
} // namespace drums
