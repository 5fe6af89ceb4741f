"""The enemies that do not walk like people: wolves and the manticore, spiders, slimes, dragonflies
and the fly, the two trees, ghosts and ballistas, part by part, as their bestiary icons show them.
Drawn facing right in the unit's frame (units.py) at scale 1, like enemy_parts.py."""
from .beasts import glow
from . import figure
from .figure import wood
from .kit import INK, gold, shaded
from .raster import (Linear, Path, Radial, circle, darker, ellipse, lighter, line, poly, rect, ring, rrect, stroke,
                     with_alpha)
from .units import drawing

# --- four-legged beasts ---------------------------------------------------------------------------
# kind -> fur, belly and snout, eye, claws
BEASTS = {'Warg': ('#6b6f7a', '#b9bcc4', '#ff4a3a'), 'Dog': ('#9a6a3e', '#e0c29a', '#ffcf3a'),
          'Manticore': ('#d99a4a', '#f0c88a', '#ff3a2a')}


def beast_leg(c, p, x, fur, dark, gait):
    """One leg from the hip at (x, 22); walking, it swings with the legs of its diagonal (gait 1 or -1)."""
    if figure.STEP is None:
        _beast_leg(c, p, x, fur, dark)
        return
    with c.at(rot=16 * figure.STEP * gait, cx=x, cy=22):
        _beast_leg(c, p, x, fur, dark)


def _beast_leg(c, p, x, fur, dark):
    col = darker(fur, dark)
    leg = Path(x - 4.5, 22).quad(x - 5, 34, x - 2.5, 40).to(x - 3, 47).to(x + 2.5, 47).to(x + 2.5, 38)
    leg.quad(x + 4, 30, x + 4.5, 22)
    c.fill(leg.shape(), col, outline=(INK, p.ol))
    c.fill(ellipse(x + 1.5, 48, 4.6, 2.6), darker(col, 0.1), outline=(INK, p.ol))  # the paw
    for k in range(2):
        c.fill(rect(x + 2 + k * 2, 47.5, 0.6, 2), INK)


