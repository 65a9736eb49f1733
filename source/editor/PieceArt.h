#pragma once

#include "StagePieces.h"

// The seed of a piece's random textures: fixed per piece, so its layer is the same at every render.
constexpr int pieceSeed (StagePiece piece) noexcept
{
    return piece * 977 + 13;
}
