"""A small vector rasteriser: polygons filled by scanline with exact horizontal coverage and
several sub-rows per pixel row, composited in premultiplied floats, written as RGBA PNG.

Coordinates are design units with y down; a canvas maps them to pixels through its current
affine matrix (by default one unit = width / 100 px, so a drawing works at any icon size)."""
import math
import struct
import zlib
from contextlib import contextmanager

SUBROWS = 5  # sub-scanlines per pixel row; horizontal coverage is exact


# ---------------------------------------------------------------------------------------------
# Colours: '#rrggbb' / '#rrggbbaa' strings or (r, g, b[, a]) floats in 0..1.

def rgba(c, alpha=1.0):
    if isinstance(c, str):
        h = c.lstrip('#')
        if len(h) in (3, 4):
            h = ''.join(ch * 2 for ch in h)
        v = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
        if len(v) == 3:
            v.append(1.0)
    else:
        v = list(c) + [1.0] * (4 - len(c))
    v[3] *= alpha
    return tuple(v)


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def lighter(c, t=0.3):
    return mix(c, (1, 1, 1, rgba(c)[3]), t)


def darker(c, t=0.3):
    return mix(c, (0, 0, 0, rgba(c)[3]), t)


def with_alpha(c, a):
    r, g, b, _ = rgba(c)
    return (r, g, b, a)


# ---------------------------------------------------------------------------------------------
# Paints. A paint is bound to the canvas matrix at fill time and then gives a colour per pixel.

class Solid:
    def __init__(self, c):
        self.c = rgba(c)

    def bind(self, m):
        return self


class Gradient:
    """stops: [(t, colour), ...] with t in 0..1 (or plain colours, spaced evenly)."""

    def __init__(self, stops):
        if not isinstance(stops[0], tuple) or len(stops[0]) != 2 or isinstance(stops[0][0], str):
            n = len(stops) - 1
            stops = [(i / n, s) for i, s in enumerate(stops)]
        stops = [(t, rgba(s)) for t, s in stops]
        self.lut = []
        for i in range(256):
            t = i / 255
            j = 0
            while j < len(stops) - 2 and t > stops[j + 1][0]:
                j += 1
            (t0, c0), (t1, c1) = stops[j], stops[j + 1]
            u = 0.0 if t1 <= t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
            self.lut.append(tuple(c0[k] + (c1[k] - c0[k]) * u for k in range(4)))


class Linear(Gradient):
    def __init__(self, x0, y0, x1, y1, stops):
        super().__init__(stops)
        self.p = (x0, y0, x1, y1)

    def bind(self, m):
        x0, y0 = apply(m, self.p[0], self.p[1])
        x1, y1 = apply(m, self.p[2], self.p[3])
        dx, dy = x1 - x0, y1 - y0
        n = dx * dx + dy * dy or 1.0
        b = BoundGradient(self.lut)
        b.t = lambda x, y: ((x - x0) * dx + (y - y0) * dy) / n
        return b


class Radial(Gradient):
    def __init__(self, cx, cy, r, stops):
        super().__init__(stops)
        self.p = (cx, cy, r)

    def bind(self, m):
        cx, cy = apply(m, self.p[0], self.p[1])
        r = self.p[2] * math.sqrt(abs(m[0] * m[3] - m[1] * m[2]))
        b = BoundGradient(self.lut)
        b.t = lambda x, y: math.hypot(x - cx, y - cy) / r
        return b


class BoundGradient:
    def __init__(self, lut):
        self.lut = lut

    def at(self, x, y):
        t = self.t(x, y)
        return self.lut[0 if t <= 0 else 255 if t >= 1 else int(t * 255 + 0.5)]


def paint_of(p):
    return p if isinstance(p, (Solid, Gradient)) else Solid(p)


# ---------------------------------------------------------------------------------------------
# Affine matrices (a, b, c, d, e, f): x' = a x + c y + e, y' = b x + d y + f.

def apply(m, x, y):
    return m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]


