"""Motifs of the enemy pictures: skulls, eyes, wings, armour, fur. Each takes a centre and size in
design units (a picture is 100 x 100) so that small and big kinds share them."""
import math

from .kit import INK, shaded
from .raster import (Linear, Path, Radial, circle, darker, ellipse, lighter, line, moved, poly, rect, ring, rrect,
                     scaled, stroke, turned, with_alpha)

BONE, OLD_BONE = '#ece4cf', '#d8caa6'


def glow(c, cx, cy, r, colour, a=0.55):
    c.fill(circle(cx, cy, r), Radial(cx, cy, r, [(0, with_alpha(colour, a)), (1, with_alpha(colour, 0.0))]))


def eyes(c, cx, cy, gap, r, colour, glowing=True, slant=0.0, pupil=True):
    """Two eyes `gap` apart; slant > 0 frowns (inner corners down)."""
    for s in (-1, 1):
        x = cx + s * gap / 2
        if glowing:
            glow(c, x, cy, r * 2.6, colour, 0.5)
        eye = turned(ellipse(x, cy, r, r * 0.72), -slant * s, x, cy)
        c.fill(eye, colour, outline=(INK, max(0.8, r * 0.28)))
        if pupil:
            c.fill(ellipse(x, cy, r * 0.3, r * 0.55), INK)
        c.fill(circle(x - r * 0.35, cy - r * 0.3, r * 0.22), (1, 1, 1, 0.7))


def skull(c, cx, cy, r, bone=BONE, eye='#ff5a3c', teeth=True, crack=True):
    """A skull with the cranium's centre at (cx, cy), r its radius."""
    jaw = rrect(cx - r * 0.62, cy + r * 0.35, r * 1.24, r * 0.85, (r * 0.2, r * 0.2, r * 0.45, r * 0.45))
    shaded(c, jaw, darker(bone, 0.06), outline=max(1.2, r * 0.1))
    head = ellipse(cx, cy, r, r * 0.92)
    shaded(c, head, bone, light=(-0.4, -1), outline=max(1.2, r * 0.1), depth=0.22)
    for s in (-1, 1):
        socket = ellipse(cx + s * r * 0.4, cy + r * 0.18, r * 0.27, r * 0.3)
        c.fill(socket, '#231a26')
        glow(c, cx + s * r * 0.4, cy + r * 0.2, r * 0.4, eye, 0.6)
        c.fill(circle(cx + s * r * 0.4, cy + r * 0.2, r * 0.1), lighter(eye, 0.5))
    c.fill(poly((cx, cy + r * 0.42), (cx - r * 0.1, cy + r * 0.62), (cx + r * 0.1, cy + r * 0.62)), '#231a26')
    if teeth:
        n = 5
        w = r * 0.9 / n
        for i in range(n):
            c.fill(rrect(cx - r * 0.45 + i * w + w * 0.1, cy + r * 0.74, w * 0.8, r * 0.26, w * 0.2),
                   lighter(bone, 0.3), outline=(INK, max(0.6, r * 0.04)))
    if crack:
        c.stroke([(cx + r * 0.3, cy - r * 0.88), (cx + r * 0.22, cy - r * 0.6), (cx + r * 0.36, cy - r * 0.45)],
                 max(0.8, r * 0.06), darker(bone, 0.45))


def ribcage(c, cx, top, w, bone=BONE):
    """Collarbones, a spine and four ribs, seen from the front, under a neck at (cx, top)."""
    c.fill(rrect(cx - 2.5, top - 2, 5, 40, 2), darker(bone, 0.1), outline=(INK, 1.4))
    for s in (-1, 1):
        c.fill(line(cx, top + 3, cx + s * w * 0.55, top + 1, 4.2), bone, outline=(INK, 1.4))
        c.fill(circle(cx + s * w * 0.58, top + 3, 5.2), bone, outline=(INK, 1.6))
    for i in range(4):
        y = top + 9 + i * 7.5
        rw = w * (0.42 - i * 0.045)
        for s in (-1, 1):
            rib = Path(cx, y).quad(cx + s * rw * 1.1, y - 3, cx + s * rw, y + 5)
            c.fill(stroke(rib.line(), 3.2), bone, outline=(INK, 1.2))


def horn(c, x, y, s, length, curl, colour='#efe3c4', width=6.0):
    """A horn rooted at (x, y) growing outwards (s = 1 right, -1 left) and curling up."""
    p = Path(x - s * width * 0.1, y + width / 2)
    p.cubic(x + s * length * 0.5, y + width * 0.2, x + s * length * 0.9, y - curl * 0.3, x + s * length, y - curl)
    p.cubic(x + s * length * 0.7, y - curl * 0.45, x + s * length * 0.45, y - width * 0.7, x, y - width / 2)
    shaded(c, p.shape(), colour, outline=1.5)


def bat_wing(c, x, y, s, span, colour, membrane=None):
    """A bat wing from the shoulder (x, y) spreading to side s."""
    tips = [(x + s * span, y - span * 0.55), (x + s * span * 0.95, y + span * 0.05), (x + s * span * 0.62, y + span * 0.28),
            (x + s * span * 0.3, y + span * 0.34)]
    p = Path(x, y).quad(x + s * span * 0.5, y - span * 0.7, *tips[0])
    prev = tips[0]
    for t in tips[1:]:
        mx, my = (prev[0] + t[0]) / 2, (prev[1] + t[1]) / 2
        p.quad(mx - s * span * 0.08, my - span * 0.06, *t)
        prev = t
    p.quad(x + s * span * 0.15, y + span * 0.2, x, y + span * 0.18)
    c.fill(p.shape(), membrane or darker(colour, 0.15), outline=(INK, 1.6))
    for t in tips[:3]:
        c.stroke([(x, y), t], 1.6, darker(colour, 0.45))


