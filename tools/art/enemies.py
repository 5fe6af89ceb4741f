"""Enemy pictures: the 44 bestiary icons "UI/Icons/Enemy/Icons_Enemy_<kind>" (the creature on its
act's colour), the 16 boss portraits "UI/Icons/icons_Enemy_<name>" (the same creature cut out, for
dialogs and cutscenes) and the bestiary's frames "UI/Book/…"."""
from gen_bestiary import BOSS_PORTRAITS  # boss tag -> portrait path, from content/bestiary.json
from gen_levels import BESTIARY  # the bestiary in number order, one list for all tools

from .beasts import (BONE, bat_wing, blade, eyes, fur_head, glow, helm, horn, insect_wing, ribcage, skull, stick)
from .kit import INK, art, gold, register, round_plate, shaded
from .raster import (Linear, Path, Radial, circle, darker, ellipse, hole, lighter, line, mirrored, moved, poly,
                     rect, ring, rrect, scaled, star, stroke, turned, with_alpha)

DRAW = {}  # kind -> drawing of the creature in a 100 x 100 box


def kind(name):
    def deco(fn):
        DRAW[name] = fn
        return fn
    return deco


WOOD, STEEL, IRON, RUST = '#8a5a2e', '#c7d0dc', '#8b95a5', '#a0643a'
GOBLIN, DARK_STEEL = '#7fb34a', '#4a4f5e'


# --- skeletons ------------------------------------------------------------------------------------

def rags(c, colour, y=66):
    p = Path(26, y).quad(50, y + 8, 74, y)
    for i, x in enumerate((72, 66, 60, 54, 48, 42, 36, 30)):
        p.to(x + 2, y + 12 + (i % 3) * 4).to(x - 2, y + 7)
    p.to(26, y + 4)
    c.fill(p.shape(), colour, outline=(INK, 1.4))


def crossbow(c, cx, cy, angle, colour=WOOD, bolt='#c7d0dc'):
    with c.at(rot=angle, cx=cx, cy=cy):
        c.fill(rrect(cx - 30, cy - 3, 46, 6, 2), colour, outline=(INK, 1.5))
        limbs = Path(cx + 12, cy - 22).quad(cx + 22, cy, cx + 12, cy + 22)
        c.fill(stroke(limbs.line(), 5), INK)
        c.fill(stroke(limbs.line(), 3), '#5d3a1e')
        c.stroke([(cx + 12, cy - 22), (cx - 2, cy), (cx + 12, cy + 22)], 1.0, '#efe9d8')
        c.fill(rect(cx - 4, cy - 1, 30, 2), bolt)
        c.fill(poly((cx + 26, cy - 3), (cx + 32, cy), (cx + 26, cy + 3)), bolt, outline=(INK, 0.8))


def skeleton(c, bone=BONE, eye='#ff5a3c', r=19, cy=40):
    ribcage(c, 50, cy + r + 10, 58, bone)
    skull(c, 50, cy, r, bone, eye)


@kind('SkeletonForest')
def skeleton_forest(c):
    blade(c, 74, 96, 62, 14, 7, '#9aa0a6')
    skeleton(c)
    rags(c, '#5e7a3a')
    c.fill(rrect(68, 86, 12, 5, 2), '#6b4a2b', outline=(INK, 1.2))


@kind('SkeletonCrossbow')
def skeleton_crossbow(c):
    skeleton(c)
    rags(c, '#8a3a2e')
    c.fill(ellipse(50, 28, 21, 12, 180, 360), '#7a5230', outline=(INK, 1.8))  # leather cap
    c.fill(rect(29, 26, 42, 4), '#5d3d22', outline=(INK, 1.2))
    crossbow(c, 52, 84, -16)


@kind('SkeletonSwamp')
def skeleton_swamp(c):
    bone = '#c9d3a2'
    skeleton(c, bone, '#7dff5a')
    rags(c, '#3d5a3a')
    for x, l in ((36, 16), (44, 10), (58, 14), (64, 20)):  # dripping weed
        c.fill(rrect(x - 1.6, 24, 3.2, l, 1.6), '#4f7a2f', outline=(INK, 0.9))
        c.fill(circle(x, 24 + l, 2.2), '#6b9a3a', outline=(INK, 0.8))
    c.fill(ellipse(50, 24, 18, 5), '#4f7a2f', outline=(INK, 1.2))
    crossbow(c, 50, 86, -24, colour='#4d5a3a', bolt='#8fe36a')


@kind('SkeletonWasteland')
def skeleton_wasteland(c):
    bone = '#e8d3a0'
    with c.at(rot=-20, cx=74, cy=96):  # a hand axe
        c.fill(rrect(72, 52, 5, 46, 2), WOOD, outline=(INK, 1.4))
        c.fill(Path(76, 56).quad(90, 50, 94, 42).quad(98, 58, 92, 72).quad(86, 66, 76, 68).shape(), STEEL,
               outline=(INK, 1.5))
    skeleton(c, bone, '#ffd23a')
    rags(c, '#c98a3a')
    wrap = ellipse(50, 30, 21, 11, 180, 360) + rect(29, 28, 42, 6)
    c.fill(wrap, '#d9733a', outline=(INK, 1.6))
    c.fill(poly((68, 30), (82, 40), (78, 44), (66, 34)), '#d9733a', outline=(INK, 1.3))
    for s in (-1, 1):  # goggles up on the wrap
        c.fill(circle(50 + s * 8, 26, 4.6), '#3a3f48', outline=(INK, 1.2))
        c.fill(circle(50 + s * 8, 26, 3), '#7fd0ff')


def barrel(c, cx, cy, w, h, fuses=1):
    body = rrect(cx - w / 2, cy - h / 2, w, h, w * 0.25)
    shaded(c, body, '#9a6234', light=(-1, 0), outline=1.8)
    for k in (0.18, 0.82):
        c.fill(rect(cx - w / 2, cy - h / 2 + h * k - 2, w, 4), IRON, outline=(INK, 1.0))
    for k in range(3):
        c.fill(rect(cx - w * 0.3 + k * w * 0.3, cy - h * 0.3, 1.2, h * 0.6), darker('#9a6234', 0.3))
    for i in range(fuses):
        fx = cx + (i - (fuses - 1) / 2) * w * 0.35
        fuse = Path(fx, cy - h / 2).quad(fx + 3, cy - h / 2 - 8, fx + 7, cy - h / 2 - 10)
        c.stroke(fuse.line(), 1.6, '#c9a36a')
        c.fill(star(fx + 7.5, cy - h / 2 - 10.5, 4.6, 1.7, 7), '#ffd23f')
        c.fill(star(fx + 7.5, cy - h / 2 - 10.5, 2.3, 0.9, 7), '#fff6c4')


@kind('SkeletonKamikadze')
def skeleton_kamikadze(c):
    skeleton(c, eye='#ff8a3a')
    c.fill(rrect(30, 27, 40, 6, 3), '#c0392b', outline=(INK, 1.3))  # bandana
    c.fill(poly((68, 29), (80, 24), (78, 34)), '#c0392b', outline=(INK, 1.1))
    barrel(c, 50, 84, 34, 30)


@kind('BigSkeletonForest')
def big_skeleton_forest(c):
    blade(c, 80, 100, 92, 10, 10, '#b7bec8')
    c.fill(rrect(71, 84, 18, 6, 2), '#7a5a2a', outline=(INK, 1.3))
    ribcage(c, 50, 70, 66)
    for s in (-1, 1):  # spiked pauldrons
        c.fill(ellipse(50 + s * 30, 74, 14, 9), Linear(0, 66, 0, 82, ['#8b95a5', '#4a4f5e']), outline=(INK, 1.8))
        for k in range(3):
            x = 50 + s * (22 + k * 7)
            c.fill(poly((x - 2.4, 68), (x + 2.4, 68), (x, 58 - k)), STEEL, outline=(INK, 1.1))
    skull(c, 50, 44, 23, eye='#ff2a1a')
    c.fill(ellipse(50, 30, 25, 14, 180, 360), IRON, outline=(INK, 2.0))  # helmet
    c.fill(rect(25, 28, 50, 5), '#5b6270', outline=(INK, 1.4))
    for s in (-1, 1):
        horn(c, 50 + s * 20, 24, s, 20, 18, '#efe3c4', 7)
    rags(c, '#4f5f34', 86)


