"""Hero portraits "UI/Icons/icons_Heroes_<type>": a bust per type on the colour of its class
(warriors red, archers green, thugs amber, casters blue), told apart by headgear and weapon.
The battle buttons cover the top and bottom fifth with labels, so faces sit in the middle."""
from .kit import INK, gold, register, shaded, shield, sword
from .raster import (Linear, Path, Radial, circle, darker, ellipse, lighter, line, poly, rect,
                     ring, rrect, scaled, star, stroke, turned, with_alpha)

SKIN, TAN, DARK_SKIN = '#f2c29b', '#d9a070', '#a86d45'
STEEL, IRON, GOLD, WOOD = '#c7d0dc', '#8b95a5', '#e9b639', '#8a5a2e'
CLASS = {'warrior': '#c8483b', 'archer': '#4a9a3f', 'thug': '#d08a2a', 'caster': '#4a5fc8'}
HX, HY, HR = 50, 50, 15.5  # head centre and radius


def backdrop(c, colour):
    frame = rrect(1.5, 1.5, 97, 97, 14)
    c.fill(frame, Radial(50, 42, 72, [lighter(colour, 0.35), colour, darker(colour, 0.5)]))
    with c.clip(frame):
        for i in range(8):  # soft rays behind the bust
            c.fill(turned(poly((49, 45), (51, 45), (56, -40), (44, -40)), i * 45 + 22, 50, 45), (1, 1, 1, 0.07))
    return frame


def torso(c, colour, trim=None, wide=0.0):
    p = Path(8 - wide, 102).cubic(10 - wide, 84, 18 - wide, 74, 38, 70).to(62, 70)
    p.cubic(82 + wide, 74, 90 + wide, 84, 92 + wide, 102)
    body = p.shape()
    shaded(c, body, colour, outline=2.2)
    if trim:
        c.fill(poly((40, 70), (60, 70), (54, 84), (46, 84)), trim, outline=(INK, 1.6))
    return body


def neck(c, skin=SKIN):
    c.fill(rrect(43, 58, 14, 16, 4), darker(skin, 0.15), outline=(INK, 1.8))


def face(c, skin=SKIN, eyes=True, brows=0.0, mouth='smile', y=0.0, eye_col=INK):
    """The head circle with ears and a face; brows > 0 frowns, < 0 lifts."""
    for s in (-1, 1):
        c.fill(ellipse(HX + s * HR * 0.98, HY + 2 + y, 3.2, 4.4), skin, outline=(INK, 1.6))
    hd = circle(HX, HY + y, HR)
    shaded(c, hd, skin, light=(-0.4, -1), outline=2.2, depth=0.2)
    if eyes:
        for s in (-1, 1):
            c.fill(ellipse(HX + s * 5.6, HY + 2 + y, 2.0, 2.6), eye_col)
            c.fill(circle(HX + s * 5.6 - 0.6, HY + 1 + y, 0.7), (1, 1, 1, 0.8))
            if brows is not None:
                c.fill(turned(rrect(HX + s * 5.6 - 3.6, HY - 3.2 + y, 7.2, 1.8, 0.9), brows * s, HX + s * 5.6,
                              HY - 2.3 + y), darker(INK, 0))
    c.fill(ellipse(HX, HY + 6 + y, 1.6, 1.2), darker(skin, 0.25))
    if mouth == 'smile':
        c.fill(ring(HX, HY + 7 + y, 4.2, 2.8, 30, 150), INK)
    elif mouth == 'grim':
        c.fill(rrect(HX - 3.5, HY + 10 + y, 7, 1.6, 0.8), INK)
    elif mouth == 'shout':
        c.fill(ellipse(HX, HY + 10.5 + y, 3.2, 2.4), '#5a1f1f', outline=(INK, 1.2))
    return hd


def hair_cap(c, colour):
    cap = ellipse(HX, HY - 3, HR + 0.8, HR * 0.85, 180, 360)
    c.fill(cap, colour, outline=(INK, 2.0))


# --- warriors -------------------------------------------------------------------------------------

