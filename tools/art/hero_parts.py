"""The sixteen heroes in the battle, part by part, in the colours and gear of their portraits
(heroes.py). Heroes walk right; every part is drawn in the unit's frame (units.py): the head's
centre at (0, -36), the feet on y = 50, a weapon's fist where its arm reaches."""
from . import heroes as portrait
from .figure import DARK_SKIN, SKIN, TAN, arm, fist, hair, head, legs, metal, orb, torso, wood
from .kit import INK, gold, shaded, shield
from .raster import Linear, Path, Radial, circle, darker, ellipse, lighter, line, poly, rect, ring, rrect, star, stroke
from .units import drawing

STEEL, IRON, GOLD = '#c7d0dc', '#8b95a5', '#e9b639'
TROUSERS, BOOTS = '#4a4f63', '#5a3a22'


def sword(c, p, x, grip, top, blade=STEEL, skin=SKIN, guard='#c9a03a'):
    """An upright sword held at (x, grip), its point at y = top."""
    c.fill(poly((x - 2.6, grip - 5), (x + 2.6, grip - 5), (x + 2.6, top + 5), (x, top), (x - 2.6, top + 5)),
           metal(x - 2.6, x + 2.6, blade), outline=(INK, p.ol))
    c.fill(rect(x - 0.4, top + 6, 0.8, grip - top - 12), (1, 1, 1, 0.5))
    c.fill(rrect(x - 3.8, grip - 7, 7.6, 3, 1.2), guard, outline=(INK, p.ol * 0.8))
    c.fill(rrect(x - 1.6, grip - 4, 3.2, 11, 1), '#6b4423', outline=(INK, p.ol * 0.7))
    c.fill(circle(x, grip + 8, 2.2), guard, outline=(INK, p.ol * 0.7))
    fist(c, p, x, grip, skin)


def pole(c, p, x, y0, y1, colour='#8a5a2e', w=3.4):
    c.fill(rrect(x - w / 2, y0, w, y1 - y0, w / 2), Linear(x - w / 2, 0, x + w / 2, 0,
                                                          [lighter(colour, 0.3), colour, darker(colour, 0.25)]),
           outline=(INK, p.ol))


def hood(c, p, colour, cx=0.0, cy=-36.0, r=12.0, peak=(-6, -52), back=8.0):
    """A hood around the head, open to the front; returns the opening's shape."""
    h = Path(cx + r * 0.9, cy - r * 0.3).quad(cx + r * 0.5, cy - r * 1.25, peak[0] + 4, peak[1] + 2)
    h.quad(peak[0], peak[1], peak[0] - 3, peak[1] + 4).quad(cx - r * 1.3, cy - r * 0.6, cx - r * 1.15, cy + r * 0.6)
    h.quad(cx - r * 1.0, cy + r * 1.1 + back * 0.3, cx - r * 0.2, cy + r * 1.12).to(cx + r * 0.55, cy + r * 1.05)
    h.quad(cx + r * 0.2, cy + r * 0.3, cx + r * 0.9, cy - r * 0.3)
    shaded(c, h.shape(), colour, light=(-0.4, -1), outline=p.ol)
    opening = ellipse(cx + r * 0.35, cy + r * 0.05, r * 0.72, r * 0.82)
    return opening


# --- warriors -------------------------------------------------------------------------------------

@drawing(['Warrior', 'Rogue', 'Knight'], 'legs')
def plain_legs(c, p):
    legs(c, p, TROUSERS, BOOTS)


@drawing('Warrior', 'torso')
def warrior_torso(c, p):
    torso(c, p, '#a6462f', SKIN, trim='#e0c48a', belt='#5c3a22')


@drawing('Warrior', 'head')
def warrior_head(c, p):
    head(c, p, SKIN, brows=12)
    shaded(c, ellipse(0, -38, 12.6, 12, 180, 360), STEEL, outline=p.ol)
    c.fill(rrect(-12.8, -40, 25.6, 3.6, 1.2), IRON, outline=(INK, p.ol * 0.8))
    c.fill(rrect(7.2, -39, 2.6, 7, 1), IRON, outline=(INK, p.ol * 0.7))
    c.fill(ellipse(-3, -45, 4, 1.6), (1, 1, 1, 0.45))


@drawing('Warrior', 'weapon')
def warrior_sword(c, p):
    sword(c, p, 30, 10, -33)


