#!/usr/bin/env python3
"""Runs the standalone app as a user would, on the display it is given (xvfb-run): start it, close its
window, and check what its settings file keeps; then start it again on an edited state and check that
the state comes back, kit included."""

import os
import re
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

APP, RUN_AND_CLOSE = sys.argv[1], sys.argv[2]
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def to_juce_base64(data: bytes) -> str:
    """JUCE's MemoryBlock::toBase64Encoding: '<size>.' then 6-bit groups, least significant bit first."""
    bits = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(ALPHABET[(bits >> (6 * i)) & 63] for i in range(chars))


def from_juce_base64(text: str) -> bytes:
    size, _, encoded = text.partition(".")
    bits = sum(ALPHABET.index(c) << (6 * i) for i, c in enumerate(encoded))
    return (bits & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def state_xml(settings: Path) -> str:
    """The processor state kept under "filterState": 'VC2!', a little-endian length, the XML."""
    match = re.search(r'name="filterState" val="([^"]*)"', settings.read_text())
    assert match, f"the settings file holds no state:\n{settings.read_text()}"
    block = from_juce_base64(match.group(1))
    assert block[:4] == b"VC2!", block[:8]
    (length,) = struct.unpack("<I", block[4:8])
    return block[8:8 + length].decode("utf-8").rstrip("\0")


def store_state(settings: Path, xml: str) -> None:
    body = xml.encode("utf-8") + b"\0"
    block = b"VC2!" + struct.pack("<I", len(body)) + body
    text = re.sub(r'(name="filterState" val=")[^"]*(")', lambda m: m.group(1) + to_juce_base64(block) + m.group(2),
                  settings.read_text())
    settings.write_text(text)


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
    app = subprocess.run([RUN_AND_CLOSE, "Rumbelkant", "3", APP], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=120)
    assert app.returncode == 0, f"the app exited with {app.returncode}:\n{app.stdout.decode()}"


def attribute(xml: str, name: str) -> str:
    match = re.search(rf'\b{name}="([^"]*)"', xml)
    return match.group(1) if match else None


def parameter(xml: str, pid: str) -> float:
    return float(re.search(rf'<PARAM id="{pid}" value="([^"]*)"', xml).group(1))


def main() -> int:
    assert os.environ.get("DISPLAY"), "the standalone tests need a display (run them under xvfb-run)"
    with tempfile.TemporaryDirectory() as home:
        home = Path(home)
        kits = home / ".config" / "Tolva Soft" / "Rumbelkant" / "Kits"
        make_kit(kits / "a-kit")
        make_kit(kits / "b-kit")
        env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
        settings = home / ".config" / "Rumbelkant.settings"

        # First start: the first installed kit is selected, and closing the window keeps the state.
        run_and_close(env)
        xml = state_xml(settings)
        assert xml.startswith("<?xml") and "<RUMBELKANT" in xml, xml
        assert attribute(xml, "kitId") == "a-kit", xml
        assert attribute(xml, "kitPath") == "", xml
        assert len(re.findall(r"<PARAM ", xml)) == 40, xml
        assert abs(parameter(xml, "room") - 0.2) < 1e-6, xml

        # Second start on an edited state: the other kit and the room amount come back.
        edited = xml.replace('kitId="a-kit"', 'kitId="b-kit"')
        edited = re.sub(r'(<PARAM id="room" value=")[^"]*(")', r"\g<1>0.5\g<2>", edited)
        store_state(settings, edited)
        run_and_close(env)
        xml = state_xml(settings)
        assert attribute(xml, "kitId") == "b-kit", xml
        assert abs(parameter(xml, "room") - 0.5) < 1e-6, xml

    print("2 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