def _beast(kind, fur, belly, eye):
    @drawing(kind, 'legsBack')
    def back_(c, p):
        beast_leg(c, p, -25, fur, 0.3, 1)
        beast_leg(c, p, -19, fur, 0.05, -1)

    @drawing(kind, 'legsFront')
    def front_(c, p):
        beast_leg(c, p, 19, fur, 0.3, -1)
        beast_leg(c, p, 25, fur, 0.05, 1)

    @drawing(kind, 'body')
    def body_(c, p):
        b = Path(-34, 6).quad(-30, -4, -14, -3).quad(6, -6, 24, -5).quad(36, -2, 36, 10).quad(36, 24, 26, 27)
        b.quad(0, 31, -26, 27).quad(-37, 22, -34, 6)
        shaded(c, b.shape(), fur, outline=p.ol)
        c.fill(ellipse(2, 24, 22, 4.5), belly)
        if kind == 'Warg':  # a shaggy ruff and back
            for i in range(7):
                x = -26 + i * 8
                c.fill(poly((x, -3.5), (x + 4, -9), (x + 7, -3.5)), fur, outline=(INK, p.ol * 0.7))
            for i in range(4):
                c.fill(ellipse(26 + i * 1.5, -2 + i * 6, 5, 4), lighter(fur, 0.1), outline=(INK, p.ol * 0.7))
        if kind == 'Dog':  # a spiked collar at the neck
            c.fill(rrect(27, -6, 6, 24, 3), '#3a2a2a', outline=(INK, p.ol * 0.8))
            for k in range(4):
                c.fill(poly((33, -2 + k * 5), (37, k * 5), (33, 1.5 + k * 5)), '#c7d0dc', outline=(INK, 0.5))
        if kind == 'Manticore':  # a bat wing folded along the back
            w = Path(22, -3).quad(0, -9, -30, -2).quad(-22, 2, -18, 10).quad(-12, 4, -6, 12).quad(0, 5, 6, 12)
            w.quad(10, 4, 22, -3)
            c.fill(w.shape(), '#7a2a2a', outline=(INK, p.ol))
            for x in (-22, -8, 6):
                c.stroke([(20, -3), (x, 2 if x < 0 else 6)], 0.9, '#4a1a1a')

    @drawing(kind, 'head')
    def head_(c, p):
        if kind == 'Manticore':
            for i in range(12):  # the red mane all round the head
                with c.at(rot=i * 30, cx=42, cy=-2):
                    c.fill(ellipse(42, -10.5, 3.8, 4), '#a0381e', outline=(INK, p.ol * 0.8))
            c.fill(circle(42, -2, 10), '#b8442a')
        else:
            for x, dark in ((37, 0.3), (42, 0.0)):
                ear = poly((x - 3.5, -8), (x + 0.5, -16) if kind != 'Dog' else (x - 1, -12), (x + 3.5, -7))
                c.fill(ear, darker(fur, dark), outline=(INK, p.ol))
        skull_ = ellipse(42, -1, 10, 9)
        shaded(c, skull_, fur, outline=p.ol)
        snout = Path(46, -6).quad(56, -6, 59, -1).quad(60, 4, 55, 5).to(46, 6)
        shaded(c, snout.shape(), belly, outline=p.ol * 0.9)
        c.fill(ellipse(58.5, -2.5, 2, 1.6), INK)  # the nose
        glow(c, 46, -4, 3.5, eye, 0.5)
        with c.at(rot=-18, cx=46, cy=-4):
            c.fill(ellipse(46, -4, 2.4, 1.6), eye, outline=(INK, 0.6))
        c.fill(ellipse(46.5, -4, 0.6, 1.2), INK)
        if kind == 'Dog':
            c.fill(ellipse(38, -2, 4, 8), '#6b4424', outline=(INK, p.ol * 0.9))  # a floppy ear

    @drawing(kind, 'jaws')
    def jaws_(c, p):
        j = Path(51, 3).quad(58, 8, 64, 4).quad(63, 7.5, 56, 8.5).quad(52, 7, 51, 3)
        c.fill(j.shape(), darker(belly, 0.1), outline=(INK, p.ol * 0.8))
        c.fill(poly((52, 3), (64, 3.6), (58, 6)), '#5a1f1f')
        for x in (54, 58, 61.5):
            c.fill(poly((x - 0.9, 2.6), (x + 0.9, 2.8), (x, 5.6)), '#ffffff', outline=(INK, 0.4))

    @drawing(kind, 'tail')
    def tail_(c, p):
        if kind == 'Manticore':  # a spiked tail ending in a sting
            t = Path(-36, 0).quad(-48, -2, -58, 0)
            c.fill(stroke(t.line(), 4), '#8a3a2a', outline=(INK, p.ol))
            for x in (-44, -50):
                c.fill(poly((x - 1.5, -2), (x, -4), (x + 1.5, -2)), '#2a1a1a')
            c.fill(poly((-57, -3), (-64, 0), (-57, 3)), '#2a1a1a', outline=(INK, 0.6))
        else:
            t = Path(-36, -1).quad(-50, -3, -62, 1).quad(-50, 4, -36, 3)
            shaded(c, t.shape(), fur, outline=p.ol)
            c.fill(ellipse(-58, 1, 4, 2), lighter(fur, 0.3))


for _k, _v in BEASTS.items():
    _beast(_k, *_v)


# --- spiders --------------------------------------------------------------------------------------
SPIDERS = {  # kind -> body, marks, eyes
    'Spider': ('#3a2a32', '#c0302a', '#ff4a3a'),
    'BigSpider': ('#4a2a52', '#f2e8d0', '#ffb02a'),
    'SmallSpider': ('#4a4a5a', '#e0802a', '#ffb02a'),
}


def spider_legs(c, p, y0, y1, span, colour, p_ol):
    """Four legs to either side, knees up at y0, feet down at y1."""
    for side in (-1, 1):
        for k in range(4):
            hub = (side * 4 - 4, (y0 + y1) / 2)
            knee = (side * (span * (0.35 + k * 0.14)) - 4, y0 + 1)
            foot = (side * (span * (0.5 + k * 0.15)) - 4, y1 - 1)
            c.fill(stroke([hub, knee, foot], 2.2), colour, outline=(INK, p_ol * 0.7))