@drawing('Knight', 'torso')
def knight_torso(c, p):
    body = torso(c, p, STEEL, SKIN, shoulder=16, waist=13, flare=16, sleeve=IRON, back_hand=False, grip=(34, 12))
    with c.clip(body):
        for y in (-6, 4, 14):  # plate edges
            c.fill(rect(-20, y, 40, 1.2), darker(STEEL, 0.35))
        c.fill(rrect(-13, 18, 26, 14, 3), '#3d63c4', outline=(INK, p.ol * 0.8))  # a blue tasset
    c.fill(ellipse(-15, -16, 9, 7), Linear(0, -23, 0, -9, [lighter(STEEL, 0.4), IRON]), outline=(INK, p.ol))
    c.fill(circle(-17, 5, 3.8), IRON, outline=(INK, p.ol))  # gauntlet


@drawing('Knight', 'head')
def knight_helm(c, p):
    helm = rrect(-13.5, -50, 27, 28, (12, 12, 5, 5))
    shaded(c, helm, STEEL, light=(-0.6, -1), outline=p.ol)
    c.fill(rrect(-1, -40, 14.5, 3.4, 1.5), INK)  # visor slit
    c.fill(rect(1.5, -48, 1.4, 24), darker(STEEL, 0.3))  # ridge
    for k in range(3):
        c.fill(circle(8 + k * 0.3, -33 + k * 3, 0.9), darker(STEEL, 0.5))
    c.fill(ellipse(-5, -45, 4, 2), (1, 1, 1, 0.5))


@drawing('Knight', 'plume')
def knight_plume(c, p):
    pl = Path(1, -46).cubic(3, -58, -2, -64, -5, -64).cubic(-3, -58, -5, -52, -4, -46)
    c.fill(pl.shape(), Linear(0, -64, 0, -46, ['#ff7b6a', '#c4261d']), outline=(INK, p.ol))


@drawing('Knight', 'shield')
def knight_shield(c, p):
    with c.at(sx=0.3, cx=18, cy=5):
        shield(c, 18, 5, 88, 120, '#3d63c4')
        c.fill(star(18, 2, 26, 11), gold(-24, 28), outline=(INK, 4))


@drawing('Knight', 'weapon')
def knight_sword(c, p):
    sword(c, p, 34, 12, -36)


@drawing('Rogue', 'torso')
def rogue_torso(c, p):
    body = torso(c, p, '#3d4450', SKIN, shoulder=12, waist=10, flare=13, hem=29, belt='#262a33', back_hand=False,
                 grip=(25, 12))
    with c.clip(body):
        c.fill(poly((-12, -20), (-8, -22), (12, 10), (8, 12)), '#5a3a2a')  # a strap across the chest
    arm(c, p, [(-9, -16), (-15, -2), (-19, 10)], '#3d4450')


@drawing('Rogue', 'head')
def rogue_hood(c, p):
    opening = hood(c, p, '#454c59', peak=(-5, -52))
    with c.clip(opening):
        c.fill(rect(-20, -60, 40, 40), '#2e333d')
        head(c, p, SKIN, brows=16, mouth=None, ear=False)
    c.stroke(opening[0], p.ol, INK, closed=True)


def domino(c, p, x0, x1, y, colour, tie=True):
    """A mask across the eyes, holes where the head's eyes are (the head draws them)."""
    m = Path(x0, y - 1).quad((x0 + x1) / 2, y - 4.5, x1, y - 2).quad(x1 + 1, y + 2, x1 - 2, y + 3)
    m.quad((x0 + x1) / 2 + 2, y + 1, (x0 + x1) / 2, y + 3.4).quad(x0 + 2, y + 3.5, x0, y - 1)
    holes = [list(reversed(ellipse(ex, y - 0.3, 1.9, 2.2)[0])) for ex in (3.4, 8.4)]
    c.fill(m.shape() + holes, colour, outline=(INK, p.ol * 0.8))
    if tie:
        c.fill(poly((x0 + 1, y - 1), (x0 - 5, y - 3), (x0 - 4, y + 2)), colour, outline=(INK, p.ol * 0.6))


@drawing('Rogue', 'mask')
def rogue_mask(c, p):
    domino(c, p, -1, 13, -36, '#1f232b', tie=False)


def dagger(c, p, x, grip):
    c.fill(poly((x - 1.8, grip - 4), (x + 1.8, grip - 4), (x, grip - 19)), metal(x - 2, x + 2, '#e6ecf2'),
           outline=(INK, p.ol * 0.8))
    c.fill(rrect(x - 3, grip - 5, 6, 2, 1), '#b08a3a', outline=(INK, p.ol * 0.6))
    fist(c, p, x, grip, SKIN, r=3)


