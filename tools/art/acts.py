"""The level map's eight act sheets: six 256 x 360 slices side by side, the first unused, the other
five the pictures behind the act's five level buttons (a scene of the act each, in the colours of
the act's battle background). The button dims the picture and puts its number at the top and a
lock in the middle, so the scenes keep their detail low and their horizon in the lower half.
Also "UI/Menu/levelFrame", the sliced frame laid over each button."""
import math

from .kit import INK, art, gold
from .menu import castle
from .raster import (Linear, Path, Radial, circle, darker, ellipse, lighter, line, poly, rect, ring, rrect, star,
                     stroke, with_alpha)

W, H = 256, 360


def rng(seed):
    """A tiny repeatable random sequence (the sheets must come out the same every run)."""
    state = [seed * 7919 + 12345]

    def nxt(a=0.0, b=1.0):
        state[0] = (state[0] * 1103515245 + 12345) & 0x7fffffff
        return a + (b - a) * state[0] / 0x7fffffff
    return nxt


# --- the vocabulary -------------------------------------------------------------------------------

def sky(c, stops):
    c.fill(rect(0, 0, W, H), Linear(0, 0, 0, H * 0.75, stops))


def sun(c, x, y, r, colour, halo=2.4):
    c.fill(circle(x, y, r * halo), Radial(x, y, r * halo, [(0, with_alpha(colour, 0.5)), (1, with_alpha(colour, 0))]))
    c.fill(circle(x, y, r), colour)


def moon(c, x, y, r, colour, night):
    sun(c, x, y, r, colour, 2.0)
    c.fill(circle(x + r * 0.45, y - r * 0.2, r * 0.85), night)  # a crescent cut by the sky


def stars(c, seed, n, colour, ymax=180):
    r = rng(seed)
    for _ in range(n):
        x, y, s = r(4, W - 4), r(6, ymax), r(0.8, 2.2)
        c.fill(star(x, y, s, s * 0.3, 4), colour)


def clouds(c, spots, colour):
    for x, y, w in spots:
        c.fill(rrect(x - w / 2, y, w, w * 0.16, w * 0.08) + rrect(x - w / 3.5, y - w * 0.1, w * 0.45, w * 0.2, w * 0.1),
               colour)


def ridge(c, y, amp, colour, seed, n=4, paint=None):
    """A band of hills from y down to the bottom edge."""
    r = rng(seed)
    p = Path(-10, y + r(-amp, amp))
    step = (W + 20) / n
    for i in range(n):
        x1 = -10 + (i + 1) * step
        p.quad(x1 - step / 2, y - amp * r(0.4, 1.4), x1, y + r(-amp * 0.3, amp * 0.3))
    p.to(W + 10, H + 10).to(-10, H + 10)
    c.fill(p.shape(), paint or colour)


def ground(c, y, top, bottom):
    c.fill(rect(0, y, W, H - y), Linear(0, y, 0, H, [top, bottom]))


def road(c, x_far, y_far, x_near, w_near, colour, edge=None):
    p = poly((x_far - 3, y_far), (x_far + 3, y_far), (x_near + w_near / 2, H + 2), (x_near - w_near / 2, H + 2))
    c.fill(p, colour)
    if edge:
        c.stroke([(x_far - 3, y_far), (x_near - w_near / 2, H + 2)], 1.6, edge)
        c.stroke([(x_far + 3, y_far), (x_near + w_near / 2, H + 2)], 1.6, edge)


def tree(c, x, base, h, trunk, leaves, ol=True):
    c.fill(rrect(x - h * 0.06, base - h * 0.5, h * 0.12, h * 0.5, h * 0.03), trunk,
           outline=(INK, 1.4) if ol else None)
    for dx, dy, r in ((-0.18, -0.62, 0.26), (0.18, -0.6, 0.26), (0, -0.8, 0.3)):
        c.fill(circle(x + dx * h, base + dy * h, r * h),
               Radial(x + (dx - 0.1) * h, base + (dy - 0.12) * h, r * h * 1.6, [lighter(leaves, 0.25), leaves,
                                                                                darker(leaves, 0.25)]),
               outline=(INK, 1.4) if ol else None)


def pine(c, x, base, h, colour, ol=None):
    c.fill(rect(x - h * 0.04, base - h * 0.15, h * 0.08, h * 0.15), darker(colour, 0.3))
    for k in range(3):
        y0, w = base - h * (0.12 + k * 0.26), h * (0.34 - k * 0.08)
        c.fill(poly((x, y0 - h * 0.42), (x + w, y0), (x - w, y0)), lighter(colour, k * 0.06),
               outline=(ol, 1.2) if ol else None)


