"""The sound effects: one function per clip, built from a few voices (noise bursts, sweeps, rings,
plucked strings, formant voices). Each returns samples at synth.RATE; the driver sets the level."""
import math
import random

from sound.synth import (RATE, SAW, SQUARE, apply, bandpass, crackle, env_adsr, env_exp, expline, fm, highpass1,
                         lowpass1, mix, n_of, noise, room, shape, silence, sine, svf, wave)

# ---- voices ----------------------------------------------------------------------------------------


def burst(dur, seed, lo=200.0, hi=None, tau=0.05, attack=0.001, q=1.0):
    """Noise with an exponential envelope, low-passed at lo, or band-passed round lo..hi."""
    n = n_of(dur)
    x = noise(n, seed)
    x = svf(x, lo, q) if hi is None else bandpass(x, hi if isinstance(hi, list) else (lo * hi) ** 0.5, q)
    return apply(x, env_exp(n, tau, attack))


def thud(f0, f1, dur, tau, attack=0.001):
    """A sine falling from f0 to f1: kicks, bodies hitting the ground, booms."""
    n = n_of(dur)
    return apply(sine(expline(n, f0, f1), n), env_exp(n, tau, attack))


def ring(partials, dur, seed=0):
    """Inharmonic partials (Hz, level, decay seconds): metal, glass, bells."""
    n = n_of(dur)
    r = random.Random(seed)
    out = [0.0] * n
    for f, a, tau in partials:
        mix(out, apply(sine(f, n, r.random()), env_exp(n, tau, 0.0005)), 0, a)
    return out


def whoosh(f0, f1, dur, seed, q=1.5, rise=0.35):
    """Noise through a band that slides from f0 to f1, swelling and fading."""
    n = n_of(dur)
    x = bandpass(noise(n, seed), expline(n, f0, f1), q)
    return apply(x, env_adsr(n, dur * rise, dur * 0.2, 0.6, dur * 0.45))


def knock(freq, dur, seed, tau=0.03):
    """Wood: a resonant band of noise with a short tone at its centre."""
    n = n_of(dur)
    body = apply(bandpass(noise(n, seed), freq, 6.0), env_exp(n, tau, 0.0005))
    tone = apply(sine(freq, n), env_exp(n, tau * 0.8, 0.0005))
    return [a * 2.5 + b * 0.5 for a, b in zip(body, tone)]


def pluck(freq, dur, seed, bright=0.5, decay=0.996):
    """A plucked string (Karplus-Strong)."""
    n = n_of(dur)
    p = max(2, int(RATE / freq))
    r = random.Random(seed)
    buf = lowpass1([r.uniform(-1, 1) for _ in range(p)], 500 + 6000 * bright)
    out = []
    j = 0
    for _ in range(n):
        v = buf[j]
        nxt = buf[(j + 1) % p]
        buf[j] = decay * (0.5 + 0.45 * bright) * v + decay * (0.5 - 0.45 * bright) * nxt
        out.append(v)
        j = (j + 1) % p
    return out


def voice(f0, f1, dur, formants, seed, growl=0.0, growl_rate=30.0, breath=0.15, attack=0.04, release=0.25, curve=None):
    """A throat: a saw along a pitch contour through formant bands, with a growl (AM) and breath."""
    n = n_of(dur)
    if curve:
        pitch = [f0 * (f1 / f0) ** curve(i / n) for i in range(n)]
    else:
        pitch = expline(n, f0, f1)
    r = random.Random(seed)
    jitter = lowpass1([r.uniform(-1, 1) for _ in range(n)], 20)
    pitch = [p * (1 + 0.04 * j) for p, j in zip(pitch, jitter)]
    src = wave(pitch, n, SAW)
    src = [s + breath * w for s, w in zip(src, noise(n, seed + 1))]
    out = [0.0] * n
    for f, g, q in formants:
        mix(out, bandpass(src, f, q), 0, g)
    if growl:
        am = sine(growl_rate, n)
        out = [v * (1 - growl + growl * (0.5 + 0.5 * m)) for v, m in zip(out, am)]
    return apply(shape(out, 1.5), env_adsr(n, attack, dur * 0.3, 0.8, release))


def clicks(count, spread, seed, lo, hi, tau=0.006, gain_spread=0.6):
    """Count short knocks scattered over spread seconds, each at a random pitch in lo..hi."""
    r = random.Random(seed)
    out = silence(spread + 0.1)
    for k in range(count):
        at = r.random() ** 1.4 * spread
        f = lo * (hi / lo) ** r.random()
        mix(out, knock(f, 0.06, seed * 31 + k, tau), at, 1 - gain_spread * r.random())
    return out