@drawing('Rogue', 'weapon')
def rogue_dagger(c, p):
    dagger(c, p, 25, 12)


@drawing('Rogue', 'dagger2')
def rogue_dagger2(c, p):
    dagger(c, p, -22, 12)


@drawing('Monk', 'legs')
def monk_legs(c, p):
    legs(c, p, '#8a5a2a', '#4a3a2a', stride=7, cuff='#e8dcc0')


@drawing('Monk', 'torso')
def monk_torso(c, p):
    body = torso(c, p, '#e08a2a', TAN, hem=31, flare=16, grip=(28, 8))
    with c.clip(body):
        c.fill(poly((-14, -20), (-6, -24), (16, 30), (6, 32)), '#b9651d')  # the robe's fold
    for i in range(6):  # prayer beads
        c.fill(circle(-6 + i * 2.6, -19 + abs(i - 2.5) * 1.1, 1.3), '#6b3b1e', outline=(INK, 0.6))


@drawing('Monk', 'head')
def monk_head(c, p):
    head(c, p, TAN, brows=-6, mouth='smile')
    c.fill(rrect(-12.2, -44, 24.4, 3.6, 1.6), '#c0392b', outline=(INK, p.ol * 0.8))  # headband
    c.fill(poly((-11, -43), (-19, -40), (-17, -37), (-11, -41)), '#c0392b', outline=(INK, p.ol * 0.7))
    c.fill(ellipse(-2, -46, 4.5, 1.8), (1, 1, 1, 0.4))


@drawing('Monk', 'sash')
def monk_sash(c, p):
    c.fill(rrect(-13, 2, 26, 5, 2), '#c0392b', outline=(INK, p.ol * 0.8))
    c.fill(poly((-9, 6), (-5, 6), (-7, 9), (-11, 9)), '#a52f22', outline=(INK, p.ol * 0.6))


@drawing('Monk', 'weapon')
def monk_staff(c, p):
    pole(c, p, 28, -54, 44, w=4.2)
    for y in (-52, 40):
        c.fill(rrect(25.5, y, 5, 3, 1), '#d8b36a', outline=(INK, p.ol * 0.7))
    fist(c, p, 28, 8, TAN)


# --- archers --------------------------------------------------------------------------------------

def bow(c, p, x, y0, y1, bend, colour='#8a5a2e', grip=None, skin=SKIN):
    mid = (y0 + y1) / 2
    arc = Path(x - bend * 0.35, y0).quad(x + bend, mid, x - bend * 0.35, y1)
    c.fill(stroke(arc.line(), 3.6 + 2 * p.ol), INK)
    c.fill(stroke(arc.line(), 3.6), colour)
    c.fill(line(x - bend * 0.35, y0, x - bend * 0.35, y1, 0.9), '#f4f0e6')
    if grip is not None:
        fist(c, p, x + bend * 0.45, grip, skin, r=3.6)


def quiver(c, p, x, y0, y1, colour='#7a4a26'):
    for dx in (-3, 0, 3):  # feathered shafts
        c.fill(rect(x + dx - 0.6, y0 + 2, 1.2, 8), '#8a5a2e')
        c.fill(poly((x + dx - 2, y0), (x + dx, y0 + 4), (x + dx + 2, y0), (x + dx, y0 + 2.5)), '#f2efe7',
               outline=(INK, 0.6))
    c.fill(rrect(x - 5.5, y0 + 8, 11, y1 - y0 - 8, 3), colour, outline=(INK, p.ol))
    c.fill(rect(x - 5.5, y0 + 12, 11, 2.2), '#c9a03a')


@drawing('Archer', 'legs')
def archer_legs(c, p):
    legs(c, p, '#5d4a32', '#4a3220')


@drawing('Archer', 'torso')
def archer_torso(c, p):
    quiver(c, p, -15, -30, -6)
    body = torso(c, p, '#4f8a3a', SKIN, trim='#8fc26a', belt='#6b4423', grip=(26, -2))
    with c.clip(body):
        c.fill(poly((-14, -18), (-10, -21), (14, 12), (10, 15)), '#6b4423')


@drawing('Archer', 'head')
def archer_head(c, p):
    head(c, p, SKIN, brows=4, mouth='smile')
    hair(c, p, '#8b5a2b', fringe=2, back=4)


@drawing('Archer', 'cap')
def archer_cap(c, p):
    cap = Path(-13, -45).quad(-8, -56, 4, -54).quad(12, -52, 15, -46).quad(2, -48, -13, -45)
    shaded(c, cap.shape(), '#3f7d2e', outline=p.ol)
    f = Path(-6, -50).quad(-12, -56, -15, -55.5).quad(-12, -52, -6, -48)
    c.fill(f.shape(), '#d84b3a', outline=(INK, p.ol * 0.7))


