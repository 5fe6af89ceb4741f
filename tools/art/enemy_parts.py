"""The enemies that stand on two legs (skeletons, bombers, knights and other folk, brutes, goblins,
butchers, mages, the witch, the tall man, the centaur, the gargoyle), part by part, as their
bestiary icons show them (enemies.py). Drawn facing right in the unit's frame (units.py) at
scale 1; units.py mirrors them, for enemies walk left, and scales the kinds up or down."""
from .beasts import BONE, glow, horn
from .figure import arm, fist, head, legs, metal, orb, swing, torso, wood
from .kit import INK, gold, shaded
from .raster import Linear, Path, circle, darker, ellipse, lighter, line, poly, rect, ring, rrect, star, stroke
from .units import drawing

STEEL, IRON, RUST, WOOD = '#c7d0dc', '#8b95a5', '#a0643a', '#8a5a2e'
GOBLIN = '#7fb34a'


def bones(c, p, pts, bone, w=3.0):
    """A limb bone along pts with knobbly joints."""
    c.fill(stroke(pts, w), bone, outline=(INK, p.ol * 0.8))
    for x, y in pts:
        c.fill(circle(x, y, w * 0.72), bone, outline=(INK, p.ol * 0.7))


def skull(c, p, bone, eye, cx=0.0, cy=-36.0, r=10.5, teeth=True):
    """A skull turned three-quarters to the right, its sockets lit by `eye`."""
    jaw = rrect(cx - 2, cy + 3.5, 12.5, 6.5, (1, 2, 3, 2.5))
    shaded(c, jaw, darker(bone, 0.08), outline=p.ol)
    cran = ellipse(cx - 0.5, cy - 1.5, r, r * 0.94)
    shaded(c, cran, bone, light=(-0.5, -1), outline=p.ol, depth=0.2)
    c.fill(ellipse(cx + 7.5, cy + 2, 3.2, 4.5), bone)  # the cheek
    for x in (cx + 2.8, cx + 7.8):
        c.fill(ellipse(x, cy - 0.5, 2.4, 2.8), '#231a26')
        glow(c, x, cy - 0.3, 3.4, eye, 0.6)
        c.fill(circle(x, cy - 0.2, 0.9), lighter(eye, 0.5))
    c.fill(poly((cx + 6, cy + 3), (cx + 5, cy + 5.2), (cx + 7, cy + 5.2)), '#231a26')
    if teeth:
        for i in range(4):
            c.fill(rect(cx + 1.2 + i * 2.2, cy + 6, 1.5, 2.2), lighter(bone, 0.3))
        c.fill(rect(cx, cy + 5.6, 10, 0.6), '#231a26')
    c.stroke([(cx - 3, cy - 10.5), (cx - 4, cy - 7), (cx - 2.5, cy - 5)], 0.7, darker(bone, 0.45))


def skeleton_legs(c, p, bone, foot=None):
    reach = swing(3, 7)
    for hx, dx, dark in ((-3.5, -reach, 0.25), (3.5, reach, 0.0)):
        b = darker(bone, dark)
        bones(c, p, [(hx, 24), (hx + dx * 0.6, 36), (hx + dx, 46)], b)
        c.fill(rrect(hx + dx - 2.6, 45.5, 9, 4, (1.5, 2.5, 1.5, 1.5)), foot or b, outline=(INK, p.ol * 0.8))


def ribcage(c, p, bone, top=-23.0, w=13.0, grip=(24.0, 8.0), front=True):
    """Spine, ribs and pelvis seen from the front, a bony arm on either side."""
    bones(c, p, [(-8, top + 4), (-12, top + 16), (-13, top + 26)], darker(bone, 0.25), 2.6)
    c.fill(rrect(-1.6, top, 3.2, 40, 1.5), darker(bone, 0.12), outline=(INK, p.ol * 0.8))
    for s in (-1, 1):
        c.fill(line(0, top + 2.5, s * w * 0.8, top + 1.5, 2.6), bone, outline=(INK, p.ol * 0.8))
    for i in range(4):
        y, rw = top + 7 + i * 5.2, w * (0.95 - i * 0.1)
        for s in (-1, 1):
            rib = Path(0, y).quad(s * rw * 1.05, y - 2.5, s * rw * 0.9, y + 3.2)
            c.fill(stroke(rib.line(), 2.3), bone, outline=(INK, p.ol * 0.7))
    pel = Path(-8, top + 38).quad(0, top + 34, 8, top + 38).quad(9, top + 44, 4, top + 45)
    pel.quad(0, top + 42, -4, top + 45).quad(-9, top + 44, -8, top + 38)
    shaded(c, pel.shape(), bone, outline=p.ol * 0.8)
    if front:
        gx, gy = grip
        bones(c, p, [(8, top + 4), (13, top + 14), (min(gx - 5, 16.5), gy)], bone, 2.6)


def bone_hand(c, p, x, y, bone):
    c.fill(ellipse(x, y, 3.2, 3.4), bone, outline=(INK, p.ol * 0.8))
    for k in range(3):
        c.fill(rect(x - 2.4, y - 1.6 + k * 1.4, 4.8, 0.5), darker(bone, 0.35))


def rags(c, p, colour, top=14.0, bottom=26.0, half=15.0):
    r = Path(-half, top).quad(0, top + 3, half, top)
    xs = [half - i * (2 * half / 7) for i in range(8)]
    for i, x in enumerate(xs):
        r.to(x - 1.5, bottom - (i % 3) * 2.5).to(x - 3.5, top + 6)
    r.to(-half, top + 3)
    shaded(c, r.shape(), colour, outline=p.ol * 0.9)


# --- skeletons ------------------------------------------------------------------------------------

SKELETONS = {  # kind -> bone, eye glow, rags
    'SkeletonForest': (BONE, '#ff5a3c', '#5e7a3a'),
    'SkeletonCrossbow': (BONE, '#ff5a3c', '#8a3a2e'),
    'SkeletonSwamp': ('#c9d3a2', '#7dff5a', '#3d5a3a'),
    'SkeletonWasteland': ('#e8d3a0', '#ffd23a', '#c98a3a'),
    'BigSkeletonForest': ('#e4dcc4', '#ff2a1a', '#4f5f34'),
    'SkeletonKamikadze': (BONE, '#ff8a3a', None),
    'BigSkeletonKamikadze': ('#e0d8c4', '#ff8a3a', None),
}


def _skeleton(kind, bone, eye, rag):
    @drawing(kind, 'legs')
    def legs_(c, p):
        skeleton_legs(c, p, darker(bone, 0.2))

    if kind != 'BigSkeletonForest':
        @drawing(kind, 'ribs')
        def ribs_(c, p):
            ribcage(c, p, bone, front=kind in ('SkeletonForest', 'SkeletonWasteland'))
            if kind == 'BigSkeletonKamikadze':  # the boss carries spare kegs on a strap
                c.stroke([(-12, -22), (14, 22)], 2.2, '#5a3a22')
                for x, y in ((-12, 10), (15, 18)):
                    barrel(c, p, x, y, 8, 10)

    if rag:
        @drawing(kind, 'rags')
        def rags_(c, p):
            rags(c, p, rag)


for _k, _v in SKELETONS.items():
    _skeleton(_k, *_v)


@drawing('SkeletonForest', 'skull')
def skeleton_forest_skull(c, p):
    skull(c, p, BONE, '#ff5a3c')


@drawing('SkeletonForest', 'weapon')
def skeleton_forest_sword(c, p):
    x, grip = 28, 10
    c.fill(poly((x - 2.4, grip - 4), (x + 2.4, grip - 4), (x + 2.6, -24), (x + 0.5, -29), (x - 2.4, -26)),
           metal(x - 2.4, x + 2.4, '#9aa0a6'), outline=(INK, p.ol))
    for y in (-8, -17):  # notches in the old blade
        c.fill(poly((x + 2.6, y), (x + 1, y + 1.5), (x + 2.6, y + 3)), '#6f6a60')
    c.fill(rrect(x - 3.8, grip - 6, 7.6, 2.6, 1), RUST, outline=(INK, p.ol * 0.7))
    c.fill(rrect(x - 1.4, grip - 3.5, 2.8, 10, 1), '#6b4a2b', outline=(INK, p.ol * 0.6))
    bone_hand(c, p, x, grip, BONE)


