"""The music: a small composer (chords, a melody grown from one motif, bass, arpeggio, pad, drums)
and the instruments it plays. Themes loop: every note is laid round the loop's seam, so the last
sample runs on into the first."""
import math
import random

from sound import sfx
from sound.synth import (RATE, SAW, SQUARE, TRIANGLE, apply, bandpass, env_adsr, env_exp, fm, highpass1, lowpass1, mix,
                         n_of, noise, room, shape, silence, sine, svf, wave)

MODES = {
    'major': [0, 2, 4, 5, 7, 9, 11],
    'minor': [0, 2, 3, 5, 7, 8, 10],
    'dorian': [0, 2, 3, 5, 7, 9, 10],
    'mixolydian': [0, 2, 4, 5, 7, 9, 10],
    'harmonic': [0, 2, 3, 5, 7, 8, 11],
    'phrygian_dominant': [0, 1, 4, 5, 7, 8, 10],
}

NOTES = {'C': 0, 'C#': 1, 'D': 2, 'D#': 3, 'E': 4, 'F': 5, 'F#': 6, 'G': 7, 'G#': 8, 'A': 9, 'A#': 10, 'B': 11}


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


# ---- instruments: (Hz, seconds, velocity 0..1) -> samples ------------------------------------------

def flute(f, d, v):
    n = n_of(d + 0.08)
    tone = wave(f, n, (1, 0.35, 0.1, 0.04), vibrato=0.006, vib_rate=5.2, vib_delay=0.15)
    breath = bandpass(noise(n, int(f)), f * 2, 2.0)
    return apply([t + 0.12 * b for t, b in zip(tone, breath)], env_adsr(n, 0.04, 0.1, 0.8, 0.1))


def reed(f, d, v):
    n = n_of(d + 0.06)
    tone = wave(f, n, (1, 0.9, 0.7, 0.5, 0.35, 0.2, 0.1), vibrato=0.005, vib_rate=5.5, vib_delay=0.2)
    return apply(lowpass1(tone, 3500), env_adsr(n, 0.03, 0.1, 0.75, 0.08))


def brass(f, d, v):
    n = n_of(d + 0.08)
    cut = [f * (1.5 + 5.0 * e) for e in env_adsr(n, 0.05, 0.25, 0.5, 0.1)]
    tone = svf(wave(f, n, SAW, vibrato=0.004, vib_delay=0.25), cut, 0.9)
    return apply(shape(tone, 1.3), env_adsr(n, 0.03, 0.15, 0.8, 0.08))


def pluck(f, d, v):
    n = n_of(max(d, 0.6))
    return apply(sfx.pluck(f, n / RATE, int(f * 7), 0.55, 0.997), env_adsr(n, 0.002, 0.1, 0.9, 0.05))


def oud(f, d, v):
    n = n_of(max(d, 0.5))
    return apply(sfx.pluck(f, n / RATE, int(f * 5), 0.85, 0.995), env_adsr(n, 0.001, 0.1, 0.9, 0.05))


def bell(f, d, v):
    n = n_of(max(d, 1.2))
    return apply(fm(f, 3.5, 1.6, n, env_exp(n, 0.6)), env_exp(n, 0.7, 0.002))


def musicbox(f, d, v):
    n = n_of(0.9)
    return apply(fm(f, 4.0, 0.9, n, env_exp(n, 0.15)), env_exp(n, 0.35, 0.001))


def marimba(f, d, v):
    n = n_of(0.5)
    return apply(fm(f, 4.0, 1.4, n, env_exp(n, 0.03)), env_exp(n, 0.16, 0.001))


def organ(f, d, v):
    n = n_of(d + 0.05)
    return apply(wave(f, n, (1, 0.6, 0.35, 0.0, 0.2, 0.0, 0.0, 0.12)), env_adsr(n, 0.02, 0.05, 0.9, 0.05))


def strings(f, d, v):
    n = n_of(d + 0.3)
    out = [0.0] * n
    for k, det in enumerate((0.997, 1.0, 1.0035)):
        mix(out, wave(f * det, n, SAW, phase=0.3 * k, vibrato=0.004, vib_rate=4.6 + k * 0.4), 0, 0.33)
    return apply(lowpass1(lowpass1(out, 2200), 3000), env_adsr(n, 0.25, 0.2, 0.85, 0.3))


