#!/usr/bin/env bash
# Installs the Debian packages, then configures and builds the standalone app, the VST3 plug-in,
# the tests and the benchmarks in one tree (build/ by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${RUMBELKANT_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir"