def crossbow(c, p, x0, x1, y, wood_col, bolt, hand, bone):
    """A crossbow held level, pointing forward (x1)."""
    c.fill(rrect(x0, y - 1.8, x1 - x0 - 8, 3.6, 1.5), wood_col, outline=(INK, p.ol))
    limb = Path(x1 - 9, y - 5.5).quad(x1 - 3, y, x1 - 9, y + 5.5)
    c.fill(stroke(limb.line(), 2.4 + 2 * p.ol), INK)
    c.fill(stroke(limb.line(), 2.4), '#5d3a1e')
    c.stroke([(x1 - 9, y - 5.5), (x1 - 14, y), (x1 - 9, y + 5.5)], 0.7, '#efe9d8')
    c.fill(rect(x1 - 16, y - 0.6, 14, 1.2), bolt)
    c.fill(poly((x1 - 3, y - 1.8), (x1, y), (x1 - 3, y + 1.8)), bolt, outline=(INK, 0.5))
    if hand:
        bone_hand(c, p, x0 + 6, y + 2, bone)


@drawing('SkeletonCrossbow', 'skull')
def skeleton_crossbow_skull(c, p):
    skull(c, p, BONE, '#ff5a3c')
    cap = ellipse(-0.5, -39, 11.5, 9.5, 180, 360)
    shaded(c, cap, '#7a5230', outline=p.ol)
    c.fill(rrect(-12, -40.5, 24, 3, 1), '#5d3d22', outline=(INK, p.ol * 0.7))


@drawing('SkeletonCrossbow', 'weapon')
def skeleton_crossbow(c, p):
    crossbow(c, p, 9, 47, -5, WOOD, '#c7d0dc', True, BONE)


@drawing('SkeletonSwamp', 'skull')
def skeleton_swamp_skull(c, p):
    bone = '#c9d3a2'
    skull(c, p, bone, '#7dff5a')
    c.fill(ellipse(-1, -46, 9, 2.4), '#4f7a2f', outline=(INK, p.ol * 0.7))  # weed on the crown
    for x, l in ((-7, 7), (-3, 4), (3, 6)):
        c.fill(rrect(x - 0.8, -46, 1.6, l, 0.8), '#4f7a2f')
        c.fill(circle(x, -46 + l, 1.1), '#6b9a3a')


@drawing('SkeletonSwamp', 'weapon')
def skeleton_swamp_crossbow(c, p):
    crossbow(c, p, 8, 49, -5, '#4d5a3a', '#8fe36a', True, '#c9d3a2')


@drawing('SkeletonWasteland', 'skull')
def skeleton_wasteland_skull(c, p):
    skull(c, p, '#e8d3a0', '#ffd23a')
    wrap = ellipse(-0.5, -40, 11.4, 8.5, 180, 360) + rect(-11.9, -41, 23, 4)
    shaded(c, wrap, '#d9733a', outline=p.ol)
    c.fill(poly((-10, -39), (-16, -33), (-13, -31), (-9, -36)), '#d9733a', outline=(INK, p.ol * 0.7))
    for x in (1, 6.5):  # goggles up on the wrap
        c.fill(circle(x, -44, 2.6), '#3a3f48', outline=(INK, 0.7))
        c.fill(circle(x, -44, 1.6), '#7fd0ff')


@drawing('SkeletonWasteland', 'weapon')
def skeleton_wasteland_axe(c, p):
    x, grip = 26, 8
    c.fill(rrect(x - 1.6, -22, 3.2, 35, 1.5), wood(x - 2, x + 2), outline=(INK, p.ol))
    head_ = Path(x + 1, -20).quad(x + 9, -23, x + 12, -27).quad(x + 15, -17, x + 12, -7).quad(x + 8, -11, x + 1, -12)
    c.fill(head_.shape(), metal(x, x + 14), outline=(INK, p.ol))
    bone_hand(c, p, x, grip, '#e8d3a0')


@drawing('BigSkeletonForest', 'skull')
def big_skeleton_skull(c, p):
    for s in (-1, 1):
        with c.at(sx=0.5, cx=s * 8, cy=-44):
            horn(c, s * 8, -44, s, 20, 18, '#efe3c4', 7)
    skull(c, p, '#e4dcc4', '#ff2a1a')
    shaded(c, ellipse(-0.5, -40, 11.5, 9, 180, 360), IRON, outline=p.ol)
    c.fill(rrect(-12, -41.5, 24, 3, 1), '#5b6270', outline=(INK, p.ol * 0.7))
    for x in (-6, 0, 6):
        c.fill(circle(x, -40, 0.7), '#d0d6de')


@drawing('BigSkeletonForest', 'weapon')
def big_skeleton_sword(c, p):
    x, grip = 28, 12
    c.fill(poly((x - 2.8, grip - 5), (x + 2.8, grip - 5), (x + 2.8, -25), (x, -30), (x - 2.8, -25)),
           metal(x - 3, x + 3, '#b7bec8'), outline=(INK, p.ol))
    c.fill(rect(x - 0.4, -24, 0.8, 28), (1, 1, 1, 0.5))
    c.fill(poly((x - 4, grip - 7), (x + 4, grip - 7), (x + 3, grip - 4), (x - 3, grip - 4)), '#7a5a2a',
           outline=(INK, p.ol * 0.7))
    c.fill(rrect(x - 1.4, grip - 4, 2.8, 10, 1), '#4a3a2a', outline=(INK, p.ol * 0.6))
    bone_hand(c, p, x, grip, '#e4dcc4')


@drawing('BigSkeletonForest', 'ribs', None)
def big_skeleton_ribs(c, p):
    ribcage(c, p, '#e4dcc4')
    for s in (-1, 1):  # spiked pauldrons: the boss is richer than the rank and file
        c.fill(ellipse(s * 11, -20, 7, 4.5), Linear(0, -25, 0, -15, ['#8b95a5', '#4a4f5e']), outline=(INK, p.ol))
        for k in range(3):
            x = s * (7 + k * 3.4)
            c.fill(poly((x - 1.2, -23), (x + 1.2, -23), (x, -28 + k * 0.5)), STEEL, outline=(INK, 0.5))


def barrel(c, p, cx, cy, w, h, fuses=1):
    body = rrect(cx - w / 2, cy - h / 2, w, h, w * 0.25)
    shaded(c, body, '#9a6234', light=(-1, 0), outline=p.ol)
    for k in (0.18, 0.82):
        c.fill(rect(cx - w / 2, cy - h / 2 + h * k - 1.2, w, 2.4), IRON, outline=(INK, p.ol * 0.6))
    for k in range(3):
        c.fill(rect(cx - w * 0.3 + k * w * 0.3, cy - h * 0.3, 0.8, h * 0.6), darker('#9a6234', 0.3))
    c.fill(circle(cx, cy, w * 0.14), '#2a2a2a', outline=(INK, 0.5))  # the powder mark


@drawing('SkeletonKamikadze', 'skull')
def kamikaze_skull(c, p):
    skull(c, p, BONE, '#ff8a3a')
    c.fill(rrect(-11.5, -42, 23, 4, 2), '#c0392b', outline=(INK, p.ol * 0.8))  # bandana
    c.fill(poly((-11, -41), (-17, -44), (-16, -38)), '#c0392b', outline=(INK, p.ol * 0.7))


@drawing(['SkeletonKamikadze', 'BigSkeletonKamikadze'], 'barrel')
def kamikaze_barrel(c, p):
    barrel(c, p, 5, 2, 26, 30)
    for s, y in ((-1, -4), (1, 6)):  # bony hands hugging it
        bone_hand(c, p, 5 + s * 12, y, BONE)


@drawing(['SkeletonKamikadze', 'BigSkeletonKamikadze'], 'fuse')
def kamikaze_fuse(c, p):
    f = Path(9, -17).quad(8, -24, 11, -27)
    c.stroke(f.line(), 1.4, '#c9a36a')
    c.fill(star(11, -28.5, 3.8, 1.4, 7), '#ffd23f')
    c.fill(star(11, -28.5, 1.8, 0.7, 7), '#fff6c4')


@drawing('BigSkeletonKamikadze', 'skull')
def big_kamikaze_skull(c, p):
    skull(c, p, '#e0d8c4', '#ff8a3a')
    shaded(c, ellipse(-0.5, -40, 11.5, 9, 180, 360), '#5b6270', outline=p.ol)
    c.fill(rrect(-12, -41.5, 24, 3, 1), '#3f4552', outline=(INK, p.ol * 0.7))
    c.fill(poly((-2, -50), (2, -50), (0, -55)), '#8b95a5', outline=(INK, 0.6))  # a spike


# --- knights and other folk -----------------------------------------------------------------------

def knight_legs(c, p, colour):
    legs(c, p, colour, darker(colour, 0.2), stride=8)
    for hx, ang in ((-4.0, 8), (4.0, -8)):
        with c.at(rot=ang, cx=hx, cy=22):
            c.fill(ellipse(hx, 34, 4.8, 3), lighter(colour, 0.15), outline=(INK, p.ol * 0.8))  # knee plates