@kind('BigSkeletonKamikadze')
def big_skeleton_kamikadze(c):
    ribcage(c, 50, 66, 64)
    skull(c, 50, 40, 22, eye='#ff8a3a')
    c.fill(ellipse(50, 26, 24, 13, 180, 360), '#5b6270', outline=(INK, 1.8))
    c.fill(rect(26, 24, 48, 5), '#3f4552', outline=(INK, 1.3))
    barrel(c, 30, 84, 30, 30)
    barrel(c, 70, 84, 30, 30)
    barrel(c, 50, 80, 34, 34, fuses=2)


# --- beasts ---------------------------------------------------------------------------------------

@kind('Warg')
def warg(c):
    body = ellipse(50, 96, 40, 26)
    shaded(c, body, '#6b6f7a', outline=2.0)
    for i in range(6):  # a shaggy ruff
        c.fill(turned(ellipse(50, 74, 6, 10), -60 + i * 24, 50, 90), '#5a5e69', outline=(INK, 1.2))
    fur_head(c, 50, 50, 24, '#7d818c', '#b9bcc4', eye='#ff4a3a')


@kind('Dog')
def dog(c):
    body = ellipse(50, 98, 36, 24)
    shaded(c, body, '#9a6a3e', outline=2.0)
    collar = rrect(28, 70, 44, 8, 4)
    c.fill(collar, '#3a2a2a', outline=(INK, 1.4))
    for i in range(5):
        x = 33 + i * 8.5
        c.fill(poly((x - 2, 70), (x + 2, 70), (x, 64)), STEEL, outline=(INK, 0.9))
    fur_head(c, 50, 48, 21, '#a8743f', '#e0c29a', eye='#ffcf3a')
    for s in (-1, 1):  # floppy ears over the pointed ones
        c.fill(ellipse(50 + s * 20, 44, 6, 12), '#6b4424', outline=(INK, 1.4))


@kind('Werewolf')
def werewolf(c):
    with c.at(rot=18, cx=80, cy=100):  # a heavy branch club
        c.fill(Path(77, 100).to(74, 40).quad(80, 30, 88, 40).to(84, 100).shape(), '#7a5230', outline=(INK, 1.6))
    body = Path(12, 102).cubic(12, 80, 26, 68, 40, 66).to(60, 66).cubic(74, 68, 88, 80, 88, 102)
    shaded(c, body.shape(), '#5a4a6a', outline=2.0)
    c.fill(poly((30, 74), (44, 70), (50, 102), (28, 102)), '#b0a8b8', outline=(INK, 1.4))  # torn shirt
    c.fill(poly((70, 74), (56, 70), (50, 102), (72, 102)), '#b0a8b8', outline=(INK, 1.4))
    for i in range(4):
        c.fill(poly((46 + i * 3, 74), (49 + i * 3, 74), (48 + i * 3, 90)), '#4a3a58')
    fur_head(c, 50, 44, 21, '#6a5a7a', '#9a8aa8', eye='#ffe03a')


@kind('Manticore')
def manticore(c):
    tail = Path(74, 84).cubic(96, 76, 98, 44, 84, 26).cubic(80, 20, 74, 22, 72, 26)
    c.fill(stroke(tail.line(), 9), INK)
    c.fill(stroke(tail.line(), 6), '#8a3a2a')
    for i in range(5):
        px, py = tail.pts[6 + i * 7]
        c.fill(circle(px, py, 3.4), '#a04a32', outline=(INK, 1.0))
    c.fill(poly((70, 26), (62, 14), (76, 20)), '#2a1a1a', outline=(INK, 1.2))  # stinger
    for s in (-1, 1):
        bat_wing(c, 50 + s * 12, 66, s, 36, '#6a2a2a')
    body = ellipse(50, 96, 34, 24)
    shaded(c, body, '#c98a3a', outline=2.0)
    fur_head(c, 50, 52, 20, '#d99a4a', '#f0c88a', eye='#ff3a2a', ears=False, mane='#a0381e')


# --- goblins --------------------------------------------------------------------------------------

def goblin(c, cy=50, r=19, skin=GOBLIN, eye='#ffe03a', grin=True):
    for s in (-1, 1):  # long ears
        ear = poly((50 + s * r * 0.8, cy - r * 0.2), (50 + s * r * 2.0, cy - r * 0.75), (50 + s * r * 0.9, cy + r * 0.3))
        c.fill(ear, skin, outline=(INK, 1.6))
        c.fill(scaled(ear, 0.5, 0.5, 50 + s * r * 1.2, cy - r * 0.2), darker(skin, 0.3))
    head = ellipse(50, cy, r, r * 0.9)
    shaded(c, head, skin, outline=2.0)
    eyes(c, 50, cy - r * 0.15, r * 0.8, r * 0.22, eye, glowing=False, slant=18)
    c.fill(poly((50, cy - r * 0.05), (46, cy + r * 0.35), (54, cy + r * 0.35)), darker(skin, 0.25), outline=(INK, 1.0))
    if grin:
        c.fill(ellipse(50, cy + r * 0.55, r * 0.5, r * 0.22, 0, 180), '#4a1f1f', outline=(INK, 1.3))
        for s in (-1, 1):
            c.fill(poly((50 + s * r * 0.3, cy + r * 0.55), (50 + s * r * 0.18, cy + r * 0.55),
                        (50 + s * r * 0.24, cy + r * 0.75)), '#ffffff')


def goblin_body(c, colour, y=70):
    body = Path(18, 102).cubic(18, 86, 28, y + 2, 42, y).to(58, y).cubic(72, y + 2, 82, 86, 82, 102)
    shaded(c, body.shape(), colour, outline=2.0)


@kind('GoblinSlingshot')
def goblin_slingshot(c):
    # rides a boar: the boar's head below
    goblin_body(c, '#6b4a2b', 64)
    goblin(c, 40, 16)
    c.fill(ellipse(50, 26, 14, 6, 180, 360), '#8a3a2e', outline=(INK, 1.4))  # cap
    with c.at(rot=-14, cx=76, cy=60):  # a slingshot
        c.fill(stroke([(76, 76), (76, 60), (70, 48)], 3.4) + stroke([(76, 60), (82, 48)], 3.4), WOOD,
               outline=(INK, 1.2))
        c.stroke([(70, 48), (74, 56), (82, 48)], 1.0, '#c9b48a')
        c.fill(circle(74, 56, 2.6), '#9aa0a6', outline=(INK, 0.8))
    boar = ellipse(50, 90, 26, 16)
    shaded(c, boar, '#7a5a4a', outline=2.0)
    c.fill(ellipse(50, 96, 10, 7), '#c99a8a', outline=(INK, 1.4))
    for s in (-1, 1):
        c.fill(circle(50 + s * 3.4, 96, 1.6), INK)
        c.fill(poly((50 + s * 9, 94), (50 + s * 15, 84), (50 + s * 12, 95)), '#f4efe0', outline=(INK, 1.0))
        c.fill(circle(50 + s * 12, 84, 2.4), INK)
        c.fill(poly((50 + s * 18, 80), (50 + s * 26, 72), (50 + s * 24, 84)), '#6a4a3a', outline=(INK, 1.2))


def drum(c, cx, cy, w, h, colour='#b8402e'):
    c.fill(ellipse(cx, cy + h / 2, w / 2, h * 0.22), darker(colour, 0.3), outline=(INK, 1.6))
    c.fill(rect(cx - w / 2, cy - h / 2, w, h), Linear(cx - w / 2, 0, cx + w / 2, 0,
                                                       [darker(colour, 0.2), lighter(colour, 0.2), darker(colour, 0.3)]))
    for i in range(5):  # lacing
        x = cx - w / 2 + (i + 0.5) * w / 5
        c.stroke([(x - w / 10, cy - h / 2 + 2), (x + w / 10, cy + h / 2 - 2)], 1.2, '#f1e3c0')
    c.stroke([(cx - w / 2, cy - h / 2), (cx - w / 2, cy + h / 2)], 1.6, INK)
    c.stroke([(cx + w / 2, cy - h / 2), (cx + w / 2, cy + h / 2)], 1.6, INK)
    c.fill(ellipse(cx, cy - h / 2, w / 2, h * 0.22), '#f0dfb8', outline=(INK, 1.6))