def compose(m, n):
    """m after n."""
    return (m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1],
            m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
            m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5])


def transform(dx=0.0, dy=0.0, rot=0.0, sx=1.0, sy=None, cx=0.0, cy=0.0):
    """Scale and rotate (degrees, clockwise on screen) about (cx, cy), then move by (dx, dy)."""
    sy = sx if sy is None else sy
    co, si = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    a, b, c, d = co * sx, si * sx, -si * sy, co * sy
    return (a, b, c, d, cx + dx - a * cx - c * cy, cy + dy - b * cx - d * cy)


# ---------------------------------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h, unit=None):
        self.w, self.h = w, h
        k = unit if unit is not None else w / 100
        self.m = (k, 0.0, 0.0, k, 0.0, 0.0)
        self.W, self.H = w / k, h / k  # the picture's extent in design units
        n = w * h
        self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
        self.mask = None

    @property
    def unit(self):
        return math.sqrt(abs(self.m[0] * self.m[3] - self.m[1] * self.m[2]))

    @contextmanager
    def at(self, dx=0.0, dy=0.0, rot=0.0, sx=1.0, sy=None, cx=0.0, cy=0.0):
        old = self.m
        self.m = compose(old, transform(dx, dy, rot, sx, sy, cx, cy))
        try:
            yield self
        finally:
            self.m = old

    @contextmanager
    def clip(self, shape):
        """Everything drawn inside is limited to the shape (nested clips intersect)."""
        old = self.mask
        mask = [0.0] * (self.w * self.h)
        for py, x0, cov in self._rows(shape):
            base = py * self.w + x0
            for i, c in enumerate(cov):
                if c > 0:
                    mask[base + i] = c if old is None else c * old[base + i]
        self.mask = mask
        try:
            yield self
        finally:
            self.mask = old

    def _rows(self, shape):
        """Yields (row, first x, coverage list) for every pixel row the shape touches."""
        m = self.m
        edges = []
        ymin, ymax, xmin, xmax = math.inf, -math.inf, math.inf, -math.inf
        for poly in shape:
            pts = [apply(m, x, y) for x, y in poly]
            n = len(pts)
            for i in range(n):
                x0, y0 = pts[i]
                x1, y1 = pts[(i + 1) % n]
                xmin, xmax = min(xmin, x0), max(xmax, x0)
                ymin, ymax = min(ymin, y0), max(ymax, y0)
                if y0 == y1:
                    continue
                d = 1
                if y0 > y1:
                    x0, y0, x1, y1, d = x1, y1, x0, y0, -1
                edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), d))
        if not edges:
            return
        edges.sort()
        bx0 = max(0, int(math.floor(xmin)))
        bx1 = min(self.w, int(math.ceil(xmax)))
        if bx1 <= bx0:
            return
        bw = bx1 - bx0
        py0 = max(0, int(math.floor(ymin)))
        py1 = min(self.h, int(math.ceil(ymax)))
        active, nxt, wgt = [], 0, 1.0 / SUBROWS
        for py in range(py0, py1):
            diff = [0.0] * (bw + 1)
            ext = [0.0] * (bw + 1)
            hit = False
            for s in range(SUBROWS):
                sy = py + (s + 0.5) / SUBROWS
                while nxt < len(edges) and edges[nxt][0] <= sy:
                    active.append(edges[nxt])
                    nxt += 1
                active = [e for e in active if e[1] > sy]
                xs = sorted((e[2] + (sy - e[0]) * e[3], e[4]) for e in active if e[0] <= sy)
                wind = 0
                for j in range(len(xs) - 1):
                    wind += xs[j][1]
                    if wind == 0:
                        continue
                    xa = min(max(xs[j][0] - bx0, 0.0), bw)
                    xb = min(max(xs[j + 1][0] - bx0, 0.0), bw)
                    if xb <= xa:
                        continue
                    hit = True
                    ia, ib = int(xa), int(xb)
                    if ia == ib:
                        ext[ia] += (xb - xa) * wgt
                    else:
                        ext[ia] += (ia + 1 - xa) * wgt
                        diff[ia + 1] += wgt
                        diff[ib] -= wgt
                        ext[ib] += (xb - ib) * wgt
            if not hit:
                continue
            cov, acc = [0.0] * bw, 0.0
            for i in range(bw):
                acc += diff[i]
                v = acc + ext[i]
                cov[i] = 1.0 if v > 1.0 else v
            yield py, bx0, cov

    def fill(self, shape, paint, alpha=1.0, outline=None):
        """outline: (colour, width in units) drawn around the shape, half of it outside."""
        if outline:
            col, width = outline
            self.fill(stroke_outline(shape, width * 2), col, alpha)
        p = paint_of(paint).bind(self.m)
        solid = isinstance(p, Solid)
        if solid:
            cr, cg, cb, ca = p.c
            ca *= alpha
        R, G, B, A, mask, w = self.r, self.g, self.b, self.a, self.mask, self.w
        for py, x0, cov in self._rows(shape):
            base = py * w + x0
            for i, c in enumerate(cov):
                if c <= 0.0005:
                    continue
                k = base + i
                if mask is not None:
                    c *= mask[k]
                    if c <= 0.0005:
                        continue
                if not solid:
                    cr, cg, cb, ca = p.at(x0 + i + 0.5, py + 0.5)
                    ca *= alpha
                s = ca * c
                t = 1.0 - s
                R[k] = cr * s + R[k] * t
                G[k] = cg * s + G[k] * t
                B[k] = cb * s + B[k] * t
                A[k] = s + A[k] * t

    def stroke(self, pts, width, paint, closed=False, cap='round', alpha=1.0):
        self.fill(stroke(pts, width, closed, cap), paint, alpha)

    def draw(self, other, x=0, y=0):
        """Composites another canvas of any size at pixel (x, y), no scaling."""
        for yy in range(other.h):
            ty = y + yy
            if not 0 <= ty < self.h:
                continue
            for xx in range(other.w):
                tx = x + xx
                if not 0 <= tx < self.w:
                    continue
                s, k = other.a[other.w * yy + xx], ty * self.w + tx
                if s <= 0:
                    continue
                t = 1 - s
                self.r[k] = other.r[other.w * yy + xx] + self.r[k] * t
                self.g[k] = other.g[other.w * yy + xx] + self.g[k] * t
                self.b[k] = other.b[other.w * yy + xx] + self.b[k] * t
                self.a[k] = s + self.a[k] * t

    def rgba8(self):
        out = bytearray(self.w * self.h * 4)
        for k in range(self.w * self.h):
            a = self.a[k]
            if a <= 0.0:
                continue
            inv = 1.0 / a
            out[4 * k] = min(255, int(self.r[k] * inv * 255 + 0.5))
            out[4 * k + 1] = min(255, int(self.g[k] * inv * 255 + 0.5))
            out[4 * k + 2] = min(255, int(self.b[k] * inv * 255 + 0.5))
            out[4 * k + 3] = min(255, int(a * 255 + 0.5))
        return bytes(out)

    def png(self):
        return png_bytes(self.w, self.h, self.rgba8())


