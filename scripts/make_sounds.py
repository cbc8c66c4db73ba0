#!/usr/bin/env python3
"""Synthesises the game's sound effects as WAV files, 44.1 kHz mono 16-bit.

Every effect is built from oscillators, filtered noise and envelopes, so the
clips are ours and every run writes the same bytes (the noise comes from a
fixed-seed generator). Each starts from silence and ends in a short fade, so
none clicks at its start or end. The peak each clip is written at is its place
in the mix: the sounds a battle plays by the dozen (shots, hits, deaths) sit
low, the ones heard alone (buttons, coins, the result) higher.

    python3 scripts/make_sounds.py [output folder]   (default: the current folder)
"""

import math
import os
import struct
import sys
import wave

RATE = 44100
TAU = 2 * math.pi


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


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def gate(t, attack, decay):
    """A raised-cosine attack from zero, then an exponential decay with time
    constant decay (seconds)."""
    if t < 0:
        return 0.0
    if t < attack:
        return 0.5 - 0.5 * math.cos(math.pi * t / attack)
    return math.exp(-(t - attack) / decay)


def glide(start, end, t, length):
    """A pitch moving exponentially from start to end over length seconds."""
    if t >= length:
        return end
    return start * (end / start) ** (t / length)


def add_tone(buffer, start, length, freq, volume, attack=0.002, decay=0.1, end_freq=None, glide_time=None,
             partials=((1.0, 1.0),), vibrato=(0.0, 0.0), shape="sine"):
    """Mixes one tone into buffer. partials are (multiple, weight) pairs over the
    fundamental; vibrato is (rate in Hz, depth in semitones)."""
    first = int(round(start * RATE))
    count = min(int(round(length * RATE)), len(buffer) - first)
    end_freq = end_freq or freq
    glide_time = glide_time or length
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = glide(freq, end_freq, t, glide_time)
        if vibrato[1] > 0:
            f *= 2 ** (vibrato[1] * math.sin(TAU * vibrato[0] * t) / 12)
        phase += TAU * f / RATE
        value = 0.0
        for multiple, weight in partials:
            p = phase * multiple
            if shape == "triangle":
                value += weight * (2 / math.pi) * math.asin(math.sin(p))
            else:
                value += weight * math.sin(p)
        # A short fade at the tone's own end, so a long decay cut short never steps.
        tail = min(1.0, (count - i) / (0.004 * RATE))
        buffer[first + i] += value * volume * gate(t, attack, decay) * tail


def add_noise(buffer, start, length, volume, seed, low=(8000.0, 8000.0), high=(20.0, 20.0), attack=0.002,
              decay=0.1):
    """Band-limited noise: white noise through a two-pole low-pass whose corner
    moves from low[0] to low[1] Hz and a one-pole high-pass at high[0] to high[1] Hz."""
    noise = Noise(seed)
    first = int(round(start * RATE))
    count = min(int(round(length * RATE)), len(buffer) - first)
    lp1 = lp2 = 0.0
    hp_in = hp_out = 0.0
    for i in range(count):
        t = i / RATE
        corner = glide(low[0], low[1], t, length)
        a = 1.0 - math.exp(-TAU * corner / RATE)
        x = noise.next()
        lp1 += a * (x - lp1)
        lp2 += a * (lp1 - lp2)
        cut = glide(high[0], high[1], t, length)
        r = math.exp(-TAU * cut / RATE)
        hp_out = r * (hp_out + lp2 - hp_in)
        hp_in = lp2
        tail = min(1.0, (count - i) / (0.004 * RATE))
        buffer[first + i] += hp_out * volume * gate(t, attack, decay) * tail


def finish(buffer, peak, fade=0.008):
    """Normalises to peak, fades the last fade seconds out and makes sure the
    clip starts and ends on silence."""
    loudest = max(abs(s) for s in buffer) or 1.0
    scale = peak / loudest
    out = [s * scale for s in buffer]
    n = int(fade * RATE)
    for i in range(n):
        out[len(out) - n + i] *= 0.5 + 0.5 * math.cos(math.pi * (i + 1) / n)
    out[0] = 0.0
    out[-1] = 0.0
    return out


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def ui_click():
    """A soft wooden tick: a falling blip over a tiny breath of noise."""
    buffer = silence(0.055)
    add_tone(buffer, 0, 0.055, 1900, 0.8, attack=0.0008, decay=0.012, end_freq=1150, glide_time=0.03,
             partials=((1.0, 1.0), (2.71, 0.18)))
    add_noise(buffer, 0, 0.012, 0.25, 11, low=(9000, 5000), high=(2500, 2500), attack=0.0005, decay=0.003)
    return finish(buffer, 0.5, fade=0.006)


BELL = ((1.0, 1.0), (2.0, 0.3), (3.0, 0.12), (4.16, 0.08))


def coin_change():
    """The gold balance moves: the two-note coin chime, up a fourth."""
    buffer = silence(0.45)
    add_tone(buffer, 0.0, 0.09, note("B5"), 0.6, attack=0.0015, decay=0.05, partials=BELL)
    add_tone(buffer, 0.075, 0.375, note("E6"), 0.7, attack=0.0015, decay=0.11, partials=BELL)
    return finish(buffer, 0.55)


