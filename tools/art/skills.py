"""Skill icons "Skills/<skill>/skill1".."skill5" (a sign per skill on its colour, the level as five
pips along the bottom), the empty slot "Skills/Empty/skill" and the three states of a hero's pick
button: "Skills/UI/buyBut" (costs coins), "pickBut" (bought: tap to choose), "pickedBut" (chosen)."""
import math

from .kit import INK, art, coin, glyph, gold, plate, register, sparkle
from .raster import (Linear, Path, circle, darker, ellipse, poly, rect, ring, rrect, star, stroke,
                     turned)


def heart(cx=50, cy=46, s=1.0):
    p = Path(cx, cy + 20 * s).cubic(cx - 10 * s, cy + 12 * s, cx - 26 * s, cy + 2 * s, cx - 24 * s, cy - 10 * s)
    p.cubic(cx - 22 * s, cy - 24 * s, cx - 4 * s, cy - 24 * s, cx, cy - 10 * s)
    p.cubic(cx + 4 * s, cy - 24 * s, cx + 22 * s, cy - 24 * s, cx + 24 * s, cy - 10 * s)
    p.cubic(cx + 26 * s, cy + 2 * s, cx + 10 * s, cy + 12 * s, cx, cy + 20 * s)
    return p.shape()


def plus(cx, cy, r, w):
    return rect(cx - w / 2, cy - r, w, 2 * r) + rect(cx - r, cy - w / 2, 2 * r, w)


def up_arrow(cx, cy, s=1.0):
    return poly((cx, cy - 12 * s), (cx + 9 * s, cy - 2 * s), (cx + 4 * s, cy - 2 * s), (cx + 4 * s, cy + 10 * s),
                (cx - 4 * s, cy + 10 * s), (cx - 4 * s, cy - 2 * s), (cx - 9 * s, cy - 2 * s))


def sword_sign(cx, cy, length, angle, w=7.0):
    m = []
    tip = cy - length / 2
    m += poly((cx - w / 2, cy + length * 0.22), (cx + w / 2, cy + length * 0.22), (cx + w / 2, tip + w),
              (cx, tip), (cx - w / 2, tip + w))
    m += rrect(cx - w * 1.7, cy + length * 0.2, w * 3.4, w * 0.8, w * 0.3)
    m += rrect(cx - w * 0.4, cy + length * 0.24, w * 0.8, length * 0.22, w * 0.3)
    m += circle(cx, cy + length * 0.5, w * 0.55)
    return turned(m, angle, cx, cy)


def chevrons(cx, cy, n=3):
    out = []
    for i in range(n):
        x = cx - 16 + i * 13
        out += poly((x, cy - 16), (x + 8, cy - 16), (x + 20, cy), (x + 8, cy + 16), (x, cy + 16), (x + 12, cy))
    return out


def snail(c):
    shell = circle(56, 44, 17)
    body = Path(22, 62).quad(24, 54, 32, 56).to(76, 56).quad(84, 58, 84, 64).to(22, 64).shape()
    glyph(c, body, '#fff2d0')
    for s in (0, 1):
        c.stroke([(28, 57), (24 - s * 4, 42), (22 - s * 6, 38)], 1.8, INK)
        c.fill(circle(22 - s * 6, 38, 2.2), INK)
    glyph(c, shell, '#e8b04a')
    spiral = [(56 + (12 - t * 0.6) * math.cos(t * 0.5), 44 + (12 - t * 0.6) * math.sin(t * 0.5)) for t in range(19)]
    c.stroke(spiral, 2.4, darker('#e8b04a', 0.45))


# Each skill: plate colour and the sign, drawn in the 100 x 100 box above the pips.
def s_health(c):
    glyph(c, heart(), '#ff5a5a')
    c.fill(ellipse(40, 36, 5, 3.4), (1, 1, 1, 0.55))


def s_power(c):
    glyph(c, sword_sign(44, 46, 56, 0))
    glyph(c, up_arrow(72, 40, 0.9), '#ffd84a')


def s_crit(c):
    c.fill(star(50, 44, 32, 14, 8, -90), '#ffd84a', outline=(INK, 2.2))
    c.fill(star(50, 44, 18, 8, 8, -68), '#ff6a3a')
    glyph(c, sword_sign(50, 44, 50, 35, 6) + sword_sign(50, 44, 50, -35, 6))


def s_speed(c):
    glyph(c, chevrons(46, 44))