def plate_torso(c, p, colour, trim, grip=(30.0, 8.0), shoulder=15.0, spikes=0, spike_col=None):
    body = torso(c, p, colour, darker(colour, 0.1), shoulder=shoulder, waist=12.5, flare=15,
                 sleeve=darker(colour, 0.15), grip=grip)
    with c.clip(body):
        for y in (-6, 4):
            c.fill(rect(-20, y, 40, 1.0), darker(colour, 0.4))
        c.fill(rrect(-11, 18, 22, 14, 3), trim, outline=(INK, p.ol * 0.8))
    for s in (-1, 1):
        x = s * (shoulder - 1)
        c.fill(ellipse(x, -17, 8, 5.5), Linear(0, -22, 0, -11, [lighter(colour, 0.35), darker(colour, 0.2)]),
               outline=(INK, p.ol))
        for k in range(spikes):
            sx = x + s * (k - 1) * 3.6
            c.fill(poly((sx - 1.3, -20), (sx + 1.3, -20), (sx + s * 0.6, -27)), spike_col or STEEL, outline=(INK, 0.6))
    return body


def closed_helm(c, p, colour, slit, r=12.0, cy=-36.0, crest=None, horns=None, spikes=0):
    if horns:
        for s in (-1, 1):
            with c.at(sx=0.55, cx=s * 7, cy=cy - 6):
                horn(c, s * 7, cy - 6, s, 20, 18, horns, 7)
    if crest:
        c.fill(Path(-6, cy - r + 1).quad(-2, cy - r - 9, 9, cy - r - 6).quad(3, cy - r - 3, 4, cy - r + 1).shape(),
               crest, outline=(INK, p.ol * 0.8))
    helm = rrect(-r, cy - r - 1, 2 * r, 2 * r + 2, (r * 0.9, r * 0.9, r * 0.4, r * 0.4))
    shaded(c, helm, colour, light=(-0.6, -1), outline=p.ol)
    for k in range(spikes):
        x = -r * 0.6 + k * (r * 1.2 / max(1, spikes - 1))
        c.fill(poly((x - 1.4, cy - r), (x + 1.4, cy - r), (x, cy - r - 5)), darker(colour, 0.15), outline=(INK, 0.6))
    c.fill(rect(1.5, cy - r, 1.2, 2 * r - 2), lighter(colour, 0.2))
    glow(c, 7, cy - 0.5, 6, slit, 0.5)
    c.fill(rrect(0, cy - 2, r + 0.5, 3, 1.2), INK)
    for x in (4.5, 9):
        c.fill(ellipse(x, cy - 0.5, 1.5, 0.8), slit)
    for k in range(3):
        c.fill(rect(4 + k * 2.6, cy + 4, 1.0, 3.5), darker(colour, 0.5))


def greatsword(c, p, x, grip, top, blade, hand, hilt='#3a2a2a', guard='#5a5f6e'):
    c.fill(poly((x - 2.8, grip - 5), (x + 2.8, grip - 5), (x + 2.8, top + 5), (x, top), (x - 2.8, top + 5)),
           metal(x - 3, x + 3, blade), outline=(INK, p.ol))
    c.fill(rect(x - 0.4, top + 6, 0.8, grip - top - 12), (1, 1, 1, 0.35))
    c.fill(rrect(x - 4.5, grip - 7, 9, 3, 1.2), guard, outline=(INK, p.ol * 0.8))
    c.fill(rrect(x - 1.5, grip - 4, 3, 11, 1), hilt, outline=(INK, p.ol * 0.6))
    fist(c, p, x, grip, hand, r=4.2)


@drawing(['KnightDark', 'BigKnightDark'], 'legs')
def dark_knight_legs(c, p):
    knight_legs(c, p, '#34303f')


@drawing('KnightDark', 'torso')
def dark_knight_torso(c, p):
    plate_torso(c, p, '#3f3a4a', '#7a1f24')


@drawing('KnightDark', 'head')
def dark_knight_head(c, p):
    closed_helm(c, p, '#3a3542', '#ff3b2f')


@drawing('KnightDark', 'weapon')
def dark_knight_sword(c, p):
    greatsword(c, p, 30, 8, -32, '#aab2be', '#4a4556')


@drawing('BigKnightDark', 'torso')
def big_dark_knight_torso(c, p):
    body = plate_torso(c, p, '#2e2a3a', '#8a1a1a', spikes=3, spike_col='#9aa0aa')
    with c.clip(body):
        c.fill(poly((0, -14), (5, -6), (0, 2), (-5, -6)), '#c0201a', outline=(INK, 0.6))  # a red gem


@drawing('BigKnightDark', 'head')
def big_dark_knight_head(c, p):
    closed_helm(c, p, '#2a2632', '#ff2a1a', horns='#2a2a2a', crest='#c0201a')


@drawing('BigKnightDark', 'weapon')
def big_dark_knight_sword(c, p):
    greatsword(c, p, 30, 8, -32, '#8a92a0', '#3a3546', guard='#8a1a1a')


@drawing('WahaKnight', 'legs')
def waha_legs(c, p):
    knight_legs(c, p, '#5a4a1e')


@drawing('WahaKnight', 'torso')
def waha_torso(c, p):
    body = plate_torso(c, p, '#b8932a', '#2a1a1a', spikes=3, spike_col='#c0201a')
    with c.clip(body):
        c.fill(circle(0, -8, 5), '#efe6d0', outline=(INK, 0.7))  # a skull badge
        for x in (-1.8, 1.8):
            c.fill(circle(x, -8.5, 1.2), '#2a1a1a')


@drawing('WahaKnight', 'head')
def waha_head(c, p):
    closed_helm(c, p, '#2a2228', '#ff9a2a', spikes=4)


@drawing('WahaKnight', 'weapon')
def waha_axe(c, p):
    x, grip = 26, 14
    c.fill(rrect(x - 1.8, -30, 3.6, 54, 1.5), '#3a2a2a', outline=(INK, p.ol))
    head_ = Path(x + 1, -28).quad(x + 12, -34, x + 18, -36).quad(x + 22, -20, x + 17, -4).quad(x + 11, -9, x + 1, -10)
    c.fill(head_.shape(), metal(x, x + 20, '#8b95a5'), outline=(INK, p.ol))
    back = Path(x - 1, -26).quad(x - 7, -28, x - 10, -24).quad(x - 8, -18, x - 1, -14)
    c.fill(back.shape(), metal(x - 10, x, '#8b95a5'), outline=(INK, p.ol))
    c.fill(poly((x - 1.5, -30), (x + 1.5, -30), (x, -36)), '#8b95a5', outline=(INK, 0.6))
    fist(c, p, x, grip, '#4a4030', r=4.2)


@drawing('Jester', 'legs')
def jester_legs(c, p):
    legs(c, p, '#d6336c', '#e9c23a', stride=10)


@drawing('Jester', 'torso')
def jester_torso(c, p):
    body = torso(c, p, '#d6336c', '#f4efe6', sleeve='#e9c23a', grip=(30, 6))
    with c.clip(body):
        c.fill(rect(0, -30, 30, 70), '#7a3ab0')  # the two-coloured suit
        for i in range(4):
            c.fill(poly((-18 + i * 12, 26), (-12 + i * 12, 26), (-15 + i * 12, 31)), '#e9c23a')
    c.stroke(body[0], p.ol, INK, closed=True)
    for i in range(5):  # a ruff
        c.fill(circle(-8 + i * 4, -21, 2.6), '#f4efe6', outline=(INK, 0.6))


@drawing('Jester', 'head')
def jester_head(c, p):
    head(c, p, '#f4efe6', brows=-10, mouth='smile')
    c.fill(circle(11.5, -34, 1.8), '#e03a3a')  # a red nose
    for x in (3.4, 8.4):
        c.fill(poly((x, -40), (x + 1, -37.5), (x, -35), (x - 1, -37.5)), '#3a6ad0')
    for s, col in ((-1, '#d6336c'), (1, '#e9c23a')):  # the two-pointed cap with bells
        h = Path(-11, -40).quad(s * 8 - 2, -56, s * 13 - 1, -50).quad(s * 4, -46, 11 if s > 0 else 0, -41)
        shaded(c, h.shape(), col, outline=p.ol * 0.9)
        c.fill(circle(s * 13 - 1, -50, 2), '#ffd23a', outline=(INK, 0.6))
    c.fill(rrect(-12, -43, 24, 4, 2), '#e9c23a', outline=(INK, p.ol * 0.8))


@drawing('Jester', 'weapon')
def jester_daggers(c, p):
    for x, g in ((27, 8), (33, 4)):
        c.fill(poly((x - 1.6, g - 3), (x + 1.6, g - 3), (x + 0.4, g - 20)), metal(x - 2, x + 2),
               outline=(INK, p.ol * 0.8))
        c.fill(rrect(x - 3, g - 4, 6, 2, 1), '#e9c23a', outline=(INK, 0.6))
        fist(c, p, x, g, '#f4efe6', r=3)


