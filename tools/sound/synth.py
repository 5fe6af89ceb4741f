"""The synthesiser: sample lists at RATE, oscillators, noise, filters and envelopes (standard library only).

Everything is a plain list of floats (mono). Randomness comes from random.Random(seed), so a sound
is the same on every run."""
import math
import random

RATE = 24000
TAU = 2 * math.pi


def n_of(seconds):
    return max(1, int(round(seconds * RATE)))


def silence(seconds):
    return [0.0] * n_of(seconds)


def mix(into, sound, at=0.0, gain=1.0, wrap=False):
    """Adds sound into into at `at` seconds; grows into, or (wrap) folds the overhang onto its start."""
    start = int(round(at * RATE))
    n = len(into)
    if wrap:
        for i, s in enumerate(sound):
            into[(start + i) % n] += s * gain
        return into
    if n < start + len(sound):
        into.extend([0.0] * (start + len(sound) - n))
    for i, s in enumerate(sound):
        into[start + i] += s * gain
    return into


def scale(x, g):
    return [v * g for v in x]


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def normalize(x, to):
    p = peak(x)
    return scale(x, to / p) if p > 0 else x


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def fade(x, fin=0.002, fout=0.01):
    """Short ramps at both ends, so no clip starts or stops with a click."""
    n = len(x)
    a, r = min(n // 2, n_of(fin)), min(n // 2, n_of(fout))
    for i in range(a):
        x[i] *= i / a
    for i in range(r):
        x[n - 1 - i] *= i / r
    return x


# ---- envelopes -------------------------------------------------------------------------------------

def env_exp(n, tau, attack=0.002):
    """A quick linear attack, then an exponential decay with time constant tau seconds."""
    a = max(1, n_of(attack))
    k = math.exp(-1.0 / (tau * RATE))
    out, v = [], 1.0
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(v)
            v *= k
    return out


def env_adsr(n, a, d, s, r):
    """Attack, decay to sustain level s, release over the last r seconds."""
    na, nd, nr = n_of(a), n_of(d), n_of(r)
    out = []
    rel_at = max(0, n - nr)
    for i in range(n):
        if i < na:
            v = i / na
        elif i < na + nd:
            v = 1.0 - (1.0 - s) * (i - na) / nd
        else:
            v = s
        if i >= rel_at:
            v *= (n - i) / max(1, nr)
        out.append(v)
    return out


def apply(x, env):
    return [a * b for a, b in zip(x, env)]


def line(n, v0, v1):
    if n <= 1:
        return [v0] * n
    d = (v1 - v0) / (n - 1)
    return [v0 + d * i for i in range(n)]


def expline(n, v0, v1):
    """From v0 to v1 along a geometric curve (pitch sweeps)."""
    if n <= 1:
        return [v0] * n
    k = (v1 / v0) ** (1.0 / (n - 1))
    out, v = [], v0
    for _ in range(n):
        out.append(v)
        v *= k
    return out


# ---- oscillators -----------------------------------------------------------------------------------

TABLE = 4096
_tables = {}


def table(harmonics):
    """One cycle with the given harmonic amplitudes (1-based), cached."""
    key = tuple(harmonics)
    t = _tables.get(key)
    if t is None:
        t = [sum(h * math.sin(TAU * (k + 1) * i / TABLE) for k, h in enumerate(harmonics) if h) for i in range(TABLE)]
        p = max(abs(v) for v in t) or 1.0
        t = [v / p for v in t] + [t[0] / p]
        _tables[key] = t
    return t


SINE = (1.0,)
SAW = tuple(1.0 / k for k in range(1, 24))
SQUARE = tuple((1.0 / k if k % 2 else 0.0) for k in range(1, 24))
TRIANGLE = tuple(((-1) ** (k // 2) / (k * k) if k % 2 else 0.0) for k in range(1, 16))


def wave(freq, n, harmonics=SINE, phase=0.0, vibrato=0.0, vib_rate=5.0, vib_delay=0.0):
    """A wavetable oscillator; freq is a number or a list of Hz per sample. The table is limited to
    what stays under the Nyquist limit for the lowest pitch it is read at."""
    f0 = freq if isinstance(freq, (int, float)) else max(freq)
    top = max(1, int(RATE / 2 / max(f0, 1.0)))
    t = table(tuple(harmonics[:top]))
    out = []
    ph = phase * TABLE
    per = TABLE / RATE
    const = isinstance(freq, (int, float))
    vd = n_of(vib_delay) if vibrato else 0
    vk = TAU * vib_rate / RATE
    for i in range(n):
        f = freq if const else freq[i]
        if vibrato and i > vd:
            f *= 1.0 + vibrato * math.sin(vk * (i - vd)) * min(1.0, (i - vd) / (RATE * 0.3))
        ph += f * per
        if ph >= TABLE:
            ph -= TABLE * int(ph / TABLE)
        j = int(ph)
        fr = ph - j
        out.append(t[j] + (t[j + 1] - t[j]) * fr)
    return out


def sine(freq, n, phase=0.0):
    return wave(freq, n, SINE, phase)


def fm(carrier, ratio, index, n, index_env=None, feedback=0.0):
    """Two-operator FM: a sine carrier whose phase a sine at carrier × ratio modulates."""
    out = []
    pc = pm = 0.0
    kc, km = TAU * carrier / RATE, TAU * carrier * ratio / RATE
    prev = 0.0
    for i in range(n):
        idx = index * (index_env[i] if index_env else 1.0)
        m = math.sin(pm + feedback * prev)
        prev = m
        out.append(math.sin(pc + idx * m))
        pc += kc
        pm += km
    return out


def noise(n, seed):
    r = random.Random(seed)
    return [r.uniform(-1.0, 1.0) for _ in range(n)]


def crackle(n, seed, density):
    """Sparse random clicks, `density` per second."""
    r = random.Random(seed)
    out = [0.0] * n
    p = density / RATE
    for i in range(n):
        if r.random() < p:
            out[i] = r.uniform(-1.0, 1.0)
    return out


# ---- filters ---------------------------------------------------------------------------------------

def lowpass1(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass1(x, cutoff):
    return [v - y for v, y in zip(x, lowpass1(x, cutoff))]


def svf(x, cutoff, q=0.7, mode='lp'):
    """A state-variable filter run twice per sample (2x oversampled); cutoff is Hz or a list of Hz per
    sample, held below where this filter turns unstable for its q. mode: lp, bp, hp."""
    const = isinstance(cutoff, (int, float))
    damp = 1.0 / max(q, 0.5)
    fmax = 0.9 * (math.sqrt(damp * damp + 4.0) - damp)
    k = math.pi / (2 * RATE)

    def coef(fc):
        return min(fmax, 2 * math.sin(k * min(fc, RATE * 0.45)))

    low = band = 0.0
    out = []
    f = coef(cutoff) if const else 0.0
    for i, v in enumerate(x):
        if not const:
            f = coef(cutoff[i])
        for _ in range(2):
            low += f * band
            high = v - low - damp * band
            band += f * high
        out.append(low if mode == 'lp' else band if mode == 'bp' else high)
    return out


def bandpass(x, center, q=2.0):
    return svf(x, center, q, 'bp')


def shape(x, drive):
    """Soft saturation: thickens a tone and rounds its peaks."""
    k = math.tanh(drive)
    return [math.tanh(v * drive) / k for v in x]


def echo(x, delay, feedback, mix_gain, damp=3000.0, seconds=None):
    """A feedback delay with a darkening loop; the tail is kept when seconds is None."""
    d = n_of(delay)
    n = len(x) + (int(d * 6) if seconds is None else 0)
    buf = x + [0.0] * (n - len(x))
    out = list(buf)
    a = 1.0 - math.exp(-TAU * damp / RATE)
    lp = 0.0
    for i in range(d, n):
        lp += a * (out[i - d] - lp)
        out[i] = buf[i] + lp * feedback
    return [b + (o - b) * mix_gain for b, o in zip(buf, out)]


def room(x, size=1.0, wet=0.25, wrap=False):
    """A small reverb: four damped combs in parallel and one all-pass. With wrap, the tail folds
    onto the start (loops stay seamless)."""
    combs = [int(RATE * s * size) for s in (0.0297, 0.0371, 0.0411, 0.0437)]
    fb = 0.78
    n = len(x)
    tail = 0 if wrap else int(RATE * 0.8 * size)
    src = x + [0.0] * tail
    total = len(src)
    wetbuf = [0.0] * total
    passes = 2 if wrap else 1
    for c in combs:
        buf = [0.0] * c
        j = 0
        lp = 0.0
        for p in range(passes):
            for i in range(total):
                y = buf[j]
                lp += 0.4 * (y - lp)
                buf[j] = src[i] + lp * fb
                j += 1
                if j == c:
                    j = 0
                if p == passes - 1:
                    wetbuf[i] += y
    ap, k = [0.0] * int(RATE * 0.005), 0
    g = 0.5
    out = []
    for i in range(total):
        b = ap[k]
        v = wetbuf[i] * 0.25
        y = -v * g + b
        ap[k] = v + b * g
        k = (k + 1) % len(ap)
        out.append(src[i] + y * wet)
    return out if not wrap else out[:n]


def limit(x, ceiling):
    """Rounds every peak above ceiling × 0.7 towards ceiling, never past it."""
    knee = ceiling * 0.7
    room_ = ceiling - knee
    out = []
    for v in x:
        a = abs(v)
        if a > knee:
            a = knee + room_ * math.tanh((a - knee) / room_)
            v = a if v > 0 else -a
        out.append(v)
    return out
