#pragma once

#include <array>

// The stands of the background layer, in drawing order: the cymbal stands (china, ride, the boom of
// crash 2, the boom of crash 1), the tom holder with its arms and the splash arm, the floor tom's
// legs, the snare stand and the hi-hat stand.
struct StandPart
{
    enum class Kind
    {
        rod,    // chrome rod from (a, b) to (c, d), thickness e
        tripod, // tripod base with its hub at (a, b), floor at y = c, spread d
        clamp   // chrome clamp in the rectangle (a, b, c, d)
    };

    Kind kind;
    float a, b, c, d, e;
};

constexpr std::array<StandPart, 23> backgroundStands { {
    { StandPart::Kind::rod, 82, 86, 104, 300, 5 },
    { StandPart::Kind::tripod, 104, 300, 336, 34, 0 },
    { StandPart::Kind::rod, 196, 128, 214, 312, 6 },
    { StandPart::Kind::tripod, 214, 312, 352, 42, 0 },
    { StandPart::Kind::rod, 300, 150, 300, 300, 6 },
    { StandPart::Kind::rod, 372, 66, 300, 152, 4.6f },
    { StandPart::Kind::clamp, 294, 144, 12, 14, 0 },
    { StandPart::Kind::tripod, 300, 300, 334, 36, 0 },
    { StandPart::Kind::rod, 820, 150, 820, 304, 6 },
    { StandPart::Kind::rod, 758, 70, 820, 152, 4.6f },
    { StandPart::Kind::clamp, 814, 144, 12, 14, 0 },
    { StandPart::Kind::tripod, 820, 304, 340, 36, 0 },
    { StandPart::Kind::rod, 534, 196, 534, 150, 7 },
    { StandPart::Kind::rod, 534, 156, 476, 162, 5 },
    { StandPart::Kind::rod, 534, 156, 592, 158, 5 },
    { StandPart::Kind::rod, 540, 73, 536, 152, 3.4f },
    { StandPart::Kind::clamp, 525, 148, 18, 16, 0 },
    { StandPart::Kind::rod, 256, 300, 234, 390, 4 },
    { StandPart::Kind::rod, 388, 300, 408, 389, 4 },
    { StandPart::Kind::rod, 744, 318, 744, 352, 6 },
    { StandPart::Kind::tripod, 744, 352, 386, 34, 0 },
    { StandPart::Kind::rod, 878, 220, 878, 330, 8 },
    { StandPart::Kind::tripod, 878, 330, 384, 44, 0 },
} };
