#!/usr/bin/env bash
# Starts the standalone app on the display it is given, lets it run, asks it to quit (SIGINT, which
# JUCE turns into a normal quit) and checks that it ended cleanly.
set -euo pipefail
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

: "${DISPLAY:?the standalone tests need a display (run them under xvfb-run)}"

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" > "$home/app.log" 2>&1 &
pid=$!
sleep 4

if ! kill -0 "$pid" 2>/dev/null; then
    echo "the app ended on its own:"; cat "$home/app.log"; exit 1
fi

kill -INT "$pid"
status=0
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the app did not quit"; kill -9 "$pid"; exit 1
fi
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the app exited with $status:"; cat "$home/app.log"; exit 1; }

settings="$home/.config/Rumbelkant.settings"
[ -f "$settings" ] || { echo "no settings file at $settings"; exit 1; }
grep -q 'filterState' "$settings" || { echo "the settings file holds no state"; cat "$settings"; exit 1; }
echo "1 passed, 0 failed"