def s_attspeed(c):
    for i, a in enumerate((150, 175)):
        c.fill(ring(50, 46, 34 - i * 7, 30 - i * 7, 200, 300), (1, 1, 1, 0.75 - i * 0.25))
    glyph(c, sword_sign(52, 46, 60, 40))


def s_evasion(c):
    for i, dx in enumerate((-14, -7)):  # after-images of a dodging figure
        fig = circle(46 + dx, 26, 8) + turned(rrect(38 + dx, 34, 16, 30, 7), 14, 46 + dx, 48)
        c.fill(fig, (1, 1, 1, 0.22 + i * 0.18))
    glyph(c, circle(48, 26, 8) + turned(rrect(40, 34, 16, 30, 7), 14, 48, 48))
    arrow = rect(30, 62, 50, 3.4) + poly((80, 58), (90, 63.7), (80, 69.4))
    glyph(c, arrow, '#ffd84a')


def s_piersing(c):
    plate_shape = rrect(40, 22, 18, 46, 4)
    glyph(c, plate_shape, '#b8c2cf')
    c.stroke([(44, 30), (48, 40), (46, 50)], 1.6, INK)
    arrow = rect(12, 43, 70, 4) + poly((80, 37), (92, 45), (80, 53)) + poly((12, 39), (20, 45), (12, 51), (6, 51),
                                                                           (14, 45), (6, 39))
    glyph(c, arrow, '#ffffff')


def s_distance(c):
    for r, col in ((16, '#ffffff'), (11, '#e84b3a'), (6, '#ffffff'), (2.6, '#e84b3a')):
        c.fill(circle(76, 30, r), col, outline=(INK, 1.6) if r == 16 else None)
    dots = []
    for i in range(6):
        t = i / 5
        x, y = 16 + t * 50, 66 - 44 * t + 30 * t * (1 - t)
        dots += circle(x, y, 2.6)
    glyph(c, dots, '#ffffff', width=1.2)


def s_stun(c):
    head = circle(50, 52, 17)
    glyph(c, head, '#f2c29b')
    for s in (-1, 1):
        c.stroke([(50 + s * 6 - 3, 48), (50 + s * 6 + 3, 54)], 1.8, INK)
        c.stroke([(50 + s * 6 + 3, 48), (50 + s * 6 - 3, 54)], 1.8, INK)
    c.fill(ellipse(50, 61, 4, 2.4), INK)
    c.stroke(ellipse(50, 30, 26, 7)[0], 1.6, (1, 1, 1, 0.8), closed=True)
    for x, y in ((26, 30), (50, 37), (72, 26)):
        c.fill(star(x, y, 6, 2.6), '#ffd84a', outline=(INK, 1.2))


def s_radius(c):
    for r, a in ((30, 0.35), (21, 0.6), (12, 1.0)):
        c.fill(ring(50, 42, r, r - 4), (1, 1, 1, a))
    c.fill(circle(50, 42, 6), '#ffd84a', outline=(INK, 1.6))
    for k in range(4):  # pushing outwards on the diagonals
        c.fill(turned(poly((50, 4), (56, 12), (44, 12)), 45 + k * 90, 50, 42), '#ffffff', outline=(INK, 1.2))


def s_regen(c):
    glyph(c, heart(50, 48, 0.8), '#ff5a5a')
    c.fill(ring(50, 46, 35, 29, -60, 200), (0.75, 1, 0.7, 0.95), outline=(INK, 1.4))
    c.fill(turned(poly((14, 56), (30, 56), (22, 68)), 20, 22, 60), (0.75, 1, 0.7, 0.95), outline=(INK, 1.4))
    glyph(c, plus(50, 46, 7, 4.4), '#6ae06a', width=1.4)


def s_heal(c):
    glyph(c, plus(50, 46, 26, 16), '#ffffff')
    c.fill(plus(50, 46, 22, 10), '#6ae06a')
    for x, y, r in ((20, 22, 5), (80, 26, 4), (78, 68, 3.4)):
        sparkle(c, x, y, r, '#ffffff')


def s_fast(c):
    bolt = poly((56, 12), (30, 50), (48, 50), (40, 82), (72, 38), (52, 38), (62, 12))
    glyph(c, bolt, '#ffe34a')
    for i, y in enumerate((30, 46, 62)):
        c.fill(rrect(10 + i * 2, y, 16, 4, 2), (1, 1, 1, 0.8), outline=(INK, 1.2))