def warrior(c):
    torso(c, '#a6462f', trim='#e0c48a')
    c.fill(rect(18, 88, 64, 5), '#5c3a22', outline=(INK, 1.4))
    sword(c, 76, 98, 80, 14)
    neck(c)
    face(c, brows=12)
    # an iron cap with a nose guard
    cap = ellipse(HX, HY - 2, HR + 1.5, HR + 1, 180, 360)
    shaded(c, cap, STEEL, outline=2.0)
    c.fill(rect(HX - HR - 1.5, HY - 4, 2 * HR + 3, 4), IRON, outline=(INK, 1.6))
    c.fill(rrect(HX - 1.6, HY - 3, 3.2, 9, 1.2), IRON, outline=(INK, 1.3))
    c.fill(rect(HX - 0.6, HY - 16, 1.2, 12), (1, 1, 1, 0.4))


def knight(c):
    torso(c, STEEL, wide=3)
    for s in (-1, 1):  # pauldrons
        c.fill(ellipse(50 + s * 30, 80, 14, 10), Linear(0, 70, 0, 90, [lighter(STEEL, 0.3), IRON]),
               outline=(INK, 2.0))
    neck(c, IRON)
    # a great helm with a visor slit and a red plume
    plume = Path(52, 30).cubic(56, 12, 70, 10, 80, 18).cubic(72, 18, 66, 24, 62, 34).to(52, 34)
    c.fill(plume.shape(), Linear(0, 10, 0, 34, ['#ff6b5a', '#c4261d']), outline=(INK, 1.8))
    helm = rrect(HX - HR - 2, HY - HR - 3, 2 * HR + 4, 2 * HR + 8, (16, 16, 6, 6))
    shaded(c, helm, STEEL, light=(-0.5, -1), outline=2.2)
    c.fill(rrect(HX - 12, HY - 1, 24, 4.5, 2), INK)
    c.fill(rect(HX - 1.2, HY + 4, 2.4, 10), darker(STEEL, 0.35))
    for s in (-1, 1):
        for k in range(3):
            c.fill(circle(HX + s * 6, HY + 7 + k * 3.2, 0.9), darker(STEEL, 0.45))
    # shield on the arm
    shield(c, 22, 84, 24, 28, '#3d63c4')
    c.fill(star(22, 82, 6, 2.6), gold(76, 88), outline=(INK, 1.0))


def rogue(c):
    torso(c, '#3d4450', trim='#262a33')
    neck(c)
    hood_back = ellipse(HX, HY + 2, HR + 7, HR + 9)
    c.fill(hood_back, '#2e333d', outline=(INK, 2.2))
    face(c, brows=18, mouth=None)
    # a mask over the lower face
    mask = Path(HX - HR, HY + 3).quad(HX, HY + 1, HX + HR, HY + 3).quad(HX + HR, HY + 16, HX, HY + 17) \
        .quad(HX - HR, HY + 16, HX - HR, HY + 3)
    c.fill(mask.shape(), '#1f232b', outline=(INK, 1.6))
    # the hood's peak over the brow
    hood = Path(HX - HR - 6, HY + 6).cubic(HX - HR - 6, HY - 16, HX - 6, HY - 26, HX + 4, HY - 26) \
        .cubic(HX + 14, HY - 24, HX + HR + 7, HY - 12, HX + HR + 6, HY + 6) \
        .quad(HX + HR, HY - 10, HX, HY - 11).quad(HX - HR, HY - 10, HX - HR - 6, HY + 6)
    shaded(c, hood.shape(), '#454c59', outline=2.2)
    for s in (-1, 1):
        with c.at(rot=38 * s, cx=50 + s * 14, cy=92):
            x = 50 + s * 14
            c.fill(poly((x - 2.6, 92 - 10), (x + 2.6, 92 - 10), (x, 92 - 36)),
                   Linear(x - 3, 0, x + 3, 0, ['#ffffff', STEEL]), outline=(INK, 1.4))
            c.fill(rrect(x - 7, 92 - 11, 14, 3.5, 1.5), '#b08a3a', outline=(INK, 1.2))
            c.fill(rrect(x - 2, 92 - 8, 4, 9, 1.5), '#4b2e1a', outline=(INK, 1.2))


