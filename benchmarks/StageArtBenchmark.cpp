// Cost of drawing each of the drum picture's cached layers alone (the stage benchmark renders them all).

#include "support/StageArtLayers.h"

#include <benchmark/benchmark.h>

namespace
{
// One layer alone at 2 px per unit in the red (sparkle) finish; -1 is the background.
void renderOneLayer (benchmark::State& state)
{
    const auto layer = (int) state.range (0);

    for (auto _ : state)
        benchmark::DoNotOptimize (stageart::renderLayer (layer, "red", "Tolva Studio", 2.0f));
}
} // namespace

BENCHMARK (renderOneLayer)
    ->DenseRange (stageart::backgroundLayer, numStagePieces - 1)
    ->Unit (benchmark::kMillisecond);