def s_weak(c):
    glyph(c, sword_sign(40, 40, 48, -30, 6.4))
    c.fill(poly((52, 20), (60, 34), (54, 36), (62, 48), (50, 38), (56, 36)), '#1e1b2e')  # the crack
    down = turned(up_arrow(72, 52, 1.0), 180, 72, 52)
    glyph(c, down, '#c08aff')


def s_slow(c):
    snail(c)


SKILLS = {  # name: (plate colour, sign)
    'Health': ('#c93a3a', s_health), 'Power': ('#d9762a', s_power), 'Crit': ('#a82a4a', s_crit),
    'Speed': ('#2a9a8a', s_speed), 'AttSpeed': ('#c9962a', s_attspeed), 'Evasion': ('#4a6aa8', s_evasion),
    'Piersing': ('#5a6470', s_piersing), 'Distance': ('#3a8a3a', s_distance), 'Stun': ('#7a5ac0', s_stun),
    'Radius': ('#c9502a', s_radius), 'Regen': ('#3a9a5a', s_regen), 'Heal': ('#2a8ab0', s_heal),
    'Fast': ('#c9a020', s_fast), 'Weak': ('#6a3a8a', s_weak), 'Slow': ('#3a6ab0', s_slow),
}


def skill_icon(colour, sign, level):
    def draw(c):
        plate(c, colour, r=18)
        sign(c)
        for i in range(5):  # the level: five pips, the first `level` lit
            x = 22 + i * 14
            pip = turned(rrect(x - 4.2, 79.8, 8.4, 8.4, 1.6), 45, x, 84)
            c.fill(pip, gold(79, 89) if i < level else (0, 0, 0, 0.45), outline=(INK, 1.3))
    return draw


for _name, (_col, _sign) in SKILLS.items():
    for _lvl in range(1, 6):
        register('Skills/%s/skill%d' % (_name, _lvl), skill_icon(_col, _sign, _lvl))


@art('Skills/Empty/skill')
def empty_skill(c):
    # a base class has no skills: an empty socket
    body = rrect(4, 4, 92, 92, 18)
    c.fill(body, Linear(0, 4, 0, 96, ['#3a3848', '#24222e']), outline=(INK, 2.6))
    c.fill(ring(50, 46, 24, 18), (0, 0, 0, 0.35))
    c.fill(ring(50, 47, 24, 21), (1, 1, 1, 0.08))
    for i in range(5):
        x = 22 + i * 14
        c.fill(turned(rrect(x - 4.2, 79.8, 8.4, 8.4, 1.6), 45, x, 84), (0, 0, 0, 0.35))


# --- pick buttons (210 x 74: a 100 x 35 box) ----------------------------------------------------------

def wide_plate(c, colour):
    plate(c, colour, x=2, y=2, w=96, h=c.H - 4, r=9, rim=1.6)


@art('Skills/UI/buyBut', (210, 74))
def buy_button(c):
    wide_plate(c, '#d08a1e')
    coin(c, 34, c.H / 2, 11)
    bag = ring(62, 12, 5.5, 3.4, 180, 360) + poly((52, 12), (72, 12), (74, 27), (50, 27))
    glyph(c, bag, width=1.4)
    c.fill(plus(62, 20, 4, 1.8), '#d08a1e')


@art('Skills/UI/pickBut', (210, 74))
def pick_button(c):
    wide_plate(c, '#3d7fd6')
    glyph(c, ring(50, c.H / 2, 11, 7.4), width=1.4)  # an empty choice
    for s in (-1, 1):
        c.fill(poly((50 + s * 20, c.H / 2 - 5), (50 + s * 14, c.H / 2), (50 + s * 20, c.H / 2 + 5)), (1, 1, 1, 0.7))


@art('Skills/UI/pickedBut', (210, 74))
def picked_button(c):
    wide_plate(c, '#3aa845')
    cy = c.H / 2
    c.fill(circle(50, cy, 15), (1, 1, 0.7, 0.25))
    glyph(c, circle(50, cy, 11), width=1.4)
    tick = stroke([(44, cy), (48.5, cy + 4.5), (57, cy - 5)], 3.6)
    c.fill(tick, '#2a8a35')
    for x, y in ((30, cy - 6), (70, cy + 5), (74, cy - 8)):
        sparkle(c, x, y, 3, '#fff6c8')