def monk(c):
    with c.at(rot=-24, cx=50, cy=50):
        c.fill(rrect(47.5, -4, 5, 112, 2.5), Linear(46, 0, 54, 0, ['#c08a50', WOOD]), outline=(INK, 1.8))
        for y in (10, 88):
            c.fill(rect(46.5, y, 7, 4), '#d8b36a', outline=(INK, 1.2))
    torso(c, '#e08a2a')
    c.fill(poly((30, 74), (40, 70), (70, 102), (58, 102)), '#b9651d', outline=(INK, 1.6))  # robe fold
    for i in range(6):  # prayer beads
        c.fill(circle(38 + i * 4.8, 76 + abs(i - 2.5) * -1.4 + 3, 2.1), '#6b3b1e', outline=(INK, 0.9))
    neck(c, TAN)
    face(c, TAN, brows=-6)
    c.fill(rrect(HX - HR - 0.5, HY - 8, 2 * HR + 1, 4, 2), '#c0392b', outline=(INK, 1.4))  # headband
    c.fill(poly((HX + HR - 1, HY - 7), (HX + HR + 7, HY - 2), (HX + HR + 5, HY + 1), (HX + HR - 1, HY - 4)),
           '#c0392b', outline=(INK, 1.2))
    c.fill(ellipse(HX - 5, HY - 11, 5, 2.2), (1, 1, 1, 0.35))  # a bald shine


# --- archers --------------------------------------------------------------------------------------

def bow(c, cx, cy, h, bend, colour=WOOD, rot=0.0):
    with c.at(rot=rot, cx=cx, cy=cy):
        arc = Path(cx, cy - h / 2).quad(cx + bend, cy, cx, cy + h / 2)
        c.fill(stroke(arc.line(), 6), INK)
        c.fill(stroke(arc.line(), 3.4), colour)
        c.fill(line(cx, cy - h / 2, cx, cy + h / 2, 1.2), '#f4f0e6')


def quiver(c, x, y):
    with c.at(rot=20, cx=x, cy=y):
        for i, dx in enumerate((-4, 0, 4)):
            c.fill(rect(x + dx - 0.8, y - 30, 1.6, 14), WOOD)
            c.fill(poly((x + dx - 3, y - 34), (x + dx, y - 28), (x + dx + 3, y - 34), (x + dx, y - 31)),
                   '#f2efe7', outline=(INK, 1.0))
        c.fill(rrect(x - 7, y - 18, 14, 32, 4), '#7a4a26', outline=(INK, 1.8))
        c.fill(rect(x - 7, y - 12, 14, 3), '#c9a03a')


def archer(c):
    quiver(c, 24, 84)
    torso(c, '#4f8a3a', trim='#8fc26a')
    c.stroke([(30, 74), (70, 100)], 3, '#6b4423')
    neck(c)
    face(c, brows=4)
    hair_cap(c, '#8b5a2b')
    cap = Path(HX - HR - 3, HY - 4).quad(HX - 6, HY - 24, HX + 12, HY - 18).quad(HX + 24, HY - 12, HX + HR + 10, HY - 6) \
        .quad(HX + 6, HY - 9, HX - HR - 3, HY - 4)
    shaded(c, cap.shape(), '#3f7d2e', outline=2.0)
    c.fill(turned(ellipse(HX + 18, HY - 18, 10, 2.6), -35, HX + 18, HY - 18), '#d84b3a', outline=(INK, 1.3))
    bow(c, 82, 62, 66, 16)


def ranger(c):
    bow(c, 20, 56, 88, -18, colour='#6d4022', rot=-8)
    torso(c, '#2f5d34', trim='#1f3f24')
    neck(c)
    c.fill(ellipse(HX, HY + 2, HR + 7, HR + 9), '#25482a', outline=(INK, 2.2))
    face(c, brows=10, mouth='grim')
    hood = Path(HX - HR - 6, HY + 8).cubic(HX - HR - 8, HY - 14, HX - 4, HY - 30, HX + 10, HY - 32) \
        .cubic(HX + 8, HY - 24, HX + HR + 8, HY - 14, HX + HR + 6, HY + 8) \
        .quad(HX + HR, HY - 9, HX, HY - 10).quad(HX - HR, HY - 9, HX - HR - 6, HY + 8)
    shaded(c, hood.shape(), '#3c7a3f', outline=2.2)
    c.fill(ellipse(50, 74, 20, 6), '#6a8f3a', outline=(INK, 1.6))  # scarf
    for i in range(3):  # leaf clasp
        c.fill(turned(ellipse(50, 74, 4, 1.8), i * 60, 50, 74), '#a8d05a', outline=(INK, 0.8))


