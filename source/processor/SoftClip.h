#pragma once

#include <cmath>

// The output clipper: the identity below 0.89, then a tanh knee that meets it with slope 1 and
// approaches 1.0 in magnitude.
inline float softClip (float y) noexcept
{
    constexpr float knee = 0.89f;
    constexpr float headroom = 0.11f;
    const float magnitude = std::abs (y);

    if (magnitude < knee)
        return y;

    return std::copysign (knee + headroom * std::tanh ((magnitude - knee) / headroom), y);
}