@drawing('Pigmy', 'legs')
def pigmy_legs(c, p):
    legs(c, p, '#6b4a3a', '#5a3a2a', stride=10)


@drawing('Pigmy', 'torso')
def pigmy_torso(c, p):
    torso(c, p, '#6b4a3a', '#7a5644', waist=12, grip=(30, 6))
    for i in range(8):  # grass skirt
        c.fill(poly((-16 + i * 4, 14), (-12 + i * 4, 14), (-14.5 + i * 4, 30)), '#9ab04a', outline=(INK, 0.6))
    c.fill(rrect(-14, 12, 28, 4, 2), '#7a8a3a', outline=(INK, 0.7))


@drawing('Pigmy', 'head')
def pigmy_mask(c, p):
    for a in range(-60, 61, 24):  # a crest of leaves
        with c.at(rot=a, cx=0, cy=-34):
            c.fill(ellipse(0, -48, 2.6, 6), '#5aa04a', outline=(INK, 0.7))
    mask = rrect(-9, -47, 20, 24, (8, 8, 6, 6))
    shaded(c, mask, '#c98a4a', outline=p.ol)
    for x in (3.5, 8.5):
        c.fill(ellipse(x, -38, 2, 2.4), '#2a1a10')
        c.fill(circle(x, -38, 0.9), '#ffe03a')
    c.fill(rrect(1, -30, 10, 3, 1.5), '#2a1a10')
    for i in range(4):
        c.fill(rect(1.8 + i * 2.4, -30, 1.2, 1.4), '#f4efe0')
    c.fill(rect(-8, -42.5, 18, 1.4), '#d84b3a')


@drawing('Pigmy', 'weapon')
def pigmy_spear(c, p):
    c.fill(rrect(28.6, -30, 2.8, 58, 1.4), wood(28, 32), outline=(INK, p.ol))
    c.fill(poly((27.4, -30), (32.6, -30), (30, -40)), STEEL, outline=(INK, p.ol * 0.8))
    for k in range(2):
        c.fill(ellipse(30, -27 + k * 3, 2.6, 1), '#d84b3a')
    fist(c, p, 30, 6, '#7a5644', r=3.4)


@drawing('Spriggan', 'legs')
def spriggan_legs(c, p):
    legs(c, p, '#4a7a3a', '#5a4a2a', stride=8)


@drawing('Spriggan', 'torso')
def spriggan_torso(c, p):
    body = torso(c, p, '#5a9a4a', '#5a9a4a', waist=11, flare=14, grip=(30, 6))
    with c.clip(body):
        for k in range(5):
            c.fill(poly((-8 + k * 4, -10 + k * 6), (-6 + k * 4, -14 + k * 6), (-4 + k * 4, -10 + k * 6)), '#d8e070',
                   outline=(INK, 0.5))  # thorns on the bark
        c.fill(rect(-20, 18, 40, 14), '#4a7a3a')
    for i in range(7):  # a skirt of leaves
        with c.at(rot=-30 + i * 10, cx=0, cy=10):
            c.fill(ellipse(0, 26, 3, 6), '#6aa84a', outline=(INK, 0.6))


@drawing('Spriggan', 'head')
def spriggan_head(c, p):
    for a in range(-80, 81, 20):  # leaf hair
        with c.at(rot=a, cx=0, cy=-36):
            c.fill(ellipse(0, -50, 2.8, 6), '#4a9a3a', outline=(INK, 0.7))
    head(c, p, '#a8d47a', brows=12, mouth='line', eye='#c23ad0')
    c.fill(circle(-2, -48, 2.6), '#f06ac0', outline=(INK, 0.6))  # a flower
    c.fill(circle(-2, -48, 1), '#ffe03a')


@drawing('Spriggan', 'weapon')
def spriggan_branch(c, p):
    br = Path(30, 20).quad(28, 0, 31, -18)
    c.fill(stroke(br.line(), 3.4), '#6a5a2a', outline=(INK, p.ol))
    for y, s in ((-12, 1), (-4, -1), (4, 1)):
        c.fill(poly((30, y), (30 + s * 4, y - 2.5), (30, y + 1.6)), '#d8e070', outline=(INK, 0.5))
    c.fill(ellipse(31, -19, 3, 4), '#6aa84a', outline=(INK, 0.6))
    fist(c, p, 30, 6, '#a8d47a', r=3.4)


@drawing('Lizard', 'legs')
def lizard_legs(c, p):
    legs(c, p, '#2f8a6a', '#2f8a6a', stride=10)
    tail = Path(-6, 24).quad(-16, 30, -15, 40)
    c.fill(stroke(tail.line(), 5), '#2f8a6a', outline=(INK, p.ol))


@drawing('Lizard', 'torso')
def lizard_torso(c, p):
    body = torso(c, p, '#2f8a6a', '#3a9a78', waist=12, flare=14, grip=(30, 6))
    with c.clip(body):
        c.fill(ellipse(4, 6, 8, 20), '#d8d070', outline=(INK, 0.6))  # the scaled belly
        for y in range(-10, 24, 4):
            c.fill(rect(-4, y, 16, 0.6), '#a8a040')
        c.fill(poly((-14, -20), (-10, -22), (14, 10), (10, 12)), '#6a4a2a')
    c.fill(rrect(-13, 14, 26, 5, 2), '#8a6a2a', outline=(INK, 0.7))


@drawing('Lizard', 'head')
def lizard_head(c, p):
    snout = Path(-9, -41).quad(2, -48, 12, -41).quad(17, -38, 16, -33).quad(6, -28, -6, -30).quad(-11, -35, -9, -41)
    shaded(c, snout.shape(), '#3aa07a', outline=p.ol)
    c.fill(ellipse(5, -40, 2.4, 2.6), '#ffe03a', outline=(INK, 0.6))
    c.fill(ellipse(5.4, -40, 0.7, 1.8), INK)
    c.fill(circle(14, -37, 0.7), INK)
    c.stroke([(6, -32), (16, -34)], 0.8, INK)
    for k in range(4):  # a red crest
        x, y = -8 + k * 3.4, -43 - k * 0.6
        c.fill(poly((x, y), (x + 3, y - 1), (x + 1, y - 6)), '#d84b3a', outline=(INK, 0.5))


@drawing('Lizard', 'weapon')
def lizard_spear(c, p):
    c.fill(rrect(28.6, -38, 2.8, 72, 1.4), '#c9b48a', outline=(INK, p.ol))
    c.fill(poly((27, -36), (33, -36), (30, -45)), '#dfe6ee', outline=(INK, p.ol * 0.8))
    fist(c, p, 30, 6, '#3aa07a', r=3.4)


# --- brutes: troll, werewolf, golem ----------------------------------------------------------------

def brute_torso(c, p, colour, belly, grip=(36.0, 8.0), fur=False):
    """A hunched, heavy body with long arms, the head thrust forward."""
    arm(c, p, [(-16, -18), (-24, -2), (-24, 12)], darker(colour, 0.05), width=11, hand=colour, far=True)
    b = Path(-10, -28).quad(10, -32, 22, -18).quad(28, -2, 22, 16).quad(20, 28, 6, 30).to(-14, 30)
    b.quad(-24, 26, -24, 10).quad(-25, -14, -10, -28)
    shaded(c, b.shape(), colour, light=(-0.4, -1), outline=p.ol)
    c.fill(ellipse(4, 6, 14, 16), belly, outline=(INK, p.ol * 0.7))
    if fur:
        for i in range(7):
            c.fill(poly((-18 + i * 5, -24 + abs(i - 3) * 1.5), (-15 + i * 5, -30 + abs(i - 3) * 1.5),
                        (-12 + i * 5, -24 + abs(i - 3) * 1.5)), darker(colour, 0.2))
    gx, gy = grip
    arm(c, p, [(14, -18), (26, -4), (gx - 6, gy)], colour, width=11)


def brute_legs(c, p, colour, feet=None):
    for hx, ang, dark in ((-6.0, 6, 0.25), (6.0, -6, 0.0)):
        with c.at(rot=ang, cx=hx, cy=24):
            c.fill(rrect(hx - 6, 20, 12, 24, 5), darker(colour, dark), outline=(INK, p.ol))
            c.fill(rrect(hx - 6.5, 42, 15, 8, (3, 4, 2, 2)), darker(feet or colour, dark + 0.1), outline=(INK, p.ol))


@drawing('Troll', 'legs')
def troll_legs(c, p):
    brute_legs(c, p, '#6a8a5a', '#5a6a4a')


@drawing('Troll', 'torso')
def troll_torso(c, p):
    brute_torso(c, p, '#6a8a5a', '#a8b88a')
    c.fill(rrect(-20, 16, 40, 12, 3), '#7a5a3a', outline=(INK, p.ol))  # loincloth
    c.fill(poly((-4, 28), (6, 28), (1, 33)), '#7a5a3a', outline=(INK, 0.7))


