// Cost of drawing the drum picture into the stage's cached layers: the background and the thirteen
// piece layers, each into its own image, as the stage does on a kit change or a resize.

#include "support/StageArtLayers.h"

#include <benchmark/benchmark.h>

namespace
{
// Arguments: pixels per stage unit, and the finish as an index into stageart::finishes.
void renderAllLayers (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    const auto& finish = stageart::finishes[(int) state.range (1)];

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (stageart::renderBackground (scale));

        for (StagePiece piece = 0; piece < numStagePieces; ++piece)
            benchmark::DoNotOptimize (stageart::renderPiece (piece, finish, "Tolva Studio", scale));
    }

    state.SetLabel (finish.toStdString() + " at " + std::to_string ((int) scale) + " px per unit");
}

// One layer alone at 2 px per unit in the red (sparkle) finish; -1 is the background.
void renderOneLayer (benchmark::State& state)
{
    const auto layer = (int) state.range (0);

    for (auto _ : state)
    {
        if (layer < 0)
            benchmark::DoNotOptimize (stageart::renderBackground (2.0f));
        else
            benchmark::DoNotOptimize (stageart::renderPiece (layer, "red", "Tolva Studio", 2.0f));
    }
}
} // namespace

BENCHMARK (renderAllLayers)
    ->ArgsProduct ({ { 1, 2 }, { 0, 1, 2, 3, 4 } })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (renderOneLayer)
    ->DenseRange (-1, numStagePieces - 1)
    ->Unit (benchmark::kMillisecond);