def dead_tree(c, x, base, h, colour, w=1.0):
    trunk = stroke([(x, base), (x - 2, base - h * 0.5), (x + 3, base - h)], 5 * w)
    trunk += stroke([(x - 1, base - h * 0.45), (x - h * 0.35, base - h * 0.75), (x - h * 0.45, base - h * 0.8)], 3 * w)
    trunk += stroke([(x + 1, base - h * 0.65), (x + h * 0.3, base - h * 0.85)], 2.6 * w)
    trunk += stroke([(x - h * 0.33, base - h * 0.74), (x - h * 0.3, base - h * 0.92)], 2 * w)
    c.fill(trunk, colour)


def cactus(c, x, base, h, colour):
    body = rrect(x - h * 0.09, base - h, h * 0.18, h, h * 0.09)
    body += stroke([(x, base - h * 0.45), (x - h * 0.3, base - h * 0.5), (x - h * 0.3, base - h * 0.78)], h * 0.12)
    body += stroke([(x, base - h * 0.6), (x + h * 0.28, base - h * 0.62), (x + h * 0.28, base - h * 0.85)], h * 0.12)
    c.fill(body, colour, outline=(INK, 1.3))
    c.fill(rect(x - h * 0.02, base - h * 0.95, h * 0.04, h * 0.9), lighter(colour, 0.2))


def mesa(c, x, base, w, h, colour, top):
    c.fill(poly((x - w / 2, base), (x - w * 0.38, base - h), (x + w * 0.38, base - h), (x + w / 2, base)), colour)
    c.fill(rect(x - w * 0.4, base - h - 4, w * 0.8, 5), top)


def house(c, x, base, w, h, wall, roof, window):
    c.fill(rect(x - w / 2, base - h, w, h), wall, outline=(INK, 1.3))
    c.fill(poly((x - w / 2 - 4, base - h), (x, base - h - w * 0.55), (x + w / 2 + 4, base - h)), roof,
           outline=(INK, 1.3))
    for dx in (-w * 0.22, w * 0.22):
        c.fill(rect(x + dx - 4, base - h * 0.7, 8, 9), window, outline=(INK, 1))
    c.fill(rrect(x - 5, base - 14, 10, 14, (4, 4, 0, 0)), darker(wall, 0.4), outline=(INK, 1))


def grave(c, x, base, s, colour, cross=False):
    if cross:
        c.fill(rect(x - 2 * s, base - 22 * s, 4 * s, 22 * s) + rect(x - 8 * s, base - 17 * s, 16 * s, 4 * s), colour,
               outline=(INK, 1.2))
    else:
        c.fill(rrect(x - 8 * s, base - 22 * s, 16 * s, 22 * s, (8 * s, 8 * s, 0, 0)), colour, outline=(INK, 1.2))
        c.fill(rect(x - 4 * s, base - 15 * s, 8 * s, 1.4 * s), darker(colour, 0.3))


def water(c, y0, y1, colour, seed, x0=0, x1=W):
    c.fill(rect(x0, y0, x1 - x0, y1 - y0), Linear(0, y0, 0, y1, [lighter(colour, 0.15), darker(colour, 0.2)]))
    r = rng(seed)
    for _ in range(6):
        x, y, w = r(x0, x1), r(y0 + 3, y1 - 3), r(14, 40)
        c.fill(rrect(x - w / 2, y, w, 1.6, 0.8), (1, 1, 1, 0.25))


def glow_dots(c, seed, n, colour, box):
    r = rng(seed)
    for _ in range(n):
        x, y = r(box[0], box[2]), r(box[1], box[3])
        c.fill(circle(x, y, 5), Radial(x, y, 5, [(0, with_alpha(colour, 0.7)), (1, with_alpha(colour, 0))]))
        c.fill(circle(x, y, 1.4), lighter(colour, 0.5))


def fog(c, y, colour, alpha=0.35):
    c.fill(rect(0, y - 20, W, 40), Linear(0, y - 20, 0, y + 20, [(0, with_alpha(colour, 0)),
                                                                   (0.5, with_alpha(colour, alpha)),
                                                                   (1, with_alpha(colour, 0))]))


def bats(c, spots, colour):
    for x, y, s in spots:
        b = Path(x, y).quad(x - 5 * s, y - 4 * s, x - 10 * s, y - 1 * s).quad(x - 7 * s, y, x - 6 * s, y + 2 * s)
        b.quad(x - 3 * s, y, x, y + 2 * s).quad(x + 3 * s, y, x + 6 * s, y + 2 * s)
        b.quad(x + 7 * s, y, x + 10 * s, y - 1 * s)
        b.quad(x + 5 * s, y - 4 * s, x, y)
        c.fill(b.shape(), colour)


def windows(c, xs, ys, colour, w=5, h=8):
    for x in xs:
        for y in ys:
            c.fill(rect(x - w / 2, y, w, h), colour)


def tower(c, x, base, w, h, colour, roof=None, lit=None):
    c.fill(rect(x - w / 2, base - h, w, h), colour)
    for k in range(3):
        c.fill(rect(x - w / 2 + k * w / 2.5, base - h - 6, w / 5, 6), colour)
    if roof:
        c.fill(poly((x - w / 2 - 3, base - h - 4), (x, base - h - w * 1.2), (x + w / 2 + 3, base - h - 4)), roof)
    if lit:
        c.fill(rrect(x - 3, base - h * 0.7, 6, 10, (3, 3, 0, 0)), lit)