def sniper(c):
    torso(c, '#5d6b4a', trim='#3e4731')
    with c.at(rot=-62, cx=66, cy=92):  # a long rifle held up by the shoulder
        c.fill(rrect(60, 89, 62, 4.4, 2), '#3e4550', outline=(INK, 1.6))
        c.fill(rrect(40, 87, 26, 9, (3, 1, 1, 5)), '#7a4a26', outline=(INK, 1.6))
        c.fill(rrect(70, 82.5, 18, 5, 2), '#2b3039', outline=(INK, 1.4))
    neck(c)
    face(c, brows=6, mouth='grim')
    # a scope lens over one eye
    c.fill(ring(HX + 5.6, HY + 2, 5.4, 3.8), '#d9b44a', outline=(INK, 1.2))
    c.fill(circle(HX + 5.6, HY + 2, 3.8), (0.7, 0.95, 1, 0.45))
    c.fill(ellipse(HX + 4.4, HY + 0.8, 1.4, 0.9), (1, 1, 1, 0.8))
    c.stroke([(HX + 10, HY + 2), (HX + HR + 1, HY)], 1.4, INK)
    c.fill(ellipse(HX, HY - 9, HR + 4, 5.5), '#8d2f2f', outline=(INK, 2.0))  # beret
    c.fill(ellipse(HX - 4, HY - 13, HR - 2, 5), '#a43a3a', outline=(INK, 1.8))
    c.fill(circle(HX - 14, HY - 14, 2), '#e9b639', outline=(INK, 1.0))


def bomb(c, x, y, r, lit=True):
    c.fill(circle(x, y, r), Radial(x - r * 0.4, y - r * 0.4, r * 1.6, ['#6b7280', '#23262d']), outline=(INK, 1.8))
    c.fill(rrect(x - r * 0.3, y - r - 3, r * 0.6, 4, 1), '#8b95a5', outline=(INK, 1.2))
    fuse = Path(x, y - r - 3).quad(x + 2, y - r - 9, x + 6, y - r - 8)
    c.stroke(fuse.line(), 1.6, '#c9a36a')
    if lit:
        c.fill(star(x + 6.5, y - r - 8.5, 4.2, 1.6, 6), '#ffd23f')
        c.fill(star(x + 6.5, y - r - 8.5, 2.2, 0.9, 6), '#fff6c4')
    c.fill(ellipse(x - r * 0.4, y - r * 0.4, r * 0.3, r * 0.2), (1, 1, 1, 0.45))


def grenader(c):
    torso(c, '#6d7a3a', trim='#4a5427')
    c.fill(rrect(62, 80, 18, 16, 4), '#7a5a34', outline=(INK, 1.6))  # bag
    c.stroke([(34, 72), (70, 84)], 3, '#4a3320')
    neck(c)
    face(c, brows=-4, mouth='smile')
    c.fill(rrect(HX - 10, HY + 10, 20, 3, 1.5), '#6b4a2b')  # chin strap
    helm = ellipse(HX, HY - 4, HR + 2, HR, 180, 360)
    c.fill(ellipse(HX, HY - 4, HR + 8, 4), '#55602c', outline=(INK, 1.8))  # brim
    shaded(c, helm, '#6f7d38', outline=2.0)
    c.fill(ellipse(HX - 5, HY - 13, 5, 2), (1, 1, 1, 0.3))
    bomb(c, 23, 70, 10)


# --- thugs ----------------------------------------------------------------------------------------

def club(c, x, y, length, angle, spiked=True):
    with c.at(rot=angle, cx=x, cy=y):
        p = Path(x - 3, y).to(x - 7, y - length + 12).quad(x, y - length - 4, x + 7, y - length + 12).to(x + 3, y)
        shaded(c, p.shape(), '#9a6a3a', light=(-1, 0), outline=2.0)
        if spiked:
            for k in range(4):
                for s in (-1, 1):
                    yy = y - length + 10 + k * 7
                    c.fill(poly((x + s * 6, yy - 2), (x + s * 11, yy), (x + s * 6, yy + 2)), STEEL,
                           outline=(INK, 1.0))
        c.fill(rrect(x - 4, y - 12, 8, 12, 2), '#5a3a20', outline=(INK, 1.4))


