#!/usr/bin/env python3
"""Writes the game's short sounds to assets/resources/sounds/ as 16-bit mono WAV files.

Everything is synthesised here (python3 standard library only) and the output is
deterministic: the noise comes from a fixed seed, so running the script again gives the
same bytes. Usage:

    python3 scripts/make-sounds.py [--out FOLDER]

Format: 22050 Hz, mono, 16-bit PCM, canonical 44-byte header. Each sound is peak-normalised
(to 70 % of full scale, less for the dense tones so they are not louder than the rest) and
starts and ends at silence so it never clicks.

The sounds (see SOUNDS below for the recipe of each):
    click        40 ms tick: a 2.4 kHz sine over a short noise burst, fast decay
    beep         150 ms 880 Hz sine
    buzz_error   300 ms two falling buzzy tones (220 Hz then 165 Hz, odd harmonics)
    pop          120 ms sine falling from 900 Hz to 200 Hz
    pop_high     90 ms sine falling from 1600 Hz to 600 Hz
    chime        0.9 s bell at C6 (partials 1, 2.76, 5.40, 8.93 with their own decays)
    chime_up     1.0 s rising bell arpeggio C6 E6 G6 C7
    swoosh       250 ms noise through a sweeping low-pass filter
    sparkle      400 ms scattered high bell blips
    boom         700 ms low thump: 55 Hz sine falling to 35 Hz under low-passed noise
    coin         300 ms two square-ish notes B5 then E6
    jingle_win   2.0 s major arpeggio fanfare ending on a held chord
    jingle_lose  1.6 s falling minor line
    music_loop   8.0 s loop (4 bars of 4/4 at 120 bpm): bass, chords and a bell melody;
                 every note ends inside the loop, so it repeats without a seam
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 0.7
# Dense, steady tones sound much louder than decaying ones at the same peak.
QUIETER = {"beep": 0.45, "buzz_error": 0.4, "coin": 0.55, "jingle_lose": 0.5}


def n_samples(seconds):
    return int(round(seconds * RATE))


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2,
             "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def silence(seconds):
    return [0.0] * n_samples(seconds)


def mix_into(buf, sound, at_seconds, gain=1.0):
    start = n_samples(at_seconds)
    for i, s in enumerate(sound):
        j = start + i
        if j >= len(buf):
            break
        buf[j] += s * gain


def fade(buf, seconds_in=0.003, seconds_out=0.005):
    """Short linear ramps at both ends, so a sound starts and ends at zero."""
    n_in, n_out = n_samples(seconds_in), n_samples(seconds_out)
    for i in range(min(n_in, len(buf))):
        buf[i] *= i / n_in
    for i in range(min(n_out, len(buf))):
        buf[len(buf) - 1 - i] *= i / n_out
    return buf


def tone(freq, seconds, decay=None, harmonics=((1, 1.0),), glide_to=None):
    """Sine partials; `decay` is the e-folding time in seconds (None: flat);
    `glide_to` slides the pitch exponentially to that frequency."""
    n = n_samples(seconds)
    out = [0.0] * n
    phase = [0.0] * len(harmonics)
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (i / max(1, n - 1))
        env = 1.0 if decay is None else math.exp(-t / decay)
        s = 0.0
        for k, (mult, amp) in enumerate(harmonics):
            phase[k] += 2 * math.pi * f * mult / RATE
            s += amp * math.sin(phase[k])
        out[i] = s * env
    return out


def bell(freq, seconds, decay=0.35):
    """Inharmonic partials of a small bell, upper ones dying faster."""
    n = n_samples(seconds)
    partials = ((1.0, 1.0, decay), (2.76, 0.5, decay * 0.5), (5.40, 0.25, decay * 0.3),
                (8.93, 0.12, decay * 0.2))
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        out[i] = sum(a * math.exp(-t / d) * math.sin(2 * math.pi * freq * m * t)
                     for m, a, d in partials)
    return fade(out, 0.001, 0.02)


def noise(seconds, rng, cutoff_from=None, cutoff_to=None, decay=None):
    """White noise, optionally through a one-pole low-pass whose cutoff sweeps."""
    n = n_samples(seconds)
    out = [0.0] * n
    y = 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        if cutoff_from is not None:
            c = cutoff_from + (cutoff_to - cutoff_from) * i / max(1, n - 1)
            a = 1 - math.exp(-2 * math.pi * c / RATE)
            y += a * (x - y)
            x = y
        env = 1.0 if decay is None else math.exp(-(i / RATE) / decay)
        out[i] = x * env
    return out


def envelope(buf, attack, release):
    """Linear attack, then hold, then linear release to zero at the end."""
    n_a, n_r = max(1, n_samples(attack)), max(1, n_samples(release))
    n = len(buf)
    for i in range(n):
        g = 1.0
        if i < n_a:
            g = i / n_a
        if i >= n - n_r:
            g = min(g, (n - 1 - i) / n_r)
        buf[i] *= g
    return buf


def odd_harmonics(count):
    return tuple((2 * k + 1, 1.0 / (2 * k + 1)) for k in range(count))


# ---------------------------------------------------------------- the sounds

def make_click(rng):
    body = tone(2400, 0.04, decay=0.006)
    mix_into(body, noise(0.01, rng, decay=0.002), 0, 0.5)
    return fade(body, 0.0005, 0.005)


def make_beep(rng):
    return envelope(tone(880, 0.15), 0.005, 0.02)


def make_buzz_error(rng):
    out = silence(0.3)
    mix_into(out, envelope(tone(220, 0.14, harmonics=odd_harmonics(5)), 0.005, 0.02), 0)
    mix_into(out, envelope(tone(165, 0.15, harmonics=odd_harmonics(5)), 0.005, 0.04), 0.15)
    return fade(out)


def make_pop(rng):
    return fade(tone(900, 0.12, decay=0.04, glide_to=200), 0.001, 0.01)


def make_pop_high(rng):
    return fade(tone(1600, 0.09, decay=0.03, glide_to=600), 0.001, 0.01)


def make_chime(rng):
    return bell(note_hz("C6"), 0.9)


def make_chime_up(rng):
    out = silence(1.0)
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        mix_into(out, bell(note_hz(name), 1.0 - 0.11 * k, decay=0.25), 0.11 * k, 0.8)
    return fade(out, 0.001, 0.03)


def make_swoosh(rng):
    out = noise(0.25, rng, cutoff_from=300, cutoff_to=4000)
    return envelope(out, 0.08, 0.12)


def make_sparkle(rng):
    out = silence(0.4)
    for k in range(9):
        at = 0.03 + k * 0.035 + rng.uniform(0, 0.01)
        freq = rng.uniform(2000, 3800)
        mix_into(out, bell(freq, 0.08, decay=0.03), at, 0.6 - 0.04 * k)
    return fade(out, 0.001, 0.02)


def make_boom(rng):
    out = tone(55, 0.7, decay=0.18, glide_to=35)
    mix_into(out, noise(0.7, rng, cutoff_from=900, cutoff_to=120, decay=0.12), 0, 0.8)
    return fade(out, 0.002, 0.05)


def make_coin(rng):
    out = silence(0.3)
    mix_into(out, envelope(tone(note_hz("B5"), 0.08, harmonics=odd_harmonics(3)), 0.002, 0.01),
             0, 0.8)
    mix_into(out, tone(note_hz("E6"), 0.22, decay=0.08, harmonics=odd_harmonics(3)), 0.08, 0.8)
    return fade(out, 0.001, 0.02)


def make_jingle_win(rng):
    out = silence(2.0)
    line = ("C5", "E5", "G5", "C6", "E6", "G6")
    for k, name in enumerate(line):
        mix_into(out, bell(note_hz(name), 0.6, decay=0.2), 0.12 * k, 0.7)
    for name in ("C5", "E5", "G5", "C6"):
        chord = envelope(tone(note_hz(name), 1.1, decay=0.6, harmonics=((1, 1.0), (2, 0.3))),
                         0.01, 0.3)
        mix_into(out, chord, 0.85, 0.35)
    return fade(out, 0.001, 0.05)


def make_jingle_lose(rng):
    out = silence(1.6)
    for k, name in enumerate(("A4", "G4", "E4", "C4")):
        length = 0.6 if k == 3 else 0.32
        note = envelope(tone(note_hz(name), length, harmonics=((1, 1.0), (2, 0.25), (3, 0.1))),
                        0.01, 0.12 if k < 3 else 0.4)
        mix_into(out, note, 0.3 * k, 0.8)
    return fade(out, 0.001, 0.05)


def make_music_loop(rng):
    """4 bars at 120 bpm (2 s a bar): C - A minor - F - G, bass on every beat, chord pads
    per bar and a bell melody on eighth notes."""
    beat = 0.5
    out = silence(8.0)
    bars = (("C3", ("C4", "E4", "G4")), ("A2", ("A3", "C4", "E4")),
            ("F2", ("F3", "A3", "C4")), ("G2", ("G3", "B3", "D4")))
    melody = ("E5", "G5", "C6", "G5", "E5", "G5", "D5", "E5",
              "C5", "E5", "A5", "E5", "C5", "E5", "B4", "C5",
              "A4", "C5", "F5", "C5", "A4", "C5", "G4", "A4",
              "B4", "D5", "G5", "D5", "B4", "D5", "F5", "D5")
    for bar, (bass, chord) in enumerate(bars):
        t0 = bar * 4 * beat
        for b in range(4):
            note = envelope(tone(note_hz(bass), 0.45, decay=0.25,
                                 harmonics=((1, 1.0), (2, 0.4), (3, 0.15))), 0.005, 0.06)
            mix_into(out, note, t0 + b * beat, 0.55)
        for name in chord:
            pad = envelope(tone(note_hz(name), 4 * beat - 0.05, harmonics=((1, 1.0), (2, 0.2))),
                           0.15, 0.4)
            mix_into(out, pad, t0, 0.12)
    for k, name in enumerate(melody):
        mix_into(out, bell(note_hz(name), 0.24, decay=0.12), k * beat / 2, 0.35)
    return fade(out, 0.002, 0.01)


SOUNDS = {
    "click": make_click,
    "beep": make_beep,
    "buzz_error": make_buzz_error,
    "pop": make_pop,
    "pop_high": make_pop_high,
    "chime": make_chime,
    "chime_up": make_chime_up,
    "swoosh": make_swoosh,
    "sparkle": make_sparkle,
    "boom": make_boom,
    "coin": make_coin,
    "jingle_win": make_jingle_win,
    "jingle_lose": make_jingle_lose,
    "music_loop": make_music_loop,
}


def to_pcm16(buf, level):
    peak = max((abs(s) for s in buf), default=0.0)
    gain = level / peak if peak > 0 else 0.0
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * gain * 32767)))))
                    for s in buf)


def write_wav(path, buf, level):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm16(buf, level))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "resources", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in SOUNDS.items():
        rng = random.Random("kovakova-" + name)  # per sound, so one recipe never shifts another
        buf = make(rng)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, buf, QUIETER.get(name, PEAK))
        print(f"{path}: {len(buf) / RATE:.3f} s")


if __name__ == "__main__":
    main()
