#!/usr/bin/python3
"""Writes the calendar's short sounds: OPEN (a soft rising blip as the date
edit's calendar drops down), CLICK (a dry tick for a click in it) and
MAILBEEP (two falling chime notes for a reminder without an alarm file).
Run: /usr/bin/python3 tools/artwork/MakeCalendarSounds.py calendar/views/forms/resources/sounds"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def blip(start, end, seconds, volume):
    frames = []
    count = int(RATE * seconds)
    phase = 0.0
    for i in range(count):
        t = i / RATE
        freq = start + (end - start) * i / count
        phase += 2 * math.pi * freq / RATE
        envelope = math.exp(-12 * t) * min(1.0, t * 400)
        frames.append(int(volume * envelope * math.sin(phase) * 32767))
    return frames


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "OPEN.wav"), blip(520, 880, 0.12, 0.4))
    write(os.path.join(folder, "CLICK.wav"), blip(2400, 1800, 0.02, 0.5))
    write(os.path.join(folder, "MAILBEEP.wav"), blip(1320, 1320, 0.18, 0.4) + blip(990, 990, 0.3, 0.4))


if __name__ == "__main__":
    main(sys.argv[1])