@drawing('Troll', 'head')
def troll_head(c, p):
    for s in (-1, 1):
        c.fill(ellipse(8 + s * 11, -40, 3.5, 2.5), '#6a8a5a', outline=(INK, p.ol))  # ears
    hd = ellipse(8, -38, 12, 11)
    shaded(c, hd, '#7a9a6a', outline=p.ol)
    c.fill(ellipse(17, -35, 4, 3.5), '#8aa87a', outline=(INK, p.ol * 0.8))  # a lumpy nose
    c.fill(rrect(8, -31, 12, 3, 1.5), '#3a2020')
    for x in (10, 17):  # tusks
        c.fill(poly((x - 1, -31), (x + 1, -31), (x, -35.5)), '#f4efe0', outline=(INK, 0.5))
    c.fill(rrect(4, -45, 14, 2.2, 1), '#4a5a3a')


@drawing('Troll', 'eyes')
def troll_eyes(c, p):
    for x in (9, 15):
        c.fill(ellipse(x, -40, 2.2, 1.8), '#ffe03a', outline=(INK, 0.6))
        c.fill(circle(x + 0.4, -40, 0.8), INK)


@drawing('Troll', 'club')
def troll_club(c, p):
    cl = Path(37, 18).to(35, -10).quad(33, -28, 40, -31).quad(48, -28, 45, -10).to(42, 18)
    shaded(c, cl.shape(), '#8a6a4a', light=(-1, 0), outline=p.ol)
    for x, y in ((38, -20), (43, -14), (39, -8)):
        c.fill(circle(x, y, 1.2), '#5a4030')
    fist(c, p, 39, 8, '#7a9a6a', r=5)


@drawing('Werewolf', 'legs')
def werewolf_legs(c, p):
    brute_legs(c, p, '#5a4a6a', '#4a3a58')


@drawing('Werewolf', 'torso')
def werewolf_torso(c, p):
    brute_torso(c, p, '#5a4a6a', '#8a7a9a', fur=True)
    c.fill(poly((-20, 12), (20, 12), (18, 28), (10, 24), (4, 30), (-4, 24), (-12, 30), (-20, 24)), '#6a7aa0',
           outline=(INK, p.ol))  # torn trousers


@drawing('Werewolf', 'head')
def werewolf_head(c, p):
    c.fill(poly((-1, -44), (2, -54), (7, -45)), '#5a4a6a', outline=(INK, p.ol))  # ears
    c.fill(poly((6, -46), (10, -55), (13, -46)), '#6a5a7a', outline=(INK, p.ol))
    hd = ellipse(6, -38, 11, 10)
    shaded(c, hd, '#6a5a7a', outline=p.ol)
    snout = Path(10, -42).quad(18, -42, 22, -38).quad(22, -33, 17, -32).to(9, -32)
    shaded(c, snout.shape(), '#9a8aa8', outline=p.ol * 0.9)
    c.fill(ellipse(21.5, -38.5, 1.6, 1.3), INK)
    c.fill(rect(12, -33.5, 8, 0.8), INK)
    for x in (13, 17):
        c.fill(poly((x - 0.9, -33), (x + 0.9, -33), (x, -30)), '#ffffff', outline=(INK, 0.4))


@drawing('Werewolf', 'eyes')
def werewolf_eyes(c, p):
    for x in (8, 13):
        glow(c, x, -40, 3, '#ffe03a', 0.6)
        c.fill(ellipse(x, -40, 1.8, 1.3), '#ffe03a', outline=(INK, 0.5))


@drawing('Werewolf', 'club')
def werewolf_club(c, p):
    br = Path(38, 18).quad(36, -8, 40, -30)
    c.fill(stroke(br.line(), 5.5), '#7a5230', outline=(INK, p.ol))
    c.fill(stroke([(38.5, -14), (45, -22)], 2.6), '#7a5230', outline=(INK, 0.8))
    fist(c, p, 38, 8, '#6a5a7a', r=5)


@drawing('Rockgolem', 'legs')
def golem_legs(c, p):
    for hx, dark in ((-6.0, 0.2), (6.0, 0.0)):
        c.fill(poly((hx - 6, 22), (hx + 6, 22), (hx + 7, 40), (hx + 9, 50), (hx - 7, 50), (hx - 6, 40)),
               darker('#94826a', dark), outline=(INK, p.ol))


@drawing('Rockgolem', 'torso')
def golem_torso(c, p):
    rock = [(-24, -6), (-14, -26), (6, -30), (22, -20), (26, 2), (18, 24), (-2, 30), (-20, 24), (-26, 8)]
    arm(c, p, [(-16, -16), (-24, 4)], '#84725c', width=12, far=True)
    c.fill(poly((-30, 2), (-20, 2), (-18, 14), (-30, 14)), '#74624e', outline=(INK, p.ol))
    shaded(c, poly(*rock), '#94826a', outline=p.ol)
    for a, b in (((-12, -18), (-2, -10)), ((6, -20), (14, -6)), ((-16, 8), (-6, 18)), ((8, 10), (16, 20))):
        c.stroke([a, b], 1.0, '#5a564c')  # cracks between the stones
    glow(c, 2, 2, 10, '#ff9a2a', 0.65)
    c.fill(regular_core(2, 2, 4.5), '#ffd06a', outline=(INK, 0.7))
    arm(c, p, [(16, -14), (28, -2)], '#94826a', width=12)


def regular_core(x, y, r):
    return poly((x, y - r), (x + r * 0.8, y), (x, y + r), (x - r * 0.8, y))


@drawing('Rockgolem', 'head')
def golem_head(c, p):
    hd = poly((-2, -48), (14, -50), (20, -40), (18, -28), (0, -26), (-5, -36))
    shaded(c, hd, '#a08e74', outline=p.ol)
    c.fill(poly((6, -44), (14, -44), (15, -42), (6, -42)), '#6a665c')
    c.fill(rrect(8, -33, 9, 2.4, 1), '#4a463c')


@drawing('Rockgolem', 'eyes')
def golem_eyes(c, p):
    for x in (9.5, 15):
        glow(c, x, -40, 3.5, '#ff9a2a', 0.7)
        c.fill(ellipse(x, -40, 2, 1.3), '#ffd06a')


@drawing('Rockgolem', 'club')
def golem_fist(c, p):
    """A boulder of a fist on a stone forearm."""
    c.fill(poly((34, 4), (44, 2), (46, 16), (34, 18)), '#84725c', outline=(INK, p.ol))
    boulder = poly((31, -10), (40, -16), (48, -10), (48, 2), (40, 6), (31, 2))
    shaded(c, boulder, '#c8902a', outline=p.ol)  # a fist of glowing rock, like the core
    for a, b in (((36, -12), (40, -4)), ((40, -4), (45, -8)), ((40, -4), (38, 3))):
        c.stroke([a, b], 1.2, '#ffe08a')


# --- goblins --------------------------------------------------------------------------------------

def goblin_head(c, p, cx, cy, r, skin, eye, grin=True):
    c.fill(poly((cx - r * 0.6, cy - r * 0.2), (cx - r * 1.9, cy - r * 0.9), (cx - r * 0.5, cy + r * 0.3)), skin,
           outline=(INK, p.ol))  # a long ear swept back
    hd = ellipse(cx, cy, r, r * 0.9)
    shaded(c, hd, skin, outline=p.ol)
    c.fill(poly((cx + r * 0.7, cy - r * 0.05), (cx + r * 1.45, cy + r * 0.35), (cx + r * 0.75, cy + r * 0.45)),
           darker(skin, 0.1), outline=(INK, p.ol * 0.8))  # a pointed nose
    for x in (cx + r * 0.22, cx + r * 0.62):
        with c.at(rot=-15, cx=x, cy=cy - r * 0.15):
            c.fill(ellipse(x, cy - r * 0.15, r * 0.17, r * 0.13), eye, outline=(INK, 0.6))
        c.fill(circle(x + 0.3, cy - r * 0.15, r * 0.07), INK)
    if grin:
        c.fill(ellipse(cx + r * 0.45, cy + r * 0.55, r * 0.38, r * 0.16, 0, 180), '#4a1f1f', outline=(INK, 0.6))
        c.fill(poly((cx + r * 0.3, cy + r * 0.55), (cx + r * 0.45, cy + r * 0.55), (cx + r * 0.37, cy + r * 0.7)),
               '#ffffff')