def choir(f, d, v):
    n = n_of(d + 0.3)
    src = [0.0] * n
    for k, det in enumerate((0.996, 1.004)):
        mix(src, wave(f * det, n, SAW, phase=0.5 * k, vibrato=0.005, vib_rate=5.0 + k * 0.5), 0, 0.5)
    out = [0.0] * n
    for fr, g, q in ((700, 1.0, 5), (1150, 0.6, 6), (2600, 0.25, 6)):
        mix(out, bandpass(src, fr, q), 0, g)
    return apply(out, env_adsr(n, 0.35, 0.2, 0.85, 0.35))


def bass_pluck(f, d, v):
    n = n_of(max(d, 0.4))
    return apply(lowpass1(sfx.pluck(f, n / RATE, int(f * 3), 0.3, 0.998), 900), env_adsr(n, 0.002, 0.1, 0.9, 0.05))


def bass_synth(f, d, v):
    n = n_of(d)
    tone = [a + 0.5 * b for a, b in zip(wave(f, n, TRIANGLE), sine(f, n))]
    return apply(tone, env_adsr(n, 0.01, 0.1, 0.8, 0.06))


def bass_bowed(f, d, v):
    n = n_of(d + 0.1)
    return apply(lowpass1(wave(f, n, SAW), 500), env_adsr(n, 0.06, 0.1, 0.85, 0.1))


def bass_square(f, d, v):
    n = n_of(d)
    return apply(lowpass1(wave(f, n, SQUARE), 700), env_adsr(n, 0.005, 0.08, 0.7, 0.04))


INSTRUMENTS = {k: v for k, v in globals().items() if callable(v) and k in (
    'flute', 'reed', 'brass', 'pluck', 'oud', 'bell', 'musicbox', 'marimba', 'organ', 'strings', 'choir',
    'bass_pluck', 'bass_synth', 'bass_bowed', 'bass_square')}

# ---- drums: name -> samples -----------------------------------------------------------------------


def drum_kit(seed):
    def hat(d, tau):
        n = n_of(d)
        return apply(highpass1(highpass1(noise(n, seed + int(tau * 1000)), 6000), 6000), env_exp(n, tau))

    def snare():
        n = n_of(0.25)
        return sfx.add((apply(bandpass(noise(n, seed + 3), 3500, 0.7), env_exp(n, 0.06)), 0, 1.0),
                       (sfx.thud(240, 170, 0.12, 0.04), 0, 0.6))

    def shaker():
        n = n_of(0.09)
        return apply(bandpass(noise(n, seed + 4), 6500, 1.2), env_adsr(n, 0.02, 0.02, 0.5, 0.05))

    def tamb():
        return sfx.add((shaker(), 0, 0.6), (sfx.ring([(4700, 0.5, 0.06), (6900, 0.4, 0.05)], 0.15, seed + 5), 0, 0.6))

    def cymbal():
        n = n_of(1.8)
        return apply(bandpass(noise(n, seed + 6), 7000, 0.6), env_exp(n, 0.6, 0.003))

    return {
        'k': sfx.thud(110, 42, 0.35, 0.09),
        's': snare(),
        'h': hat(0.06, 0.015),
        'o': hat(0.25, 0.08),
        't': sfx.thud(160, 100, 0.3, 0.09),
        'l': sfx.thud(95, 65, 0.4, 0.12),
        'T': sfx.add((sfx.thud(70, 40, 0.8, 0.25), 0, 1.0), (sfx.burst(0.1, seed + 7, 300, tau=0.03), 0, 0.5)),
        'f': sfx.add((sfx.thud(180, 130, 0.2, 0.05), 0, 0.8), (sfx.burst(0.08, seed + 8, 1500, 4000, 0.02), 0, 0.4)),
        'x': shaker(),
        'm': tamb(),
        'c': cymbal(),
        'r': sfx.ring([(800, 0.6, 0.04), (1900, 0.3, 0.02)], 0.1, seed + 9),  # rim / woodblock
    }


# ---- the composer ---------------------------------------------------------------------------------

class Theme:
    def __init__(self, name, key, mode, bpm, prog_a, prog_b, lead, pad, bass, arp=None, drums=(), fill=None,
                 meter=4, cells=None, bass_line=((0, 0, 1.0),), octave=5, seed=1, lead_gain=0.9, pad_gain=0.35,
                 arp_gain=0.35, bass_gain=0.5, drum_gain=0.6, arp_rate=2, space=1.0, counter=None):
        self.__dict__.update(locals())
        del self.__dict__['self']
        self.root = NOTES[key] + 12 * (octave - 1)
        self.scale = MODES[mode]
        self.beat = 60.0 / bpm
        self.bar = self.beat * meter

    def midi(self, degree, octave_shift=0):
        o, d = divmod(degree, 7)
        return self.root + 12 * (o + octave_shift) + self.scale[d]

    def chord(self, degree):
        return [degree, degree + 2, degree + 4]


