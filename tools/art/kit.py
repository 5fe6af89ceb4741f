"""The picture registry and the motifs several groups share (button plates, glyphs, coins)."""
from .raster import (Linear, Path, circle, darker, ellipse, lighter, moved, poly, rect, ring, rrect, scaled, star,
                     with_alpha)

INK = '#1e1b2e'  # the outline colour of every picture
ART = {}  # path -> (draw function, default size in px)


def art(path, size=(128, 128)):
    """Registers a drawing for a sprite path; a size the manifest declares wins over `size`."""
    def deco(fn):
        if path in ART:
            raise ValueError('two drawings for ' + path)
        ART[path] = (fn, size)
        return fn
    return deco


def register(path, fn, size=(128, 128)):
    art(path, size)(fn)


# ---------------------------------------------------------------------------------------------

def plate(c, colour, x=4, y=4, w=None, h=None, r=22, rim=2.6):
    """A button plate: rounded, lit from above, with a dark rim and a soft top gloss."""
    w = c.W - 2 * x if w is None else w
    h = c.H - 2 * y if h is None else h
    body = rrect(x, y, w, h, r)
    c.fill(moved(body, 0, 2.2), with_alpha(INK, 0.35))
    c.fill(body, Linear(0, y, 0, y + h, [lighter(colour, 0.25), colour, darker(colour, 0.3)]),
           outline=(INK, rim))
    with c.clip(body):
        c.fill(ellipse(x + w / 2, y - h * 0.15, w * 0.7, h * 0.45), (1, 1, 1, 0.16))
    c.stroke(rrect(x + 2.4, y + 2.4, w - 4.8, h - 4.8, max(0, r - 2.4))[0], 1.2, (1, 1, 1, 0.22), closed=True)


def round_plate(c, colour, cx=50, cy=50, r=45, rim=2.6):
    body = circle(cx, cy, r)
    c.fill(moved(body, 0, 2.2), with_alpha(INK, 0.35))
    c.fill(body, Linear(0, cy - r, 0, cy + r, [lighter(colour, 0.25), colour, darker(colour, 0.3)]),
           outline=(INK, rim))
    with c.clip(body):
        c.fill(ellipse(cx, cy - r * 1.05, r * 1.2, r * 0.75), (1, 1, 1, 0.16))
    c.stroke(circle(cx, cy, r - 2.6)[0], 1.2, (1, 1, 1, 0.22), closed=True)


def glyph(c, shape, colour='#ffffff', shadow=0.35, ink=INK, width=2.2):
    """A white sign on a plate: dark outline and a drop shadow so it reads on any colour."""
    if shadow:
        c.fill(moved(shape, 0, 2.0), with_alpha(ink, shadow), outline=(with_alpha(ink, shadow), width))
    c.fill(shape, colour, outline=(ink, width) if width else None)


def gold(y0, y1):
    return Linear(0, y0, 0, y1, ['#fff3a8', '#ffc933', '#e08a00'])


def coin(c, cx=50, cy=50, r=40, emblem=True):
    """A gold coin with a raised rim and a star."""
    c.fill(moved(circle(cx, cy, r), 0, r * 0.06), with_alpha(INK, 0.35))
    c.fill(circle(cx, cy, r), gold(cy - r, cy + r), outline=(INK, max(1.2, r * 0.06)))
    c.fill(ring(cx, cy, r * 0.82, r * 0.72), (0.72, 0.42, 0.0, 0.55))
    c.fill(circle(cx, cy, r * 0.72), Linear(0, cy - r, 0, cy + r, ['#ffe680', '#f5b000']))
    if emblem:
        c.fill(star(cx, cy + r * 0.04, r * 0.5, r * 0.22), (0.78, 0.45, 0.0, 0.85))
        c.fill(star(cx - r * 0.03, cy, r * 0.5, r * 0.22), '#fff1a0')
    with c.clip(circle(cx, cy, r)):
        c.fill(ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.45, r * 0.22), (1, 1, 1, 0.45))


def shine(c, shape, x, y, rx, ry, a=0.3):
    with c.clip(shape):
        c.fill(ellipse(x, y, rx, ry), (1, 1, 1, a))


def shaded(c, shape, colour, light=(0.0, -1.0), outline=2.0, depth=0.28):
    """A flat fill with a gradient along the light direction, for bodies and props."""
    xs = [p[0] for q in shape for p in q]
    ys = [p[1] for q in shape for p in q]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 * light[0], (y1 - y0) / 2 * light[1]
    c.fill(shape, Linear(cx + hx, cy + hy, cx - hx, cy - hy, [lighter(colour, depth * 0.8), colour,
                                                                darker(colour, depth)]),
           outline=(INK, outline) if outline else None)


def sparkle(c, cx, cy, r, colour='#ffffff', alpha=1.0):
    c.fill(star(cx, cy, r, r * 0.22, 4, -90), colour, alpha)


def sword(c, x, y, length, angle, blade='#dfe6ee', hilt='#7a4a1e', broken=0.0):
    """A sword from its pommel at (x, y) pointing along angle (degrees, 0 = up, clockwise)."""
    with c.at(rot=angle, cx=x, cy=y):
        tip = y - length
        if broken:
            cut = tip + length * broken
            b = poly((x - 3.4, y - 14), (x + 3.4, y - 14), (x + 3.4, cut + 3), (x + 0.5, cut + 5.5), (x - 1.2, cut),
                     (x - 3.4, cut + 4))
        else:
            cut = tip
            b = poly((x - 3.4, y - 14), (x + 3.4, y - 14), (x + 3.4, cut + 6), (x, cut), (x - 3.4, cut + 6))
        c.fill(b, Linear(x - 3, 0, x + 3, 0, [lighter(blade, 0.4), blade, darker(blade, 0.25)]), outline=(INK, 1.5))
        c.fill(rect(x - 0.6, cut + 7, 1.2, y - 16 - cut - 7), (1, 1, 1, 0.35))
        c.fill(rrect(x - 10, y - 16, 20, 4.5, 2), '#c9a03a', outline=(INK, 1.4))
        c.fill(rrect(x - 2.4, y - 12, 4.8, 10, 1.5), hilt, outline=(INK, 1.2))
        c.fill(circle(x, y - 1, 3.2), '#c9a03a', outline=(INK, 1.2))


def shield(c, cx, cy, w, h, colour):
    s = Path(cx, cy - h / 2)
    s.quad(cx + w * 0.3, cy - h / 2 + 3, cx + w / 2, cy - h / 2)
    s.cubic(cx + w / 2, cy + h * 0.1, cx + w * 0.3, cy + h * 0.38, cx, cy + h / 2)
    s.cubic(cx - w * 0.3, cy + h * 0.38, cx - w / 2, cy + h * 0.1, cx - w / 2, cy - h / 2)
    s.quad(cx - w * 0.3, cy - h / 2 + 3, cx, cy - h / 2)
    body = s.shape()
    c.fill(moved(body, 0, 1.5), with_alpha(INK, 0.3))
    shaded(c, body, colour, outline=2.0)
    c.stroke(scaled(body, 0.78, 0.8, cx, cy - h * 0.03)[0], 1.6, lighter(colour, 0.4), closed=True)
    return body