def drum(c, p, cx, cy, w, h, colour):
    c.fill(ellipse(cx, cy + h / 2, w / 2, h * 0.2), darker(colour, 0.3), outline=(INK, p.ol))
    side = Linear(cx - w / 2, 0, cx + w / 2, 0, [darker(colour, 0.2), lighter(colour, 0.2), darker(colour, 0.3)])
    c.fill(rect(cx - w / 2, cy - h / 2, w, h), side)
    for i in range(5):  # lacing
        x = cx - w / 2 + (i + 0.5) * w / 5
        c.stroke([(x - w / 10, cy - h / 2 + 1), (x + w / 10, cy + h / 2 - 1)], 0.8, '#f1e3c0')
    c.stroke([(cx - w / 2, cy - h / 2), (cx - w / 2, cy + h / 2)], p.ol, INK)
    c.stroke([(cx + w / 2, cy - h / 2), (cx + w / 2, cy + h / 2)], p.ol, INK)
    c.fill(ellipse(cx, cy - h / 2, w / 2, h * 0.2), '#f0dfb8', outline=(INK, p.ol))


GOBLINS = {'GoblinDrum': ('#7a4a8a', GOBLIN, '#b8402e'), 'BigGoblinDrum': ('#8a2e3e', '#6a9a3a', '#c9a03a')}


def _drummer(kind, shirt, skin, drum_col):
    @drawing(kind, 'legs')
    def legs_(c, p):
        legs(c, p, '#5a4a3a', '#4a3020', stride=8)

    @drawing(kind, 'torso')
    def torso_(c, p):
        torso(c, p, shirt, skin, shoulder=13, waist=11, flare=13, hem=22, belt='#4a3020', grip=(30, -4))
        if kind == 'BigGoblinDrum':
            for s in (-1, 1):
                c.fill(ellipse(s * 13, -18, 7, 4.5), '#c9a03a', outline=(INK, p.ol))

    @drawing(kind, 'drum')
    def drum_(c, p):
        c.stroke([(-8, -20), (30, 10)], 1.4, '#6b4423')  # the strap
        drum(c, p, 25, 16, 34, 20, drum_col)

    @drawing(kind, 'stick')
    def stick_(c, p):
        c.fill(line(30, 0, 30, -20, 2.4), '#d8c6a0', outline=(INK, p.ol * 0.8))
        c.fill(circle(30, -20, 2.2), '#f1e3c0', outline=(INK, p.ol * 0.7))
        fist(c, p, 30, -2, skin, r=3)


for _k, _v in GOBLINS.items():
    _drummer(_k, *_v)


@drawing('GoblinDrum', 'head')
def goblin_drum_head(c, p):
    goblin_head(c, p, 1, -32, 10, GOBLIN, '#ffe03a')


@drawing('BigGoblinDrum', 'head')
def big_goblin_head(c, p):
    goblin_head(c, p, 1, -31, 10, '#6a9a3a', '#ff5a3a')
    crown = poly((-7, -38), (-7, -45), (-3, -41), (1, -47), (5, -41), (9, -45), (9, -38))
    c.fill(crown, gold(-47, -38), outline=(INK, p.ol * 0.8))
    c.fill(circle(1, -40, 1.2), '#e03a3a')


@drawing('GoblinSlingshot', 'boar')
def boar(c, p):
    for x, dark in ((-18, 0.25), (-10, 0.1), (12, 0.25), (20, 0.1)):
        c.fill(rrect(x - 2.6, 34, 5.2, 11, 2), darker('#6a4a3a', dark), outline=(INK, p.ol * 0.8))
    body = ellipse(-2, 29, 25, 11)
    shaded(c, body, '#7a5a4a', outline=p.ol)
    for i in range(6):  # a bristly back
        c.fill(poly((-18 + i * 6, 19.5), (-15 + i * 6, 14.5), (-12 + i * 6, 19.5)), '#5a3a2a')
    hd = ellipse(20, 28, 9, 8)
    shaded(c, hd, '#7a5a4a', outline=p.ol)
    c.fill(ellipse(28, 31, 3.2, 3.6), '#c99a8a', outline=(INK, 0.7))
    c.fill(circle(28.5, 30, 0.7), INK)
    c.fill(poly((24, 33), (28, 27), (26, 34)), '#f4efe0', outline=(INK, 0.5))  # tusk
    c.fill(circle(22, 25, 1.1), INK)
    c.fill(poly((15, 22), (17, 16), (20, 22)), '#6a4a3a', outline=(INK, 0.6))
    c.fill(rrect(-10, 16, 16, 5, 2), '#8a3a2e', outline=(INK, 0.7))  # a saddle


@drawing('GoblinSlingshot', 'torso')
def goblin_rider_torso(c, p):
    b = Path(-8, -18).quad(0, -21, 8, -18).quad(12, -4, 10, 8).quad(0, 12, -10, 8).quad(-12, -4, -8, -18)
    shaded(c, b.shape(), '#6b4a2b', outline=p.ol)
    c.fill(rrect(-10, 4, 20, 4, 1.5), '#4a3020', outline=(INK, 0.7))
    arm(c, p, [(6, -14), (12, -8), (14, -8)], GOBLIN, width=5)
    for s in (-1, 1):  # legs astride the boar
        c.fill(rrect(s * 6 - 3, 6, 6, 9, 2.5), '#5a4a3a', outline=(INK, 0.8))


@drawing('GoblinSlingshot', 'head')
def goblin_rider_head(c, p):
    goblin_head(c, p, 4, -29, 9, GOBLIN, '#ffe03a')
    c.fill(ellipse(4, -36, 8, 3.6, 180, 360), '#8a3a2e', outline=(INK, p.ol * 0.8))  # cap


@drawing('GoblinSlingshot', 'sling')
def goblin_sling(c, p):
    c.fill(stroke([(22, 2), (22, -12), (19.5, -22)], 2.2) + stroke([(22, -12), (24.5, -22)], 2.2), WOOD,
           outline=(INK, 0.7))
    c.stroke([(19.5, -22), (21.5, -17), (24.5, -22)], 0.6, '#c9b48a')
    c.fill(circle(21.7, -17, 1.3), '#9aa0a6', outline=(INK, 0.5))
    fist(c, p, 22, -3, GOBLIN, r=2.8)


# --- butchers -------------------------------------------------------------------------------------

def belly(c, p, skin, apron, stitches=True, big=False):
    arm(c, p, [(-22, -18), (-32, 0), (-30, 14)], skin, width=12, hand=skin, far=True)
    b = Path(-18, -30).quad(8, -36, 26, -16).quad(38, 6, 24, 28).quad(6, 36, -14, 30).quad(-34, 22, -32, -2)
    b.quad(-30, -24, -18, -30)
    shaded(c, b.shape(), skin, light=(-0.4, -1), outline=p.ol)
    ap = Path(-14, -6).quad(6, -10, 24, -4).quad(30, 12, 20, 30).quad(4, 34, -12, 30).quad(-20, 14, -14, -6)
    c.fill(ap.shape(), apron, outline=(INK, p.ol * 0.8))
    for x, y in ((4, 8), (16, 18), (-6, 22)):
        c.fill(circle(x, y, 2.4), '#8a2a2a')  # stains
    c.fill(ellipse(6, -16, 4, 3), darker(skin, 0.2))
    if big:
        for k in range(4):  # chains across the chest
            c.fill(ring(-10 + k * 7, -18 + k * 5, 2.4, 1.2), '#9aa0aa', outline=(INK, 0.4))
    arm(c, p, [(18, -20), (30, -8), (36, -8)], skin, width=12)


@drawing(['Puge', 'BigPuge'], 'legs')
def puge_legs(c, p):
    brute_legs(c, p, '#6a5a4a', '#4a3a2a')


@drawing(['Puge', 'BigPuge'], 'stitches')
def puge_stitches(c, p):
    c.stroke([(8, -18), (12, 0), (9, 18)], 1.0, '#4a2a2a')
    for y in range(-16, 18, 4):
        c.fill(line(7.5, y, 13, y + 1, 0.9), '#4a2a2a')


def puge_face(c, p, skin, eye, hook=False):
    hd = ellipse(5, -42, 12, 11)
    shaded(c, hd, skin, outline=p.ol)
    c.fill(ellipse(11, -38, 3.5, 2.4), darker(skin, 0.15))
    for x, s in ((6, 0.9), (12, 1.1)):
        c.fill(circle(x, -45, 1.7 * s), eye, outline=(INK, 0.5))
        c.fill(circle(x, -45, 0.6), INK)
    c.fill(rrect(6, -37, 9, 2.6, 1.2), '#4a1a1a')
    for i in range(3):
        c.fill(rect(7 + i * 2.6, -37, 1.2, 1.2), '#f4efe0')
    c.stroke([(-2, -50), (4, -46), (-1, -43)], 0.8, '#4a2a2a')  # a stitched scar
    if hook:
        c.fill(ring(-6, -52, 3, 1.6, 90, 360), '#9aa0aa', outline=(INK, 0.5))


