#!/usr/bin/env bash
# Builds everything, installs the VST3 plug-in to ~/.vst3 and starts the standalone app.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${RUMBELKANT_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh"

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Rumbelkant.vst3"
cp -r "$build_dir/Rumbelkant_artefacts/Release/VST3/Rumbelkant.vst3" "$HOME/.vst3/"

exec "$build_dir/Rumbelkant_artefacts/Release/Standalone/Rumbelkant"
