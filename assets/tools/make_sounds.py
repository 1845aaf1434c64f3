#!/usr/bin/env python3
"""Makes the key clicks shipped in Sys/Sound: short mono 16-bit wave files at 22050 Hz.

Each click is a few milliseconds of filtered noise (the key's mechanical snap) over a short
decaying tone (the body's resonance). The noise is seeded, so the files come out the same on
every run. Usage: make_sounds.py OUTPUT_FOLDER
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050

# name: (length in ms, tone in Hz, tone decay in ms, snap length in ms, loudness 0..1, seed)
CLICKS = {
    "Button1.wav": (45, 1900.0, 9.0, 4.0, 0.55, 1),
    "Button2.wav": (35, 3100.0, 6.0, 3.0, 0.45, 2),
    "Button3.wav": (60, 900.0, 14.0, 6.0, 0.60, 3),
}


def click(length_ms, tone_hz, decay_ms, snap_ms, loudness, seed):
    rng = random.Random(seed)
    frames = int(RATE * length_ms / 1000)
    samples = []
    smoothed = 0.0
    for n in range(frames):
        t = n / RATE
        ms = t * 1000
        # Noise through a one-pole low-pass filter, gone after the snap.
        smoothed = 0.6 * smoothed + 0.4 * rng.uniform(-1.0, 1.0)
        snap = smoothed * math.exp(-ms / (snap_ms / 3)) if ms < snap_ms * 2 else 0.0
        tone = math.sin(2 * math.pi * tone_hz * t) * math.exp(-ms / decay_ms)
        # A short fade-out so that the end makes no click of its own.
        fade = min(1.0, (frames - n) / (RATE * 0.003))
        value = loudness * (0.7 * snap + 0.5 * tone) * fade
        samples.append(max(-32767, min(32767, int(value * 32767))))
    return samples


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for name, params in CLICKS.items():
        with wave.open(str(out / name), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", s) for s in click(*params)))


if __name__ == "__main__":
    main()