PUGES = {'Puge': ('#d8a0a0', '#e8e0d0', '#c8b0a0', '#ffe03a'), 'BigPuge': ('#c88a90', '#d8d0c0', '#b8a090', '#ff5a3a')}
for _k, (_skin, _apron, _face, _eye) in PUGES.items():
    big = _k == 'BigPuge'  # the boss wears chains and a hook
    drawing(_k, 'belly')(lambda c, p, s=_skin, a=_apron, b=big: belly(c, p, s, a, big=b))
    drawing(_k, 'head')(lambda c, p, s=_face, e=_eye, b=big: puge_face(c, p, s, e, hook=b))


@drawing(['Puge', 'BigPuge'], 'cleaver')
def puge_cleaver(c, p):
    c.fill(rrect(43.5, -6, 3, 11, 1), '#4a3020', outline=(INK, p.ol * 0.8))
    bl = poly((38, -24), (53, -24), (53, -8), (38, -6))
    c.fill(bl, metal(38, 53, '#c7d0dc'), outline=(INK, p.ol))
    c.fill(circle(49, -20, 1.2), '#5a5f6e')
    c.fill(rect(38, -10, 15, 1.2), (0.6, 0.1, 0.1, 0.6))
    fist(c, p, 45, 0, '#d8a0a0', r=4)


# --- mages ----------------------------------------------------------------------------------------

def mage_robe(c, p, colour, trim, hood=None):
    robe_ = Path(-12, -28).quad(0, -31, 12, -28).quad(20, -20, 18, -4).quad(24, 30, 24, 44)
    robe_.quad(0, 48, -24, 44).quad(-24, 20, -18, -4).quad(-20, -20, -12, -28)
    arm(c, p, [(-12, -20), (-19, -4), (-19, 6)], colour, width=9, far=True)
    shaded(c, robe_.shape(), colour, outline=p.ol)
    c.fill(poly((-3, -28), (3, -28), (5, 46), (-5, 46)), trim, outline=(INK, p.ol * 0.7))
    c.fill(bone_hand_shape(-19, 8), '#d8d0c0', outline=(INK, 0.6))
    if hood:
        c.fill(ellipse(-2, -28, 14, 6), hood, outline=(INK, p.ol))
    arm(c, p, [(10, -20), (20, -8), (25, 6)], colour, width=9)


def bone_hand_shape(x, y):
    return ellipse(x, y, 2.8, 3)


def mage_staff(c, p, x, top, bottom, colour, hand):
    c.fill(rrect(x - 1.8, top, 3.6, bottom - top, 1.6), colour, outline=(INK, p.ol))
    for s in (-1, 1):  # prongs around the orb
        c.fill(poly((x + s * 1.2, top + 2), (x + s * 5, top - 6), (x + s * 2.5, top + 2)), '#c9a03a',
               outline=(INK, 0.6))
    bone_hand(c, p, x, 8, hand)


@drawing(['Lich', 'Necromant'], 'staff')
def mage_staff_part(c, p):
    mage_staff(c, p, 30, -44, 42, '#3a2a3f', '#d8d0c0')


@drawing('Lich', 'robe')
def lich_robe(c, p):
    mage_robe(c, p, '#2a4a7a', '#c9a03a', hood='#1e2a44')


@drawing('Lich', 'skull')
def lich_skull(c, p):
    c.fill(ellipse(-1, -34, 13.5, 14), '#1e2a44', outline=(INK, p.ol))  # hood
    skull(c, p, '#e8e4d6', '#5ad0ff')


@drawing('Lich', 'crown')
def lich_crown(c, p):
    cr = poly((-11, -46), (-10, -53), (-6, -49), (-2, -55), (2, -49), (6, -53), (10, -49), (11, -46))
    c.fill(cr, gold(-55, -46), outline=(INK, p.ol * 0.8))
    for x in (-6, 2):
        c.fill(circle(x, -47.5, 1), '#5ad0ff')


@drawing('Lich', 'orb')
def lich_orb(c, p):
    orb(c, p, 30, -52, 4.8, '#5ad0ff')


@drawing('Necromant', 'robe')
def necromant_robe(c, p):
    mage_robe(c, p, '#1a1420', '#2a2030', hood='#241a2e')
    for s in (-1, 1):  # bone pauldrons
        c.fill(ellipse(s * 11, -22, 5, 4), '#d8d0e0', outline=(INK, 0.6))
        c.fill(circle(s * 11 + 1.4, -22, 1), '#1a1420')


@drawing('Necromant', 'skull')
def necromant_skull(c, p):
    hood_ = Path(-12, -22).cubic(-16, -40, -8, -50, 0, -50).cubic(10, -50, 16, -40, 12, -22)
    shaded(c, hood_.shape(), '#3a2450', outline=p.ol)
    c.fill(ellipse(2, -35, 10, 11), '#120b18')
    skull(c, p, '#d8d0e0', '#7dff5a', cx=1.5, r=9)


@drawing('Necromant', 'crown')
def necromant_crown(c, p):
    for s in (-1, 1):
        with c.at(sx=0.45, cx=s * 6, cy=-49):
            horn(c, s * 6, -49, s, 18, 16, '#2a2a2a', 6)
    cr = poly((-9, -46), (-8, -52), (-4, -49), (0, -55), (4, -49), (8, -52), (9, -46))
    c.fill(cr, Linear(0, -55, 0, -46, ['#8a6aa0', '#3a2a46']), outline=(INK, p.ol * 0.8))
    c.fill(circle(0, -49, 1.3), '#7dff5a')


@drawing('Necromant', 'orb')
def necromant_orb(c, p):
    orb(c, p, 30, -52, 4.8, '#7dff5a', '#b36aff')


# --- the witch, the tall man, the centaur ------------------------------------------------------------

@drawing('Witch', 'robe')
def witch_robe(c, p):
    r = Path(-10, -22).quad(0, -25, 10, -22).quad(18, -10, 16, 6).quad(24, 34, 26, 44)
    r.quad(16, 40, 10, 45).quad(0, 41, -8, 45).quad(-16, 40, -24, 44).quad(-22, 20, -16, 4).quad(-18, -12, -10, -22)
    arm(c, p, [(-10, -16), (-17, -2), (-18, 6)], '#4a2a5a', width=8, hand='#9ac46a', far=True)
    shaded(c, r.shape(), '#4a2a5a', outline=p.ol)
    c.fill(rrect(-14, 4, 29, 4, 1.5), '#2a1a3a', outline=(INK, 0.7))
    c.fill(rect(-2, 3.5, 5, 5), '#e9b639', outline=(INK, 0.5))
    arm(c, p, [(8, -16), (20, -6), (26, -2)], '#4a2a5a', width=8)


@drawing('Witch', 'head')
def witch_head(c, p):
    for s in (-1, 1):  # stringy hair
        c.fill(poly((-9, -38), (-14, -34 + s), (-15, -20), (-8, -24)), '#2a2a2a', outline=(INK, 0.7))
    head(c, p, '#9ac46a', cy=-32, r=10.5, brows=16, mouth='smile', eye='#c0a000')
    nose = poly((9, -33), (16, -29), (10, -28))
    c.fill(nose, '#86b05a', outline=(INK, 0.7))
    c.fill(circle(7, -36.5, 0.9), '#6a8a3a')


@drawing('Witch', 'hat')
def witch_hat(c, p):
    hat = Path(-16, -40).quad(0, -45, 16, -40).quad(8, -43, 6, -50).quad(2, -64, -12, -70).quad(-4, -60, -8, -50)
    hat.quad(-10, -44, -16, -40)
    shaded(c, hat.shape(), '#3a2a4a', outline=p.ol)
    c.fill(rrect(-8.5, -47.5, 16, 3.4, 1), '#8a4ac0', outline=(INK, 0.6))
    c.fill(rect(-2, -48, 4, 4.4), '#e9b639', outline=(INK, 0.5))


@drawing('Witch', 'broom')
def witch_broom(c, p):
    c.fill(rrect(28.4, -38, 3.2, 62, 1.5), wood(28, 32), outline=(INK, p.ol))
    bristles = poly((26, 22), (34, 22), (37, 38), (23, 38))
    c.fill(bristles, '#c9a04a', outline=(INK, p.ol))
    for x in (27, 30, 33):
        c.stroke([(x + 0.5, 24), (x + (x - 30) * 0.4, 37)], 0.6, '#8a6a2a')
    c.fill(rect(26, 22, 8, 2.4), '#8a4ac0')
    fist(c, p, 30, -2, '#9ac46a', r=3.4)


@drawing('Witch', 'potion')
def witch_potion(c, p):
    flask = circle(30, -28, 4.8) + rect(28.6, -35, 2.8, 4)
    c.fill(flask, (0.6, 1, 0.5, 0.95), outline=(INK, p.ol * 0.8))
    c.fill(rect(28, -36, 4, 1.6), '#8a5a2e', outline=(INK, 0.5))
    c.fill(circle(28.6, -29.5, 1), (1, 1, 1, 0.7))


