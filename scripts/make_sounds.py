#!/usr/bin/env python3
"""Synthesises the game's sound effects and its background music as WAV files.

Everything is made from sine, triangle and noise voices with simple envelopes,
so the clips are ours and the output is the same on every run (the noise comes
from a fixed-seed generator). Effects are 22050 Hz, the music loop 11025 Hz
(gentle and low, it loses nothing there and stays small); all mono 16-bit.

    python3 scripts/make_sounds.py [output folder]   (default: content/Resources/Audio)
"""

import math
import os
import struct
import sys
import wave

EFFECT_RATE = 22050
MUSIC_RATE = 11025


class Noise:
    """A small linear congruential generator: white noise in [-1, 1]."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def note(name):
    """Frequency of a note such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semitone -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semitone + 12 * (octave - 4)) / 12)


def triangle(phase):
    fraction = phase / (2 * math.pi) % 1.0
    return 4 * abs(fraction - 0.5) - 1


def envelope(t, length, attack, release):
    """Linear attack, exponential-looking decay to zero at length."""
    if t < 0 or t >= length:
        return 0.0
    if t < attack:
        return t / attack
    remaining = (length - t) / max(length - attack, 1e-6)
    return remaining ** release


def add_tone(buffer, rate, start, length, freq, volume, attack=0.005, release=2.0, shape="sine",
             partials=(), glide=1.0, wrap=False):
    """Mixes one tone into buffer. glide multiplies the pitch by the end; wrap
    folds anything past the end back to the start (for seamless loops)."""
    first = int(start * rate)
    count = int(length * rate)
    phase = 0.0
    for i in range(count):
        t = i / rate
        freq_now = freq * (glide ** (t / length))
        phase += 2 * math.pi * freq_now / rate
        if shape == "triangle":
            value = triangle(phase)
        else:
            value = math.sin(phase)
        for multiple, weight in partials:
            value += weight * math.sin(phase * multiple)
        index = first + i
        if index >= len(buffer):
            if not wrap:
                break
            index %= len(buffer)
        buffer[index] += value * volume * envelope(t, length, attack, release)


def add_noise(buffer, rate, start, length, volume, noise, smooth=0.0, attack=0.002, release=2.0):
    """Noise, lowpassed by smooth in [0, 1) (higher is darker)."""
    first = int(start * rate)
    low = 0.0
    for i in range(int(length * rate)):
        t = i / rate
        low = low * smooth + noise.next() * (1 - smooth)
        index = first + i
        if index >= len(buffer):
            break
        buffer[index] += low * volume * envelope(t, length, attack, release)


def write_wav(path, rate, samples, peak=0.8):
    """Normalises to peak and writes 16-bit mono PCM."""
    loudest = max(abs(s) for s in samples) or 1.0
    scale = peak / loudest
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def silence(seconds, rate=EFFECT_RATE):
    return [0.0] * int(seconds * rate)


def ui_click():
    buffer = silence(0.06)
    add_tone(buffer, EFFECT_RATE, 0, 0.06, 1500, 0.8, attack=0.001, release=4.0, glide=0.7)
    add_noise(buffer, EFFECT_RATE, 0, 0.012, 0.3, Noise(11), smooth=0.3)
    return buffer, 0.6


def coin_change():
    buffer = silence(0.4)
    bell = ((2.0, 0.3), (3.0, 0.1))
    add_tone(buffer, EFFECT_RATE, 0.0, 0.18, note("B5"), 0.6, partials=bell, release=2.5)
    add_tone(buffer, EFFECT_RATE, 0.08, 0.32, note("E6"), 0.7, partials=bell, release=2.5)
    return buffer, 0.7


def coin():
    buffer = silence(0.28)
    add_tone(buffer, EFFECT_RATE, 0.0, 0.28, note("E6"), 0.7, partials=((2.0, 0.4), (4.0, 0.15)), release=3.0)
    add_tone(buffer, EFFECT_RATE, 0.03, 0.22, note("B6"), 0.3, release=3.0)
    return buffer, 0.7


def game_win():
    buffer = silence(1.1)
    warm = ((2.0, 0.25),)
    for i, name in enumerate(["C5", "E5", "G5"]):
        add_tone(buffer, EFFECT_RATE, i * 0.12, 0.3, note(name), 0.5, shape="triangle", partials=warm, release=1.5)
    for name in ["C5", "E5", "G5", "C6"]:
        add_tone(buffer, EFFECT_RATE, 0.36, 0.74, note(name), 0.3, shape="triangle", partials=warm, release=1.8)
    return buffer, 0.8