@drawing('Archer', 'weapon')
def archer_bow(c, p):
    bow(c, p, 27, -36, 32, 7, grip=-2)


@drawing('Ranger', 'legs')
def ranger_legs(c, p):
    legs(c, p, '#3a4a34', '#3a2a1a')


@drawing('Ranger', 'torso')
def ranger_torso(c, p):
    cloak = Path(-12, -22).quad(-22, 6, -19, 32).to(19, 32).quad(20, 6, 12, -22)
    c.fill(cloak.shape(), '#25482a', outline=(INK, p.ol))
    torso(c, p, '#2f5d34', SKIN, hem=30, flare=14, belt='#4a3320', grip=(29, -5))
    c.fill(ellipse(0, -20, 12, 4), '#6a8f3a', outline=(INK, p.ol * 0.8))  # scarf
    c.fill(circle(5, -19, 2), '#a8d05a', outline=(INK, 0.6))


@drawing('Ranger', 'head')
def ranger_hood(c, p):
    opening = hood(c, p, '#3c7a3f', peak=(-7, -53))
    with c.clip(opening):
        c.fill(rect(-20, -60, 40, 40), '#25482a')
        head(c, p, SKIN, brows=10, mouth='line', ear=False)
    c.stroke(opening[0], p.ol, INK, closed=True)


@drawing('Ranger', 'quiver')
def ranger_quiver(c, p):
    with c.at(rot=-14, cx=-22, cy=-8):
        quiver(c, p, -22, -28, 11, '#6d4022')


@drawing('Ranger', 'weapon')
def ranger_bow(c, p):
    bow(c, p, 28, -48, 38, 8, colour='#6d4022', grip=-5)


@drawing('Sniper', 'legs')
def sniper_legs(c, p):
    legs(c, p, '#4a5238', '#3a2a1a')


@drawing('Sniper', 'torso')
def sniper_torso(c, p):
    body = torso(c, p, '#5d6b4a', SKIN, hem=31, flare=14, belt='#3e4731', grip=(27, -5))
    with c.clip(body):
        for x in (-8, 3):  # pockets
            c.fill(rrect(x, -10, 6, 6, 1), '#4e5a3d', outline=(INK, 0.6))


@drawing('Sniper', 'head')
def sniper_head(c, p):
    head(c, p, SKIN, brows=8, mouth='line')
    hair(c, p, '#5a3a22', back=3)


@drawing('Sniper', 'beret')
def sniper_beret(c, p):
    b = Path(-13, -46).quad(-15, -55, -2, -55).quad(12, -55, 13, -47).quad(0, -49, -13, -46)
    shaded(c, b.shape(), '#8d2f2f', outline=p.ol)
    c.fill(circle(-9, -50, 1.6), GOLD, outline=(INK, 0.6))


@drawing('Sniper', 'weapon')
def sniper_rifle(c, p):
    c.fill(rrect(29, -7, 22, 3, 1.2), '#3e4550', outline=(INK, p.ol))  # barrel
    stock = Path(19.5, -7.5).to(32, -7.5).to(33, -3).quad(27, -1.5, 20, -1.5).to(19.5, -7.5)
    c.fill(stock.shape(), wood(19, 33), outline=(INK, p.ol))
    c.fill(rect(48, -8.4, 2, 2), '#3e4550')
    fist(c, p, 27, -4, SKIN, r=3.4)


@drawing('Sniper', 'scope')
def sniper_scope(c, p):
    c.fill(rrect(28, -12, 10, 3.6, 1.4), '#2b3039', outline=(INK, p.ol * 0.8))
    c.fill(ellipse(37.5, -10.2, 1, 1.6), '#d9b44a')
    c.fill(rect(31, -8.8, 1.4, 1.8), '#2b3039')


@drawing('Grenader', 'legs')
def grenader_legs(c, p):
    legs(c, p, '#4f5a2e', '#3a2a1a')


@drawing('Grenader', 'torso')
def grenader_torso(c, p):
    body = torso(c, p, '#6d7a3a', SKIN, shoulder=15, waist=12.5, flare=16, belt='#4a3320', grip=(24, -4))
    with c.clip(body):
        c.fill(poly((-15, -18), (-11, -21), (15, 12), (11, 15)), '#4a3320')  # bandolier
        for k in range(3):
            c.fill(circle(-8 + k * 6.5, -12 + k * 8.5, 2.4), '#2b2f36', outline=(INK, 0.6))