def thug(c):
    torso(c, '#8a5a3a', trim=None, wide=6)
    c.fill(rect(38, 70, 24, 32), TAN, outline=(INK, 1.6))  # open vest
    c.fill(poly((30, 72), (42, 70), (46, 102), (26, 102)), '#6b4328', outline=(INK, 1.6))
    c.fill(poly((70, 72), (58, 70), (54, 102), (74, 102)), '#6b4328', outline=(INK, 1.6))
    club(c, 78, 102, 66, 16)
    neck(c, TAN)
    face(c, TAN, brows=20, mouth='grim')
    c.fill(ellipse(HX, HY + 9, HR * 0.8, 5, 0, 180), (0.35, 0.22, 0.14, 0.35))  # stubble
    c.fill(ellipse(HX - 4, HY - 11, 5, 2), (1, 1, 1, 0.3))
    c.stroke([(HX + 6, HY - 8), (HX + 10, HY - 2)], 1.3, '#a0523a')  # a scar


def axe(c, x, y, length, angle):
    with c.at(rot=angle, cx=x, cy=y):
        c.fill(rrect(x - 2.4, y - length, 4.8, length, 2), Linear(x - 3, 0, x + 3, 0, ['#a8763e', WOOD]),
               outline=(INK, 1.6))
        head = Path(x + 2, y - length + 4).quad(x + 12, y - length + 2, x + 18, y - length - 4) \
            .quad(x + 22, y - length + 10, x + 18, y - length + 24).quad(x + 12, y - length + 17, x + 2, y - length + 16)
        c.fill(head.shape(), Linear(x, 0, x + 20, 0, [IRON, '#eef2f7']), outline=(INK, 1.6))


def berserker(c):
    axe(c, 22, 100, 70, -22)
    axe(c, 78, 100, 70, 22)
    torso(c, '#7a4a2a', wide=5)
    c.fill(ellipse(50, 76, 30, 9), '#b8b0a0', outline=(INK, 1.8))  # fur collar
    for i in range(7):
        c.fill(ellipse(26 + i * 8, 80, 3, 4), '#8f887a')
    neck(c)
    face(c, brows=24, mouth='shout')
    beard = Path(HX - HR + 1, HY + 3).quad(HX - HR, HY + 22, HX, HY + 26).quad(HX + HR, HY + 22, HX + HR - 1, HY + 3) \
        .quad(HX + 8, HY + 8, HX + 4, HY + 7).quad(HX, HY + 14, HX - 4, HY + 7).quad(HX - 8, HY + 8, HX - HR + 1, HY + 3)
    shaded(c, beard.shape(), '#c75a22', outline=1.8)
    c.fill(ellipse(HX, HY + 10.5, 3.2, 2.4), '#5a1f1f', outline=(INK, 1.2))
    helm = ellipse(HX, HY - 3, HR + 1.5, HR, 180, 360)
    for s in (-1, 1):  # horns
        horn = Path(HX + s * (HR - 2), HY - 8).cubic(HX + s * (HR + 10), HY - 10, HX + s * (HR + 12), HY - 22,
                                                      HX + s * (HR + 8), HY - 32) \
            .cubic(HX + s * (HR + 4), HY - 22, HX + s * (HR + 2), HY - 16, HX + s * (HR - 6), HY - 14)
        shaded(c, horn.shape(), '#f1e6c8', outline=1.8)
    shaded(c, helm, IRON, outline=2.0)
    c.fill(rect(HX - HR - 1.5, HY - 5, 2 * HR + 3, 3.5), '#6b7585', outline=(INK, 1.4))


def hammer(c, x, y, length, angle):
    with c.at(rot=angle, cx=x, cy=y):
        c.fill(rrect(x - 2.4, y - length, 4.8, length, 2), WOOD, outline=(INK, 1.6))
        c.fill(rrect(x - 12, y - length - 8, 24, 14, 3), Linear(0, y - length - 8, 0, y - length + 6,
                                                             ['#fff1b0', GOLD, '#b07d14']), outline=(INK, 1.8))
        c.fill(rect(x - 12, y - length - 2, 24, 2.4), '#b07d14')


