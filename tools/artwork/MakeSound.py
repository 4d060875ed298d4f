#!/usr/bin/python3
"""Writes the new-mail chime SOUND1 (a WAV file): two soft bell tones.
Run: /usr/bin/python3 tools/artwork/MakeSound.py shell/resources/artwork/SOUND1.wav"""
import math
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume):
    frames = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        envelope = math.exp(-5 * t) * min(1.0, t * 200)
        sample = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
        frames.append(int(volume * envelope * sample * 32767 / 1.3))
    return frames


def main(path):
    samples = tone(880, 0.18, 0.5) + tone(1318.5, 0.45, 0.5)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


if __name__ == "__main__":
    main(sys.argv[1])