@drawing('Grenader', 'head')
def grenader_head(c, p):
    head(c, p, SKIN, brows=-4, mouth=None)
    m = Path(3, -31).quad(7, -33.5, 11, -31).quad(7, -29.5, 3, -31)
    c.fill(m.shape(), '#6b4a2b', outline=(INK, 0.6))  # a moustache
    c.fill(rrect(-4, -28, 10, 1.6, 0.8), '#6b4a2b')  # chin strap


@drawing('Grenader', 'helmet')
def grenader_helmet(c, p):
    c.fill(ellipse(0, -45.5, 15.5, 2.6), '#55602c', outline=(INK, p.ol))
    shaded(c, ellipse(0, -45, 12.5, 11, 180, 360), '#6f7d38', outline=p.ol)
    c.fill(ellipse(-4, -52, 4, 1.5), (1, 1, 1, 0.3))


@drawing('Grenader', 'bag')
def grenader_bag(c, p):
    c.fill(rrect(-33, 0, 17, 19, 4), '#7a5a34', outline=(INK, p.ol))
    c.fill(rrect(-33, 0, 17, 7, (4, 4, 1, 1)), '#6a4a28', outline=(INK, p.ol * 0.8))
    c.fill(rect(-26, 5, 3, 4), '#c9a03a')


@drawing('Grenader', 'weapon')
def grenader_bomb(c, p):
    with c.at(sx=0.62, cx=31, cy=-7):
        portrait.bomb(c, 31, -7, 10)
    fist(c, p, 24, -3, SKIN, r=3.8)


# --- thugs ----------------------------------------------------------------------------------------

@drawing(['Thug', 'Berserker', 'Goon'], 'legs')
def heavy_legs(c, p):
    legs(c, p, '#4a3a30', '#3a2a1a', stride=8)


@drawing('Thug', 'torso')
def thug_torso(c, p):
    body = torso(c, p, TAN, TAN, shoulder=19, waist=16, flare=18, belt='#4a3320', sleeve=TAN, grip=(36, 8))
    vest = Path(-19, -11).quad(-18, -20, -12, -22).to(-6, -22).to(-4, 14).to(-17, 14).to(-19, -11)
    c.fill(vest.shape(), '#6b4328', outline=(INK, p.ol))
    vest2 = Path(19, -11).quad(18, -20, 12, -22).to(6, -22).to(5, 14).to(17, 14).to(19, -11)
    c.fill(vest2.shape(), '#7a4e30', outline=(INK, p.ol))
    with c.clip(body):
        c.fill(rect(-20, 16, 40, 20), '#5a4030')


@drawing('Thug', 'head')
def thug_head(c, p):
    head(c, p, TAN, r=13, brows=20, mouth='line')
    c.fill(ellipse(5, -29.5, 7, 4, 0, 180), (0.35, 0.22, 0.14, 0.35))  # stubble
    c.fill(ellipse(-3, -46, 5, 2), (1, 1, 1, 0.3))
    c.stroke([(1, -44), (4, -40)], 1.0, '#a0523a')  # a scar


@drawing('Thug', 'weapon')
def thug_club(c, p):
    cl = Path(36, 14).to(34, -12).quad(32, -33, 38.5, -34).quad(45, -33, 43, -12).to(41, 14)
    shaded(c, cl.shape(), '#9a6a3a', light=(-1, 0), outline=p.ol)
    for x, y in ((35, -24), (41.5, -18), (36.5, -12), (42, -28)):  # nails
        c.fill(poly((x - 1, y - 0.8), (x + 1, y - 0.8), (x + (2.5 if x > 38 else -2.5), y)), STEEL, outline=(INK, 0.5))
    fist(c, p, 38.5, 8, TAN)


@drawing('Berserker', 'torso')
def berserker_torso(c, p):
    body = torso(c, p, '#7a4a2a', SKIN, shoulder=19, waist=15.5, flare=18, belt='#3a2a1a', sleeve='#5a3a22',
                 back_hand=False, grip=(32, 4))
    arm(c, p, [(-16, -16), (-24, -6), (-30, 2)], '#5a3a22')
    c.fill(ellipse(0, -20, 19, 5.5), '#b8a890', outline=(INK, p.ol))  # fur collar
    for i in range(6):
        c.fill(ellipse(-14 + i * 5.6, -17, 2.2, 2.6), '#8f887a')