def insect_wing(c, x, y, angle, length, width, colour=(0.8, 0.95, 1, 0.55)):
    w = moved(ellipse(0, 0, length / 2, width / 2), length / 2, 0)
    w = moved(turned(w, angle), x, y)
    c.fill(w, colour, outline=(INK, 1.2))
    c.stroke([(x, y), (x + math.cos(math.radians(angle)) * length * 0.9,
                       y + math.sin(math.radians(angle)) * length * 0.9)], 0.8, (0.2, 0.3, 0.4, 0.5))


def helm(c, cx, cy, r, colour, slit='#ff3b2f', spikes=0, horns=None):
    """A closed helm centred at (cx, cy) with a glowing eye slit."""
    body = rrect(cx - r, cy - r * 1.05, 2 * r, r * 2.2, (r, r, r * 0.35, r * 0.35))
    if horns:
        for s in (-1, 1):
            horn(c, cx + s * r * 0.8, cy - r * 0.4, s, r * 1.0, r * 0.9, horns, width=r * 0.45)
    shaded(c, body, colour, light=(-0.5, -1), outline=max(1.4, r * 0.1))
    for i in range(spikes):
        x = cx - r * 0.6 + i * (r * 1.2 / max(1, spikes - 1))
        c.fill(poly((x - r * 0.14, cy - r * 0.95), (x + r * 0.14, cy - r * 0.95), (x, cy - r * 1.45)),
               darker(colour, 0.2), outline=(INK, 1.2))
    c.fill(rect(cx - 0.08 * r, cy - r * 1.0, 0.16 * r, r * 0.8), (1, 1, 1, 0.18))
    glow(c, cx, cy + r * 0.1, r * 0.9, slit, 0.45)
    c.fill(rrect(cx - r * 0.72, cy - r * 0.02, r * 1.44, r * 0.24, r * 0.1), INK)
    for s in (-1, 1):
        c.fill(ellipse(cx + s * r * 0.34, cy + r * 0.1, r * 0.16, r * 0.07), slit)
    for k in range(3):
        c.fill(rect(cx - r * 0.5 + k * r * 0.42, cy + r * 0.45, r * 0.14, r * 0.4), darker(colour, 0.45))


def fur_head(c, cx, cy, r, colour, snout, eye='#ffcf3a', ears=True, teeth=True, mane=None):
    """A beast's head, three-quarter front: ears, muzzle, fangs."""
    if mane:
        for i in range(14):
            a = i * 360 / 14
            c.fill(turned(ellipse(cx, cy - r * 1.25, r * 0.35, r * 0.6), a, cx, cy), mane, outline=(INK, 1.3))
        c.fill(circle(cx, cy, r * 1.2), darker(mane, 0.1))
    if ears:
        for s in (-1, 1):
            ear = poly((cx + s * r * 0.25, cy - r * 0.7), (cx + s * r * 0.95, cy - r * 1.35), (cx + s * r * 0.95,
                                                                                             cy - r * 0.3))
            c.fill(ear, colour, outline=(INK, 1.6))
            c.fill(scaled(ear, 0.55, 0.55, cx + s * r * 0.75, cy - r * 0.75), darker(colour, 0.35))
    head = ellipse(cx, cy, r, r * 0.92)
    shaded(c, head, colour, outline=1.8)
    muzzle = ellipse(cx, cy + r * 0.5, r * 0.56, r * 0.42)
    shaded(c, muzzle, lighter(snout, 0.1), outline=1.4)
    c.fill(ellipse(cx, cy + r * 0.28, r * 0.2, r * 0.13), INK)
    c.fill(ring(cx, cy + r * 0.55, r * 0.3, r * 0.22, 20, 160), INK)
    if teeth:
        for s in (-1, 1):
            c.fill(poly((cx + s * r * 0.22, cy + r * 0.68), (cx + s * r * 0.12, cy + r * 0.68), (cx + s * r * 0.17,
                                                                                                cy + r * 0.92)),
                   '#ffffff', outline=(INK, 0.9))
    eyes(c, cx, cy - r * 0.08, r * 0.78, r * 0.19, eye, slant=22)


def blade(c, x, y, length, angle, width=6.0, colour='#c7d0dc', curve=0.0):
    with c.at(rot=angle, cx=x, cy=y):
        p = Path(x - width / 2, y).quad(x - width / 2 + curve, y - length * 0.6, x, y - length) \
            .quad(x + width / 2 + curve, y - length * 0.6, x + width / 2, y)
        c.fill(p.shape(), Linear(x - width / 2, 0, x + width / 2, 0, [lighter(colour, 0.4), colour,
                                                                     darker(colour, 0.2)]), outline=(INK, 1.4))


def stick(c, x0, y0, x1, y1, width, colour):
    c.fill(line(x0, y0, x1, y1, width), colour, outline=(INK, 1.4))
