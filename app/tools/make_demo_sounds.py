#!/usr/bin/env python3
"""Makes the demo game's sounds: a short tap effect and a two-bar music loop, as 16-bit
mono WAV files synthesised here (standard library only).

    python3 app/tools/make_demo_sounds.py app/resources
"""
import math
import os
import struct
import sys
import wave


def write_wav(path, rate, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def tap(rate=22050, seconds=0.15):
    """A falling chirp with a fast decay."""
    samples, phase = [], 0.0
    for i in range(int(rate * seconds)):
        t = i / rate
        phase += 2 * math.pi * (1400 - 3000 * t) / rate
        samples.append(0.6 * math.exp(-t * 30) * math.sin(phase))
    return samples


def loop(rate=11025, beat=0.25):
    """A soft arpeggio that ends where it starts, so it loops without a click."""
    notes = [220.0, 277.18, 329.63, 440.0, 329.63, 277.18]
    samples = []
    for note in notes:
        count = int(rate * beat)
        for i in range(count):
            t = i / rate
            envelope = min(1.0, i / 200) * min(1.0, (count - i) / 400)
            samples.append(0.35 * envelope * (math.sin(2 * math.pi * note * t) + 0.3 * math.sin(4 * math.pi * note * t)))
    return samples


def main():
    folder = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "app/resources", "sounds")
    os.makedirs(folder, exist_ok=True)
    write_wav(os.path.join(folder, "tap.wav"), 22050, tap())
    write_wav(os.path.join(folder, "loop.wav"), 11025, loop())


if __name__ == "__main__":
    main()
