#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the VST3 host tests and the standalone tests
# in the release tree, then the unit tests again under AddressSanitizer/UndefinedBehaviorSanitizer
# and under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${RUMBELKANT_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

"$root/scripts/build.sh"

# The standalone and editor tests open windows: give them a display of their own. -noreset keeps the
# server as it is when its last client leaves; otherwise it starts over, and a test program that connects
# meanwhile is turned away ("no display"), which happens whenever many short test programs come and go.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

for sanitizer in address,undefined thread; do
    sanitizer_dir="$build_dir-${sanitizer//,/-}"
    export CCACHE_BASEDIR="$root"
    # Not "Release": the framework's recommended flags would raise every file to -O3, and the
    # instrumented framework modules would take up to two thirds longer to build.
    cmake -S "$root" -B "$sanitizer_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DRUMBELKANT_SANITIZE="$sanitizer"
    cmake --build "$sanitizer_dir" --target RumbelkantTests
    TSAN_OPTIONS="halt_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
        ctest --test-dir "$sanitizer_dir" --output-on-failure -j "$jobs"
done