@drawing('Berserker', 'head')
def berserker_head(c, p):
    head(c, p, SKIN, r=12.5, brows=22, mouth=None)
    beard = Path(-3, -34).quad(-5, -22, 5, -20).quad(13, -22, 13, -33).quad(8, -30, 5, -31).quad(1, -30, -3, -34)
    shaded(c, beard.shape(), '#c75a22', outline=p.ol * 0.9)
    c.fill(ellipse(7.5, -28.5, 2.2, 1.6), '#5a1f1f')
    shaded(c, ellipse(0, -39, 13, 12, 180, 360), IRON, outline=p.ol)
    c.fill(rrect(-13.2, -41, 26.4, 3.4, 1.2), '#6b7585', outline=(INK, p.ol * 0.8))


@drawing('Berserker', 'horns')
def berserker_horns(c, p):
    for s in (-1, 1):
        h = Path(s * 9, -48).cubic(s * 14, -49, s * 16, -52, s * 15, -57.5).cubic(s * 12, -53, s * 10, -52, s * 7, -51)
        shaded(c, h.shape(), '#f1e6c8', outline=p.ol)


def battle_axe(c, p, x, grip):
    with c.at(sx=0.86, cx=x, cy=9):
        portrait.axe(c, x, 9, 34, 0)
    fist(c, p, x, grip, SKIN)


@drawing('Berserker', 'weapon')
def berserker_axe(c, p):
    battle_axe(c, p, 31, 4)


@drawing('Berserker', 'axe2')
def berserker_axe2(c, p):
    with c.at(sx=-1, sy=1, cx=-31):
        battle_axe(c, p, -31, 2)


@drawing('Paladin', 'legs')
def paladin_legs(c, p):
    legs(c, p, '#8b95a5', '#6b5a3a', stride=8, cuff=GOLD)


@drawing('Paladin', 'torso')
def paladin_torso(c, p):
    body = torso(c, p, '#e8e4da', SKIN, shoulder=20, waist=16.5, flare=19, hem=33, sleeve=IRON, back_hand=False,
                 grip=(42, 10))
    with c.clip(body):
        c.fill(rect(-3.5, -22, 7, 56), GOLD)  # tabard cross
        c.fill(rect(-15, -10, 30, 6), GOLD)
    c.fill(rrect(-16.5, 12, 33, 4.5, 1.5), '#8a6a2a', outline=(INK, p.ol * 0.8))
    c.fill(ellipse(-17, -16, 9, 7), Linear(0, -23, 0, -9, ['#fff1b0', GOLD]), outline=(INK, p.ol))
    c.fill(circle(-21, 4, 4), IRON, outline=(INK, p.ol))


@drawing('Paladin', 'head')
def paladin_helmet(c, p):
    head(c, p, SKIN, brows=2, mouth='smile')
    helm = rrect(-13, -50, 26, 12, (11, 11, 2, 2))
    shaded(c, helm, GOLD, outline=p.ol)
    c.fill(rrect(4, -40, 3, 7, 1), '#c9961e', outline=(INK, 0.6))  # nose guard
    wing = Path(-10, -46).quad(-20, -52, -18, -59).quad(-15, -53, -8, -51)
    c.fill(wing.shape(), '#ffffff', outline=(INK, p.ol * 0.9))
    c.fill(ellipse(-3, -47, 4, 1.6), (1, 1, 1, 0.5))


@drawing('Paladin', 'shield')
def paladin_shield(c, p):
    with c.at(sx=0.32, cx=18, cy=5):
        shield(c, 18, 5, 90, 150, '#f4f1e8')
        c.fill(rect(10, -45, 16, 100), GOLD)
        c.fill(rect(-22, -20, 80, 16), GOLD)


@drawing('Paladin', 'weapon')
def paladin_hammer(c, p):
    with c.at(sx=0.95, cx=42, cy=21):
        portrait.hammer(c, 42, 21, 48, 0)
    fist(c, p, 42, 10, SKIN)


@drawing('Goon', 'torso')
def goon_torso(c, p):
    body = torso(c, p, '#4b3f5c', DARK_SKIN, shoulder=19, waist=16, flare=18, belt='#2b2233', grip=(36, 10))
    with c.clip(body):
        for i in range(6):  # a studded strap
            c.fill(circle(-13 + i * 5.2, -16 + i * 6, 1.3), STEEL, outline=(INK, 0.5))
    c.stroke(Path(-8, -21).quad(0, -12, 8, -21).line(), 1.6, '#9aa0aa')  # a chain