def motif(rng, meter, cells, bars=2):
    """A rhythm (beats) and a contour for bars bars."""
    rhythm = []
    for _ in range(bars):
        rhythm.append(list(rng.choice(cells)))
    steps = [rng.choice((-2, -1, -1, 1, 1, 2, 0, 3, -3)) for _ in range(sum(len(r) for r in rhythm))]
    return rhythm, steps


def melody(t, prog, rng, motif_, variant):
    """Notes (start beat, beats, degree) over the 4 bars of prog, from motif_, varied by variant."""
    rhythm, steps = motif_
    notes = []
    deg = t.chord(prog[0])[rng.choice((0, 1, 2))] % 7 + 7
    beat = 0.0
    k = 0
    for bar in range(4):
        cell = rhythm[bar % len(rhythm)]
        chord = t.chord(prog[bar])
        for j, length in enumerate(cell):
            step = steps[k % len(steps)]
            if variant and bar >= 2:
                step = -step if (k + variant) % 3 == 0 else step
            k += 1
            cand = deg + step
            if j == 0 or length >= 1.0:
                # strong notes sit on the chord
                tones = [c + 7 * o for c in chord for o in (0, 1, 2)]
                cand = min(tones, key=lambda c: (abs(c - cand), c))
            deg = max(4, min(13, cand))
            notes.append((bar * t.meter + beat, length, deg))
            beat += length
        beat = 0.0
    # end the phrase on the root of its last chord, held
    last = notes[-1]
    root = t.chord(prog[3])[0] % 7 + 7
    notes[-1] = (last[0], last[1], root if variant != 1 else root + 2 if root + 2 <= 13 else root)
    return notes


def render_theme(t, loop=True, seconds=None, ending=False):
    """Renders t. A loop is 32 bars (A, A', B, A'' twice, the second time with new answers) laid
    round its seam; with seconds, 16 bars are played to that length, end on the home chord and fade."""
    rng = random.Random(t.seed)
    kit = drum_kit(t.seed)
    cells = t.cells or {4: [(1, 1, 1, 1), (1.5, 0.5, 1, 1), (2, 1, 1), (0.5, 0.5, 1, 2), (1, 0.5, 0.5, 2)],
                        3: [(1, 1, 1), (2, 1), (1.5, 0.5, 1), (0.5, 0.5, 2)]}[t.meter]
    m_a = motif(rng, t.meter, cells)
    m_b = motif(rng, t.meter, cells)
    m_c = motif(rng, t.meter, cells)
    m_d = motif(rng, t.meter, cells)
    # A A' B A'' and then a second verse: new answers and a new B, the opening tune coming back last
    sections = [(t.prog_a[:4], m_a, 0), (t.prog_a[4:], m_a, 1), (t.prog_b[:4], m_b, 0), (t.prog_b[4:], m_a, 2)]
    if seconds is None:
        sections += [(t.prog_a[:4], m_a, 1), (t.prog_a[4:], m_c, 0), (t.prog_b[:4], m_d, 0), (t.prog_b[4:], m_a, 2)]
    bars = 4 * len(sections)
    length = bars * t.bar
    total = length if seconds is None else seconds
    out = silence(total)
    wrap = loop and seconds is None
    cache = {}

    def note(instr, midi, beats, vel=1.0):
        d = beats * t.beat
        key = (instr, midi, round(d, 3))
        s = cache.get(key)
        if s is None:
            s = INSTRUMENTS[instr](hz(midi), d, vel)
            cache[key] = s
        return s

    def put(s, at, gain):
        if at >= total:
            return
        if wrap:
            mix(out, s, at, gain, wrap=True)
        else:
            mix(out, s[:max(0, n_of(total - at))], at, gain)

    reps = 1 if seconds is None else int(math.ceil(seconds / length))
    for rep in range(reps):
        base = rep * length
        for si, (prog, m, variant) in enumerate(sections):
            s0 = base + si * 4 * t.bar
            for bar, deg in enumerate(prog):
                b0 = s0 + bar * t.bar
                chord = t.chord(deg)
                for c in chord:
                    put(note(t.pad, t.midi(c, 0), t.meter), b0, t.pad_gain / 3)
                for beat, tone, beats in t.bass_line:
                    dg = deg + (0, 2, 4, 7)[tone]
                    put(note(t.bass, t.midi(dg, -1), beats), b0 + beat * t.beat, t.bass_gain)
                if t.arp:
                    steps = int(t.meter * t.arp_rate)
                    order = [0, 1, 2, 3, 2, 1] if t.arp_rate == 2 else [0, 1, 2, 3]
                    for j in range(steps):
                        dg = (chord + [chord[0] + 7])[order[j % len(order)]]
                        put(note(t.arp, t.midi(dg, 1), 1.0 / t.arp_rate), b0 + j * t.beat / t.arp_rate,
                            t.arp_gain * (1.0 if j % t.arp_rate == 0 else 0.75))
                pattern = t.drums[0] if t.drums else ''
                if t.fill and bar == 3:
                    pattern = t.fill
                steps = len(pattern)
                for j, ch in enumerate(pattern):
                    if ch == '.' or ch.lower() not in kit and ch not in kit:
                        continue
                    hit = kit.get(ch) or kit[ch.lower()]
                    g = t.drum_gain * (0.55 if ch.islower() and ch.upper() in kit else 1.0)
                    put(hit, b0 + j * t.bar / steps, g)
                if len(t.drums) > 1:
                    for j, ch in enumerate(t.drums[1]):
                        if ch in kit:
                            put(kit[ch], b0 + j * t.bar / len(t.drums[1]), t.drum_gain * 0.5)
            for beat, beats, deg in melody(t, prog, rng if False else random.Random(t.seed * 7 + si), m, variant):
                put(note(t.lead, t.midi(deg, 1), beats * 0.95), s0 + beat * t.beat, t.lead_gain)
            if t.counter and si % 4 >= 2 or t.counter and si >= 4:
                for bar, deg in enumerate(prog):
                    put(note(t.counter, t.midi(t.chord(deg)[2], 1), t.meter * 0.9), s0 + bar * t.bar, t.lead_gain * 0.35)
    if ending:
        # the home chord, held over the fade
        for c in t.chord(0):
            put(note(t.pad, t.midi(c, 0), 4), total - 3.0, t.pad_gain * 0.6)
        put(note(t.bass, t.midi(0, -1), 4), total - 3.0, t.bass_gain)
    out = room(out, t.space, 0.22, wrap=wrap)[:len(out)]
    if seconds is not None:
        n = len(out)
        f = n_of(1.5)
        for i in range(f):
            out[n - 1 - i] *= i / f
        a = n_of(0.02)
        for i in range(a):
            out[i] *= i / a
    return out