def coin(f, seed, dur=0.35):
    """A small metal disc: two inharmonic partials with a quick ring."""
    return ring([(f, 1.0, 0.09), (f * 2.76, 0.6, 0.05), (f * 5.4, 0.3, 0.02), (f * 1.5, 0.2, 0.07)], dur, seed)


def chime(freqs, gap, dur, seed, ratio=3.5, index=1.2, tau=0.25):
    out = []
    for k, f in enumerate(freqs):
        n = n_of(dur)
        tone = apply(fm(f, ratio, index, n, env_exp(n, tau * 0.4)), env_exp(n, tau, 0.002))
        mix(out, tone, k * gap)
    return out


def add(*layers):
    """Sums (samples, at seconds, gain) layers."""
    out = []
    for x, at, g in layers:
        mix(out, x, at, g)
    return out


# ---- weapons ---------------------------------------------------------------------------------------


def sword_hit():
    swish = whoosh(900, 3500, 0.12, 11, 1.2, 0.6)
    clang = ring([(2130, 1.0, 0.12), (3270, 0.7, 0.09), (4710, 0.5, 0.06), (5950, 0.3, 0.04), (1420, 0.35, 0.15)], 0.32, 3)
    return add((swish, 0, 0.5), (burst(0.05, 12, 3000, 7000, 0.008), 0.1, 0.8), (clang, 0.1, 0.6),
               (thud(200, 90, 0.12, 0.03), 0.1, 0.4))


def club_hit():
    return add((whoosh(300, 900, 0.12, 21, 1.0, 0.6), 0, 0.35), (thud(170, 55, 0.32, 0.07), 0.1, 1.0),
               (knock(520, 0.2, 22, 0.05), 0.1, 0.6), (burst(0.2, 23, 700, tau=0.04), 0.1, 0.8))


def claw_hit():
    out = []
    for k, at in enumerate((0.0, 0.05, 0.1)):
        n = n_of(0.09)
        rip = bandpass(noise(n, 31 + k), expline(n, 4200 - 500 * k, 1300), 2.5)
        flutter = [0.6 + 0.4 * math.sin(2 * math.pi * 90 * i / RATE) for i in range(n)]
        mix(out, apply(apply(rip, flutter), env_adsr(n, 0.005, 0.03, 0.5, 0.04)), at, 1.0 - 0.15 * k)
    return add((out, 0, 1.0), (thud(140, 70, 0.12, 0.03), 0.02, 0.35))


def heavy_smash():
    return add((whoosh(200, 600, 0.15, 41, 1.0, 0.7), 0, 0.3), (thud(95, 38, 0.5, 0.14), 0.13, 1.0),
               (burst(0.4, 42, 350, tau=0.09), 0.13, 1.0), (clicks(9, 0.18, 43, 900, 2500), 0.14, 0.5))


def bow_shot(freq=190, seed=51):
    twang = apply(pluck(freq, 0.3, seed, 0.8, 0.993), env_exp(n_of(0.3), 0.08))
    return add((twang, 0, 0.9), (knock(1400, 0.05, seed + 1, 0.01), 0, 0.4), (whoosh(2600, 900, 0.25, seed + 2, 2.0, 0.2), 0.03, 0.5))


def bolt_shot():
    # a crossbow: a heavier string and the clack of its latch
    return add((bow_shot(120, 61), 0.02, 0.9), (knock(2300, 0.05, 62, 0.006), 0, 0.8), (knock(800, 0.08, 63, 0.02), 0.0, 0.6))