# ---------------------------------------------------------------------------------------------
# PNG (colour type 6, 8 bits, each row filtered with "up" or "sub", whichever is smaller).

def png_bytes(w, h, data):
    stride = w * 4
    rows, prev = [], bytes(stride)
    for y in range(h):
        row = data[y * stride:(y + 1) * stride]
        up = bytes((row[i] - prev[i]) & 255 for i in range(stride))
        sub = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 255 for i in range(stride))
        pick = (2, up) if sum(min(v, 256 - v) for v in up) <= sum(min(v, 256 - v) for v in sub) else (1, sub)
        rows.append(bytes([pick[0]]) + pick[1])
        prev = row

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


# ---------------------------------------------------------------------------------------------
# Shapes: lists of polygons (lists of (x, y)), filled by the non-zero rule. Every constructor
# returns its outlines turned the same way, so concatenated shapes form a union; hole() turns a
# shape the other way, so outer + hole(inner) cuts it out.

def _area(p):
    return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p)))


def _pos(p):
    return p if _area(p) >= 0 else p[::-1]


def poly(*pts):
    return [_pos([tuple(q) for q in pts])]


def hole(shape):
    return [p[::-1] for p in shape]


def _segments(r):
    return max(20, min(160, int(abs(r) * 4)))


def ellipse(cx, cy, rx, ry=None, a0=0.0, a1=360.0, n=None):
    """A full ellipse, or a pie slice from a0 to a1 degrees (0 = right, clockwise on screen)."""
    ry = rx if ry is None else ry
    full = abs(a1 - a0) >= 360
    n = n or max(8, int(_segments(max(rx, ry)) * abs(a1 - a0) / 360))
    pts = []
    for i in range(n if full else n + 1):
        t = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + rx * math.cos(t), cy + ry * math.sin(t)))
    if not full:
        pts.append((cx, cy))
    return [_pos(pts)]


