#!/usr/bin/env python3
"""Renders the background music from its ABC score into a looping OGG Vorbis file.

    python3 scripts/make_music.py SCORE.abc OUT.ogg --soundfont FILE.sf2 [--work FOLDER]

The score is written as one pass of the tune between repeat signs. abc2midi turns
it into MIDI (two passes), FluidSynth plays that through the General MIDI
soundfont at 44.1 kHz stereo, and this script keeps the second pass only: it
starts with the ring-out of the first pass's last notes and reverb, which is what
follows the end when the clip loops, so the end joins the start without a seam.
The loop is brought to a set loudness and encoded by oggenc with a fixed stream
serial number. Every step is deterministic: the same score gives the same bytes.
"""

import argparse
import array
import math
import os
import subprocess
import sys

RATE = 44100
CHANNELS = 2
# Loudness of the loop in the file (RMS, dBFS) and the peak it may not pass; the
# scene plays the music source at 0.6 under the effects.
TARGET_RMS_DB = -16.0
PEAK_LIMIT = 0.85
# Vorbis quality (0 to 10): 3 is about 110 kbit/s for this material.
QUALITY = "3"
# oggenc picks a random serial number unless told one.
SERIAL = "1520"


def fail(message):
    sys.exit("make_music: " + message)


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    if result.returncode != 0:
        fail(" ".join(command[:1]) + " failed:\n" + result.stdout.decode(errors="replace"))


def read_varlen(data, at):
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, at


def midi_timing(path):
    """The tempo (microseconds a quarter), ticks a quarter, ticks a bar and the
    tick of the last note-off of a type 1 MIDI file with one tempo and one metre."""
    data = open(path, "rb").read()
    if data[:4] != b"MThd":
        fail(path + " is not a MIDI file")
    tracks = int.from_bytes(data[10:12], "big")
    division = int.from_bytes(data[12:14], "big")
    if division & 0x8000:
        fail(path + " counts time in SMPTE frames")
    tempos = set()
    bar_quarters = None
    last_note = 0
    at = 14
    for _ in range(tracks):
        if data[at:at + 4] != b"MTrk":
            fail(path + " has a damaged track")
        length = int.from_bytes(data[at + 4:at + 8], "big")
        track = data[at + 8:at + 8 + length]
        at += 8 + length
        i = 0
        tick = 0
        status = 0
        while i < len(track):
            delta, i = read_varlen(track, i)
            tick += delta
            if track[i] == 0xFF:
                kind = track[i + 1]
                size, i = read_varlen(track, i + 2)
                body = track[i:i + size]
                if kind == 0x51:
                    tempos.add(int.from_bytes(body, "big"))
                elif kind == 0x58:
                    bar_quarters = body[0] * 4 / (2 ** body[1])
                i += size
                continue
            if track[i] in (0xF0, 0xF7):
                size, i = read_varlen(track, i + 1)
                i += size
                continue
            if track[i] & 0x80:
                status = track[i]
                i += 1
            kind = status & 0xF0
            if kind in (0x80, 0x90):
                last_note = max(last_note, tick)
            i += 1 if kind in (0xC0, 0xD0) else 2
    if len(tempos) != 1 or bar_quarters is None:
        fail(path + " needs exactly one tempo and a metre")
    return tempos.pop(), division, int(round(bar_quarters * division)), last_note


def read_float_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(path + " is not a WAV file")
    at = 12
    layout = None
    while at + 8 <= len(data):
        chunk = data[at:at + 4]
        size = int.from_bytes(data[at + 4:at + 8], "little")
        body = data[at + 8:at + 8 + size]
        if chunk == b"fmt ":
            layout = (int.from_bytes(body[0:2], "little"), int.from_bytes(body[2:4], "little"),
                      int.from_bytes(body[4:8], "little"), int.from_bytes(body[14:16], "little"))
        elif chunk == b"data":
            if layout != (3, CHANNELS, RATE, 32):
                fail(path + " is not 32-bit float stereo at 44.1 kHz: " + str(layout))
            samples = array.array("f")
            samples.frombytes(body[:len(body) - len(body) % 4])
            if sys.byteorder != "little":
                samples.byteswap()
            return samples
        at += 8 + size + (size & 1)
    fail(path + " has no samples")


def write_float_wav(path, samples):
    body = array.array("f", samples)
    if sys.byteorder != "little":
        body.byteswap()
    payload = body.tobytes()
    header = b"".join([
        b"RIFF", (4 + 26 + 12 + 8 + len(payload)).to_bytes(4, "little"), b"WAVE",
        b"fmt ", (18).to_bytes(4, "little"), (3).to_bytes(2, "little"), CHANNELS.to_bytes(2, "little"),
        RATE.to_bytes(4, "little"), (RATE * CHANNELS * 4).to_bytes(4, "little"), (CHANNELS * 4).to_bytes(2, "little"),
        (32).to_bytes(2, "little"), (0).to_bytes(2, "little"),
        b"fact", (4).to_bytes(4, "little"), (len(body) // CHANNELS).to_bytes(4, "little"),
        b"data", len(payload).to_bytes(4, "little"),
    ])
    with open(path, "wb") as out:
        out.write(header)
        out.write(payload)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("score")
    parser.add_argument("output")
    parser.add_argument("--soundfont", required=True)
    parser.add_argument("--work", help="folder for the MIDI file and the renders (default: beside the output)")
    options = parser.parse_args()

    work = options.work or os.path.dirname(os.path.abspath(options.output))
    os.makedirs(work, exist_ok=True)
    stem = os.path.splitext(os.path.basename(options.output))[0]
    midi = os.path.join(work, stem + ".mid")
    render = os.path.join(work, stem + ".render.wav")
    loop = os.path.join(work, stem + ".loop.wav")

    run(["abc2midi", options.score, "-o", midi, "-silent"])
    tempo, division, bar_ticks, last_note = midi_timing(midi)
    bars = round(last_note / bar_ticks)
    if bars < 2 or bars % 2 != 0 or abs(last_note - bars * bar_ticks) > division // 8:
        fail(options.score + " must hold the tune twice (between repeat signs), whole bars: "
             + str(last_note / bar_ticks) + " bars")
    seconds = (bars // 2) * bar_ticks / division * tempo / 1e6
    frames = round(seconds * RATE)
    if abs(frames - seconds * RATE) > 1e-6:
        fail("the loop is not a whole number of samples long at this tempo: " + str(seconds) + " s")

    # Chorus and reverb on as the soundfont means them; no dither (float out).
    run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE), "-O", "float", "-T", "wav",
         "-o", "synth.cpu-cores=1", "-o", "player.reset-synth=0", "-F", render, options.soundfont, midi])
    rendered = read_float_wav(render)
    if len(rendered) < 2 * frames * CHANNELS:
        fail("the render is shorter than two passes of the tune")
    second = rendered[frames * CHANNELS:2 * frames * CHANNELS]

    energy = math.fsum(s * s for s in second) / len(second)
    gain = 10 ** (TARGET_RMS_DB / 20) / math.sqrt(energy)
    peak = max(max(second), -min(second))
    gain = min(gain, PEAK_LIMIT / peak)
    write_float_wav(loop, (s * gain for s in second))

    run(["oggenc", "-Q", "-q", QUALITY, "-s", SERIAL, "-o", options.output, loop])
    # The renders are large and made again on every build.
    os.remove(render)
    os.remove(loop)
    print("make_music: %s, %.1f s, %d bars a pass, gain %.3f" % (options.output, seconds, bars // 2, gain))


if __name__ == "__main__":
    main()
