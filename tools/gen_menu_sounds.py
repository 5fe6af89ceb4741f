#!/usr/bin/env python3
"""Writes the menu's and the cutscenes' sounds (content/Resources/Sounds/Menu, Sounds/Video) as WAV.

Everything is synthesised here from sine and noise voices, so the sounds are ours and can be
tuned by editing the tables below. Run from the repository root: python3 tools/gen_menu_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 16000
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Resources", "Sounds")


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.85 / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * gain)) * 32767)) for s in samples))


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(into, sound, at):
    start = int(at * RATE)
    if len(into) < start + len(sound):
        into.extend([0.0] * (start + len(sound) - len(into)))
    for i, s in enumerate(sound):
        into[start + i] += s
    return into


def envelope(n, attack, release):
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    return [min(1.0, i / a, (n - i) / r) for i in range(n)]


def tone(freq, seconds, volume=0.5, attack=0.01, release=0.15, harmonics=(1.0, 0.35, 0.12)):
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        out.append(volume * env[i] * s)
    return out


def sweep(f0, f1, seconds, volume=0.4, noise=0.5, seed=1):
    """A whoosh: noise through a crude band that slides from f0 to f1."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    env = envelope(n, seconds * 0.3, seconds * 0.6)
    out, phase, low = [], 0.0, 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        low += (rnd.uniform(-1, 1) - low) * min(1.0, f / RATE * 6)
        out.append(volume * env[i] * (noise * low + (1 - noise) * math.sin(phase)))
    return out


NOTE = {n: 440.0 * 2 ** ((i - 9) / 12) for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def note(name):
    """"A4", "C#5" -> Hz."""
    return NOTE[name[:-1]] * 2 ** (int(name[-1]) - 4)


def melody(notes, beat, volume=0.35, harmonics=(1.0, 0.3, 0.1)):
    """notes: (pitch or None, beats)."""
    out, t = [], 0.0
    for pitch, beats in notes:
        if pitch:
            mix(out, tone(note(pitch), beats * beat * 0.95, volume, 0.02, beats * beat * 0.5, harmonics), t)
        t += beats * beat
    return out + silence(max(0.0, t - len(out) / RATE))


def chords(progression, beat, beats_each, volume=0.18):
    out, t = [], 0.0
    for chord in progression:
        for p in chord.split():
            mix(out, tone(note(p), beats_each * beat, volume, 0.3, beats_each * beat * 0.6, (1.0, 0.2)), t)
        t += beats_each * beat
    return out


def drum(at_beats, beat, volume=0.5):
    out = []
    for b in at_beats:
        hit = [volume * math.exp(-i / (RATE * 0.06)) * math.sin(2 * math.pi * (90 - 40 * i / (RATE * 0.2)) * i / RATE)
               for i in range(int(0.25 * RATE))]
        mix(out, hit, b * beat)
    return out


def song(length, beat, lead, harmony, beats_each, kick):
    out = silence(length)
    mix(out, chords(harmony, beat, beats_each), 0.5)
    mix(out, melody(lead, beat), 0.5)
    mix(out, drum(kick, beat), 0.5)
    fade = int(1.5 * RATE)
    n = int(length * RATE)
    out = out[:n]
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


def main():
    write(os.path.join(ROOT, "Menu", "PanelOut.wav"), sweep(300, 1400, 0.35, seed=2))
    write(os.path.join(ROOT, "Menu", "PanelBack.wav"), sweep(1400, 300, 0.35, seed=3))
    write(os.path.join(ROOT, "Menu", "Block.wav"),
          tone(180, 0.18, 0.6, 0.005, 0.1, (1.0, 0.6, 0.4)) + tone(140, 0.22, 0.6, 0.005, 0.15, (1.0, 0.6, 0.4)))
    coins = []
    for k, f in enumerate((1568, 2093, 2637)):
        mix(coins, tone(f, 0.25, 0.4, 0.003, 0.2, (1.0, 0.5)), k * 0.07)
    write(os.path.join(ROOT, "Menu", "BuyCoins.wav"), coins)
    sale = []
    for k, f in enumerate((2637, 2093, 1568, 1319)):
        mix(sale, tone(f, 0.22, 0.4, 0.003, 0.18, (1.0, 0.5)), k * 0.06)
    write(os.path.join(ROOT, "Menu", "SaleCoins.wav"), sale)

    beat = 0.5
    write(os.path.join(ROOT, "Video", "Intro.wav"), song(
        18.0, beat,
        [("D4", 2), ("F4", 1), ("A4", 1), ("D5", 3), (None, 1), ("C5", 1), ("A4", 1), ("F4", 1), ("G4", 1), ("A4", 4),
         ("A4", 1), ("C5", 1), ("D5", 2), ("E5", 1), ("F5", 1), ("E5", 2), ("D5", 1), ("C5", 1), ("A4", 2), ("D5", 4)],
        ["D3 A3 D4", "A#2 F3 A#3", "F3 C4 F4", "C3 G3 C4", "D3 A3 D4", "A#2 F3 A#3", "A2 E3 A3", "D3 A3 D4"], 4,
        [i for i in range(0, 34, 2)]))
    write(os.path.join(ROOT, "Video", "CastleCut.wav"), song(
        16.0, beat,
        [("E4", 1), ("G4", 1), ("B4", 2), ("A4", 1), ("G4", 1), ("E4", 2), ("D4", 1), ("E4", 1), ("G4", 2), ("E4", 4),
         ("B4", 1), ("D5", 1), ("E5", 2), ("D5", 1), ("B4", 1), ("A4", 2), ("G4", 2), ("E4", 4)],
        ["E3 B3 E4", "C3 G3 C4", "D3 A3 D4", "B2 F#3 B3", "E3 B3 E4", "C3 G3 C4", "A2 E3 A3", "E3 B3 E4"], 4,
        [i for i in range(0, 30, 4)]))
    write(os.path.join(ROOT, "Video", "Outro.wav"), song(
        20.0, beat,
        [("C4", 2), ("E4", 1), ("G4", 1), ("C5", 4), ("B4", 1), ("A4", 1), ("G4", 2), ("E4", 2), ("G4", 2),
         ("A4", 1), ("B4", 1), ("C5", 2), ("D5", 2), ("E5", 4), ("D5", 1), ("C5", 1), ("G4", 2), ("C5", 6)],
        ["C3 G3 C4", "A2 E3 A3", "F2 C3 F3", "G2 D3 G3", "C3 G3 C4", "E3 B3 E4", "F2 C3 F3", "G2 D3 G3", "C3 G3 C4",
         "C3 G3 C4"], 4,
        [i for i in range(0, 38, 2)]))


if __name__ == "__main__":
    main()