@kind('GoblinDrum')
def goblin_drum(c):
    goblin_body(c, '#7a4a8a', 68)
    goblin(c, 46, 18)
    c.fill(ring(50, 60, 20, 17, 200, 340), '#c9a03a')  # a bone necklace
    drum(c, 50, 88, 40, 18)
    for s in (-1, 1):
        stick(c, 50 + s * 8, 76, 50 + s * 22, 62, 3.2, '#d8c6a0')
        c.fill(circle(50 + s * 8, 76, 3), '#f1e3c0', outline=(INK, 1.0))


@kind('BigGoblinDrum')
def big_goblin_drum(c):
    goblin_body(c, '#8a2e3e', 66)
    for s in (-1, 1):
        c.fill(ellipse(50 + s * 28, 72, 12, 8), '#c9a03a', outline=(INK, 1.6))
    goblin(c, 42, 21, skin='#6a9a3a', eye='#ff5a3a')
    crown = poly((36, 26), (36, 14), (43, 20), (50, 10), (57, 20), (64, 14), (64, 26))
    c.fill(crown, gold(10, 26), outline=(INK, 1.6))
    c.fill(circle(50, 21, 2.2), '#e03a3a', outline=(INK, 0.8))
    drum(c, 50, 88, 58, 22, '#c9a03a')
    for s in (-1, 1):
        stick(c, 50 + s * 12, 74, 50 + s * 32, 58, 4.2, '#d8c6a0')
        c.fill(circle(50 + s * 12, 74, 4), '#f1e3c0', outline=(INK, 1.2))


@kind('Pigmy')
def pigmy(c):
    # a small forest imp behind a carved wooden mask, with a spear
    stick(c, 80, 100, 80, 18, 3.4, WOOD)
    c.fill(poly((76, 20), (80, 4), (84, 20)), STEEL, outline=(INK, 1.3))
    for i in range(3):
        c.fill(turned(ellipse(80, 26 + i * 4, 5, 1.6), -30 + i * 30, 80, 26 + i * 4), '#d84b3a')
    body = Path(26, 102).cubic(26, 86, 34, 74, 42, 72).to(58, 72).cubic(66, 74, 74, 86, 74, 102)
    shaded(c, body.shape(), '#6b4a3a', outline=2.0)
    for i in range(7):  # grass skirt
        c.fill(poly((30 + i * 6, 88), (36 + i * 6, 88), (33 + i * 6, 102)), '#9ab04a', outline=(INK, 0.9))
    for a in range(-60, 61, 20):  # leaf crest
        c.fill(turned(ellipse(50, 24, 4, 12), a, 50, 44), '#5aa04a', outline=(INK, 1.2))
    mask = rrect(34, 30, 32, 40, (14, 14, 10, 10))
    shaded(c, mask, '#c98a4a', outline=2.0)
    for s in (-1, 1):
        c.fill(ellipse(50 + s * 7, 44, 4, 5), INK)
        c.fill(circle(50 + s * 7, 44, 1.6), '#ffe03a')
        c.fill(rect(50 + s * 7 - 4, 36, 8, 2), '#7a3a1e')
    c.fill(rrect(42, 56, 16, 6, 3), INK)
    for k in range(4):
        c.fill(rect(43.5 + k * 3.6, 56, 2, 3), '#f4efe0')


# --- brutes ---------------------------------------------------------------------------------------

def brute_body(c, colour, wide=10):
    body = Path(4 - wide / 2, 102).cubic(4, 76, 22, 64, 40, 64).to(60, 64).cubic(78, 64, 96, 76, 96 + wide / 2, 102)
    shaded(c, body.shape(), colour, outline=2.0)


@kind('Troll')
def troll(c):
    with c.at(rot=20, cx=82, cy=100):
        c.fill(Path(78, 100).to(74, 44).quad(82, 26, 92, 44).to(86, 100).shape(), '#8a6a4a', outline=(INK, 1.8))
        for k in range(3):
            c.fill(circle(80 + (k - 1) * 4, 42 + k * 6, 2), '#6a4a2a')
    brute_body(c, '#7a8f6a')
    c.fill(rect(30, 86, 40, 16), '#7a5a3a', outline=(INK, 1.4))
    head = ellipse(50, 44, 22, 20)
    shaded(c, head, '#8fa47a', outline=2.0)
    c.fill(ellipse(50, 50, 9, 7), '#7a8f6a', outline=(INK, 1.4))  # big nose
    eyes(c, 50, 38, 20, 3.6, '#ffcf3a', glowing=False, slant=20)
    c.fill(rrect(38, 56, 24, 4, 2), INK)
    for s in (-1, 1):  # tusks
        c.fill(poly((50 + s * 9, 58), (50 + s * 5, 58), (50 + s * 8, 48)), '#f4efe0', outline=(INK, 1.0))
        c.fill(ellipse(50 + s * 22, 42, 5, 7), '#8fa47a', outline=(INK, 1.4))


@kind('Rockgolem')
def rockgolem(c):
    brute_body(c, '#8a8478', 14)
    for x, y, r in ((24, 82, 9), (44, 90, 8), (66, 84, 10), (80, 96, 8), (34, 98, 7)):
        c.fill(turned(rrect(x - r, y - r * 0.7, 2 * r, 1.4 * r, 3), x % 30, x, y), '#a39c8e', outline=(INK, 1.3))
    c.fill(ellipse(50, 88, 9, 6), Radial(50, 88, 10, ['#ffe9a0', '#ff9a2a']))  # a glowing core crack
    head = poly((30, 30), (42, 22), (60, 22), (72, 32), (70, 54), (56, 62), (42, 62), (28, 52))
    shaded(c, head, '#9a9486', outline=2.2)
    c.stroke([(40, 24), (46, 34), (44, 42)], 1.4, darker('#9a9486', 0.4))
    c.fill(rect(36, 38, 28, 5), darker('#9a9486', 0.35))
    eyes(c, 50, 41, 16, 3.4, '#ffb03a', pupil=False)
    c.fill(rect(42, 52, 16, 3), darker('#9a9486', 0.45))
    for x, y in ((32, 30), (66, 30)):
        c.fill(ellipse(x, y, 4, 2.5), '#6a9a4a')  # moss


def stitches(c, x0, y0, x1, y1, n):
    c.stroke([(x0, y0), (x1, y1)], 1.4, '#3a2a2a')
    for i in range(n):
        t = (i + 0.5) / n
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        c.stroke([(x - 2.4, y - 1.2), (x + 2.4, y + 1.2)], 1.2, '#3a2a2a')


def cleaver(c, x, y, angle, s=1.0):
    with c.at(rot=angle, cx=x, cy=y):
        c.fill(rrect(x - 2.4 * s, y - 10 * s, 4.8 * s, 14 * s, 2), '#5a3a20', outline=(INK, 1.3))
        c.fill(rrect(x - 4 * s, y - 40 * s, 20 * s, 30 * s, (1, 4, 1, 1)), Linear(x, 0, x + 16 * s, 0,
                                                                               ['#9aa4b0', '#dfe6ee']),
               outline=(INK, 1.6))
        c.fill(circle(x + 10 * s, y - 34 * s, 2.2 * s), INK)
        c.fill(ellipse(x + 6 * s, y - 18 * s, 3 * s, 2 * s), (0.6, 0.1, 0.1, 0.6))