def paladin(c):
    hammer(c, 80, 100, 58, -12)
    torso(c, '#e8e4da', wide=4)
    c.fill(rect(46, 72, 8, 30), GOLD)  # tabard cross
    c.fill(rect(36, 80, 28, 7), GOLD)
    for s in (-1, 1):
        c.fill(ellipse(50 + s * 30, 80, 13, 9), Linear(0, 70, 0, 90, ['#fff1b0', GOLD]), outline=(INK, 1.8))
    neck(c)
    face(c, brows=2)
    helm = rrect(HX - HR - 1.5, HY - HR - 3, 2 * HR + 3, 14, (14, 14, 2, 2))
    shaded(c, helm, GOLD, outline=2.0)
    for s in (-1, 1):  # wings on the helm
        wing = Path(HX + s * (HR - 2), HY - 8).quad(HX + s * (HR + 12), HY - 16, HX + s * (HR + 10), HY - 28) \
            .quad(HX + s * (HR + 6), HY - 18, HX + s * (HR - 1), HY - 16)
        c.fill(wing.shape(), '#ffffff', outline=(INK, 1.6))
    c.fill(ring(HX, HY - HR - 6, 10, 8), (1, 0.93, 0.55, 0.9))  # a faint halo
    shield(c, 22, 86, 24, 28, '#f4f1e8')
    c.fill(circle(22, 84, 5.5), GOLD, outline=(INK, 1.2))
    for i in range(8):
        c.fill(turned(poly((21.4, 77), (22.6, 77), (22, 74.5)), i * 45, 22, 84), GOLD)


def mace(c, x, y, length, angle):
    with c.at(rot=angle, cx=x, cy=y):
        c.fill(rrect(x - 2.2, y - length, 4.4, length, 2), '#4a4f5a', outline=(INK, 1.6))
        hx, hy = x, y - length - 2
        for i in range(8):
            c.fill(turned(poly((hx - 2.6, hy - 8), (hx + 2.6, hy - 8), (hx, hy - 15)), i * 45, hx, hy), STEEL,
                   outline=(INK, 1.1))
        c.fill(circle(hx, hy, 9), Radial(hx - 3, hy - 3, 12, ['#eef2f7', IRON]), outline=(INK, 1.8))


def goon(c):
    mace(c, 80, 98, 54, -16)
    torso(c, '#4b3f5c', wide=6)
    for i in range(5):  # studded straps
        c.fill(circle(30 + i * 6, 78 + i * 4.5, 1.6), STEEL, outline=(INK, 0.8))
    neck(c, DARK_SKIN)
    face(c, DARK_SKIN, brows=22, mouth=None, eye_col='#f7e35a')
    # an iron mask over the lower face, with rivets
    mask = Path(HX - HR - 1, HY + 3).to(HX + HR + 1, HY + 3).quad(HX + HR, HY + 17, HX, HY + 18) \
        .quad(HX - HR, HY + 17, HX - HR - 1, HY + 3)
    shaded(c, mask.shape(), '#7d8696', outline=1.8)
    for k in range(4):
        c.fill(rect(HX - 7 + k * 4.2, HY + 8, 1.6, 6), '#3a3f48')
    c.fill(ellipse(HX, HY - 8, HR + 1, 8, 180, 360), '#2b2233', outline=(INK, 1.8))  # knit cap


# --- casters --------------------------------------------------------------------------------------

def wand(c, x, y, length, angle, orb='#7fe3ff'):
    with c.at(rot=angle, cx=x, cy=y):
        c.fill(rrect(x - 1.8, y - length, 3.6, length, 1.5), '#6b4a8a', outline=(INK, 1.4))
        c.fill(circle(x, y - length - 4, 13), Radial(x, y - length - 4, 13, [(0, with_alpha(orb, 0.6)),
                                                                              (1, with_alpha(orb, 0.0))]))
        c.fill(circle(x, y - length - 4, 5.5), Radial(x - 2, y - length - 6, 7, ['#ffffff', orb]), outline=(INK, 1.4))