# --- one painter per act: five scenes each ----------------------------------------------------------

def forest(c, k):
    sky(c, ['#6ab0e8', '#a8d8f0', '#e8f4d8'])
    sun(c, 200 - k * 30, 70 + k * 8, 16, '#fff2a0')
    clouds(c, [(60 + k * 20, 60, 70), (190 - k * 10, 110, 50)], (1, 1, 1, 0.8))
    ridge(c, 200, 14, '#7ab85a', 11 + k)
    for x in range(-10, W + 20, 34):
        tree(c, x + (k * 7) % 17, 228, 60, '#6a4a2a', '#4a9a3a', ol=False)
    ridge(c, 240, 8, '#5aa040', 21 + k)
    ground(c, 250, '#6ab04a', '#3f7a2e')
    if k == 1:  # a path between the trees
        road(c, 128, 240, 128, 120, '#c9a870', '#a88850')
        for x, s in ((30, 110), (226, 120)):
            tree(c, x, 330, s, '#6a4a2a', '#3f8a32')
    elif k == 2:  # a pond and a fallen log
        c.fill(ellipse(128, 300, 100, 26), Linear(0, 274, 0, 326, ['#7ac8e8', '#3a8ab8']), outline=(INK, 1.4))
        c.fill(rrect(30, 268, 70, 12, 6), '#7a5a3a', outline=(INK, 1.4))
        c.fill(circle(96, 274, 5), '#a8845a', outline=(INK, 1))
        for x in (180, 196, 210):
            c.fill(rect(x, 262, 2, 16), '#3f7a2e')
    elif k == 3:  # a plank bridge over a stream
        water(c, 280, 330, '#4aa0d0', 5)
        c.fill(rect(0, 276, W, 5), '#3f7a2e')
        c.fill(rect(40, 282, 176, 12), '#a8743f', outline=(INK, 1.4))
        for x in range(44, 216, 14):
            c.fill(rect(x, 282, 1.4, 12), '#7a5030')
        for x in (48, 128, 208):
            c.fill(rect(x - 3, 262, 6, 56), '#7a5030', outline=(INK, 1.2))
        c.fill(rect(44, 266, 168, 3), '#8a6030')
    elif k == 4:  # a camp at dusk: tent and fire
        c.fill(rect(0, 0, W, 250), (0.9, 0.5, 0.3, 0.25))
        c.fill(poly((60, 310), (110, 240), (160, 310)), '#c0503a', outline=(INK, 1.5))
        c.fill(poly((110, 240), (100, 310), (120, 310)), '#3a1a1a')
        c.fill(circle(190, 300, 22), Radial(190, 300, 22, [(0, (1, 0.8, 0.3, 0.7)), (1, (1, 0.6, 0.2, 0))]))
        for a in (-30, 30):
            c.fill(line(178, 312, 202, 300 + a / 6, 4), '#6a4a2a')
        c.fill(poly((182, 306), (190, 284), (198, 306)), '#ffb030')
        c.fill(poly((186, 306), (190, 294), (194, 306)), '#fff0a0')
    else:  # an old giant tree
        c.fill(rrect(98, 180, 60, 160, 10), Linear(98, 0, 158, 0, ['#5a3a22', '#8a5a32', '#5a3a22']),
               outline=(INK, 1.6))
        c.fill(ellipse(128, 260, 12, 20), '#2a1a10')
        for x, y, r in ((80, 160, 50), (176, 160, 50), (128, 120, 60), (100, 200, 36), (160, 196, 36)):
            c.fill(circle(x, y, r), Radial(x - 14, y - 14, r * 1.6, ['#7ac85a', '#3f8a32', '#2a6a22']),
                   outline=(INK, 1.4))
        for x in (60, 196):
            c.fill(stroke([(128, 330), (x, 350)], 10), '#6a4a2a')