@kind('Puge')
def puge(c):
    cleaver(c, 82, 86, 12)
    brute_body(c, '#c9a6a0', 16)
    c.fill(ellipse(50, 96, 34, 20), '#d9b8b0', outline=(INK, 1.6))  # belly
    stitches(c, 42, 80, 58, 100, 4)
    c.fill(poly((30, 66), (70, 66), (66, 102), (34, 102)), (0.55, 0.45, 0.35, 0.55))  # apron
    head = ellipse(50, 46, 17, 16)
    shaded(c, head, '#c9a6a0', outline=2.0)
    stitches(c, 38, 36, 46, 30, 2)
    eyes(c, 50, 45, 14, 3.2, '#e8f06a', glowing=False, slant=12)
    c.fill(rrect(42, 54, 16, 3.4, 1.7), '#5a1f1f', outline=(INK, 1.0))


@kind('BigPuge')
def big_puge(c):
    cleaver(c, 84, 88, 16, 1.25)
    brute_body(c, '#a8b88a', 22)
    c.fill(ellipse(50, 98, 40, 24), '#b8c89a', outline=(INK, 1.6))
    stitches(c, 36, 78, 62, 102, 5)
    stitches(c, 60, 76, 70, 92, 3)
    for x, y in ((28, 86), (72, 96)):
        c.fill(circle(x, y, 4), (0.45, 0.7, 0.2, 0.7), outline=(INK, 1.0))  # oozing sores
    for i in range(4):  # a hook chain
        c.fill(ring(26 + i * 6, 70 + i * 3, 3, 1.6), IRON)
    head = ellipse(50, 44, 19, 17)
    shaded(c, head, '#a8b88a', outline=2.0)
    stitches(c, 36, 34, 44, 28, 2)
    stitches(c, 58, 30, 64, 38, 2)
    eyes(c, 50, 43, 15, 3.4, '#ff5a3a', slant=16)
    c.fill(ellipse(50, 54, 8, 4), '#4a1f1f', outline=(INK, 1.2))
    for s in (-1, 1):
        c.fill(rect(50 + s * 3 - 1, 51, 2, 3), '#f4efe0')


# --- plants ---------------------------------------------------------------------------------------

def tree_face(c, cx, cy, s, bark, eye):
    for dx in (-1, 1):
        c.fill(ellipse(cx + dx * 8 * s, cy, 5 * s, 4 * s), INK)
        glow(c, cx + dx * 8 * s, cy, 6 * s, eye, 0.5)
        c.fill(circle(cx + dx * 8 * s, cy, 1.8 * s), eye)
    c.fill(ellipse(cx, cy + 12 * s, 8 * s, 4 * s, 0, 180), INK)
    c.stroke([(cx - 14 * s, cy - 7 * s), (cx - 4 * s, cy - 4 * s)], 2 * s, darker(bark, 0.45))
    c.stroke([(cx + 14 * s, cy - 7 * s), (cx + 4 * s, cy - 4 * s)], 2 * s, darker(bark, 0.45))


@kind('Ent')
def ent(c):
    for x, y, r, col in ((24, 30, 20, '#2f7a34'), (76, 30, 20, '#2f7a34'), (50, 18, 24, '#3a8f3e'),
                         (34, 14, 14, '#4aa04a'), (66, 14, 14, '#4aa04a')):
        c.fill(circle(x, y, r), col, outline=(INK, 1.8))
    trunk = Path(24, 102).cubic(30, 80, 30, 50, 32, 34).to(68, 34).cubic(70, 50, 70, 80, 76, 102)
    shaded(c, trunk.shape(), '#8a5a32', light=(-1, 0), outline=2.2)
    for x in (40, 52, 62):
        c.stroke([(x, 40), (x - 2, 60), (x + 1, 100)], 1.2, '#6a4222')
    for s in (-1, 1):  # branch arms
        arm = stroke([(50 + s * 18, 66), (50 + s * 36, 58), (50 + s * 46, 44)], 6)
        c.fill(arm, '#7a4e2a', outline=(INK, 1.4))
        for a in (-30, 20):
            c.fill(turned(ellipse(50 + s * 46, 40, 3, 6), a, 50 + s * 46, 44), '#4aa04a', outline=(INK, 0.9))
    tree_face(c, 50, 52, 1.0, '#8a5a32', '#ffe03a')


@kind('Leshiy')
def leshiy(c):
    for s in (-1, 1):  # antlers of branches
        c.fill(stroke([(50 + s * 10, 30), (50 + s * 22, 16), (50 + s * 28, 2)], 4.4) +
               stroke([(50 + s * 20, 18), (50 + s * 36, 14)], 3.6) + stroke([(50 + s * 26, 8), (50 + s * 18, 0)], 3),
               '#6b4a2a', outline=(INK, 1.4))
        c.fill(circle(50 + s * 36, 14, 4), '#5a9a3a', outline=(INK, 1.0))
    body = Path(10, 102).cubic(14, 80, 24, 64, 36, 60).to(64, 60).cubic(76, 64, 86, 80, 90, 102)
    shaded(c, body.shape(), '#4a6a3a', outline=2.0)
    for i in range(9):  # a moss beard
        x = 34 + i * 4
        c.fill(poly((x - 3, 58), (x + 3, 58), (x + (i % 2) * 2 - 1, 84 + (i % 3) * 5)), '#6b9a3a', outline=(INK, 0.9))
    head = ellipse(50, 42, 19, 20)
    shaded(c, head, '#7a5a3a', outline=2.0)
    c.fill(ellipse(50, 26, 18, 8), '#5a9a3a', outline=(INK, 1.4))  # mossy brow
    for x in (38, 50, 62):
        c.fill(circle(x, 24, 2.4), '#e05a8a')  # little flowers
    tree_face(c, 50, 42, 0.85, '#7a5a3a', '#7dff9a')


@kind('Spriggan')
def spriggan(c):
    body = Path(22, 102).cubic(24, 86, 32, 72, 42, 70).to(58, 70).cubic(68, 72, 76, 86, 78, 102)
    shaded(c, body.shape(), '#5a8a3a', outline=2.0)
    for x, y in ((30, 86), (44, 80), (60, 84), (70, 94), (38, 96)):
        c.fill(poly((x - 2, y), (x + 2, y), (x, y - 6)), '#c9d66a', outline=(INK, 0.8))  # thorns
    with c.at(rot=-30, cx=78, cy=70):  # a thorn ready to throw
        c.fill(poly((74, 70), (82, 70), (78, 40)), '#c9d66a', outline=(INK, 1.4))
    for a in range(-80, 81, 32):  # a crown of leaves
        c.fill(turned(ellipse(50, 18, 5, 14), a, 50, 42), '#4f9a3a' if a % 64 else '#6ab04a', outline=(INK, 1.3))
    head = ellipse(50, 44, 17, 18)
    shaded(c, head, '#8ab05a', outline=2.0)
    eyes(c, 50, 42, 14, 3.6, '#ff7ad0', glowing=False, slant=14)
    c.fill(ring(50, 50, 6, 4, 20, 160), INK)
    c.fill(circle(50, 24, 4), '#ff7ad0', outline=(INK, 1.0))


# --- knights --------------------------------------------------------------------------------------

def armour(c, colour, trim, cape=None):
    if cape:
        c.fill(poly((14, 102), (26, 64), (74, 64), (86, 102)), cape, outline=(INK, 1.8))
    body = Path(14, 102).cubic(14, 82, 24, 68, 40, 66).to(60, 66).cubic(76, 68, 86, 82, 86, 102)
    shaded(c, body.shape(), colour, outline=2.0)
    c.fill(poly((40, 70), (60, 70), (56, 96), (44, 96)), darker(colour, 0.2), outline=(INK, 1.4))
    c.stroke([(50, 72), (50, 94)], 1.4, trim)
    for s in (-1, 1):
        c.fill(ellipse(50 + s * 28, 74, 15, 10), Linear(0, 64, 0, 84, [lighter(colour, 0.3), darker(colour, 0.2)]),
               outline=(INK, 1.8))
        c.stroke(ellipse(50 + s * 28, 75, 11, 6, 180, 360)[0][:-1], 1.2, trim)


