#!/usr/bin/env python3
"""Writes the client's five built-in notification clips (16-bit PCM WAV) into src/resources/sounds/.

Each clip is a short tone sequence with soft attack and decay; run again after changing a recipe."""
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "resources", "sounds")

# name: (rate, channels, seconds, [(start s, length s, frequency Hz, volume)])
CLIPS = {
    "msg": (22050, 2, 0.64, [(0.00, 0.16, 880.0, 0.45), (0.18, 0.40, 1318.5, 0.40)]),
    "online": (24000, 1, 0.70, [(0.00, 0.20, 659.3, 0.40), (0.20, 0.20, 784.0, 0.40), (0.40, 0.30, 1046.5, 0.40)]),
    "system": (22050, 1, 1.71, [(0.00, 0.50, 523.3, 0.35), (0.55, 0.50, 659.3, 0.35), (1.10, 0.61, 784.0, 0.35)]),
    "ring": (11025, 2, 0.91, [(i * 0.13, 0.11, 1200.0 if i % 2 == 0 else 950.0, 0.40) for i in range(7)]),
    "snapshot": (44100, 1, 0.48, [(0.00, 0.06, 2400.0, 0.30), (0.10, 0.38, 1600.0, 0.25)]),
}


def envelope(t, length):
    attack, release = 0.01, min(0.12, length / 2)
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def render(rate, channels, seconds, notes):
    frames = int(round(rate * seconds))
    data = bytearray()
    for n in range(frames):
        t = n / rate
        value = 0.0
        for start, length, freq, volume in notes:
            if start <= t < start + length:
                local = t - start
                # A little second harmonic keeps the tone from sounding thin on small speakers.
                tone = math.sin(2 * math.pi * freq * local) + 0.25 * math.sin(4 * math.pi * freq * local)
                value += volume * envelope(local, length) * tone / 1.25
        sample = int(max(-1.0, min(1.0, value)) * 32767)
        data += struct.pack("<h", sample) * channels
    return bytes(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (rate, channels, seconds, notes) in CLIPS.items():
        with wave.open(os.path.join(OUT, name + ".wav"), "wb") as clip:
            clip.setnchannels(channels)
            clip.setsampwidth(2)
            clip.setframerate(rate)
            clip.writeframes(render(rate, channels, seconds, notes))


if __name__ == "__main__":
    main()