def _spider(kind, body, marks, eye):
    @drawing(kind, 'legsL')
    def far_(c, p):
        spider_legs(c, p, 25, 35, 40, darker(body, 0.25), p.ol)

    @drawing(kind, 'legsR')
    def near_(c, p):
        spider_legs(c, p, 35, 45, 36, body, p.ol)

    @drawing(kind, 'abdomen')
    def abdomen_(c, p):
        ab = ellipse(-24, 9, 24, 20)
        shaded(c, ab, body, outline=p.ol)
        if kind == 'BigSpider':  # a pale skull on the back
            c.fill(ellipse(-24, 4, 9, 8), marks, outline=(INK, 0.7))
            c.fill(rrect(-28, 9, 8, 6, 2), marks, outline=(INK, 0.6))
            for x in (-27.5, -20.5):
                c.fill(circle(x, 4.5, 2.2), '#2a1a2a')
            for x in (-26, -24, -22):
                c.fill(rect(x - 0.4, 11, 0.8, 3), '#2a1a2a')
        else:
            c.fill(poly((-24, -4), (-18, 8), (-24, 20), (-30, 8)), marks, outline=(INK, 0.7))
        for k in range(3):
            c.fill(ellipse(-36 + k * 4, -3 + k * 1.5, 2.5, 1), (1, 1, 1, 0.25))
        c.fill(ellipse(-30, -1, 8, 4), (1, 1, 1, 0.12))

    @drawing(kind, 'head')
    def head_(c, p):
        hd = ellipse(19, 15, 14, 11)
        shaded(c, hd, lighter(body, 0.12), outline=p.ol)
        for x in (27, 31):  # fangs
            c.fill(poly((x - 1.6, 23), (x + 1.6, 23), (x + 0.4, 28)), '#f4efe0', outline=(INK, 0.5))

    @drawing(kind, 'eyes')
    def eyes_(c, p):
        for x, y, r in ((27, 9.5, 2.0), (32, 9.5, 2.0), (24, 11.5, 1.4), (35.5, 11, 1.4)):
            c.fill(circle(x, y, r), eye, outline=(INK, 0.5))
            c.fill(circle(x - 0.4, y - 0.5, r * 0.35), (1, 1, 1, 0.8))


for _k, _v in SPIDERS.items():
    _spider(_k, *_v)


# --- slimes ---------------------------------------------------------------------------------------
SLIMES = {'Slime': ('#5ac85a', False), 'SmallSlime': ('#7ae07a', False), 'BigSlime': ('#3ab0a0', True)}


def _slime(kind, colour, crown):
    top = 18 if crown else 11

    @drawing(kind, 'blob')
    def blob_(c, p):
        b = Path(-29, 49).cubic(-33, 30, -16, top, 2, top).cubic(20, top, 33, 30, 29, 49).quad(0, 53, -29, 49)
        c.fill(b.shape(), Linear(0, top, 0, 52, [lighter(colour, 0.35), colour, darker(colour, 0.25)]),
               outline=(INK, p.ol))
        c.fill(ellipse(-12, top + 9, 7, 4), (1, 1, 1, 0.45))
        for x in (10, 20):  # the eyes' whites: the eyes part holds the pupils
            c.fill(ellipse(x, 18, 4.2, 4.6), '#ffffff', outline=(INK, 0.7))
        c.fill(ring(16, 23, 5, 3.4, 20, 160), INK)
        for x, y, r in ((-27, 48, 2.4), (27, 46, 2)):
            c.fill(circle(x, y, r), colour, outline=(INK, 0.6))
        if crown:
            cr = poly((-8, top + 2), (-8, top - 6), (-4, top - 2), (0, top - 8), (4, top - 2), (8, top - 6),
                      (8, top + 2))
            c.fill(cr, gold(top - 8, top + 2), outline=(INK, p.ol * 0.8))

    @drawing(kind, 'core')
    def core_(c, p):
        c.fill(ellipse(5, 32, 8, 6), with_alpha(darker(colour, 0.4), 0.8))
        c.fill(circle(3, 30, 2), (1, 1, 1, 0.3))

    @drawing(kind, 'eyes')
    def eyes_(c, p):
        for x in (11, 21):
            c.fill(ellipse(x, 18.5, 1.8, 2.4), INK)


for _k, _v in SLIMES.items():
    _slime(_k, *_v)


# --- flyers ---------------------------------------------------------------------------------------
FLYERS = {  # kind -> body, wing tint, eye
    'Dragonfly': ('#2f8fd0', (0.8, 0.95, 1, 0.5), '#3a7aff'),
    'Dragonflyred': ('#d8442a', (1, 0.9, 0.8, 0.5), '#ffb02a'),
    'Manfly': ('#3a3f2a', (0.85, 0.9, 0.8, 0.55), '#d02a2a'),
}