@kind('KnightDark')
def knight_dark(c):
    blade(c, 80, 100, 80, 8, 8, '#aab3bf')
    c.fill(rrect(71, 84, 18, 5, 2), '#6a5a7a', outline=(INK, 1.3))
    armour(c, '#4a4f5e', '#9a7aa8')
    helm(c, 50, 44, 17, '#565c6c', slit='#ff3b2f')


@kind('BigKnightDark')
def big_knight_dark(c):
    blade(c, 82, 100, 96, 6, 12, '#9aa3b0')
    c.fill(rrect(70, 80, 24, 6, 2), '#8a2a3a', outline=(INK, 1.4))
    armour(c, '#3f4352', '#c9a03a', cape='#7a1f2e')
    helm(c, 50, 42, 19, '#4a4f5e', slit='#ff2a1a', spikes=3, horns='#d8ccb0')


@kind('WahaKnight')
def waha_knight(c):
    # a giant in spiked black and red armour with a huge axe
    with c.at(rot=-14, cx=84, cy=100):
        c.fill(rrect(81, 16, 6, 86, 2), '#3a2a2a', outline=(INK, 1.6))
        head = Path(86, 22).quad(104, 14, 110, 0).quad(116, 30, 108, 52).quad(100, 40, 86, 42)
        c.fill(head.shape(), Linear(86, 0, 112, 0, ['#8a94a4', '#e6ecf2']), outline=(INK, 1.8))
        c.fill(mirrored(head.shape(), 84), Linear(56, 0, 84, 0, ['#e6ecf2', '#8a94a4']), outline=(INK, 1.8))
    armour(c, '#2e2a36', '#c0392b', cape='#8a1a1a')
    for s in (-1, 1):
        for k in range(3):
            x = 50 + s * (18 + k * 8)
            c.fill(poly((x - 2.6, 68), (x + 2.6, 68), (x + s * 2, 54 - k * 2)), '#c0392b', outline=(INK, 1.1))
    helm(c, 50, 42, 20, '#2e2a36', slit='#ffb03a', spikes=5)
    skull(c, 50, 76, 7, eye='#ffb03a', teeth=False, crack=False)  # a skull on the breastplate


# --- spirits --------------------------------------------------------------------------------------

def veil(c, cx, top, w, h, colour):
    p = Path(cx - w / 2, top + h).cubic(cx - w / 2 - 4, top + h * 0.4, cx - w * 0.35, top, cx, top) \
        .cubic(cx + w * 0.35, top, cx + w / 2 + 4, top + h * 0.4, cx + w / 2, top + h)
    n = 5
    for i in range(n):
        x0 = cx + w / 2 - (i + 0.5) * w / n
        p.quad(x0 + w / (2 * n), top + h - 10, x0, top + h - 2)
        p.quad(x0 - w / (2 * n), top + h - 10, x0 - w / n, top + h)
    c.fill(p.shape(), Linear(0, top, 0, top + h, [lighter(colour, 0.3), with_alpha(colour, 0.85)]),
           outline=(INK, 1.8))


@kind('Ghost')
def ghost(c):
    glow(c, 50, 50, 50, '#bfe8ff', 0.45)
    veil(c, 50, 8, 70, 92, '#e6f4ff')
    for s in (-1, 1):  # claws
        for k in range(3):
            x = 50 + s * (30 + k * 5)
            c.fill(poly((x - 1.6, 64), (x + 1.6, 64), (x + s * 3, 78 + k * 2)), '#2a3a4a', outline=(INK, 0.8))
    c.fill(ellipse(50, 42, 22, 18), '#1d2638')
    for s in (-1, 1):
        glow(c, 50 + s * 9, 38, 9, '#5ad0ff', 0.6)
        c.fill(turned(ellipse(50 + s * 9, 38, 5, 3), -20 * s, 50 + s * 9, 38), '#9ae6ff')
    c.fill(ellipse(50, 52, 7, 5), '#0d121c')


@kind('SmallGhost')
def small_ghost(c):
    glow(c, 50, 55, 40, '#d8ffe8', 0.4)
    veil(c, 50, 26, 50, 64, '#f2fff6')
    for s in (-1, 1):
        c.fill(ellipse(50 + s * 8, 52, 4, 5), '#2a3a3a')
        c.fill(circle(50 + s * 8 - 1, 50.5, 1.3), '#ffffff')
        c.fill(ellipse(50 + s * 14, 60, 3.4, 2), (1, 0.6, 0.7, 0.6))  # cheeks
    c.fill(ellipse(50, 62, 4, 3), '#2a3a3a')
    for s in (-1, 1):
        c.fill(ellipse(50 + s * 27, 64, 6, 4), '#f2fff6', outline=(INK, 1.4))


# --- spiders --------------------------------------------------------------------------------------

def spider(c, cx, cy, s, body, marks, eye, skull_mark=False):
    for side in (-1, 1):
        for k in range(4):
            knee = (cx + side * s * (18 + k * 2), cy - s * 14 + k * s * 8)
            foot = (cx + side * s * (40 - k * 2), cy + s * (4 + k * 12))
            leg = stroke([(cx + side * s * 6, cy + s * (k * 3 - 2)), knee, foot], s * 3.4)
            c.fill(leg, darker(body, 0.2), outline=(INK, 1.3))
    abdomen = ellipse(cx, cy + s * 20, s * 18, s * 16)
    shaded(c, abdomen, body, outline=2.0)
    if skull_mark:
        skull(c, cx, cy + s * 18, s * 8, bone=marks, eye=marks, teeth=False, crack=False)
    else:
        c.fill(poly((cx, cy + s * 10), (cx + s * 5, cy + s * 20), (cx, cy + s * 30), (cx - s * 5, cy + s * 20)), marks,
               outline=(INK, 1.0))
    head = ellipse(cx, cy - s * 2, s * 12, s * 10)
    shaded(c, head, lighter(body, 0.1), outline=2.0)
    for i, (dx, dy, r) in enumerate(((-4, -4, 2.4), (4, -4, 2.4), (-8, 0, 1.8), (8, 0, 1.8), (-2, 2, 1.4),
                                     (2, 2, 1.4))):
        c.fill(circle(cx + dx * s, cy + dy * s, r * s), eye)
        c.fill(circle(cx + dx * s - 0.3 * s, cy + dy * s - 0.5 * s, r * s * 0.35), (1, 1, 1, 0.7))
    for side in (-1, 1):  # fangs
        c.fill(poly((cx + side * s * 2, cy + s * 6), (cx + side * s * 5, cy + s * 6), (cx + side * s * 3, cy + s * 12)),
               '#f4efe0', outline=(INK, 0.9))


@kind('Spider')
def spider_icon(c):
    spider(c, 50, 40, 1.0, '#5a3a6a', '#e03a3a', '#ff4a3a')


@kind('BigSpider')
def big_spider(c):
    spider(c, 50, 36, 1.2, '#3a2a3a', '#f2e8d0', '#ff2a1a', skull_mark=True)


# --- witches and the undead mages -------------------------------------------------------------------

def robe(c, colour, trim):
    body = Path(10, 102).cubic(14, 80, 26, 66, 40, 64).to(60, 64).cubic(74, 66, 86, 80, 90, 102)
    shaded(c, body.shape(), colour, outline=2.0)
    c.fill(poly((42, 66), (58, 66), (54, 102), (46, 102)), trim, outline=(INK, 1.4))