def caster(c):
    wand(c, 82, 100, 48, -10)
    torso(c, '#3d56b8', trim='#e9c46a')
    neck(c)
    face(c, brows=-4)
    beard = Path(HX - 10, HY + 6).quad(HX - 9, HY + 22, HX, HY + 28).quad(HX + 9, HY + 22, HX + 10, HY + 6) \
        .quad(HX, HY + 10, HX - 10, HY + 6)
    shaded(c, beard.shape(), '#f1f3f7', outline=1.6)
    c.fill(ring(HX, HY + 8, 4, 2.6, 30, 150), INK)
    hat = Path(HX - HR - 9, HY - 4).quad(HX - 4, HY - 10, HX + HR + 9, HY - 4).quad(HX + 10, HY - 12, HX + 8, HY - 20) \
        .quad(HX + 6, HY - 34, HX + 22, HY - 44).quad(HX - 4, HY - 40, HX - 9, HY - 20).quad(HX - 10, HY - 12,
                                                                                         HX - HR - 9, HY - 4)
    shaded(c, hat.shape(), '#3550c0', outline=2.0)
    c.fill(ellipse(HX, HY - 5, HR + 9, 3.4), '#2a3f9a', outline=(INK, 1.6))
    for x, y, r in ((HX - 2, HY - 20, 3), (HX + 6, HY - 28, 2.2), (HX - 6, HY - 12, 1.8)):
        c.fill(star(x, y, r, r * 0.45), '#ffe36a')


def priest(c):
    with c.at(rot=-6, cx=82, cy=60):  # a staff crowned with a ring and a plus
        c.fill(rrect(80, 24, 4.4, 80, 2), '#e6d3a3', outline=(INK, 1.6))
        c.fill(ring(82.2, 20, 9, 6), GOLD, outline=(INK, 1.2))
        c.fill(rect(80.4, 12, 3.6, 16), GOLD, outline=(INK, 1.0))
        c.fill(rect(76, 18.2, 12.4, 3.6), GOLD, outline=(INK, 1.0))
    torso(c, '#f1eee6', trim='#d9b44a')
    c.fill(rect(46, 84, 8, 18), '#d9b44a')
    neck(c)
    hood = ellipse(HX, HY + 2, HR + 6, HR + 8)
    c.fill(hood, '#e6e1d4', outline=(INK, 2.0))
    face(c, brows=-8)
    c.fill(ellipse(HX, HY - 9, HR + 2, 7, 180, 360), '#e6e1d4', outline=(INK, 1.8))
    halo = scaled(ring(HX, HY - HR - 8, 12, 8.5), 1, 0.32, HX, HY - HR - 8)
    c.fill(halo, '#ffe36a', outline=(INK, 1.2))


def warlock(c):
    # a staff topped by a skull with a green flame
    c.fill(rrect(78, 34, 4.4, 70, 2), '#3a2a3f', outline=(INK, 1.6))
    c.fill(circle(80, 22, 14), Radial(80, 22, 14, [(0, (0.5, 1, 0.4, 0.55)), (1, (0.4, 1, 0.3, 0))]))
    c.fill(ellipse(80, 26, 8, 8.5), '#ece6d6', outline=(INK, 1.6))
    c.fill(rrect(76, 31, 8, 5, 1.5), '#ece6d6', outline=(INK, 1.2))
    for s in (-1, 1):
        c.fill(circle(80 + s * 3, 26, 2.1), '#3cff6a')
    torso(c, '#3b2450', trim='#6b2f8a')
    hood_back = ellipse(HX, HY + 2, HR + 8, HR + 10)
    c.fill(hood_back, '#2a1838', outline=(INK, 2.2))
    shadow_face = circle(HX, HY + 2, HR - 1)
    c.fill(shadow_face, Radial(HX, HY + 6, HR, ['#3a2a4a', '#120b18']))
    for s in (-1, 1):  # glowing eyes in the dark
        c.fill(ellipse(HX + s * 5.5, HY + 2, 4, 2.6), (0.7, 0.3, 1, 0.45))
        c.fill(ellipse(HX + s * 5.5, HY + 2, 2.2, 1.4), '#e6b3ff')
    hood = Path(HX - HR - 8, HY + 14).cubic(HX - HR - 10, HY - 14, HX - 6, HY - 30, HX, HY - 34) \
        .cubic(HX + 6, HY - 30, HX + HR + 10, HY - 14, HX + HR + 8, HY + 14) \
        .quad(HX + HR + 2, HY - 10, HX, HY - 13).quad(HX - HR - 2, HY - 10, HX - HR - 8, HY + 14)
    shaded(c, hood.shape(), '#4b2d66', outline=2.2)