def game_lose():
    buffer = silence(1.1)
    for i, name in enumerate(["G4", "F#4", "F4"]):
        add_tone(buffer, EFFECT_RATE, i * 0.22, 0.3, note(name), 0.5, shape="triangle", release=1.5)
    add_tone(buffer, EFFECT_RATE, 0.66, 0.44, note("E4"), 0.55, shape="triangle", release=1.2, glide=0.97)
    return buffer, 0.7


def shot():
    buffer = silence(0.18)
    add_noise(buffer, EFFECT_RATE, 0, 0.18, 0.6, Noise(23), smooth=0.5, attack=0.01, release=2.0)
    add_tone(buffer, EFFECT_RATE, 0, 0.12, 900, 0.3, glide=0.5, release=2.0)
    return buffer, 0.6


def building_hit():
    buffer = silence(0.25)
    add_tone(buffer, EFFECT_RATE, 0, 0.25, 140, 0.8, glide=0.5, attack=0.002, release=2.5)
    add_noise(buffer, EFFECT_RATE, 0, 0.08, 0.4, Noise(37), smooth=0.8)
    return buffer, 0.7


def soldier_die():
    buffer = silence(0.25)
    add_tone(buffer, EFFECT_RATE, 0, 0.25, 420, 0.6, shape="triangle", glide=0.4, attack=0.005, release=1.5)
    add_noise(buffer, EFFECT_RATE, 0, 0.05, 0.2, Noise(41), smooth=0.6)
    return buffer, 0.6


def tank_die():
    buffer = silence(0.5)
    add_noise(buffer, EFFECT_RATE, 0, 0.5, 0.9, Noise(53), smooth=0.92, attack=0.003, release=2.0)
    add_tone(buffer, EFFECT_RATE, 0, 0.4, 90, 0.7, glide=0.5, release=2.0)
    return buffer, 0.8


def music():
    """Eight bars at 96 beats a minute in C major (20 s), made to loop."""
    beat = 60.0 / 96
    bars = [("C3", ["C4", "E4", "G4"]), ("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("G2", ["G3", "B3", "D4"]),
            ("C3", ["C4", "E4", "G4"]), ("A2", ["A3", "C4", "E4"]), ("D3", ["D4", "F4", "A4"]), ("G2", ["G3", "B3", "D4"])]
    melody = ["E5", "G5", "E5", "D5", "C5", "E5", "A4", "C5", "A4", "C5", "F5", "E5", "D5", "B4", "G4", "B4",
              "E5", "G5", "C6", "G5", "E5", "C5", "A4", "C5", "D5", "F5", "A5", "F5", "D5", "B4", "G4", "D5"]
    buffer = [0.0] * int(len(bars) * 4 * beat * MUSIC_RATE)
    for bar, (root, chord) in enumerate(bars):
        start = bar * 4 * beat
        for half in range(2):
            add_tone(buffer, MUSIC_RATE, start + half * 2 * beat, 2 * beat, note(root), 0.35, attack=0.02,
                     release=1.2, wrap=True)
        for step in range(8):
            name = chord[[0, 1, 2, 1][step % 4]]
            add_tone(buffer, MUSIC_RATE, start + step * beat / 2, beat * 0.9, note(name), 0.16, shape="triangle",
                     attack=0.01, release=2.0, wrap=True)
    for index, name in enumerate(melody):
        add_tone(buffer, MUSIC_RATE, index * beat, beat * 1.4, note(name), 0.22, attack=0.03, release=1.6,
                 partials=((2.0, 0.15),), wrap=True)
    return buffer, 0.6


EFFECTS = {
    "UI_Click": ui_click,
    "Coin_Change": coin_change,
    "coin": coin,
    "GameWin": game_win,
    "GameLose": game_lose,
    "Shot": shot,
    "Buidling_Up": building_hit,
    "Soldier_Die": soldier_die,
    "Tank_Die": tank_die,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content",
                                                                "Resources", "Audio")
    os.makedirs(folder, exist_ok=True)
    for name, make in EFFECTS.items():
        samples, peak = make()
        write_wav(os.path.join(folder, name + ".wav"), EFFECT_RATE, samples, peak)
    samples, peak = music()
    write_wav(os.path.join(folder, "BGM.wav"), MUSIC_RATE, samples, peak)


if __name__ == "__main__":
    main()