@kind('Witch')
def witch(c):
    stick(c, 14, 102, 30, 8, 4, WOOD)  # broom
    c.fill(poly((24, 10), (36, 6), (38, 22), (26, 24)), '#c9a04a', outline=(INK, 1.3))
    robe(c, '#4a2a5a', '#2a1a3a')
    for s in (-1, 1):  # stringy hair
        c.fill(poly((50 + s * 14, 34), (50 + s * 22, 36), (50 + s * 24, 66), (50 + s * 14, 60)), '#2a2a2a',
               outline=(INK, 1.2))
    head = ellipse(50, 46, 15, 17)
    shaded(c, head, '#9ac46a', outline=2.0)
    c.fill(poly((50, 44), (58, 54), (50, 54)), '#86b05a', outline=(INK, 1.2))  # hooked nose
    c.fill(circle(57, 55, 1.4), '#6a8a3a')
    eyes(c, 50, 42, 12, 3, '#ffe03a', glowing=False, slant=16)
    c.fill(ring(50, 54, 7, 5, 30, 150), INK)
    hat = Path(24, 34).quad(50, 26, 76, 34).quad(62, 28, 60, 18).quad(58, 6, 72, -2).quad(48, 0, 40, 26) \
        .quad(30, 28, 24, 34)
    shaded(c, hat.shape(), '#3a2a4a', outline=2.0)
    c.fill(rect(38, 24, 24, 5), '#8a4ac0', outline=(INK, 1.2))
    c.fill(rect(47, 23, 6, 7), '#e9b639', outline=(INK, 1.0))
    potion = circle(78, 84, 9) + rect(75, 70, 6, 8)
    c.fill(potion, (0.6, 1, 0.5, 0.9), outline=(INK, 1.6))
    c.fill(rect(74, 68, 8, 3), '#8a5a2e', outline=(INK, 1.0))
    for x, y in ((76, 82), (80, 86)):
        c.fill(circle(x, y, 1.6), (1, 1, 1, 0.7))


def mage_staff(c, x, orb, top=18):
    stick(c, x, 102, x, top + 10, 4.4, '#3a2a3f')
    glow(c, x, top, 16, orb, 0.6)
    for s in (-1, 1):
        c.fill(poly((x + s * 2, top + 12), (x + s * 8, top - 2), (x + s * 4, top + 12)), '#c9a03a', outline=(INK, 1.1))
    c.fill(circle(x, top, 7), Radial(x - 2, top - 2, 9, ['#ffffff', orb]), outline=(INK, 1.4))


@kind('Lich')
def lich(c):
    mage_staff(c, 82, '#5ad0ff')
    robe(c, '#2a4a7a', '#c9a03a')
    c.fill(ellipse(50, 50, 22, 24), '#1e2a44', outline=(INK, 2.0))  # hood
    skull(c, 50, 46, 15, eye='#5ad0ff')
    crown = poly((36, 34), (37, 22), (42, 28), (46, 18), (50, 26), (54, 18), (58, 28), (63, 22), (64, 34))
    c.fill(crown, gold(18, 34), outline=(INK, 1.4))
    for x in (42, 50, 58):
        c.fill(circle(x, 31, 1.6), '#5ad0ff')


@kind('Necromant')
def necromant(c):
    mage_staff(c, 84, '#7dff5a', 14)
    robe(c, '#2a1a36', '#7dff5a')
    for s in (-1, 1):  # bone pauldrons
        skull(c, 50 + s * 28, 70, 8, eye='#7dff5a', teeth=False, crack=False)
    hood = Path(24, 74).cubic(22, 40, 34, 20, 50, 16).cubic(66, 20, 78, 40, 76, 74)
    shaded(c, hood.shape(), '#3a2450', outline=2.0)
    c.fill(ellipse(50, 48, 17, 20), '#120b18')
    skull(c, 50, 46, 14, bone='#d8d0e0', eye='#7dff5a')
    for s in (-1, 1):
        horn(c, 50 + s * 14, 24, s, 18, 16, '#2a2a2a', 6)
    crown = poly((36, 30), (38, 18), (44, 26), (50, 12), (56, 26), (62, 18), (64, 30))
    c.fill(crown, Linear(0, 12, 0, 30, ['#6a6a7a', '#2a2a36']), outline=(INK, 1.4))
    c.fill(circle(50, 24, 2.4), '#7dff5a', outline=(INK, 0.8))


# --- slimes ---------------------------------------------------------------------------------------

def slime(c, cx, base, w, h, colour, eye_n=2, crown=False):
    blob = Path(cx - w / 2, base).cubic(cx - w / 2 - 4, base - h * 0.7, cx - w * 0.2, base - h, cx, base - h) \
        .cubic(cx + w * 0.2, base - h, cx + w / 2 + 4, base - h * 0.7, cx + w / 2, base).quad(cx, base + 6, cx - w / 2,
                                                                                            base)
    c.fill(blob.shape(), Linear(0, base - h, 0, base, [lighter(colour, 0.35), colour, darker(colour, 0.25)]),
           outline=(INK, 2.0))
    c.fill(ellipse(cx, base - h * 0.3, w * 0.16, h * 0.13), darker(colour, 0.3))  # the core
    c.fill(ellipse(cx - w * 0.22, base - h * 0.72, w * 0.1, h * 0.08), (1, 1, 1, 0.55))
    for i in range(eye_n):
        x = cx + (i - (eye_n - 1) / 2) * w * 0.22
        c.fill(circle(x, base - h * 0.55, w * 0.07), '#ffffff', outline=(INK, 1.2))
        c.fill(circle(x + w * 0.015, base - h * 0.54, w * 0.035), INK)
    c.fill(ring(cx, base - h * 0.42, w * 0.12, w * 0.08, 20, 160), INK)
    for x, y, r in ((cx - w * 0.45, base - 2, 3), (cx + w * 0.48, base - 4, 2.4)):
        c.fill(circle(x, y, r), colour, outline=(INK, 1.0))
    if crown:
        cr = poly((cx - 12, base - h - 2), (cx - 12, base - h - 14), (cx - 6, base - h - 8), (cx, base - h - 18),
                  (cx + 6, base - h - 8), (cx + 12, base - h - 14), (cx + 12, base - h - 2))
        c.fill(cr, gold(base - h - 18, base - h), outline=(INK, 1.4))


@kind('Slime')
def slime_icon(c):
    slime(c, 50, 84, 62, 50, '#5ac85a')


@kind('BigSlime')
def big_slime(c):
    slime(c, 50, 90, 84, 66, '#3ab0a0', eye_n=3, crown=True)


# --- flyers ---------------------------------------------------------------------------------------

def dragonfly(c, body, wing, eye):
    for a, y in ((-150, 40), (-120, 44), (-30, 40), (-60, 44)):
        insect_wing(c, 50, y, a, 40, 11, wing)
    tail = stroke([(50, 56), (50, 96)], 8)
    c.fill(tail, body, outline=(INK, 1.6))
    for k in range(4):
        c.fill(rect(46, 64 + k * 8, 8, 1.6), darker(body, 0.35))
    c.fill(poly((47, 96), (53, 96), (50, 102)), '#2a2a2a')
    shaded(c, ellipse(50, 50, 10, 12), body, outline=1.8)
    head = ellipse(50, 32, 14, 11)
    shaded(c, head, lighter(body, 0.1), outline=1.8)
    for s in (-1, 1):
        c.fill(circle(50 + s * 8, 30, 7), Radial(50 + s * 7, 28, 8, [lighter(eye, 0.5), eye]), outline=(INK, 1.4))
        c.fill(circle(50 + s * 6.5, 28, 1.8), (1, 1, 1, 0.7))
    c.fill(ring(50, 36, 5, 3.4, 20, 160), INK)


@kind('Dragonfly')
def dragonfly_icon(c):
    dragonfly(c, '#3aa0b0', (0.75, 0.95, 1, 0.6), '#3a6aff')


@kind('Dragonflyred')
def dragonfly_red(c):
    dragonfly(c, '#c84a3a', (1, 0.85, 0.7, 0.6), '#ffb03a')