@drawing('Slender', 'legs')
def slender_legs(c, p):
    for x, dark in ((-2.5, 0.3), (2.5, 0.0)):
        c.fill(rrect(x - 2.2, 16, 4.4, 32, 2), darker('#1a1a1e', dark), outline=(INK, p.ol * 0.8))
        c.fill(rrect(x - 2.4, 47, 7, 3, (1, 2, 1, 1)), '#0a0a0c', outline=(INK, 0.6))


@drawing('Slender', 'suit')
def slender_suit(c, p):
    s = Path(-8, -30).quad(0, -32, 8, -30).quad(12, -24, 11, -10).to(9, 24).quad(0, 27, -9, 24).to(-11, -10)
    s.quad(-12, -24, -8, -30)
    shaded(c, s.shape(), '#1a1a1e', outline=p.ol)
    c.fill(poly((-3, -30), (3, -30), (0, -14)), '#f4f4f4', outline=(INK, 0.5))  # shirt
    c.fill(poly((-1, -28), (1, -28), (1.5, -14), (0, -12), (-1.5, -14)), '#c0201a')  # tie
    c.fill(rrect(-14, -26, 4, 44, 2), '#141418', outline=(INK, 0.7))  # the far arm, long and thin


@drawing('Slender', 'face')
def slender_face(c, p):
    c.fill(rect(-2, -34, 4, 4), '#e8e8e8')
    hd = ellipse(0, -45, 7.5, 11)
    shaded(c, hd, '#f0f0f0', outline=p.ol, depth=0.12)  # no face at all


@drawing('Slender', 'arms')
def slender_arms(c, p):
    a = Path(18, -26).quad(22, 0, 20, 34)
    c.fill(stroke(a.line(), 3.4), '#141418', outline=(INK, 0.7))
    for dx in (-2, 0, 2):  # long fingers
        c.fill(line(20, 34, 20 + dx, 39, 0.9), '#e8e8e8')


@drawing('Centaur', 'legsBack')
def centaur_back_legs(c, p):
    for x, dark in ((-28, 0.25), (-22, 0.05)):
        c.fill(rrect(x - 2.2, 26, 4.4, 22, 2), darker('#a8743f', dark), outline=(INK, p.ol * 0.8))
        c.fill(rrect(x - 2.6, 47, 5.6, 3.5, 1), '#3a2a1a', outline=(INK, 0.6))


@drawing('Centaur', 'legsFront')
def centaur_front_legs(c, p):
    for x, dark in ((17, 0.25), (23, 0.05)):
        c.fill(rrect(x - 2.2, 26, 4.4, 22, 2), darker('#a8743f', dark), outline=(INK, p.ol * 0.8))
        c.fill(rrect(x - 2.6, 47, 5.6, 3.5, 1), '#3a2a1a', outline=(INK, 0.6))


@drawing('Centaur', 'horse')
def centaur_horse(c, p):
    tail = Path(-35, 6).quad(-46, 8, -42, 26)
    c.fill(stroke(tail.line(), 4), '#5a3a22', outline=(INK, p.ol))
    body = Path(-36, 10).quad(-36, 0, -24, 1).quad(-4, 4, 12, 0).quad(26, -5, 29, 6).quad(30, 22, 22, 28)
    body.quad(-6, 31, -30, 27).quad(-38, 22, -36, 10)
    shaded(c, body.shape(), '#a8743f', outline=p.ol)
    c.fill(ellipse(-22, 8, 8, 4), '#c08a50')
    c.fill(ellipse(2, 26, 16, 2.6), '#c8986a')


@drawing('Centaur', 'torso')
def centaur_torso(c, p):
    with c.at(dx=25, dy=-19, sx=0.7):
        body = torso(c, p, '#e0b890', '#e0b890', shoulder=13, waist=11, flare=12, hem=30, grip=(32, 0))
        with c.clip(body):
            c.fill(poly((-14, -22), (-10, -24), (14, 8), (10, 10)), '#6b4423')  # a quiver strap
            c.fill(rect(-20, 14, 40, 20), '#8a5a2e')


@drawing('Centaur', 'head')
def centaur_head(c, p):
    head(c, p, '#e0b890', cx=25, cy=-45, r=8.5, brows=8, mouth='line')
    h = Path(31, -50).quad(24, -56, 17, -50).quad(14, -44, 17, -36).quad(20, -42, 22, -46).quad(27, -49, 31, -50)
    shaded(c, h.shape(), '#6b3a1e', outline=p.ol * 0.8)


@drawing('Centaur', 'bow')
def centaur_spear(c, p):
    """It throws spears: one held up by the shoulder, point forward."""
    c.fill(rrect(43.6, -42, 2.8, 46, 1.2), wood(43, 47), outline=(INK, p.ol))
    c.fill(poly((42.5, -42), (47.5, -42), (45, -50)), STEEL, outline=(INK, p.ol * 0.8))
    fist(c, p, 45, -24, '#e0b890', r=3.2)


# --- the gargoyle ---------------------------------------------------------------------------------

@drawing('Gargule', 'legs')
def gargoyle_legs(c, p):
    for hx, dark in ((-5, 0.25), (5, 0.0)):
        leg = Path(hx - 4, 22).quad(hx - 6, 34, hx + 2, 38).to(hx - 2, 48).to(hx + 7, 49).to(hx + 5, 36)
        leg.quad(hx + 4, 26, hx + 4, 22)
        c.fill(leg.shape(), darker('#7a7a8a', dark), outline=(INK, p.ol))


@drawing('Gargule', 'wings')
def gargoyle_wings(c, p):
    for s, dark in ((-1, 0.0), (1, 0.2)):
        x, y, span = s * 4, -14, 36
        tips = [(x + s * span, y - span * 0.5), (x + s * span * 0.9, y + span * 0.2),
                (x + s * span * 0.5, y + span * 0.4)]
        w = Path(x, y).quad(x + s * span * 0.4, y - span * 0.7, *tips[0]).quad(x + s * span * 0.9, y, *tips[1])
        w.quad(x + s * span * 0.6, y + span * 0.25, *tips[2]).quad(x + s * span * 0.2, y + span * 0.3, x, y + 12)
        c.fill(w.shape(), darker('#6a6a7a', dark), outline=(INK, p.ol))
        for t in tips[:2]:
            c.stroke([(x, y), t], 1.0, darker('#6a6a7a', 0.45))


@drawing('Gargule', 'torso')
def gargoyle_torso(c, p):
    arm(c, p, [(-10, -16), (-16, -2), (-17, 8)], '#6a6a7a', width=8, hand='#6a6a7a', far=True)
    b = Path(-9, -24).quad(6, -28, 14, -18).quad(18, -2, 14, 14).quad(8, 26, -4, 25).quad(-16, 22, -15, 6)
    b.quad(-17, -16, -9, -24)
    shaded(c, b.shape(), '#8a8a9a', outline=p.ol)
    for y in (-8, 0, 8):
        c.fill(rect(-6, y, 12, 0.8), '#6a6a7a')
    arm(c, p, [(8, -16), (18, -6), (24, 2)], '#8a8a9a', width=8)


@drawing('Gargule', 'head')
def gargoyle_head(c, p):
    hd = ellipse(5, -34, 11, 10)
    shaded(c, hd, '#8a8a9a', outline=p.ol)
    snout = Path(8, -36).quad(16, -37, 18, -32).quad(16, -27, 9, -27)
    shaded(c, snout.shape(), '#7a7a8a', outline=p.ol * 0.8)
    for x in (7, 12):
        glow(c, x, -37, 3, '#ff7a3a', 0.6)
        c.fill(ellipse(x, -37, 1.6, 1.1), '#ff9a5a')
    for x in (11, 15):
        c.fill(poly((x - 0.8, -28), (x + 0.8, -28), (x, -25)), '#f4efe0', outline=(INK, 0.4))


@drawing('Gargule', 'horns')
def gargoyle_horns(c, p):
    for s in (-1, 1):
        with c.at(sx=0.4, cx=5 + s * 5, cy=-44):
            horn(c, 5 + s * 5, -44, s, 16, 20, '#3a3a44', 7)


@drawing('Gargule', 'claws')
def gargoyle_claws(c, p):
    c.fill(ellipse(28, 4, 4.5, 3.6), '#7a7a8a', outline=(INK, p.ol))
    for k in range(3):
        c.fill(poly((30 + k * 0.5, 1 + k * 2.2), (36, 1.5 + k * 2.6), (31, 2.6 + k * 2.2)), '#e8e0d0',
               outline=(INK, 0.4))