def castle_act(c, k):
    sky(c, ['#5a9ae0', '#9ac8f0', '#dceaf4'] if k != 3 else ['#4a4a90', '#c87a6a', '#f0b070'])
    if k == 3:
        sun(c, 128, 236, 22, '#ffd070')
    clouds(c, [(40 + k * 30, 70, 80), (200 - k * 14, 120, 60)], (1, 1, 1, 0.75))
    stone, dark = '#9aa0ac', '#6a707c'
    ridge(c, 232, 12, '#8ab86a', 30 + k)
    if k == 1:  # a castle on a hill and the road up
        c.fill(ellipse(128, 280, 150, 60), '#6aa04a')
        with c.at(sx=4.2, cx=128, cy=230):
            castle(c, 128, 230, 1, stone, '#c0392b')
        road(c, 128, 236, 128, 90, '#c9b080')
    elif k == 2:  # the gatehouse and its drawbridge
        c.fill(rect(20, 120, 216, 180), stone, outline=(INK, 1.6))
        for y in range(132, 300, 20):
            c.fill(rect(20, y, 216, 1.4), dark)
        for x in range(24, 236, 30):
            c.fill(rect(x, 106, 16, 16), stone, outline=(INK, 1.2))
        c.fill(rrect(88, 190, 80, 110, (40, 40, 0, 0)), '#2a2028', outline=(INK, 1.6))
        for x in range(96, 168, 12):
            c.fill(rect(x, 196, 3, 70), '#5a5f6e')
        c.fill(poly((88, 300), (168, 300), (190, 350), (66, 350)), '#8a5a2e', outline=(INK, 1.4))
        water(c, 320, 360, '#4a80b0', 9)
    elif k == 3:  # walls and towers at sunset, banners out
        for x in (40, 128, 216):
            tower(c, x, 300, 44, 150, '#5a4a5a', '#3a2a3a')
            c.fill(poly((x - 8, 190), (x + 8, 190), (x + 8, 226), (x, 220), (x - 8, 226)), '#c0392b')
        c.fill(rect(0, 220, W, 90), '#4a3a4a')
        for x in range(0, W, 24):
            c.fill(rect(x, 210, 14, 12), '#4a3a4a')
    elif k == 4:  # the courtyard well
        c.fill(rect(0, 140, W, 110), stone)
        for y in range(150, 250, 18):
            c.fill(rect(0, y, W, 1.2), dark)
        ground(c, 250, '#b8a888', '#8a7a5e')
        c.fill(ellipse(128, 300, 46, 14), '#7a7a84', outline=(INK, 1.4))
        c.fill(rect(82, 270, 92, 30), stone, outline=(INK, 1.4))
        for x in (90, 166):
            c.fill(rect(x - 3, 216, 6, 56), '#7a5030', outline=(INK, 1))
        c.fill(poly((76, 222), (128, 196), (180, 222)), '#a0392b', outline=(INK, 1.4))
        c.fill(rect(110, 246, 2, 26), '#4a3a2a')
        c.fill(rrect(104, 270, 14, 10, 2), '#8a5a2e', outline=(INK, 1))
    else:  # the keep at night, windows lit
        c.fill(rect(0, 0, W, H), (0.1, 0.1, 0.3, 0.55))
        stars(c, 4, 18, (1, 1, 0.9, 0.8))
        tower(c, 128, 310, 90, 200, '#4a5060', '#2a3040')
        windows(c, (110, 146), (150, 200, 250), '#ffd070')
        for x in (40, 216):
            tower(c, x, 310, 40, 110, '#3a4050', '#2a3040', lit='#ffd070')
    ground(c, 300, '#6a9a4a', '#4a7a3a')


def dark_forest(c, k):
    night = '#2a1a4a'
    sky(c, [night, '#4a2a6a', '#6a3a7a'])
    moon(c, 190, 70 + k * 6, 20, '#f0ecc8', night)
    stars(c, 40 + k, 24, (1, 1, 0.9, 0.7))
    ridge(c, 210, 10, '#3a2a50', 50 + k)
    for x in range(-10, W + 20, 22):
        pine(c, x + (k * 9) % 13, 236, 80 + (x * 7) % 30, '#1e2a34')
    ground(c, 240, '#2a3a34', '#1a2420')
    if k == 1:  # pines under a full moon
        for x, h in ((30, 200), (216, 220)):
            pine(c, x, 350, h, '#141e26')
    elif k == 2:  # glowing mushrooms
        for x, y, s in ((80, 320, 1.4), (128, 300, 1.0), (170, 325, 1.6), (200, 296, 0.8)):
            c.fill(circle(x, y - 16 * s, 22 * s), Radial(x, y - 16 * s, 22 * s, [(0, (0.5, 1, 0.9, 0.5)),
                                                                                    (1, (0.4, 1, 0.8, 0))]))
            c.fill(rrect(x - 3 * s, y - 16 * s, 6 * s, 16 * s, 2 * s), '#d8e0c8', outline=(INK, 1))
            c.fill(ellipse(x, y - 16 * s, 14 * s, 9 * s, 180, 360), '#40d8c0', outline=(INK, 1.2))
            for dx in (-6, 2, 7):
                c.fill(circle(x + dx * s, y - 21 * s, 1.8 * s), '#c8fff0')
    elif k == 3:  # a web between two trunks
        for x in (34, 222):
            c.fill(rect(x - 9, 120, 18, 240), '#1a1a22')
        for r in (20, 40, 60, 80):
            pts = [(128 + r * math.cos(math.radians(a)), 210 + r * 0.9 * math.sin(math.radians(a)))
                   for a in range(0, 360, 45)]
            c.stroke(pts, 1.0, (0.9, 0.9, 1, 0.7), closed=True)
        for a in range(0, 360, 45):
            c.stroke([(128, 210), (128 + 95 * math.cos(math.radians(a)), 210 + 86 * math.sin(math.radians(a)))],
                     1.0, (0.9, 0.9, 1, 0.7))
        c.fill(circle(128, 226, 9), '#2a1a2a', outline=(INK, 1.2))
        for x in (124, 132):
            c.fill(circle(x, 222, 1.6), '#ff3a2a')
    elif k == 4:  # a crooked hut with a lit window
        c.fill(poly((80, 320), (84, 250), (176, 246), (180, 320)), '#3a2a2a', outline=(INK, 1.5))
        c.fill(poly((70, 256), (128, 196), (190, 250)), '#2a2a3a', outline=(INK, 1.5))
        c.fill(rect(100, 270, 22, 20), '#ffd070', outline=(INK, 1.2))
        c.fill(rect(110, 270, 1.6, 20), INK)
        c.fill(circle(111, 280, 26), Radial(111, 280, 26, [(0, (1, 0.8, 0.4, 0.35)), (1, (1, 0.8, 0.4, 0))]))
        c.fill(rect(144, 284, 18, 36), '#2a1a1a', outline=(INK, 1.2))
    else:  # eyes in the fog between the trunks
        fog(c, 280, '#8a7aa0', 0.5)
        for x, y in ((60, 270), (150, 250), (200, 290), (96, 310)):
            for dx in (-4, 4):
                c.fill(ellipse(x + dx, y, 2.6, 1.6), '#ffe03a')
                c.fill(circle(x + dx, y, 6), Radial(x + dx, y, 6, [(0, (1, 0.9, 0.2, 0.4)), (1, (1, 0.9, 0.2, 0))]))
    glow_dots(c, 70 + k, 7, '#f0f060', (10, 200, W - 10, 340))