@kind('Manfly')
def manfly(c):
    for a in (-150, -125, -30, -55):
        insect_wing(c, 50, 58, a, 42, 13, (0.85, 0.9, 0.7, 0.55))
    body = Path(16, 102).cubic(18, 82, 28, 68, 40, 66).to(60, 66).cubic(72, 68, 82, 82, 84, 102)
    shaded(c, body.shape(), '#4a5a3a', outline=2.0)
    for k in range(3):
        c.fill(ellipse(50, 76 + k * 9, 14 - k, 3), '#6a7a4a')
    head = ellipse(50, 44, 16, 17)
    shaded(c, head, '#7a8a5a', outline=2.0)
    for s in (-1, 1):  # compound eyes
        c.fill(ellipse(50 + s * 9, 40, 9, 11), Radial(50 + s * 8, 37, 11, ['#ff8a6a', '#a01f1f']), outline=(INK, 1.6))
        for k in range(4):
            c.fill(circle(50 + s * (6 + (k % 2) * 5), 36 + (k // 2) * 6, 1.1), (1, 1, 1, 0.35))
        c.stroke([(50 + s * 4, 28), (50 + s * 8, 16), (50 + s * 14, 12)], 1.4, INK)
    c.fill(poly((46, 54), (54, 54), (50, 66)), '#3a2a2a', outline=(INK, 1.2))  # proboscis


@kind('Gargule')
def gargule(c):
    stone = '#8a8f9a'
    for s in (-1, 1):
        bat_wing(c, 50 + s * 12, 62, s, 40, stone, membrane='#6a6f7a')
    body = Path(18, 102).cubic(20, 82, 30, 68, 40, 66).to(60, 66).cubic(70, 68, 80, 82, 82, 102)
    shaded(c, body.shape(), stone, outline=2.0)
    for s in (-1, 1):  # claws
        for k in range(3):
            x = 50 + s * (14 + k * 5)
            c.fill(poly((x - 1.6, 92), (x + 1.6, 92), (x, 100)), '#3a3f48', outline=(INK, 0.8))
    for s in (-1, 1):
        horn(c, 50 + s * 10, 30, s, 14, 14, '#5a5f6a', 5)
    head = ellipse(50, 44, 16, 15)
    shaded(c, head, '#9a9faa', outline=2.0)
    eyes(c, 50, 41, 14, 3.4, '#ff6a2a', slant=24, pupil=False)
    c.fill(rrect(40, 50, 20, 6, 3), INK)
    for k in range(4):
        c.fill(poly((41 + k * 5, 50), (45 + k * 5, 50), (43 + k * 5, 54)), '#f4efe0')
    c.stroke([(56, 32), (60, 38), (58, 44)], 1.2, darker(stone, 0.4))


# --- others ---------------------------------------------------------------------------------------

@kind('Lizard')
def lizard(c):
    stick(c, 82, 102, 82, 10, 3.4, WOOD)
    c.fill(poly((78, 14), (82, 0), (86, 14)), STEEL, outline=(INK, 1.3))
    body = Path(16, 102).cubic(18, 82, 28, 68, 40, 66).to(60, 66).cubic(72, 68, 82, 82, 84, 102)
    shaded(c, body.shape(), '#4a8a5a', outline=2.0)
    c.fill(ellipse(50, 92, 16, 14), '#d8d08a', outline=(INK, 1.4))  # belly scales
    for k in range(3):
        c.stroke([(38, 84 + k * 6), (62, 84 + k * 6)], 1.0, '#a8a06a')
    for k in range(4):  # a crest
        c.fill(poly((44 + k * 4, 28 - k * 0.5), (48 + k * 4, 28), (47 + k * 4, 18 + k)), '#d84b3a',
               outline=(INK, 1.0))
    head = Path(34, 34).quad(50, 24, 62, 34).quad(78, 38, 80, 48).quad(70, 60, 50, 58).quad(34, 54, 34, 34)
    shaded(c, head.shape(), '#5aa06a', outline=2.0)
    c.stroke([(56, 52), (78, 48)], 1.4, INK)
    eyes(c, 46, 40, 14, 3.4, '#ffe03a', glowing=False, slant=10)
    for x, y in ((40, 48), (56, 42), (64, 46)):
        c.fill(circle(x, y, 1.4), '#3a7a4a')


@kind('Centaur')
def centaur(c):
    coat = '#9a6a3e'
    c.fill(Path(88, 66).quad(100, 70, 98, 92).to(92, 92).quad(94, 78, 86, 72).shape(), '#3a2a1a',
           outline=(INK, 1.2))  # tail
    for x, lift in ((40, 0), (50, 4), (74, 0), (84, 3)):  # legs with hooves
        leg = rrect(x - 3.4, 76, 6.8, 24 - lift, 3)
        c.fill(leg, darker(coat, 0.15), outline=(INK, 1.4))
        c.fill(rrect(x - 4, 96 - lift, 8, 5, 1.5), '#3a2a1a', outline=(INK, 1.0))
    horse = ellipse(64, 72, 28, 14)
    shaded(c, horse, coat, outline=2.0)
    c.fill(ellipse(72, 70, 6, 4), lighter(coat, 0.3))
    body = Path(28, 76).cubic(26, 62, 30, 50, 38, 48).to(52, 48).cubic(58, 50, 60, 62, 58, 76)
    shaded(c, body.shape(), '#e0b088', outline=2.0)
    c.stroke([(32, 52), (56, 72)], 3, '#6b4423')
    # a bow held out to the left
    arc = Path(16, 16).quad(0, 42, 16, 68)
    c.fill(stroke(arc.line(), 5.6), INK)
    c.fill(stroke(arc.line(), 3.4), WOOD)
    c.fill(line(16, 16, 16, 68, 1.1), '#f4f0e6')
    c.fill(rect(16, 41, 22, 2), '#c9b48a')
    hx, hy = 44, 32
    head = ellipse(hx, hy, 12, 13)
    shaded(c, head, '#e8b890', outline=2.0)
    hair = Path(hx - 13, hy).quad(hx - 11, hy - 20, hx, hy - 18).quad(hx + 14, hy - 20, hx + 13, hy) \
        .quad(hx + 9, hy - 11, hx, hy - 10).quad(hx - 9, hy - 11, hx - 13, hy)
    c.fill(hair.shape(), '#5a3a1e', outline=(INK, 1.4))
    c.fill(Path(hx + 11, hy - 6).quad(hx + 19, hy + 8, hx + 14, hy + 22).to(hx + 10, hy + 16)
           .quad(hx + 13, hy + 6, hx + 9, hy - 2).shape(), '#5a3a1e', outline=(INK, 1.2))
    eyes(c, hx, hy + 1, 9, 2.2, '#3a2a1a', glowing=False, slant=14, pupil=False)
    c.fill(rrect(hx - 4, hy + 7, 8, 1.6, 0.8), INK)


@kind('Jester')
def jester(c):
    body = Path(18, 102).cubic(20, 82, 30, 68, 40, 66).to(60, 66).cubic(70, 68, 80, 82, 82, 102)
    shape = body.shape()
    c.fill(shape, '#c0392b', outline=(INK, 2.0))
    with c.clip(shape):
        c.fill(rect(50, 60, 40, 50), '#7a3ac0')
    for i in range(5):  # a ruff collar
        c.fill(circle(32 + i * 9, 68, 5.4), '#f4efe0', outline=(INK, 1.2))
    head = ellipse(50, 48, 14, 15)
    shaded(c, head, '#f4e8e0', outline=2.0)
    for s in (-1, 1):  # painted face
        c.fill(poly((50 + s * 6, 42), (50 + s * 8, 48), (50 + s * 6, 54), (50 + s * 4, 48)), '#3a2a5a')
        c.fill(circle(50 + s * 6, 48, 1.6), INK)
    c.fill(ring(50, 52, 7, 5, 10, 170), '#c0392b')
    c.fill(circle(50, 50, 2), '#e03a3a')
    for s, col in ((-1, '#7a3ac0'), (1, '#c0392b')):  # a two-pointed hat with bells
        p = Path(50, 38).quad(50 + s * 12, 20, 50 + s * 30, 24).quad(50 + s * 18, 28, 50 + s * 14, 40)
        c.fill(p.shape(), col, outline=(INK, 1.6))
        c.fill(circle(50 + s * 30, 26, 3.4), gold(22, 30), outline=(INK, 1.0))
    c.fill(rrect(34, 34, 32, 6, 3), '#e9b639', outline=(INK, 1.2))
    with c.at(rot=30, cx=80, cy=92):  # a dagger
        c.fill(poly((78, 88), (82, 88), (80, 66)), STEEL, outline=(INK, 1.2))
        c.fill(rect(74, 88, 12, 3), '#e9b639', outline=(INK, 1.0))


@kind('Slender')
def slender(c):
    for s in (-1, 1):  # long thin arms down to the frame's edge
        c.fill(stroke([(50 + s * 18, 70), (50 + s * 30, 88), (50 + s * 32, 104)], 5), '#1c1c24',
               outline=(INK, 1.2))
        for k in range(3):
            c.fill(line(50 + s * 32, 98, 50 + s * (30 + k * 3), 106, 1.6), '#e8e8f0')
    body = Path(28, 102).cubic(30, 84, 34, 70, 42, 68).to(58, 68).cubic(66, 70, 70, 84, 72, 102)
    c.fill(body.shape(), '#1c1c24', outline=(INK, 2.0))
    c.fill(poly((46, 68), (54, 68), (50, 86)), '#f2f2f6', outline=(INK, 1.0))  # shirt
    c.fill(poly((48.6, 70), (51.4, 70), (51, 84), (50, 86), (49, 84)), '#2a2a34')
    c.fill(rrect(46, 56, 8, 14, 3), '#e8e8f0', outline=(INK, 1.4))
    head = ellipse(50, 40, 12, 18)
    shaded(c, head, '#f2f2f6', outline=2.0)  # no face at all
    glow(c, 50, 40, 30, '#9a9ab0', 0.25)


def ballista(c, cx, cy, s, wood, metal, spikes=False):
    for k, x in enumerate((-22, 22)):  # wheels
        c.fill(circle(cx + x * s, cy + 16 * s, 11 * s), darker(wood, 0.2), outline=(INK, 1.8))
        c.fill(circle(cx + x * s, cy + 16 * s, 3 * s), metal, outline=(INK, 1.0))
        for a in range(0, 180, 45):
            c.fill(turned(rect(cx + x * s - 0.8 * s, cy + 6 * s, 1.6 * s, 20 * s), a, cx + x * s, cy + 16 * s),
                   darker(wood, 0.45))
    frame = poly((cx - 34 * s, cy + 10 * s), (cx + 30 * s, cy - 2 * s), (cx + 32 * s, cy + 4 * s),
                 (cx - 30 * s, cy + 16 * s))
    shaded(c, frame, wood, outline=1.8)
    if spikes:
        for k in range(4):
            x = cx - 26 * s + k * 14 * s
            c.fill(poly((x - 2 * s, cy + 12 * s - k * 2.6 * s), (x + 2 * s, cy + 11 * s - k * 2.6 * s),
                        (x, cy + 2 * s - k * 2.6 * s)), metal, outline=(INK, 1.0))
    bow = Path(cx + 18 * s, cy - 34 * s).quad(cx + 34 * s, cy, cx + 18 * s, cy + 32 * s)
    c.fill(stroke(bow.line(), 7 * s), INK)
    c.fill(stroke(bow.line(), 4.6 * s), metal)
    c.stroke([(cx + 18 * s, cy - 34 * s), (cx - 2 * s, cy + 1 * s), (cx + 18 * s, cy + 32 * s)], 1.2, '#efe9d8')
    c.fill(rect(cx - 6 * s, cy - 0.4 * s, 46 * s, 3 * s), '#6b4a2b')
    c.fill(poly((cx + 40 * s, cy - 3 * s), (cx + 48 * s, cy + 1 * s), (cx + 40 * s, cy + 5 * s)), metal,
           outline=(INK, 1.0))


@kind('Balista')
def balista(c):
    ballista(c, 46, 56, 1.0, '#9a6a3e', '#8b95a5')


@kind('BigBalista')
def big_balista(c):
    ballista(c, 46, 54, 1.12, '#5a3a3a', '#c9a03a', spikes=True)
    skull(c, 24, 54, 7, eye='#ff5a3a', teeth=False, crack=False)


# --- registration -----------------------------------------------------------------------------------

# The act a kind first comes in, by bestiary number: its icon stands on that act's colour.
ACTS = [(7, '#3f7f45'), (14, '#56688f'), (20, '#3b5a54'), (26, '#5e6e3a'), (32, '#a8773f'), (37, '#5d5674'),
        (43, '#3f6378'), (44, '#6e2a3c')]


def act_colour(name):
    n = BESTIARY.index(name) + 1
    return next(col for last, col in ACTS if n <= last)


def icon(name):
    def draw(c):
        colour = act_colour(name)
        frame = rect(0, 0, 100, 100)
        c.fill(frame, Radial(50, 45, 75, [lighter(colour, 0.25), colour, darker(colour, 0.55)]))
        with c.clip(frame):
            DRAW[name](c)
    return draw


def boss_portrait(name):
    def draw(c):
        c.fill(ellipse(50, 96, 40, 5), (0, 0, 0, 0.3))
        with c.at(sx=0.94, cx=50, cy=50):
            DRAW[name](c)
    return draw


for _name in BESTIARY:
    register('UI/Icons/Enemy/Icons_Enemy_' + _name, icon(_name), (256, 256))
for _name, _path in BOSS_PORTRAITS.items():
    register(_path, boss_portrait(_name), (256, 256))


# --- the bestiary's frames and buttons ----------------------------------------------------------------

def frame(c, colour, width, inner_r, gems=None):
    outer = rrect(1, 1, 98, 98, 10)
    shape = outer + hole(rrect(1 + width, 1 + width, 98 - 2 * width, 98 - 2 * width, inner_r))
    c.fill(shape, Linear(0, 0, 100, 100, [lighter(colour, 0.35), colour, darker(colour, 0.3)]), outline=(INK, 1.8))
    c.stroke(rrect(1 + width * 0.45, 1 + width * 0.45, 98 - width * 0.9, 98 - width * 0.9, 8)[0], 1.0,
             lighter(colour, 0.5), closed=True)
    return outer


@art('UI/Book/BattleUI_book_small', (256, 256))
def book_frame(c):
    frame(c, '#8a6a48', 6, 5)
    for x, y in ((5, 5), (95, 5), (5, 95), (95, 95)):
        c.fill(circle(x, y, 2.2), '#c9a06a', outline=(INK, 0.9))


@art('UI/Book/BattleUI_book_bossramka', (256, 256))
def boss_frame(c):
    frame(c, '#d9a030', 9, 6)
    for x, y in ((6, 6), (94, 6), (6, 94), (94, 94)):
        c.fill(circle(x, y, 5), Radial(x - 1.5, y - 1.5, 6, ['#ff9a8a', '#c0192b']), outline=(INK, 1.2))
    # a skull crest on the top edge marks a boss
    c.fill(ellipse(50, 5, 14, 7), gold(0, 12), outline=(INK, 1.4))
    skull(c, 50, 4.5, 5.6, bone='#f4efe0', eye='#ff3a2a', teeth=False, crack=False)
    for s in (-1, 1):
        c.fill(poly((50 + s * 13, 2), (50 + s * 22, 0), (50 + s * 16, 7)), gold(0, 8), outline=(INK, 1.0))


@art('UI/Book/BattleUI_book_nope', (256, 256))
def locked_slot(c):
    c.fill(rect(0, 0, 100, 100), Radial(50, 45, 75, ['#4a4658', '#2a2734', '#15131c']))
    # an unknown silhouette behind a padlock
    c.fill(ellipse(50, 100, 34, 30) + circle(50, 46, 18), (0, 0, 0, 0.35))
    body = rrect(32, 46, 36, 30, 6)
    c.fill(ring(50, 46, 12, 7, 180, 360) + rect(38, 45, 5, 4) + rect(57, 45, 5, 4), '#aab3bf', outline=(INK, 1.8))
    shaded(c, body, '#d9a030', outline=2.0)
    c.fill(circle(50, 57, 4), INK)
    c.fill(poly((48, 58), (52, 58), (53, 68), (47, 68)), INK)


@art('UI/Book/BattleUI_book_exit')
def book_exit(c):
    # over a battle the bestiary's back button resumes the fight
    round_plate(c, '#45a845')
    tri = poly((40, 30), (72, 50), (40, 70))
    c.fill(moved(tri, 0, 2), with_alpha(INK, 0.35), outline=(with_alpha(INK, 0.35), 2.2))
    c.fill(tri, '#ffffff', outline=(INK, 2.2))