def circle(cx, cy, r):
    return ellipse(cx, cy, r)


def ring(cx, cy, r_out, r_in, a0=0.0, a1=360.0):
    if abs(a1 - a0) >= 360:
        return circle(cx, cy, r_out) + hole(circle(cx, cy, r_in))
    n = max(8, int(_segments(r_out) * abs(a1 - a0) / 360))
    outer = [(cx + r_out * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
              cy + r_out * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
    inner = [(cx + r_in * math.cos(math.radians(a1 - (a1 - a0) * i / n)),
              cy + r_in * math.sin(math.radians(a1 - (a1 - a0) * i / n))) for i in range(n + 1)]
    return [_pos(outer + inner)]


def rect(x, y, w, h):
    return poly((x, y), (x + w, y), (x + w, y + h), (x, y + h))


def rrect(x, y, w, h, r):
    """Rounded rectangle; r is one radius or four (top left, top right, bottom right, bottom left)."""
    rs = r if isinstance(r, (tuple, list)) else (r, r, r, r)
    rs = [min(max(0.0, v), w / 2, h / 2) for v in rs]
    corners = [(x + rs[0], y + rs[0], 180), (x + w - rs[1], y + rs[1], 270),
               (x + w - rs[2], y + h - rs[2], 0), (x + rs[3], y + h - rs[3], 90)]
    pts = []
    for (cx, cy, a), rad in zip(corners, rs):
        n = max(1, _segments(rad) // 4)
        for i in range(n + 1):
            t = math.radians(a + 90 * i / n)
            pts.append((cx + rad * math.cos(t), cy + rad * math.sin(t)))
    return [_pos(pts)]


def star(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        t = math.radians(rot + 180.0 * i / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return [_pos(pts)]


def regular(cx, cy, r, n, rot=-90.0):
    return [_pos([(cx + r * math.cos(math.radians(rot + 360.0 * i / n)),
                   cy + r * math.sin(math.radians(rot + 360.0 * i / n))) for i in range(n)])]


def stroke(pts, width, closed=False, cap='round'):
    """A polyline of the given width as a union of quads with round joins (and caps)."""
    h = width / 2
    out = []
    n = len(pts)
    segs = list(zip(pts, pts[1:] + pts[:1])) if closed else list(zip(pts, pts[1:]))
    for (x0, y0), (x1, y1) in segs:
        d = math.hypot(x1 - x0, y1 - y0)
        if d == 0:
            continue
        nx, ny = -(y1 - y0) / d * h, (x1 - x0) / d * h
        out += poly((x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny))
    joints = range(n) if closed or cap == 'round' else range(1, n - 1)
    for i in joints:
        out += circle(pts[i][0], pts[i][1], h)
    return out


def stroke_outline(shape, width):
    out = []
    for p in shape:
        out += stroke(p, width, closed=True)
    return out + shape


def line(x0, y0, x1, y1, width, cap='round'):
    return stroke([(x0, y0), (x1, y1)], width, cap=cap)


# Shape transforms (design units).

def moved(shape, dx, dy):
    return [[(x + dx, y + dy) for x, y in p] for p in shape]


def turned(shape, deg, cx=0.0, cy=0.0):
    m = transform(rot=deg, cx=cx, cy=cy)
    return [[apply(m, x, y) for x, y in p] for p in shape]


def scaled(shape, sx, sy=None, cx=0.0, cy=0.0):
    sy = sx if sy is None else sy
    out = [[(cx + (x - cx) * sx, cy + (y - cy) * sy) for x, y in p] for p in shape]
    return out if sx * sy > 0 else [p[::-1] for p in out]


def mirrored(shape, cx=50.0):
    return scaled(shape, -1, 1, cx, 0)


# ---------------------------------------------------------------------------------------------
# Paths with curves, for organic outlines.

class Path:
    def __init__(self, x, y):
        self.pts = [(x, y)]

    def to(self, x, y):
        self.pts.append((x, y))
        return self

    def quad(self, cx, cy, x, y, n=14):
        x0, y0 = self.pts[-1]
        for i in range(1, n + 1):
            t = i / n
            u = 1 - t
            self.pts.append((u * u * x0 + 2 * u * t * cx + t * t * x, u * u * y0 + 2 * u * t * cy + t * t * y))
        return self

    def cubic(self, c1x, c1y, c2x, c2y, x, y, n=18):
        x0, y0 = self.pts[-1]
        for i in range(1, n + 1):
            t = i / n
            u = 1 - t
            self.pts.append((u ** 3 * x0 + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t ** 3 * x,
                             u ** 3 * y0 + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t ** 3 * y))
        return self

    def shape(self):
        return [_pos(self.pts)]

    def line(self):
        return list(self.pts)


def symmetric(*half):
    """A shape mirrored about x = 50 from its right half's points, listed top to bottom."""
    right = [tuple(p) for p in half]
    left = [(100 - x, y) for x, y in reversed(right)]
    return poly(*(right + left))


# ---------------------------------------------------------------------------------------------
# A 5x7 pixel font for digits (pictures carry no words; digits are fine).

DIGITS = {
    '0': ['01110', '10001', '10011', '10101', '11001', '10001', '01110'],
    '1': ['00100', '01100', '00100', '00100', '00100', '00100', '01110'],
    '2': ['01110', '10001', '00001', '00110', '01000', '10000', '11111'],
    '3': ['11110', '00001', '00001', '01110', '00001', '00001', '11110'],
    '4': ['00010', '00110', '01010', '10010', '11111', '00010', '00010'],
    '5': ['11111', '10000', '11110', '00001', '00001', '10001', '01110'],
    '6': ['00110', '01000', '10000', '11110', '10001', '10001', '01110'],
    '7': ['11111', '00001', '00010', '00100', '01000', '01000', '01000'],
    '8': ['01110', '10001', '10001', '01110', '10001', '10001', '01110'],
    '9': ['01110', '10001', '10001', '01111', '00001', '00010', '01100'],
}


def digits(text, x, y, height, align='left'):
    """The digits as a shape, `height` units tall, top at y; x is the left, centre or right edge."""
    cell = height / 7
    width = len(text) * 6 * cell - cell
    if align == 'center':
        x -= width / 2
    elif align == 'right':
        x -= width
    out = []
    for n, ch in enumerate(text):
        rows = DIGITS[ch]
        for j, row in enumerate(rows):
            i = 0
            while i < 5:  # one rectangle per run of set cells keeps the outline clean
                if row[i] == '1':
                    k = i
                    while k < 5 and row[k] == '1':
                        k += 1
                    out += rect(x + (n * 6 + i) * cell, y + j * cell, (k - i) * cell, cell)
                    i = k
                else:
                    i += 1
    return out