def swamp(c, k):
    sky(c, ['#5a7a6a', '#8aa088', '#b8c0a0'])
    sun(c, 70 + k * 20, 90, 14, (1, 1, 0.85, 0.8))
    ridge(c, 214, 8, '#4a6a50', 80 + k)
    for x in range(5, W, 46):
        dead_tree(c, x + (k * 11) % 19, 236, 70 + (x * 3) % 20, '#3a3a30')
    ground(c, 236, '#5a6a40', '#3a4a2e')
    water(c, 262, 300, '#4a6a5a', 90 + k)
    if k == 1:  # dead trees over still pools
        dead_tree(c, 70, 340, 150, '#2a2a22', 1.8)
        dead_tree(c, 200, 330, 110, '#2a2a22', 1.4)
        water(c, 320, 360, '#3a5a4a', 93)
    elif k == 2:  # a boardwalk over the bog
        for i in range(6):
            y = 360 - i * 18
            w = 120 - i * 16
            c.fill(rect(128 - w / 2, y - 12, w, 10), '#8a6a3a', outline=(INK, 1.2))
        for x in (60, 196):
            c.fill(rect(x - 2, 280, 4, 80), '#5a4020')
    elif k == 3:  # reeds and lily pads, a frog on one
        water(c, 300, 360, '#3a6a5a', 96)
        for x, y, r in ((70, 330, 18), (150, 316, 14), (200, 344, 20)):
            c.fill(ellipse(x, y, r, r * 0.4, 20, 350), '#5aa048', outline=(INK, 1.2))
        c.fill(ellipse(150, 308, 8, 6), '#4aa83a', outline=(INK, 1))
        for x in (146, 154):
            c.fill(circle(x, 303, 2.4), '#fffbe8', outline=(INK, 0.7))
        for x in range(10, 60, 6):
            c.fill(rect(x, 270 + (x % 12), 2, 60), '#5a7a3a')
            c.fill(rrect(x - 1, 262 + (x % 12), 4, 14, 2), '#6a4a2a')
    elif k == 4:  # a sunken ruin
        c.fill(poly((60, 320), (64, 200), (110, 196), (112, 250), (150, 248), (152, 320)), '#7a8070',
               outline=(INK, 1.5))
        c.fill(rrect(76, 220, 20, 30, (10, 10, 0, 0)), '#2a3028')
        for x, y in ((70, 240), (120, 270), (140, 300)):
            c.fill(ellipse(x, y, 10, 4), '#5a8a40')
        water(c, 300, 360, '#3a5a4a', 98)
    else:  # mist and will-o'-wisps
        fog(c, 260, '#c8d8c0', 0.55)
        fog(c, 320, '#c8d8c0', 0.4)
        glow_dots(c, 99, 6, '#a8ffd0', (20, 180, W - 20, 330))
    for x in range(160, 250, 7):  # reeds at the water's edge
        c.fill(rect(x, 250 + (x % 9), 1.6, 30), '#5a6a2a')