# ---- the themes -----------------------------------------------------------------------------------
# Chords are scale degrees (0 the home chord). Drum patterns: one bar, each character a step:
# k kick, s snare, h hat, o open hat, t tom, l low tom, T taiko, f frame drum, x shaker, m tambourine,
# c cymbal, r woodblock; lower case of a letter that has an upper case is softer.

THEMES = {
    'Sounds/Menu/Theme': Theme('menu', 'D', 'major', 92, [0, 4, 5, 3, 0, 4, 3, 4], [5, 3, 0, 4, 5, 3, 1, 4],
                               'flute', 'strings', 'bass_pluck', 'pluck', ('f..xf.x.f..xf.xx',), seed=11,
                               bass_line=((0, 0, 1.5), (2, 2, 1.5)), lead_gain=0.8, space=1.2),
    'Sounds/levels/Forest': Theme('forest', 'G', 'major', 108, [0, 3, 4, 0, 5, 3, 1, 4], [3, 4, 0, 5, 3, 4, 1, 4],
                                  'flute', 'strings', 'bass_pluck', 'pluck', ('f.xxf.xxs.xxf.xx',), seed=21,
                                  bass_line=((0, 0, 1), (1.5, 2, 0.5), (2, 3, 1), (3, 2, 1)), octave=5),
    'Sounds/levels/Castle': Theme('castle', 'C', 'mixolydian', 116, [0, 6, 3, 0, 0, 6, 4, 4], [3, 0, 6, 4, 3, 0, 4, 0],
                                  'brass', 'organ', 'bass_synth', None, ('k.h.s.h.k.h.s.hs', 's.s.ssss'), fill='k.h.sss.ssssssss',
                                  seed=31, bass_line=((0, 0, 0.9), (1, 2, 0.9), (2, 0, 0.9), (3, 2, 0.9)), pad_gain=0.25,
                                  lead_gain=0.7, drum_gain=0.55),
    'Sounds/levels/DarkForest': Theme('darkforest', 'E', 'dorian', 84, [0, 6, 3, 0, 0, 5, 6, 0], [3, 4, 0, 6, 3, 4, 6, 4],
                                      'reed', 'strings', 'bass_bowed', 'pluck', ('l.....t.l...t...',), seed=41,
                                      bass_line=((0, 0, 2), (2, 2, 2)), arp_gain=0.25, octave=4, space=1.5),
    'Sounds/levels/Swamp': Theme('swamp', 'A', 'minor', 76, [0, 5, 3, 4, 0, 5, 6, 4], [5, 6, 0, 4, 5, 3, 4, 4],
                                 'marimba', 'choir', 'bass_synth', None, ('x.x.f.x.x.x.f.xx',), seed=51,
                                 bass_line=((0, 0, 1.5), (1.5, 2, 0.5), (2, 1, 2)), cells=[(0.5, 0.5, 1, 1, 1), (1, 0.5, 0.5, 2), (1.5, 0.5, 2)],
                                 counter='bell', pad_gain=0.3, space=1.4, octave=5),
    'Sounds/levels/Wasteland': Theme('wasteland', 'D', 'phrygian_dominant', 124, [0, 1, 0, 6, 0, 1, 5, 0], [3, 1, 0, 6, 3, 1, 6, 0],
                                     'oud', 'strings', 'bass_pluck', None, ('f.rfT.r.f.rfT.rr', 'x.x.x.x.x.x.x.x.'), seed=61,
                                     bass_line=((0, 0, 0.5), (0.5, 0, 0.5), (1.5, 3, 0.5), (2, 0, 0.5), (3, 2, 1)),
                                     cells=[(0.5, 0.5, 0.5, 0.5, 1, 1), (1, 0.5, 0.5, 1, 1), (0.25, 0.25, 0.5, 1, 2)], pad_gain=0.22),
    'Sounds/levels/Cemetry': Theme('cemetry', 'B', 'harmonic', 66, [0, 5, 3, 4, 0, 5, 1, 4], [5, 3, 4, 0, 5, 3, 1, 4],
                                   'bell', 'organ', 'bass_bowed', None, ('T.......l.......',), seed=71,
                                   bass_line=((0, 0, 4),), cells=[(2, 1, 1), (3, 1), (1, 1, 2)], counter='choir',
                                   lead_gain=0.75, pad_gain=0.3, space=1.8, octave=5),
    'Sounds/levels/Ghosttawn': Theme('ghosttawn', 'F#', 'minor', 100, [0, 3, 5, 4, 0, 3, 4, 4], [5, 6, 3, 4, 5, 6, 4, 0],
                                     'musicbox', 'choir', 'bass_pluck', None, ('k..h..', 'r.r.r.'), meter=3, seed=81,
                                     bass_line=((0, 0, 1), (1, 2, 1), (2, 2, 1)), lead_gain=0.8, pad_gain=0.25, space=1.6, octave=5),
    'Sounds/levels/DarkCastle': Theme('darkcastle', 'C', 'harmonic', 136, [0, 0, 5, 5, 3, 3, 4, 4], [5, 3, 0, 4, 5, 1, 4, 4],
                                      'brass', 'strings', 'bass_square', 'strings', ('T.k.s.k.T.k.s.ks', 'h.h.h.h.h.h.h.h.'), fill='T.s.ssT.s.ssTTTT',
                                      seed=91, bass_line=((0, 0, 0.5), (0.5, 0, 0.5), (1, 0, 0.5), (1.5, 0, 0.5), (2, 0, 0.5), (2.5, 0, 0.5), (3, 2, 0.5), (3.5, 1, 0.5)),
                                      arp_rate=1, arp_gain=0.2, lead_gain=0.75, drum_gain=0.65, octave=5),
}

