#!/usr/bin/env python3
"""Runs the standalone app as a user would, on the display it is given (xvfb-run): start it, close its
window, and compare the states its settings file keeps. Homes with other kits installed keep other
states; a state carried into another home comes back as it was, kit included."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

APP, RUN_AND_CLOSE = sys.argv[1], sys.argv[2]


def saved_state(settings: Path) -> str:
    """The processor state the standalone shell keeps under "filterState", as it stores it."""
    match = re.search(r'name="filterState" val="([^"]*)"', settings.read_text())
    assert match, f"the settings file holds no state:\n{settings.read_text()}"
    return match.group(1)


def make_kit(folder: Path) -> None:
    folder.mkdir(parents=True)
    with wave.open(str(folder / "hit.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<h", 8000 if i < 200 else 0) for i in range(4410)))
    (folder / "kit.sfz").write_text("<region> sample=hit.wav key=36\n")


def run_and_close(env: dict) -> None:
    """Starts the app, lets it load for a few seconds, then closes its window like a user."""
    # RunAndClose gives up on its own (60 s to show the window, 60 s to end after the close request) and
    # says what it saw; the timeout here only catches RunAndClose itself hanging.
    app = subprocess.run([RUN_AND_CLOSE, "Rumbelkant", "3", APP], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=180)
    assert app.returncode == 0, f"the app exited with {app.returncode}:\n{app.stdout.decode()}"


def first_start(home: Path, kit_names: list) -> Path:
    """Installs the kits in a fresh home, starts the app there and closes it; returns its settings file."""
    for name in kit_names:
        make_kit(home / ".config" / "Tolva Soft" / "Rumbelkant" / "Kits" / name)
    settings = home / ".config" / "Rumbelkant.settings"
    run_and_close(environment(home))
    return settings


def environment(home: Path) -> dict:
    return dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))


def main() -> int:
    assert os.environ.get("DISPLAY"), "the standalone tests need a display (run them under xvfb-run)"
    with tempfile.TemporaryDirectory() as root:
        root = Path(root)

        # First start: the first installed kit is selected, as if it were the only one.
        both = saved_state(first_start(root / "both", ["b-kit", "a-kit"]))
        only_a = saved_state(first_start(root / "only-a", ["a-kit"]))
        only_b_settings = first_start(root / "only-b", ["b-kit"])
        only_b = saved_state(only_b_settings)
        assert both == only_a, (both, only_a)
        assert both != only_b, "the state does not name the kit"

        # A start on a saved state restores it: b-kit stays selected although a-kit comes first.
        restored = root / "both" / ".config" / "Rumbelkant.settings"
        shutil.copyfile(only_b_settings, restored)
        run_and_close(environment(root / "both"))
        assert saved_state(restored) == only_b, (saved_state(restored), only_b)

    print("2 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