def wasteland(c, k):
    sky(c, ['#f0a060', '#f8c880', '#f8e0a8'] if k != 5 else ['#a04a6a', '#f07a4a', '#f8c060'])
    sun(c, 60 + k * 30, 80 + (k == 5) * 120, 22, '#fff0c0')
    for x, w, h in ((40, 90, 70), (170, 120, 90), (250, 70, 50)):
        mesa(c, x + k * 6, 240, w, h, '#c0603a', '#d8804a')
    ground(c, 236, '#e8b870', '#c8904a')
    r = rng(120 + k)
    for _ in range(10):
        x, y = r(0, W), r(250, 350)
        c.stroke([(x, y), (x + r(6, 16), y + r(-2, 2))], 1.2, '#a8703a')
    if k == 1:  # mesas and cacti
        cactus(c, 60, 330, 70, '#4a8a3a')
        cactus(c, 200, 300, 46, '#4a8a3a')
    elif k == 2:  # the skull of some huge beast
        c.fill(ellipse(128, 296, 60, 40), '#f0e6d0', outline=(INK, 1.6))
        for x in (104, 150):
            c.fill(ellipse(x, 290, 14, 12), '#4a3020')
        c.fill(poly((124, 310), (132, 310), (128, 320)), '#4a3020')
        for x in range(100, 160, 10):
            c.fill(rect(x, 326, 6, 10), '#f0e6d0', outline=(INK, 1))
        for s in (-1, 1):
            c.fill(stroke([(128 + s * 50, 272), (128 + s * 84, 250), (128 + s * 96, 210)], 9), '#e8dcc0',
                   outline=(INK, 1.4))
    elif k == 3:  # a road through a canyon
        c.fill(poly((0, 120), (90, 230), (90, 360), (0, 360)), '#a84a2a')
        c.fill(poly((W, 110), (166, 230), (166, 360), (W, 360)), '#b8542e')
        road(c, 128, 236, 128, 110, '#d8a060')
    elif k == 4:  # a ruined tower in the dunes
        c.fill(poly((96, 320), (100, 190), (118, 180), (130, 196), (150, 186), (156, 320)), '#b89a70',
               outline=(INK, 1.5))
        c.fill(rrect(116, 230, 16, 26, (8, 8, 0, 0)), '#4a3020')
        c.fill(ellipse(128, 330, 120, 24), '#e8c080')
    else:  # a tumbleweed rolling at sunset
        for k2 in range(8):
            a = k2 * 45
            c.stroke([(128 + 24 * math.cos(math.radians(a)), 300 + 24 * math.sin(math.radians(a))),
                      (128 + 24 * math.cos(math.radians(a + 150)), 300 + 24 * math.sin(math.radians(a + 150)))],
                     2.0, '#8a5a2a')
        c.stroke(ring(128, 300, 25, 24)[0], 2.0, '#6a4020', closed=True)
        cactus(c, 40, 320, 54, '#3a6a2e')