# The cutscenes' music: through-composed, with an ending (their lengths are the films').
CUTSCENES = {
    'Sounds/Video/Intro': (Theme('intro', 'D', 'minor', 100, [0, 5, 2, 6, 0, 5, 4, 0], [5, 2, 6, 4, 5, 2, 4, 0],
                                 'strings', 'strings', 'bass_bowed', 'pluck', ('T.......T...t.t.',), seed=101, lead_gain=0.8), 18.0),
    'Sounds/Video/CastleCut': (Theme('castlecut', 'E', 'minor', 96, [0, 5, 3, 4, 0, 5, 6, 0], [3, 0, 4, 6, 3, 5, 4, 0],
                                     'choir', 'organ', 'bass_bowed', 'bell', ('l.......l.......',), seed=111, lead_gain=0.7, arp_rate=1), 16.0),
    'Sounds/Video/Outro': (Theme('outro', 'C', 'major', 88, [0, 5, 3, 4, 0, 2, 3, 4], [3, 4, 0, 5, 3, 4, 4, 0],
                                 'brass', 'strings', 'bass_pluck', 'pluck', ('k...s...k.k.s...', 'h.h.h.h.h.h.h.h.'), seed=121, lead_gain=0.7), 20.0),
}


# ---- stingers and fanfares -------------------------------------------------------------------------