def coin():
    """A coin flies to the purse: one bright, short ping with a sparkle."""
    buffer = silence(0.26)
    add_tone(buffer, 0.0, 0.26, note("E6"), 0.6, attack=0.001, decay=0.07, partials=BELL)
    add_tone(buffer, 0.025, 0.2, note("B6"), 0.35, attack=0.001, decay=0.05, partials=((1.0, 1.0), (2.0, 0.2)))
    add_noise(buffer, 0.0, 0.05, 0.05, 17, low=(12000, 12000), high=(6000, 6000), attack=0.001, decay=0.015)
    return finish(buffer, 0.45)


def game_win():
    """Victory: a quick rising arpeggio into a bright, warm chord."""
    buffer = silence(1.4)
    warm = ((1.0, 1.0), (2.0, 0.25), (3.0, 0.08))
    for i, name in enumerate(["C5", "E5", "G5"]):
        add_tone(buffer, i * 0.1, 0.26, note(name), 0.45, attack=0.004, decay=0.12, partials=warm, shape="triangle")
    for name, weight in [("C5", 0.3), ("E5", 0.28), ("G5", 0.28), ("C6", 0.34)]:
        add_tone(buffer, 0.3, 1.1, note(name), weight, attack=0.006, decay=0.45, partials=warm, shape="triangle",
                 vibrato=(5.5, 0.08))
    # Bells over the chord.
    for i, name in enumerate(["E6", "G6", "C7"]):
        add_tone(buffer, 0.3 + i * 0.07, 0.6, note(name), 0.12, attack=0.002, decay=0.15, partials=BELL)
    return finish(buffer, 0.7, fade=0.06)


def game_lose():
    """Defeat: three sinking notes and a sigh, soft rather than harsh."""
    buffer = silence(1.35)
    mellow = ((1.0, 1.0), (2.0, 0.12))
    for i, name in enumerate(["G4", "F#4", "F4"]):
        add_tone(buffer, i * 0.24, 0.3, note(name), 0.5, attack=0.01, decay=0.16, partials=mellow, shape="triangle")
    add_tone(buffer, 0.72, 0.63, note("E4"), 0.55, attack=0.012, decay=0.3, end_freq=note("E4") * 0.94,
             glide_time=0.63, partials=mellow, shape="triangle", vibrato=(5.0, 0.25))
    return finish(buffer, 0.6, fade=0.06)


def shot():
    """An arrow leaves the tower: a short bowstring thwip and the air behind it."""
    buffer = silence(0.15)
    add_tone(buffer, 0, 0.06, 330, 0.5, attack=0.0008, decay=0.014, end_freq=180,
             partials=((1.0, 1.0), (2.0, 0.35), (3.0, 0.15)))
    add_noise(buffer, 0.004, 0.146, 0.9, 23, low=(2500, 6500), high=(900, 2500), attack=0.012, decay=0.035)
    return finish(buffer, 0.3)


def building_hit():
    """A unit strikes an enemy tower: a small, dull knock on stone."""
    buffer = silence(0.16)
    add_tone(buffer, 0, 0.16, 170, 0.8, attack=0.001, decay=0.035, end_freq=95, glide_time=0.08)
    add_tone(buffer, 0, 0.05, 640, 0.45, attack=0.0008, decay=0.012, partials=((1.0, 1.0), (2.4, 0.4)))
    add_noise(buffer, 0, 0.03, 0.35, 37, low=(3000, 800), high=(150, 150), attack=0.0008, decay=0.008)
    return finish(buffer, 0.35)


def soldier_die():
    """A soldier falls: a little cartoon pop that drops away."""
    buffer = silence(0.2)
    add_tone(buffer, 0, 0.2, 720, 0.6, attack=0.002, decay=0.05, end_freq=240, glide_time=0.14,
             partials=((1.0, 1.0), (2.0, 0.2)), shape="triangle")
    add_noise(buffer, 0, 0.06, 0.25, 41, low=(2500, 600), high=(200, 200), attack=0.001, decay=0.018)
    return finish(buffer, 0.35)


def tank_die():
    """A tank blows up: a low boom, a rumble that settles and a metallic clank."""
    buffer = silence(0.7)
    add_noise(buffer, 0, 0.7, 1.6, 53, low=(2600, 180), high=(60, 60), attack=0.002, decay=0.2)
    add_tone(buffer, 0, 0.45, 90, 0.45, attack=0.002, decay=0.1, end_freq=45, glide_time=0.35)
    for freq, weight in [(430, 0.16), (1130, 0.1), (1870, 0.06)]:
        add_tone(buffer, 0.01, 0.25, freq, weight, attack=0.001, decay=0.05)
    return finish(buffer, 0.5, fade=0.04)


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
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, make in EFFECTS.items():
        write_wav(os.path.join(folder, name + ".wav"), make())


if __name__ == "__main__":
    main()