def shaman(c):
    # a totem staff with a carved face
    c.fill(rrect(14, 40, 5, 66, 2), WOOD, outline=(INK, 1.6))
    c.fill(rrect(8, 16, 17, 26, 4), '#b5773a', outline=(INK, 1.8))
    for s in (-1, 1):
        c.fill(rect(16.5 + s * 4 - 1.6, 23, 3.2, 3.2), INK)
    c.fill(rect(13, 33, 7, 2.4), INK)
    c.fill(poly((8, 20), (2, 14), (8, 26)), '#3aa39a', outline=(INK, 1.0))
    c.fill(poly((25, 20), (31, 14), (25, 26)), '#d84b3a', outline=(INK, 1.0))
    torso(c, '#7a5a3a', trim=None)
    for i in range(7):  # a fringe
        c.fill(rect(24 + i * 8, 86, 3, 12), '#c99a5a', outline=(INK, 0.8))
    for i, col in enumerate(('#e84b3a', '#f2c23a', '#3aa39a')):  # bead necklace
        c.fill(circle(42 + i * 8, 76, 2.6), col, outline=(INK, 0.9))
    # a wolf pelt worn as a hood, with antlers
    c.fill(ellipse(HX, HY + 4, HR + 7, HR + 10), '#8d8478', outline=(INK, 2.0))
    for s in (-1, 1):
        antler = stroke([(HX + s * 9, HY - 12), (HX + s * 17, HY - 24), (HX + s * 20, HY - 36)], 3.4) + \
            stroke([(HX + s * 16, HY - 22), (HX + s * 26, HY - 26)], 3.0) + \
            stroke([(HX + s * 19, HY - 31), (HX + s * 13, HY - 38)], 2.6)
        c.fill(antler, '#efe3c4', outline=(INK, 1.4))
    neck(c, DARK_SKIN)
    face(c, DARK_SKIN, brows=8, mouth='grim')
    for s in (-1, 1):  # face paint
        for k in range(2):
            c.fill(rect(HX + s * 6 - 2.5, HY + 6 + k * 3, 5, 1.3), '#f4f1e8')
    pelt = Path(HX - HR - 3, HY - 2).quad(HX - HR, HY - HR - 6, HX, HY - HR - 7).quad(HX + HR, HY - HR - 6,
                                                                                     HX + HR + 3, HY - 2)
    pelt.quad(HX, HY - 8, HX - HR - 3, HY - 2)
    shaded(c, pelt.shape(), '#a39a8c', outline=1.8)
    for s in (-1, 1):  # the pelt's ears and eyes
        c.fill(poly((HX + s * 6, HY - HR - 4), (HX + s * 12, HY - HR - 11), (HX + s * 13, HY - HR - 1)), '#8d8478',
               outline=(INK, 1.3))
        c.fill(ellipse(HX + s * 5, HY - HR + 1, 2, 1.2), '#f2c23a')


HEROES = {
    'Warrior': ('warrior', warrior), 'Knight': ('warrior', knight), 'Rogue': ('warrior', rogue),
    'Monk': ('warrior', monk),
    'Archer': ('archer', archer), 'Ranger': ('archer', ranger), 'Sniper': ('archer', sniper),
    'Grenader': ('archer', grenader),
    'Thug': ('thug', thug), 'Berserker': ('thug', berserker), 'Paladin': ('thug', paladin), 'Goon': ('thug', goon),
    'Caster': ('caster', caster), 'Priest': ('caster', priest), 'Warlock': ('caster', warlock),
    'Shaman': ('caster', shaman),
}


def portrait(cls, bust):
    def draw(c):
        frame = backdrop(c, CLASS[cls])
        with c.clip(frame):
            bust(c)
        c.stroke(frame[0], 2.6, INK, closed=True)
    return draw


for _name, (_cls, _bust) in HEROES.items():
    register('UI/Icons/icons_Heroes_' + _name, portrait(_cls, _bust))