@drawing('Goon', 'head')
def goon_head(c, p):
    head(c, p, DARK_SKIN, r=13, brows=22, mouth=None, eye='#f7e35a')
    shaded(c, ellipse(0, -40, 13.4, 10, 180, 360), '#2b2233', outline=p.ol)  # knit cap


@drawing('Goon', 'mask')
def goon_mask(c, p):
    domino(c, p, -2, 13.5, -36.5, '#3a2a20')


@drawing('Goon', 'weapon')
def goon_mace(c, p):
    with c.at(sx=0.66, cx=40, cy=18):
        portrait.mace(c, 40, 18, 66, 0)
    fist(c, p, 40, 10, DARK_SKIN)


# --- casters --------------------------------------------------------------------------------------

def robe(c, p, colour, skin, trim=None, hem=36.0, grip=(26.0, 8.0), sleeve=None):
    body = torso(c, p, colour, skin, hem=hem, flare=17, waist=11, grip=grip, sleeve=sleeve)
    if trim:
        with c.clip(body):
            c.fill(rect(-2, -22, 4, hem + 24), trim)
            c.fill(rect(-20, hem - 3, 40, 3), trim)
    return body


@drawing(['Caster', 'Priest', 'Warlock'], 'legs')
def robe_legs(c, p):
    legs(c, p, '#3a3550', '#4a3020', stride=6)


@drawing('Shaman', 'legs')
def shaman_legs(c, p):
    legs(c, p, '#5a4230', '#3a2a1a', cuff='#c99a5a')


@drawing('Caster', 'torso')
def caster_torso(c, p):
    robe(c, p, '#3d56b8', SKIN, trim='#e9c46a')


@drawing('Caster', 'head')
def caster_head(c, p):
    head(c, p, SKIN, brows=-4, mouth=None)
    beard = Path(-1, -33).quad(0, -20, 8, -16).quad(13, -22, 12, -33).quad(6, -30, -1, -33)
    shaded(c, beard.shape(), '#f1f3f7', outline=p.ol * 0.9)
    c.fill(ellipse(7, -29, 2.2, 0.9), '#b0b4bc')


@drawing('Caster', 'hat')
def caster_hat(c, p):
    hat = Path(-15, -44).quad(0, -49, 15, -44).quad(8, -48, 6, -54).quad(3, -64, -8, -68)
    hat.quad(-5, -60, -8, -54).quad(-10, -48, -15, -44)
    shaded(c, hat.shape(), '#3550c0', outline=p.ol)
    c.fill(ellipse(0, -45.5, 14, 2.4), '#2a3f9a', outline=(INK, p.ol * 0.8))
    for x, y, r in ((-1, -53, 2.2), (2.5, -58, 1.6)):
        c.fill(star(x, y, r, r * 0.45), '#ffe36a')


@drawing('Caster', 'orb')
def caster_orb(c, p):
    orb(c, p, 26, -33, 4.2, '#7fe3ff')


@drawing('Caster', 'weapon')
def caster_wand(c, p):
    pole(c, p, 26, -29, 18, colour='#6b4a8a', w=2.8)
    fist(c, p, 26, 8, SKIN, r=3)


@drawing('Priest', 'torso')
def priest_torso(c, p):
    body = robe(c, p, '#f1eee6', SKIN, hem=37, grip=(28, 6))
    with c.clip(body):
        for x in (-5, 2.5):  # the stole
            c.fill(rect(x, -22, 3, 60), '#d9b44a')
    c.fill(ellipse(0, -21, 11, 4), '#e6e1d4', outline=(INK, p.ol * 0.8))


@drawing('Priest', 'head')
def priest_head(c, p):
    opening = hood(c, p, '#e6e1d4', peak=(-4, -50))
    with c.clip(opening):
        c.fill(rect(-20, -60, 40, 40), '#d6cfbe')
        head(c, p, SKIN, brows=-8, mouth='smile', ear=False)
    c.stroke(opening[0], p.ol, INK, closed=True)


@drawing('Priest', 'halo')
def priest_halo(c, p):
    c.fill(ellipse(0, -56, 11, 3) + [list(reversed(ellipse(0, -56, 7.5, 1.6)[0]))], '#ffe36a', outline=(INK, 0.7))


@drawing('Priest', 'weapon')
def priest_staff(c, p):
    pole(c, p, 28, -36, 36, colour='#e6d3a3')
    c.fill(ring(28, -40, 4.6, 2.8), GOLD, outline=(INK, 0.6))
    c.fill(rrect(26.6, -47, 2.8, 12, 0.8), GOLD, outline=(INK, 0.6))
    c.fill(rrect(23.5, -43.4, 9, 2.8, 0.8), GOLD, outline=(INK, 0.6))
    fist(c, p, 28, 6, SKIN)