def bow_reload():
    n = n_of(0.4)
    creak = bandpass(wave(expline(n, 70, 110), n, SAW), 900, 3.0)
    grain = [1.0 if (i // 180) % 2 else 0.35 for i in range(n)]
    return add((apply(apply(creak, grain), env_adsr(n, 0.1, 0.1, 0.7, 0.12)), 0, 0.6), (knock(1800, 0.05, 72, 0.008), 0.38, 0.6))


def ratchet(count, gap, seed, f=2600):
    out = []
    for k in range(count):
        mix(out, knock(f * (1 + 0.04 * (k % 2)), 0.04, seed + k, 0.005), k * gap, 0.9)
    return out


def enemy_reload():
    return add((ratchet(6, 0.065, 81), 0, 0.8), (knock(700, 0.1, 88, 0.03), 0.42, 0.6))


def arrow_hit():
    n = n_of(0.28)
    quiver = apply(sine(170, n), [math.exp(-i / (RATE * 0.08)) * (0.5 + 0.5 * math.sin(2 * math.pi * 24 * i / RATE)) for i in range(n)])
    return add((knock(950, 0.12, 91, 0.02), 0, 1.0), (burst(0.03, 92, 2500, 6000, 0.006), 0, 0.6), (quiver, 0.01, 0.3))


def shot_hit():
    return add((thud(180, 80, 0.15, 0.03), 0, 0.8), (knock(650, 0.12, 101, 0.025), 0, 0.9),
               (ring([(3100, 0.3, 0.05), (4400, 0.2, 0.03)], 0.12, 102), 0.0, 0.4))


def enemy_shot():
    # slings, thorns and thrown spears: a whip of air and a soft release
    return add((whoosh(700, 2600, 0.3, 111, 1.6, 0.25), 0, 0.9), (knock(1100, 0.05, 112, 0.01), 0, 0.5),
               (apply(pluck(260, 0.2, 113, 0.4), env_exp(n_of(0.2), 0.05)), 0, 0.4))


def gun_shot():
    crack = burst(0.08, 121, 2500, 9000, 0.012)
    return add((crack, 0, 1.0), (thud(140, 40, 0.5, 0.09), 0, 1.0), (burst(0.55, 122, 900, tau=0.14), 0.01, 0.7),
               (echo_tail(burst(0.3, 123, 500, tau=0.1)), 0.08, 0.25))


def echo_tail(x):
    return room(x, 1.6, 0.9)


def gun_reload():
    slide = whoosh(1800, 3000, 0.18, 131, 3.0, 0.5)
    return add((knock(3200, 0.05, 132, 0.006), 0.0, 0.9), (slide, 0.08, 0.3), (knock(2400, 0.05, 133, 0.006), 0.3, 0.9),
               (knock(1200, 0.08, 134, 0.015), 0.5, 0.7))


def bullet_hit():
    n = n_of(0.2)
    zing = apply(sine(expline(n, 3400, 1500), n), env_exp(n, 0.05))
    return add((burst(0.05, 141, 1500, 4500, 0.01), 0, 1.0), (thud(220, 100, 0.08, 0.02), 0, 0.6), (zing, 0.02, 0.25))


def grenade_throw():
    return add((whoosh(250, 1300, 0.42, 151, 1.2, 0.55), 0, 1.0), (knock(500, 0.06, 152, 0.02), 0.0, 0.3))


def grenade_fuse():
    n = n_of(0.55)
    hiss = apply(highpass1(noise(n, 161), 3000), env_adsr(n, 0.03, 0.1, 0.7, 0.1))
    return add((hiss, 0, 0.6), (apply(crackle(n, 162, 140), env_adsr(n, 0.01, 0.1, 0.8, 0.1)), 0, 0.9), (knock(1900, 0.04, 163, 0.006), 0, 0.5))


def explosion(seed, size=1.0):
    n = n_of(0.9 * size)
    rumble = apply(svf(noise(n, seed), expline(n, 3500, 180), 0.8), env_exp(n, 0.22 * size, 0.002))
    return add((rumble, 0, 1.0), (thud(80, 28, 0.9 * size, 0.25 * size), 0, 1.0),
               (apply(crackle(n, seed + 1, 90), env_exp(n, 0.3 * size)), 0.02, 0.5), (burst(0.05, seed + 2, 2000, 8000, 0.01), 0, 0.5))


def grenade_blow():
    return explosion(171, 0.95)


def kamikaze_blast():
    return add((explosion(181, 1.1), 0.0, 1.0), (clicks(14, 0.35, 182, 1200, 3200), 0.05, 0.45))


# ---- casting ---------------------------------------------------------------------------------------


def sparkle(seed, dur, lo=2500, hi=7000, density=50):
    n = n_of(dur)
    r = random.Random(seed)
    out = [0.0] * n
    for _ in range(int(density * dur)):
        f = lo * (hi / lo) ** r.random()
        m = n_of(0.08)
        mix(out, apply(sine(f, m), env_exp(m, 0.02)), r.random() * dur * 0.9, r.uniform(0.2, 0.6))
    return out[:n]


def caster_cast():
    # a bright arcane bolt: rising FM sweep with sparkles
    n = n_of(0.6)
    rise = apply(wave(expline(n, 400, 1400), n, (1, 0.4, 0.2)), env_adsr(n, 0.02, 0.2, 0.6, 0.3))
    return add((rise, 0, 0.6), (sparkle(191, 0.6), 0.05, 0.8), (whoosh(1000, 5000, 0.4, 192, 2.0, 0.5), 0, 0.3))


def priest_cast():
    # a bell-like major chord, holy and round
    return add((chime([784, 988, 1175, 1568], 0.06, 0.7, 201, 1.0, 0.6, 0.3), 0, 0.7), (sparkle(202, 0.7, 3000, 6000, 20), 0.1, 0.4))


def warlock_cast():
    n = n_of(0.75)
    growl = apply(fm(110, 1.5, 4.0, n, env_exp(n, 0.4)), env_adsr(n, 0.05, 0.2, 0.7, 0.3))
    fall = apply(wave(expline(n, 900, 180), n, SQUARE), env_adsr(n, 0.01, 0.3, 0.4, 0.3))
    return add((growl, 0, 0.8), (lowpass1(fall, 1800), 0, 0.35), (whoosh(3000, 400, 0.6, 211, 2.0, 0.3), 0, 0.35))


def shaman_cast():
    # a rattle and two hand-drum beats
    n = n_of(0.35)
    rattle = apply(bandpass(crackle(n, 221, 900), 5000, 1.5), env_adsr(n, 0.02, 0.1, 0.7, 0.15))
    return add((thud(160, 110, 0.3, 0.08), 0, 0.9), (thud(200, 140, 0.25, 0.06), 0.18, 0.7), (rattle, 0.02, 1.2),
               (chime([523, 659], 0.12, 0.4, 222, 2.0, 0.8, 0.15), 0.25, 0.3))


def heal():
    return add((chime([659, 880, 1109, 1319], 0.11, 0.6, 231, 1.0, 0.4, 0.35), 0, 0.7), (sparkle(232, 0.8, 2000, 5000, 15), 0.05, 0.3))


def enemy_spell():
    # the dark bolt of witches and necromancers
    n = n_of(0.6)
    bolt = apply(fm(600, 0.5, 6.0, n, env_exp(n, 0.2)), env_exp(n, 0.25, 0.01))
    return add((bolt, 0, 0.8), (whoosh(2500, 300, 0.5, 241, 1.5, 0.2), 0, 0.5), (thud(120, 60, 0.3, 0.08), 0.08, 0.5))


def leshiy_cast():
    # the forest answers: creaking wood and a rustle of leaves
    n = n_of(1.0)
    creak = apply(bandpass(wave([55 + 15 * math.sin(i / RATE * 9) for i in range(n)], n, SAW), 700, 4.0), env_adsr(n, 0.2, 0.2, 0.8, 0.3))
    rustle = apply(bandpass(crackle(n, 251, 2500), 3500, 0.8), env_adsr(n, 0.3, 0.2, 0.7, 0.4))
    return add((creak, 0, 0.8), (rustle, 0, 1.0), (voice(90, 70, 1.0, [(300, 1.0, 3), (700, 0.5, 4)], 252, 0.3, 18), 0, 0.4))


def witch_cast():
    n = n_of(0.9)
    cackle = []
    for k in range(4):
        mix(cackle, voice(700 - 40 * k, 620 - 40 * k, 0.12, [(900, 1.0, 4), (2400, 0.6, 5)], 261 + k, 0.0, breath=0.4), 0.13 * k)
    return add((cackle, 0, 0.6), (chime([1245, 1480, 1865], 0.07, 0.5, 265, 2.4, 2.0, 0.2), 0.3, 0.5), (sparkle(266, 0.6, 1500, 4000, 30), 0.3, 0.5))


def lich_cast():
    n = n_of(1.1)
    chill = apply(fm(220, 1.414, 3.0, n, env_adsr(n, 0.3, 0.3, 0.6, 0.3)), env_adsr(n, 0.25, 0.2, 0.7, 0.4))
    return add((chill, 0, 0.5), (whoosh(400, 4000, 1.0, 271, 3.0, 0.6), 0, 0.6), (voice(140, 100, 1.0, [(400, 1.0, 5), (1100, 0.5, 6)], 272, 0.2, 8, 0.6), 0, 0.4))


def necromant_cast():
    return add((voice(80, 55, 1.2, [(350, 1.0, 4), (900, 0.4, 5)], 281, 0.5, 22, 0.3, 0.2), 0, 0.7),
               (thud(70, 35, 1.0, 0.3), 0.1, 0.8), (clicks(12, 0.6, 282, 900, 2400), 0.4, 0.5), (whoosh(200, 1200, 1.0, 283, 2.0, 0.7), 0, 0.4))


def manticore_roar():
    # the stunning roar it casts: shorter and higher than its arrival, with a shock in the ground
    spec = (210, 90, 1.1, [(700, 1.0, 3), (1800, 0.7, 4)], 0.9, 34, 'beast')
    return add((roar(spec, 431), 0, 1.0), (thud(60, 25, 0.8, 0.25), 0.05, 0.8), (burst(0.6, 432, 200, tau=0.2), 0.05, 0.5))


def goblin_drum():
    return add((thud(120, 80, 0.35, 0.1), 0, 1.0), (burst(0.1, 291, 400, tau=0.02), 0, 0.5),
               (thud(140, 90, 0.3, 0.08), 0.28, 0.8), (burst(0.08, 292, 450, tau=0.02), 0.28, 0.4))


def frog_croak():
    out = []
    for c, at in enumerate((0.0, 0.28)):
        n = n_of(0.22)
        pulses = [1.0 if (i % int(RATE / 32)) < RATE / 110 else 0.0 for i in range(n)]
        body = bandpass(wave(expline(n, 150, 120), n, SAW), 480, 3.0)
        mix(out, apply(apply(body, lowpass1(pulses, 300)), env_adsr(n, 0.02, 0.05, 0.8, 0.06)), at, 1.0 - 0.2 * c)
    return out


def ghost_show():
    n = n_of(0.6)
    swell = apply(wave(expline(n, 300, 900), n, (1, 0.3, 0.1), vibrato=0.03, vib_rate=6), env_adsr(n, 0.4, 0.05, 0.8, 0.15))
    return add((swell, 0, 0.5), (whoosh(400, 3500, 0.6, 301, 2.0, 0.8), 0, 0.6), (sparkle(302, 0.6, 2000, 5000, 15), 0.2, 0.3))


def ghost_hide():
    n = n_of(0.6)
    sink = apply(wave(expline(n, 900, 250), n, (1, 0.3, 0.1), vibrato=0.03, vib_rate=6), env_adsr(n, 0.02, 0.1, 0.7, 0.4))
    return add((sink, 0, 0.5), (whoosh(3500, 300, 0.6, 311, 2.0, 0.1), 0, 0.6))


def spider_kill():
    # the big spider bursts a foe into spiderlings: a wet crunch and skittering
    skitter = clicks(24, 0.5, 321, 2500, 6000, 0.003, 0.3)
    return add((burst(0.25, 322, 500, tau=0.06), 0, 1.4), (thud(110, 50, 0.25, 0.06), 0, 1.0), (skitter, 0.1, 0.35), (slime_blobs(323, 3), 0.02, 0.5))


# ---- deaths ----------------------------------------------------------------------------------------


def body_fall(seed, weight=1.0):
    return add((thud(110 / weight, 45 / weight, 0.35, 0.08), 0, 1.0), (burst(0.25, seed, 500, tau=0.05), 0, 0.6))


def bone_death():
    return add((clicks(22, 0.55, 331, 900, 3200, 0.008), 0, 1.0), (body_fall(332, 0.8), 0.05, 0.35), (clicks(8, 0.3, 333, 500, 900, 0.02), 0.25, 0.6))


def beast_death():
    yelp = voice(620, 210, 0.45, [(800, 1.0, 4), (1800, 0.5, 5)], 341, 0.3, 35, curve=lambda t: t ** 0.6)
    return add((yelp, 0, 0.8), (body_fall(342), 0.4, 0.8))


def slime_blobs(seed, count, lo=250, hi=700):
    r = random.Random(seed)
    out = []
    for k in range(count):
        n = n_of(0.07)
        f0 = lo * (hi / lo) ** r.random()
        mix(out, apply(sine(expline(n, f0, f0 * 2.2), n), env_adsr(n, 0.005, 0.02, 0.5, 0.03)), k * 0.07 + r.random() * 0.04)
    return out


def slime_death():
    n = n_of(0.6)
    wobble = [500 + 350 * math.sin(2 * math.pi * 7 * i / RATE) * (1 - i / n) for i in range(n)]
    squelch = apply(svf(noise(n, 351), wobble, 5.0, 'bp'), env_adsr(n, 0.01, 0.15, 0.6, 0.3))
    return add((squelch, 0, 1.0), (slime_blobs(352, 7), 0.1, 0.7), (thud(90, 50, 0.3, 0.08), 0.0, 0.4))


def spirit_death():
    n = n_of(1.0)
    wail = apply(wave(expline(n, 880, 260), n, (1, 0.25, 0.1), vibrato=0.04, vib_rate=7), env_adsr(n, 0.05, 0.3, 0.6, 0.5))
    return room(add((wail, 0, 0.6), (whoosh(3000, 300, 0.9, 361, 1.5, 0.2), 0, 0.6)), 1.5, 0.5)


def folk_death():
    cry = voice(330, 160, 0.4, [(650, 1.0, 5), (1100, 0.6, 6), (2400, 0.2, 6)], 371, 0.1, curve=lambda t: t ** 0.7)
    return add((cry, 0, 0.7), (body_fall(372), 0.35, 0.8), (ring([(1800, 0.3, 0.05), (2700, 0.2, 0.04)], 0.15, 373), 0.4, 0.5),
               (clicks(5, 0.2, 374, 700, 1600), 0.4, 0.4))


def rubble_death():
    n = n_of(1.0)
    rumble = apply(svf(noise(n, 381), 260, 0.8), env_adsr(n, 0.02, 0.3, 0.6, 0.5))
    return add((rumble, 0, 1.0), (clicks(26, 0.8, 382, 500, 1800, 0.015), 0.05, 0.7), (thud(70, 35, 0.6, 0.15), 0, 0.8))


def hero_death():
    groan = voice(200, 115, 0.55, [(600, 1.0, 5), (1000, 0.6, 6), (2500, 0.2, 6)], 391, 0.15, 20, curve=lambda t: t ** 0.8)
    return add((groan, 0, 0.7), (body_fall(392), 0.45, 0.9), (ring([(1500, 0.4, 0.1), (2350, 0.3, 0.07), (3600, 0.2, 0.05)], 0.4, 393), 0.5, 0.5),
               (clicks(5, 0.15, 394, 1500, 3000), 0.52, 0.4))


# ---- the bosses' roars -----------------------------------------------------------------------------
# (low Hz, high Hz, seconds, formants (Hz, gain, q), growl depth, growl rate, extra)

BOSS_ROARS = {
    'BigSkeletonForest': (130, 70, 1.3, [(450, 1.0, 4), (1300, 0.5, 5)], 0.5, 14, 'bones'),
    'Ent': (60, 45, 1.8, [(280, 1.0, 3), (650, 0.6, 4)], 0.3, 8, 'wood'),
    'BigKnightDark': (110, 80, 1.3, [(520, 1.0, 5), (1500, 0.6, 6)], 0.4, 25, 'metal'),
    'Ghost': (420, 180, 1.6, [(900, 1.0, 6), (2200, 0.5, 6)], 0.2, 6, 'spirit'),
    'BigSpider': (260, 150, 1.1, [(1400, 1.0, 3), (3000, 0.6, 4)], 0.7, 45, 'hiss'),
    'Witch': (520, 300, 1.2, [(950, 1.0, 5), (2600, 0.7, 5)], 0.5, 11, 'cackle'),
    'BigSlime': (90, 60, 1.4, [(300, 1.0, 6), (800, 0.5, 6)], 0.6, 9, 'slime'),
    'Leshiy': (75, 55, 1.7, [(330, 1.0, 3), (800, 0.6, 4)], 0.4, 12, 'wood'),
    'BigGoblinDrum': (240, 150, 1.1, [(700, 1.0, 5), (1900, 0.6, 5)], 0.3, 18, 'drum'),
    'Manticore': (150, 65, 1.6, [(600, 1.0, 3), (1500, 0.7, 4)], 0.8, 28, 'beast'),
    'BigPuge': (85, 60, 1.5, [(350, 1.0, 4), (900, 0.6, 5)], 0.6, 7, 'slime'),
    'Lich': (160, 100, 1.7, [(500, 1.0, 6), (1800, 0.5, 6)], 0.3, 5, 'spirit'),
    'BigSkeletonKamikadze': (180, 90, 1.2, [(600, 1.0, 4), (1600, 0.5, 5)], 0.6, 20, 'fuse'),
    'WahaKnight': (95, 70, 1.5, [(480, 1.0, 5), (1300, 0.6, 6)], 0.5, 30, 'metal'),
    'BigBalista': (70, 60, 1.3, [(900, 1.0, 3)], 0.2, 6, 'siege'),
    'Necromant': (100, 55, 1.9, [(400, 1.0, 5), (1000, 0.6, 6)], 0.5, 16, 'spirit'),
}


def roar(spec, seed=401):
    lo, hi, dur, formants, growl, rate, extra = spec
    # up to a peak a third of the way through, then sinking below where it began
    throat = voice(lo, hi, dur, formants, seed, growl, rate, 0.35, 0.08, dur * 0.35,
                   curve=lambda t: -0.6 * math.sin(math.pi * min(1.0, t * 1.5)) + t)
    layers = [(throat, 0, 1.0)]
    if extra == 'bones':
        layers.append((clicks(16, dur * 0.8, seed + 1, 900, 3000), 0.1, 0.5))
    elif extra == 'wood':
        n = n_of(dur)
        creak = bandpass(wave([45 + 10 * math.sin(i / RATE * 5) for i in range(n)], n, SAW), 600, 5.0)
        layers.append((apply(creak, env_adsr(n, 0.3, 0.2, 0.8, 0.4)), 0, 0.6))
    elif extra == 'metal':
        layers.append((ring([(310, 0.5, 0.5), (740, 0.4, 0.4), (1230, 0.3, 0.3)], dur, seed + 2), 0.0, 0.4))
    elif extra == 'spirit':
        layers.append((whoosh(300, 3000, dur, seed + 3, 2.0, 0.6), 0, 0.5))
    elif extra == 'hiss':
        n = n_of(dur)
        layers.append((apply(highpass1(noise(n, seed + 4), 3500), env_adsr(n, 0.05, 0.3, 0.6, 0.4)), 0, 0.5))
    elif extra == 'cackle':
        for k in range(4):
            layers.append((voice(800, 700, 0.1, [(1000, 1.0, 4), (2600, 0.5, 5)], seed + 10 + k, breath=0.4), dur * 0.55 + 0.11 * k, 0.4))
    elif extra == 'slime':
        layers.append((slime_blobs(seed + 5, 8, 120, 400), 0.2, 0.6))
    elif extra == 'drum':
        layers.append((goblin_drum(), 0.0, 0.6))
    elif extra == 'beast':
        layers.append((burst(dur, seed + 6, 250, 900, dur * 0.4, 0.05), 0, 0.6))
    elif extra == 'fuse':
        layers.append((grenade_fuse(), 0.2, 0.5))
    elif extra == 'siege':
        layers.append((ratchet(8, 0.09, seed + 7, 1400), 0.1, 0.7))
        layers.append((knock(300, 0.3, seed + 8, 0.08), 0.85, 0.8))
    return room(add(*layers), 1.3, 0.25)


# ---- the walls, the gate, the interface ------------------------------------------------------------


def wall_hit(k):
    seed = 410 + k
    f = (180, 150, 210)[k - 1]
    return add((thud(f, f * 0.45, 0.35, 0.07), 0, 1.0), (burst(0.3, seed, 600 - 80 * k, tau=0.06), 0, 0.8),
               (clicks(6 + 2 * k, 0.2 + 0.05 * k, seed + 5, 600, 2200, 0.01), 0.03, 0.5))


def wall_fall():
    n = n_of(2.2)
    rumble = apply(svf(noise(n, 421), expline(n, 900, 120), 0.8), env_adsr(n, 0.05, 0.6, 0.7, 1.2))
    return add((rumble, 0, 1.0), (thud(75, 28, 1.6, 0.5), 0, 1.0), (clicks(40, 1.6, 422, 400, 2200, 0.02), 0.1, 0.6),
               (thud(90, 40, 0.6, 0.15), 0.9, 0.7))


def chain(dur, seed, count):
    r = random.Random(seed)
    out = silence(dur)
    for k in range(count):
        f = r.uniform(2200, 4200)
        mix(out, ring([(f, 1.0, 0.03), (f * 1.47, 0.5, 0.02)], 0.08, seed + k), k * dur / count + r.random() * 0.02, r.uniform(0.4, 0.8))
    return out


def wall_open():
    n = n_of(1.1)
    creak = apply(bandpass(wave([70 + 25 * math.sin(i / RATE * 3.5) for i in range(n)], n, SAW), 850, 4.0), env_adsr(n, 0.15, 0.3, 0.7, 0.3))
    return add((chain(0.9, 431, 18), 0, 0.4), (creak, 0.05, 0.6), (thud(120, 60, 0.3, 0.08), 0, 0.4))


def wall_close():
    return add((chain(0.6, 441, 12), 0, 0.35), (thud(85, 35, 0.6, 0.16), 0.45, 1.0), (burst(0.35, 442, 450, tau=0.08), 0.45, 0.7),
               (knock(240, 0.3, 443, 0.08), 0.45, 0.5))


def button_push():
    n = n_of(0.09)
    tone = apply(sine(expline(n, 1500, 1150), n), env_exp(n, 0.02, 0.001))
    return add((knock(1900, 0.05, 451, 0.006), 0, 0.7), (tone, 0, 0.5))


def page_turn(k):
    n = n_of(0.45 + 0.05 * k)
    r = random.Random(460 + k)
    shape_ = [math.sin(math.pi * min(1.0, i / n)) ** (1.5 + 0.3 * k) for i in range(n)]
    flutter = lowpass1([r.uniform(0.3, 1.0) for _ in range(n)], 60)
    paper = bandpass(noise(n, 465 + k), expline(n, 1800 + 300 * k, 4200), 0.8)
    return add((apply(apply(paper, shape_), flutter), 0, 1.0), (burst(0.06, 468 + k, 900, tau=0.02), n / RATE - 0.06, 0.4))


def book_open():
    return add((page_turn(2), 0.08, 0.6), (thud(140, 80, 0.15, 0.04), 0, 0.8), (burst(0.1, 471, 700, tau=0.03), 0, 0.5))


def book_close():
    return add((whoosh(2500, 700, 0.2, 481, 1.0, 0.5), 0, 0.5), (thud(130, 70, 0.2, 0.05), 0.16, 1.0), (burst(0.1, 482, 900, tau=0.03), 0.16, 0.7))


def panel_move(up):
    lo, hi = (350, 2400) if up else (2400, 350)
    return add((whoosh(lo, hi, 0.32, 491 if up else 492, 1.4, 0.4), 0, 1.0), (knock(700 if up else 500, 0.06, 493, 0.01), 0.0 if up else 0.25, 0.3))


def block():
    # no: two dull low buzzes
    out = []
    for k, f in enumerate((196, 165)):
        n = n_of(0.14)
        mix(out, apply(lowpass1(wave(f, n, SQUARE), 1500), env_adsr(n, 0.005, 0.04, 0.7, 0.04)), k * 0.16, 0.8)
    return out


def buy_coins():
    out = []
    for k, f in enumerate((2093, 2637, 3136, 4186)):
        mix(out, coin(f, 500 + k), k * 0.07, 0.8)
    return out


def sale_coins():
    # a handful of coins poured out and settling
    r = random.Random(510)
    out = silence(0.7)
    for k in range(14):
        mix(out, coin(r.uniform(1800, 3600), 511 + k, 0.25), 0.45 * (k / 14) ** 1.3 + r.random() * 0.03, r.uniform(0.3, 0.8))
    return out


def coins_loop():
    # one beat of a count-up; it loops while the coins count, so it is laid round its own seam
    out = silence(0.5)
    for k, (f, at) in enumerate(((2637, 0.0), (3136, 0.125), (2794, 0.25), (3520, 0.375))):
        mix(out, coin(f, 520 + k, 0.3), at, 0.7, wrap=True)
    return out


def coins_end():
    return add((chime([1568, 2093, 2637, 3136], 0.05, 0.8, 530, 2.0, 0.8, 0.3), 0, 0.8), (coin(4186, 531, 0.4), 0.2, 0.5))


def magic_fast():
    n = n_of(0.9)
    wind = whoosh(400, 5000, 0.9, 541, 2.5, 0.5)
    arp = chime([880, 1109, 1319, 1760, 2217], 0.06, 0.4, 542, 1.0, 0.5, 0.12)
    return add((wind, 0, 0.8), (arp, 0.1, 0.6), (apply(sine(expline(n, 300, 1200), n), env_adsr(n, 0.1, 0.3, 0.5, 0.3)), 0, 0.3))


def magic_anger():
    n = n_of(1.1)
    fire = apply(svf(noise(n, 551), expline(n, 500, 2500), 1.2), env_adsr(n, 0.08, 0.3, 0.8, 0.5))
    roar_ = voice(95, 70, 1.0, [(500, 1.0, 3), (1200, 0.6, 4)], 552, 0.6, 26, 0.5)
    return add((shape(fire, 2.0), 0, 0.8), (roar_, 0.05, 0.6), (crackle(n, 553, 120), 0, 0.4), (thud(90, 40, 0.5, 0.15), 0, 0.6))


def magic_freez():
    crystal = chime([2349, 3136, 3951, 4699, 3520, 2637], 0.07, 0.6, 561, 3.01, 2.5, 0.25)
    n = n_of(1.0)
    frost = apply(highpass1(noise(n, 562), 4000), env_adsr(n, 0.3, 0.2, 0.5, 0.4))
    return room(add((crystal, 0, 0.7), (frost, 0, 0.3), (crackle(n, 563, 60), 0.3, 0.4)), 1.2, 0.35)