def cemetery(c, k):
    night = '#3a3a5a'
    sky(c, [night, '#5a5a7a', '#8a8aa0'])
    moon(c, 70 + k * 26, 76, 22, '#f0f0e0', night)
    stars(c, 140 + k, 16, (1, 1, 1, 0.7), 140)
    ridge(c, 220, 8, '#4a4a64', 150 + k)
    for x in range(14, W, 26):
        grave(c, x, 236, 0.6, '#8a8aa0', cross=(x // 26) % 3 == 0)
    ground(c, 236, '#5a6a5a', '#3a463c')
    if k == 1:  # graves and a dead tree under the moon
        dead_tree(c, 200, 330, 150, '#1e1e2a', 1.6)
        for x, s, cr in ((50, 1.4, False), (100, 1.1, True), (150, 1.3, False)):
            grave(c, x, 320, s, '#a0a0b4', cross=cr)
    elif k == 2:  # a crypt door in a hillside
        c.fill(ellipse(128, 300, 140, 90), '#4a5a4a')
        c.fill(rect(80, 230, 96, 90), '#8a8a9a', outline=(INK, 1.5))
        c.fill(poly((72, 232), (128, 200), (184, 232)), '#6a6a7a', outline=(INK, 1.5))
        c.fill(rrect(106, 256, 44, 64, (22, 22, 0, 0)), '#1a1a26', outline=(INK, 1.3))
    elif k == 3:  # an iron gate in the fence
        for x in range(0, W, 10):
            if 96 < x < 160:
                continue
            c.fill(rect(x, 250, 3, 70) + poly((x - 1.5, 250), (x + 4.5, 250), (x + 1.5, 242)), '#2a2a34')
        c.fill(rect(0, 262, W, 3) + rect(0, 300, W, 3), '#2a2a34')
        for x in (96, 160):
            c.fill(rect(x - 6, 200, 12, 120), '#6a6a7a', outline=(INK, 1.3))
            c.fill(circle(x, 196, 8), '#7a7a8a', outline=(INK, 1.2))
        for x in range(104, 156, 8):
            c.fill(rect(x, 230, 2.6, 90), '#2a2a34')
        c.fill(ring(128, 240, 26, 23, 180, 360), '#2a2a34')
    elif k == 4:  # crosses on a hill
        c.fill(ellipse(128, 340, 170, 90), '#4a5a48')
        for x, y, s in ((70, 276, 1.2), (128, 262, 1.6), (186, 278, 1.2)):
            grave(c, x, y, s, '#b0b0c0', cross=True)
    else:  # a mausoleum with candles
        c.fill(rect(64, 200, 128, 120), '#9a9aaa', outline=(INK, 1.5))
        c.fill(poly((56, 204), (128, 160), (200, 204)), '#7a7a8a', outline=(INK, 1.5))
        for x in (80, 176):
            c.fill(rect(x - 6, 210, 12, 110), '#b0b0c0', outline=(INK, 1.2))
        c.fill(rrect(108, 240, 40, 80, (20, 20, 0, 0)), '#1a1a26', outline=(INK, 1.2))
        for x in (100, 156):
            c.fill(rect(x - 2, 312, 4, 10), '#f0e8d0')
            c.fill(circle(x, 308, 6), Radial(x, 308, 6, [(0, (1, 0.8, 0.3, 0.8)), (1, (1, 0.8, 0.3, 0))]))
    fog(c, 330, '#a0a8c0', 0.35)


def ghost_town(c, k):
    night = '#1e3a40'
    sky(c, [night, '#2a5058', '#4a7070'])
    moon(c, 200 - k * 20, 70, 18, '#d8f0e8', night)
    stars(c, 160 + k, 14, (0.9, 1, 1, 0.6), 130)
    r = rng(170 + k)
    x = -10
    while x < W + 20:
        w = r(30, 46)
        house(c, x, 236, w, r(28, 50), '#2a3a40', '#1a262c', '#8af0a0' if r() < 0.5 else '#1a262c')
        x += w + 8
    ground(c, 236, '#3a4a4a', '#222e30')
    for y in range(244, 360, 16):  # the cobbled street
        c.fill(rect(0, y, W, 1.2), (0, 0, 0, 0.2))
    if k == 1:  # a street of old houses
        house(c, 50, 330, 70, 90, '#4a5a5a', '#2a3438', '#b8ffc8')
        house(c, 200, 320, 60, 70, '#3a4a4e', '#2a3438', '#1a262c')
    elif k == 2:  # a chapel with a bell tower
        c.fill(rect(70, 220, 116, 100), '#4a5a5e', outline=(INK, 1.5))
        c.fill(poly((62, 222), (128, 180), (194, 222)), '#2a3438', outline=(INK, 1.5))
        c.fill(rect(112, 130, 32, 60), '#4a5a5e', outline=(INK, 1.4))
        c.fill(poly((106, 132), (128, 96), (150, 132)), '#2a3438', outline=(INK, 1.4))
        c.fill(rrect(118, 146, 20, 26, (10, 10, 0, 0)), '#b8ffc8')
        c.fill(rrect(112, 260, 32, 60, (16, 16, 0, 0)), '#1a2226', outline=(INK, 1.2))
    elif k == 3:  # a well in the square
        c.fill(ellipse(128, 312, 44, 12), '#4a5454', outline=(INK, 1.4))
        c.fill(rect(86, 284, 84, 28), '#6a7474', outline=(INK, 1.4))
        for x in (92, 164):
            c.fill(rect(x - 3, 232, 6, 54), '#4a3a2a', outline=(INK, 1))
        c.fill(poly((80, 238), (128, 212), (176, 238)), '#2a3438', outline=(INK, 1.3))
    elif k == 4:  # a broken windmill
        c.fill(poly((100, 320), (110, 200), (146, 200), (156, 320)), '#5a6060', outline=(INK, 1.5))
        c.fill(poly((104, 204), (128, 176), (152, 204)), '#2a3438', outline=(INK, 1.4))
        for a in (20, 110, 250):
            c.fill(stroke([(128, 200), (128 + 70 * math.cos(math.radians(a)), 200 + 70 * math.sin(math.radians(a)))],
                          5), '#6a5040', outline=(INK, 1))
        c.fill(circle(128, 200, 5), '#3a3030', outline=(INK, 1))
    else:  # ghosts drifting between lit windows
        for x, y, s in ((70, 280, 1.2), (180, 250, 0.9)):
            g = Path(x - 14 * s, y + 20 * s).quad(x - 16 * s, y - 20 * s, x, y - 22 * s).quad(x + 16 * s, y - 20 * s,
                                                                                              x + 14 * s, y + 20 * s)
            g.quad(x + 7 * s, y + 14 * s, x, y + 20 * s).quad(x - 7 * s, y + 14 * s, x - 14 * s, y + 20 * s)
            c.fill(g.shape(), (0.9, 1, 0.95, 0.75), outline=((0.1, 0.2, 0.2, 0.8), 1.2))
            for dx in (-5, 5):
                c.fill(ellipse(x + dx * s, y - 6 * s, 2.2 * s, 3 * s), '#1a2a2a')
    fog(c, 300, '#8ac8b8', 0.3)


def dark_castle(c, k):
    night = '#2a0a10'
    sky(c, [night, '#6a1018', '#b0301a'])
    sun(c, 190 - k * 22, 80, 20, '#ff6a3a')
    black = '#140a0e'
    for x, w, h in ((40, 34, 120), (128, 50, 170), (216, 34, 130)):
        tower(c, x + (k * 5) % 11, 250, w, h, black, black, lit='#ff4a2a')
    c.fill(rect(0, 200, W, 50), black)
    ground(c, 246, '#3a1014', '#1a0608')
    r = rng(200 + k)
    for _ in range(8):  # cracks of fire in the rock
        x, y = r(0, W), r(260, 350)
        c.stroke([(x, y), (x + r(8, 20), y + r(-3, 3)), (x + r(20, 34), y + r(-4, 4))], 1.4, '#ff5a2a')
    if k == 1:  # the dark castle on its crag
        c.fill(poly((40, 360), (80, 250), (176, 250), (216, 360)), '#1e0c10')
    elif k == 2:  # a bridge over a river of fire
        c.fill(rect(0, 290, W, 70), Linear(0, 290, 0, 360, ['#ffb030', '#e0401a']))
        c.fill(rect(0, 276, W, 14), '#3a1418', outline=(INK, 1.4))
        for x in range(10, W, 40):
            c.fill(rect(x, 262, 8, 14), '#3a1418')
            c.fill(rect(x + 2, 290, 6, 70), '#2a0c10')
    elif k == 3:  # the spiked gate
        c.fill(rect(50, 170, 156, 150), '#2a1418', outline=(INK, 1.6))
        c.fill(rrect(86, 210, 84, 110, (42, 42, 0, 0)), '#0a0406', outline=(INK, 1.4))
        for x in range(92, 170, 12):
            c.fill(rect(x, 214, 3, 80) + poly((x - 2, 294), (x + 5, 294), (x + 1.5, 304)), '#6a5a5e')
        for x in range(50, 210, 20):
            c.fill(poly((x, 170), (x + 10, 170), (x + 5, 152)), '#2a1418')
    elif k == 4:  # towers, red windows and bats
        bats(c, [(60, 120, 1.4), (100, 90, 1.0), (180, 140, 1.2), (210, 100, 0.8)], '#0a0406')
        tower(c, 128, 330, 70, 200, '#1e0c10', '#140a0e')
        windows(c, (114, 142), (170, 220, 270), '#ff4a2a')
    else:  # the throne hall's doors under a red moon
        sun(c, 128, 130, 40, '#ff3a2a', 1.8)
        c.fill(rect(30, 200, 196, 130), '#1e0c10', outline=(INK, 1.4))
        c.fill(rrect(96, 230, 64, 100, (32, 32, 0, 0)), '#ff6a3a')
        c.fill(rrect(102, 236, 52, 94, (26, 26, 0, 0)), '#3a0a0e')
        for x in (60, 196):
            c.fill(rect(x - 8, 210, 16, 120), '#2a1418', outline=(INK, 1.2))


ACTS = {
    'Backgrounds/Forest/Back_forest_0': forest,
    'Backgrounds/Castle/Back_castle_0': castle_act,
    'Backgrounds/Darkforest/Back_darkforest_front': dark_forest,
    'Backgrounds/Swamp/Back_swamp_back': swamp,
    'Backgrounds/Wasteland/Back_wasteland_0': wasteland,
    'Backgrounds/Cemetry/Back_cemetry_0': cemetery,
    'Backgrounds/Ghosttawn/Back_ghosttawn_0': ghost_town,
    'Backgrounds/Darkcastle/Back_darkcastle_0': dark_castle,
}


def sheet(scene):
    def draw(c):
        with c.at(sx=c.W / (6 * W)):
            for k in range(1, 6):  # slice 0 is never shown
                with c.clip(rect(k * W, 0, W, H)):
                    with c.at(dx=k * W):
                        scene(c, k)
    return draw


for _path, _scene in ACTS.items():
    art(_path, (6 * W, H))(sheet(_scene))


@art('UI/Menu/levelFrame', (96, 96))
def level_frame(c):
    """A gilt frame in the outer 14 px (the manifest's border), the middle left clear."""
    with c.at(sx=c.W / 96):
        outer, inner = rrect(0.5, 0.5, 95, 95, 10), rrect(13, 13, 70, 70, 3)
        c.fill(outer + [list(reversed(inner[0]))], gold(0, 96))
        c.stroke(outer[0], 1.6, INK, closed=True)
        c.stroke(inner[0], 1.6, INK, closed=True)
        c.stroke(rrect(4, 4, 88, 88, 7)[0], 1.0, (1, 1, 0.85, 0.7), closed=True)
        c.stroke(rrect(9.5, 9.5, 77, 77, 4.5)[0], 1.2, (0.55, 0.32, 0.05, 0.8), closed=True)
        for x, y in ((7, 7), (89, 7), (7, 89), (89, 89)):
            c.fill(circle(x, y, 2.4), '#fff3a8', outline=(INK, 0.8))