@drawing('Warlock', 'torso')
def warlock_torso(c, p):
    robe(c, p, '#3b2450', '#9a8aa8', trim='#6b2f8a', hem=38, grip=(28, 4))


@drawing('Warlock', 'head')
def warlock_hood(c, p):
    opening = hood(c, p, '#4b2d66', peak=(-2, -53), r=12.5)
    with c.clip(opening):
        c.fill(rect(-20, -60, 40, 40), Radial(4, -34, 12, ['#3a2a4a', '#120b18']))
        for x in (3.5, 9):
            c.fill(ellipse(x, -36, 2.6, 1.8), (0.8, 0.4, 1, 0.5))
            c.fill(ellipse(x, -36, 1.4, 1.0), '#f0c8ff')
    c.stroke(opening[0], p.ol, INK, closed=True)


@drawing('Warlock', 'orb')
def warlock_orb(c, p):
    orb(c, p, 28, -50, 4.6, '#c77dff')


@drawing('Warlock', 'weapon')
def warlock_staff(c, p):
    pole(c, p, 28, -36, 38, colour='#3a2a3f')
    c.fill(ellipse(28, -38.5, 3.8, 3.8), '#ece6d6', outline=(INK, 0.7))  # a skull under the orb
    c.fill(rrect(26, -36, 4, 3, 1), '#ece6d6', outline=(INK, 0.5))
    for x in (26.6, 29.4):
        c.fill(circle(x, -38.4, 0.9), '#3cff6a')
    fist(c, p, 28, 4, '#9a8aa8')


@drawing('Shaman', 'torso')
def shaman_torso(c, p):
    body = torso(c, p, '#7a5a3a', DARK_SKIN, shoulder=15.5, flare=16, hem=32, sleeve='#6a4a2e', grip=(30, 6))
    with c.clip(body):
        for i in range(8):  # a fringe
            c.fill(rect(-15 + i * 4, 22, 1.6, 10), '#c99a5a')
        c.fill(rect(-20, 20, 40, 2), '#5a3a20')
    for i, col in enumerate(('#e84b3a', '#f2c23a', '#3aa39a', '#f2c23a', '#e84b3a')):
        c.fill(circle(-6 + i * 3.2, -19 + abs(i - 2) * 0.9, 1.4), col, outline=(INK, 0.5))


@drawing('Shaman', 'head')
def shaman_head(c, p):
    c.fill(ellipse(-4, -33, 12, 14), '#8d8478', outline=(INK, p.ol))  # the pelt down the back
    head(c, p, DARK_SKIN, r=12.5, brows=8, mouth='line')
    for k in range(2):  # face paint
        c.fill(rect(4, -33.5 + k * 2.2, 6, 1.1), '#f4f1e8')
    pelt = Path(-14, -34).quad(-13, -50, 1, -50).quad(12, -50, 13, -42).quad(0, -45, -14, -34)
    shaded(c, pelt.shape(), '#a39a8c', outline=p.ol)
    c.fill(poly((6, -48), (10, -53), (11, -46)), '#8d8478', outline=(INK, 0.7))


@drawing('Shaman', 'feathers')
def shaman_feathers(c, p):
    for i, (a, col) in enumerate(((-40, '#3aa39a'), (-20, '#e84b3a'), (0, '#f2c23a'), (20, '#3aa39a'),
                                   (38, '#e84b3a'))):
        with c.at(rot=a, cx=-2, cy=-44):
            c.fill(ellipse(-2, -54, 2.6, 9), '#f4efe0', outline=(INK, 0.7))
            c.fill(ellipse(-2, -59, 2.0, 4), col)


@drawing('Shaman', 'weapon')
def shaman_totem(c, p):
    pole(c, p, 30, -26, 29, w=3.6)
    c.fill(rrect(24.5, -39, 11, 15, 2.5), '#b5773a', outline=(INK, p.ol))
    for x in (28, 32):
        c.fill(rect(x - 1, -35, 2, 2), INK)
    c.fill(rect(27.5, -29, 5, 1.5), INK)
    c.fill(poly((24.5, -37), (23, -40), (24.5, -33)), '#3aa39a', outline=(INK, 0.5))
    c.fill(poly((35.5, -37), (37, -40), (35.5, -33)), '#d84b3a', outline=(INK, 0.5))
    fist(c, p, 30, 6, DARK_SKIN)