def _flyer(kind, colour, wing, eye):
    fly = kind == 'Manfly'

    @drawing(kind, 'wings')
    def wings_(c, p):
        # two pairs swept back and up from the thorax
        for ang, length in ((-150, 38), (-125, 34)) if not fly else ((-140, 30), (-115, 26)):
            with c.at(rot=ang, cx=0, cy=0):
                with c.at(dx=length / 2 + 2, dy=-4):
                    c.fill(ellipse(0, 0, length / 2, 8 if fly else 6), wing, outline=(INK, p.ol * 0.8))
                    c.stroke([(-length / 2 + 2, 0), (length / 2 - 2, 0)], 0.6, (0.2, 0.3, 0.4, 0.5))

    @drawing(kind, 'body')
    def body_(c, p):
        if fly:
            b = ellipse(-4, 1, 22, 11)
            shaded(c, b, colour, outline=p.ol)
            for k in range(4):
                c.fill(rect(-20 + k * 8, -9, 2.2, 19), darker(colour, 0.3))
            for k in range(8):  # bristles
                c.fill(line(-20 + k * 5, -9, -21 + k * 5, -13, 0.8), INK)
            c.fill(ellipse(16, 0, 10, 9), lighter(colour, 0.1), outline=(INK, p.ol))
        else:
            for k in range(7):  # the long segmented tail
                x = -31 + k * 5.2
                c.fill(ellipse(x, 0, 3.2, 3.0 + k * 0.15), colour if k % 2 else darker(colour, 0.2),
                       outline=(INK, p.ol * 0.7))
            th = ellipse(14, 0, 12, 8)
            shaded(c, th, colour, outline=p.ol)
            c.fill(ellipse(12, -3, 6, 2.4), lighter(colour, 0.3))
            for x in (8, 14, 20):  # legs under the thorax
                c.stroke([(x, 6), (x - 2, 11), (x + 1, 13)], 1.0, INK)

    @drawing(kind, 'head')
    def head_(c, p):
        hd = ellipse(36, -2, 8, 8)
        shaded(c, hd, colour, outline=p.ol)
        big = 9 if fly else 7.5
        c.fill(circle(43, -5, big), Radial(41, -7, big * 1.3, [lighter(eye, 0.5), eye, darker(eye, 0.4)]),
               outline=(INK, p.ol))
        for k in range(6):  # facets
            c.fill(circle(40 + (k % 3) * 3, -8 + (k // 3) * 4, 0.8), (1, 1, 1, 0.3))
        c.fill(circle(40.5, -8.5, 1.8), (1, 1, 1, 0.7))
        if fly:
            c.fill(rrect(47, 2, 3, 7, 1.2), '#5a5040', outline=(INK, 0.6))  # proboscis
        else:
            for s in (-1, 1):
                c.fill(poly((44, 3), (48 + s, 6), (45, 6)), '#3a3a3a')

    @drawing(kind, 'sting')
    def sting_(c, p):
        c.fill(poly((-36, -2.2), (-54, 0), (-36, 2.2)), '#3a3a3a', outline=(INK, p.ol * 0.8))
        c.fill(poly((-48, -1), (-56, 0), (-48, 1)), '#1a1a1a')


for _k, _v in FLYERS.items():
    _flyer(_k, *_v)


# --- trees ----------------------------------------------------------------------------------------
TREES = {  # kind -> bark, leaves, eyes
    'Ent': ('#7a5430', '#4aa03a', '#ffd23a'),
    'Leshiy': ('#5a4a3a', '#7aa04a', '#7dff5a'),
}


def _tree(kind, bark, leaves, eye):
    leshiy = kind == 'Leshiy'

    @drawing(kind, 'roots')
    def roots_(c, p):
        for x0, x1, dark in ((-8, -24, 0.25), (8, 24, 0.25), (-4, -16, 0.0), (4, 18, 0.0)):
            r = Path(x0 - 4, 34).quad(x0, 44, x1, 50).quad(x0 + 2, 47, x0 + 5, 36)
            c.fill(r.shape(), darker(bark, dark), outline=(INK, p.ol))

    @drawing(kind, 'trunk')
    def trunk_(c, p):
        t = Path(-14, -34).quad(-16, 0, -19, 44).to(19, 44).quad(16, 0, 14, -34)
        shaded(c, t.shape(), bark, light=(-1, -0.2), outline=p.ol)
        for x, y0, y1 in ((-8, -26, 4), (9, -10, 30), (-3, 14, 40)):  # bark grain
            c.stroke([(x, y0), (x + 1.5, (y0 + y1) / 2), (x, y1)], 0.9, darker(bark, 0.35))
        c.fill(ellipse(-2, -8, 12, 8), darker(bark, 0.35))  # the face's hollow
        for x in (-1, 7):
            glow(c, x, -10, 4.5, eye, 0.6)
            with c.at(rot=-14 if x > 0 else 14, cx=x, cy=-10):
                c.fill(ellipse(x, -10, 2.6, 1.8), eye, outline=(INK, 0.6))
        c.fill(ellipse(4, 2, 6, 2.5), '#2a1a10')  # the mouth
        if leshiy:  # a beard of moss
            b = Path(-8, 6).quad(-6, 24, 2, 30).quad(6, 24, 12, 28).quad(14, 16, 14, 6).quad(3, 9, -8, 6)
            c.fill(b.shape(), '#5a8a3a', outline=(INK, p.ol))
            for x in (-4, 2, 8):
                c.stroke([(x, 10), (x + 1, 24)], 0.8, '#3a6a2a')

    @drawing(kind, 'crown')
    def crown_(c, p):
        if leshiy:
            for s in (-1, 1):  # antlers
                antler = stroke([(s * 6, -34), (s * 16, -52), (s * 20, -66)], 3.6)
                antler += stroke([(s * 14, -48), (s * 26, -54)], 3) + stroke([(s * 18, -60), (s * 11, -66)], 2.6)
                c.fill(antler, '#e8dcc0', outline=(INK, p.ol))
        for x, y, r in ((-20, -36, 13), (18, -36, 13), (-10, -52, 14), (10, -54, 14), (0, -40, 15)):
            if leshiy and y < -45:
                continue
            c.fill(circle(x, y, r), Radial(x - r * 0.4, y - r * 0.4, r * 1.6, [lighter(leaves, 0.3), leaves,
                                                                              darker(leaves, 0.3)]),
                   outline=(INK, p.ol))
        for x, y in ((-16, -40), (6, -46), (14, -32), (-4, -30)):
            c.fill(ellipse(x, y, 3, 1.6), lighter(leaves, 0.4))
        if leshiy:
            for x, col in ((-12, '#f06ac0'), (8, '#f2e84a'), (16, '#f06ac0')):
                c.fill(circle(x, -30, 2), col, outline=(INK, 0.5))

    @drawing(kind, 'branch')
    def branch_(c, p):
        br = Path(14, -14).quad(30, -18, 46, -13)
        c.fill(stroke(br.line(), 4.5), bark, outline=(INK, p.ol))
        c.fill(stroke([(32, -16), (38, -20)], 2.2) + stroke([(40, -14), (46, -12)], 2.2), bark, outline=(INK, 0.6))
        for x, y in ((38, -19.5), (46, -13)):
            c.fill(ellipse(x, y, 3, 2), leaves, outline=(INK, 0.6))


for _k, _v in TREES.items():
    _tree(_k, *_v)


# --- ghosts ---------------------------------------------------------------------------------------

@drawing(['Ghost', 'SmallGhost'], 'veil')
def ghost_veil(c, p):
    v = Path(-14, -24).quad(0, -32, 14, -24).quad(22, -10, 21, 16).quad(24, 30, 24, 38)
    for i, x in enumerate((18, 12, 6, 0, -6, -12, -18)):
        v.quad(x + 3, 32 + (i % 2) * 3, x, 38 - (i % 2) * 4)
    v.to(-24, 38).quad(-24, 26, -21, 14).quad(-22, -10, -14, -24)
    c.fill(v.shape(), Linear(0, -30, 0, 40, ['#ffffff', '#e4eef8', '#b8c8e0']), outline=(INK, p.ol))
    c.fill(ellipse(-8, -14, 4, 8), (1, 1, 1, 0.6))


@drawing('Ghost', 'face')
def ghost_face(c, p):
    hood = Path(-8, -20).quad(-9, -40, 6, -41).quad(18, -40, 18, -22).quad(6, -16, -8, -20)
    c.fill(hood.shape(), '#e8eef4', outline=(INK, p.ol))
    c.fill(ellipse(7, -28, 8, 7), Radial(7, -26, 9, ['#2a3a5a', '#0a1020']))
    for x in (5, 10.5):
        glow(c, x, -29, 3.5, '#7ad0ff', 0.7)
        c.fill(ellipse(x, -29, 1.8, 1.2), '#c8f0ff')


@drawing('SmallGhost', 'face')
def small_ghost_face(c, p):
    for x in (6, 12):
        c.fill(ellipse(x, -26, 1.6, 2.2), INK)
        c.fill(circle(x - 0.4, -26.8, 0.5), (1, 1, 1, 0.9))
    c.fill(ellipse(9, -21.5, 1.8, 1.4), '#4a2a3a')
    for x in (3, 15):
        c.fill(ellipse(x, -23, 1.8, 1), (1, 0.55, 0.65, 0.8))


@drawing(['Ghost', 'SmallGhost'], 'claws')
def ghost_claws(c, p):
    c.fill(ellipse(26, 0, 5, 3.6), '#eef4fa', outline=(INK, p.ol * 0.8))
    for k in range(3):
        c.fill(poly((29, -2.2 + k * 2), (37, -2.6 + k * 2.6), (29.5, -0.6 + k * 2)), '#c8d4e4', outline=(INK, 0.4))


# --- ballistas ------------------------------------------------------------------------------------
SIEGE = {'Balista': ('#9a6a3a', '#8b95a5', None), 'BigBalista': ('#5a3a22', '#6a6f7a', '#c0201a')}


def _siege(kind, timber, iron, paint):
    @drawing(kind, 'wheels')
    def wheels_(c, p):
        for x, dark in ((-22, 0.0), (20, 0.0)):
            c.fill(circle(x, 40, 11), darker(timber, 0.2 + dark), outline=(INK, p.ol))
            c.fill(ring(x, 40, 11, 8.6), iron)
            for k in range(6):
                with c.at(rot=k * 30, cx=x, cy=40):
                    c.fill(rect(x - 0.8, 31, 1.6, 18), darker(timber, 0.35))
            c.fill(circle(x, 40, 2.4), iron, outline=(INK, 0.6))

    @drawing(kind, 'frame')
    def frame_(c, p):
        beam = wood(-37, 37) if not paint else Linear(0, 10, 0, 18, [lighter(timber, 0.2), timber])
        c.fill(rrect(-37, 10, 74, 8, 2), beam, outline=(INK, p.ol))
        c.fill(poly((-30, 18), (-24, 18), (-18, 30), (-24, 30)), timber, outline=(INK, p.ol * 0.8))
        c.fill(poly((24, 18), (30, 18), (24, 30), (18, 30)), timber, outline=(INK, p.ol * 0.8))
        c.fill(rrect(-34, 2, 14, 9, 2), darker(timber, 0.15), outline=(INK, p.ol * 0.8))  # the winch
        c.fill(circle(-27, 6.5, 3), iron, outline=(INK, 0.6))
        for s in (-1, 1):
            c.fill(line(-27, 6.5, -27 + s * 6, 6.5 - s * 4, 1.4), iron)
        for x in (-12, 6):
            c.fill(circle(x, 14, 1.2), iron)
        if paint:
            c.fill(rect(-37, 14, 74, 1.6), paint)
            c.fill(circle(0, 24, 5), '#efe6d0', outline=(INK, 0.6))  # a skull on the carriage
            for x in (-1.8, 1.8):
                c.fill(circle(x, 23.5, 1.2), '#2a1a1a')

    @drawing(kind, 'bow')
    def bow_(c, p):
        arc = Path(26, -33).quad(38, 0, 26, 33)
        c.fill(stroke(arc.line(), 4.4 + 2 * p.ol), INK)
        c.fill(stroke(arc.line(), 4.4), timber if not paint else paint)
        c.stroke([(26, -33), (24, 0), (26, 33)], 0.8, '#efe9d8')
        c.fill(rrect(27, -4, 8, 8, 2), iron, outline=(INK, 0.7))

    @drawing(kind, 'bolt')
    def bolt_(c, p):
        c.fill(rect(-14, -1, 52, 2), '#c9b48a', outline=(INK, 0.5))
        c.fill(poly((37, -2.8), (45, 0), (37, 2.8)), '#dfe6ee', outline=(INK, 0.6))
        for y in (-1, 1):
            c.fill(poly((-14, y * 0.8), (-8, y * 0.8), (-12, y * 3)), '#e8e0d0', outline=(INK, 0.4))


for _k, _v in SIEGE.items():
    _siege(_k, *_v)