def chord_hit(instr, midis, beats_sec, gain):
    out = []
    for m in midis:
        mix(out, INSTRUMENTS[instr](hz(m), beats_sec, 1.0), 0, gain)
    return out


def boss_stinger(big):
    """The boss's arrival: taiko, a low brass chord that swells, a cymbal; the big boss gets more."""
    dur = 6.0 if big else 4.0
    kit = drum_kit(131 if big else 141)
    out = silence(dur)
    root = 38 if big else 45  # D2 / A2
    hits = [0, 0.45, 0.9, 1.2, 1.35, 1.5] if big else [0, 0.4, 0.8, 1.0]
    for k, at in enumerate(hits):
        mix(out, kit['T'], at, 0.9 if k % 3 == 0 else 0.6)
    stab = chord_hit('brass', [root + 12, root + 15, root + 19, root + 24], 0.35, 0.35)
    for at in (hits[-1] + 0.3, hits[-1] + 0.65):
        mix(out, stab, at, 0.9)
    swell_at = hits[-1] + 1.1
    hold = dur - swell_at - 0.3
    mix(out, chord_hit('brass', [root, root + 7, root + 12, root + 15] + ([root + 18] if big else []), hold, 0.3), swell_at, 1.0)
    mix(out, chord_hit('strings', [root + 24, root + 27, root + 31], hold, 0.3), swell_at, 0.8)
    mix(out, kit['c'], swell_at, 0.5)
    if big:
        for k in range(12):
            mix(out, kit['s'], 0.2 + swell_at + hold - 1.4 + k * 0.08, 0.15 + 0.04 * k)
        mix(out, kit['T'], dur - 0.9, 1.0)
        mix(out, kit['c'], dur - 0.9, 0.6)
    out = room(out, 1.6, 0.3)[:n_of(dur)]
    f = n_of(0.3)
    for i in range(f):
        out[len(out) - 1 - i] *= i / f
    return out


def victory():
    out = silence(4.2)
    kit = drum_kit(151)
    seq = [(0.0, 60, 0.18), (0.2, 64, 0.18), (0.4, 67, 0.18), (0.6, 72, 0.55), (1.2, 67, 0.18), (1.4, 72, 0.9)]
    for at, m, d in seq:
        mix(out, brass(hz(m), d, 1.0), at, 0.5)
        mix(out, brass(hz(m - 12), d, 1.0), at, 0.25)
    for k in range(6):
        mix(out, kit['s'], k * 0.1, 0.3 + 0.05 * k)
    mix(out, chord_hit('brass', [60, 64, 67, 72, 76], 1.8, 0.22), 2.3, 1.0)
    mix(out, chord_hit('strings', [48, 55, 64, 72], 1.9, 0.3), 2.3, 1.0)
    mix(out, kit['c'], 2.3, 0.6)
    mix(out, kit['T'], 2.3, 0.7)
    mix(out, sfx.chime([2093, 2637, 3136, 4186], 0.07, 0.8, 152, 2.0, 0.6, 0.3), 2.35, 0.25)
    out = room(out, 1.3, 0.25)[:n_of(4.2)]
    return fade_out(out, 0.4)


def defeat():
    out = silence(3.6)
    kit = drum_kit(161)
    seq = [(0.0, 67, 0.5), (0.55, 66, 0.5), (1.1, 65, 0.5), (1.65, 64, 1.6)]
    for at, m, d in seq:
        mix(out, reed(hz(m - 12), d, 1.0), at, 0.55)
    mix(out, chord_hit('strings', [40, 47, 52, 55], 1.8, 0.3), 1.65, 1.0)
    for at in (0.0, 1.65):
        mix(out, kit['T'], at, 0.8)
    out = room(out, 1.5, 0.3)[:n_of(3.6)]
    return fade_out(out, 0.6)


def fade_out(x, seconds):
    f = n_of(seconds)
    for i in range(min(f, len(x))):
        x[len(x) - 1 - i] *= i / f
    return x
