"""The battle field's own pictures besides the units: the two walls and their gates, health bars and
shadows, shots, grenades, blasts, heals and spells, the status icons over a unit, the critical and
miss marks, the Leshiy's frog and the wasteland's tumbleweed. World sprites keep their declared
size. Each is drawn in its own pixels (y down); shots point right (enemy shots are mirrored by
their templates). A sprite that one template tints is drawn in the colours it should show (the tint
is divided out, as for the units); the bars, the shadow and the status icons' white parts are
tinted by the game, so those are drawn near white or black."""
import glob
import json
import math
import os

from .figure import metal
from .kit import INK, art, shaded, sparkle
from .raster import (Linear, Path, Radial, circle, darker, ellipse, lighter, line, poly, rect, ring, rrect, star,
                     stroke, turned)
from .ui import snowflake
from .units import ROOT, untint


def _tints():
    """path -> the tints world renderers give it across the templates."""
    out = {}

    def walk(o):
        if isinstance(o, dict):
            if o.get('type') in ('SpriteRenderer', 'SkinSprite') and isinstance(o.get('sprite'), str):
                out.setdefault(o['sprite'], set()).add(tuple(o.get('color', (1, 1, 1, 1))))
            for v in o.values():
                walk(v)
        elif isinstance(o, list):
            for v in o:
                walk(v)
    for f in glob.glob(os.path.join(ROOT, '**', '*.json'), recursive=True):
        with open(f) as fh:
            walk(json.load(fh))
    return out


TINTS = _tints()


def world(path, size, tinted_by_game=False):
    """A world sprite drawn in its own pixels; its template's tint is divided out unless the game
    tints it (or several templates tint it differently)."""
    w, h = size

    def deco(fn):
        def draw(c):
            with c.at(sx=c.W / w):
                fn(c)
            tints = TINTS.get(path, set())
            if not tinted_by_game and len(tints) == 1:
                untint(c, next(iter(tints)))
        art(path, size)(draw)
        return fn
    return deco


# --- bars and shadows (the game tints them) --------------------------------------------------------

@world('Animations/Common/barBack', (68, 14), tinted_by_game=True)
def bar_back(c):
    # a frame in the side's colour (the template's tint) round a dark bed that any bar colour reads on
    c.fill(rrect(0, 0, 68, 14, 4), '#ffffff')
    c.fill(rrect(3, 3, 62, 8, 1.5), '#1c1c1c')


@world('Animations/Common/barHealth', (60, 6), tinted_by_game=True)
def bar_health(c):
    # stretched along x as health falls, so only a top-down shading
    c.fill(rect(0, 0, 60, 6), Linear(0, 0, 0, 6, ['#ffffff', '#f0f0f0', '#b8b8b8']))
    c.fill(rect(0, 1, 60, 1.2), (1, 1, 1, 0.9))


for _shadow in [p for p in TINTS if p.startswith('Animations/Bad/Common/shadow')]:
    @world(_shadow, (48, 10), tinted_by_game=True)
    def shadow(c):
        c.fill(ellipse(24, 5, 23.5, 4.8), Radial(24, 5, 24, [(0, (0, 0, 0, 1)), (0.7, (0, 0, 0, 0.8)),
                                                             (1, (0, 0, 0, 0))]))


# --- walls and gates ------------------------------------------------------------------------------

def stones(c, w, h, colour, mortar, seed=0):
    """Courses of dressed stone, every other course offset."""
    c.fill(rect(0, 0, w, h), mortar)
    row, y = 0, 0.0
    while y < h:
        bh = 15 + (row * 7 + seed) % 5
        x = -((row % 2) * 13.0)
        k = 0
        while x < w:
            bw = 24 + ((row * 5 + k * 11 + seed) % 4) * 4
            shade = ((row * 3 + k * 7 + seed) % 5 - 2) * 0.045
            col = lighter(colour, shade) if shade > 0 else darker(colour, -shade)
            block = rrect(x + 1.2, y + 1.2, bw - 2.4, bh - 2.4, 2)
            c.fill(block, Linear(0, y, 0, y + bh, [lighter(col, 0.12), col, darker(col, 0.12)]))
            c.fill(rect(x + 2.5, y + 1.6, bw - 5, 1.2), (1, 1, 1, 0.16))
            x += bw
            k += 1
        y += bh
        row += 1


def wall(c, colour, mortar, window, banner, seed):
    w, h = 130, 340
    body = rect(0, 0, w, h)
    with c.clip(body):
        stones(c, w, h, colour, mortar, seed)
        c.fill(rect(0, 0, 10, h), (0, 0, 0, 0.18))  # the tower's round: darker to both sides
        c.fill(rect(w - 10, 0, 10, h), (0, 0, 0, 0.18))
        c.fill(rect(0, 0, w, 10), darker(colour, 0.25))  # the top course
        c.fill(rect(0, 10, w, 2.5), (0, 0, 0, 0.35))
        for y in (90, 180):  # arrow slits
            c.fill(rrect(w / 2 - 5, y, 10, 34, (5, 5, 1, 1)), INK)
            c.fill(rrect(w / 2 - 3, y + 3, 6, 28, (3, 3, 1, 1)), window)
        # a banner hung on the face
        c.fill(poly((35, 24), (95, 24), (95, 70), (65, 82), (35, 70)), banner, outline=(INK, 2))
        c.fill(poly((35, 24), (95, 24), (95, 32), (35, 32)), darker(banner, 0.25))
        c.fill(star(65, 52, 12, 5), '#f2d36a', outline=(INK, 1.2))
        c.fill(rect(0, h - 40, w, 40), (0, 0, 0, 0.12))
    c.stroke(body[0], 3, INK, closed=True)


def merlon(c, colour):
    body = rrect(1.5, 1.5, 27, 26, (3, 3, 0, 0))
    shaded(c, body, colour, outline=2)
    c.fill(rect(4, 4, 22, 2), (1, 1, 1, 0.2))
    c.fill(rect(1.5, 14, 27, 1.2), darker(colour, 0.35))


def pole(c):
    c.fill(rrect(0.6, 0, 2.8, 60, 1.2), Linear(0, 0, 4, 0, ['#b08a5a', '#6b4a2b']))
    c.fill(circle(2, 2, 2), '#e9b639')


def flag(c, colour, left):
    f = Path(0, 1).quad(10, -1, 18, 3).quad(26, 7, 31, 3).to(28, 11).to(31, 19).quad(24, 22, 17, 18)
    f.quad(9, 15, 0, 18)
    shape = f.shape()
    if left:  # hung from the left, flying right
        pass
    shaded(c, shape, colour, light=(-1, -0.3), outline=1.4)
    c.fill(star(11, 10, 4, 1.8), '#f2d36a')


WALLS = {'Left': ('#c9b48a', '#8a7a5e', '#2a3550', '#3d63c4', 3),
         'Right': ('#6a7080', '#3a3e4a', '#ff5a2a', '#8a1f24', 11)}
for _side, (_stone, _mortar, _window, _banner, _seed) in WALLS.items():
    _walls = sorted(p for p in TINTS if p.startswith('Prefabs/Battle/Sprites/%sWall' % _side))
    for _p in _walls:
        _name = _p.rsplit('/', 1)[1]
        if _name == 'Wall':
            world(_p, (130, 340))(lambda c, a=(_stone, _mortar, _window, _banner, _seed): wall(c, *a))
        elif _name.startswith('merlon'):
            world(_p, (30, 28))(lambda c, s=_stone: merlon(c, s))
        elif _name.startswith('pole'):
            world(_p, (4, 60))(pole)
        elif _name.startswith('flag'):
            world(_p, (32, 22))(lambda c, b=_banner, left=_side == 'Left': flag(c, lighter(b, 0.1), left))


def gate(c, timber, iron, spikes):
    w, h = 90, 200
    door = rrect(4, 2, w - 8, h - 4, (40, 40, 3, 3))
    c.fill(door, Linear(4, 0, w - 4, 0, [darker(timber, 0.2), timber, lighter(timber, 0.12), timber,
                                         darker(timber, 0.25)]))
    with c.clip(door):
        for x in range(4, w, 14):  # planks
            c.fill(rect(x, 0, 1.4, h), darker(timber, 0.4))
        for y in (40, 100, 160):  # iron bands with rivets
            c.fill(rect(0, y, w, 10), Linear(0, y, 0, y + 10, [lighter(iron, 0.3), iron, darker(iron, 0.3)]))
            for x in range(10, w - 5, 14):
                c.fill(circle(x, y + 5, 2), lighter(iron, 0.5), outline=(INK, 0.8))
        for x in range(12, w - 8, 16):  # a grille over the top
            c.fill(rect(x, 0, 3.5, 40), iron)
        c.fill(rect(0, 14, w, 3.5), iron)
        c.fill(rect(0, 27, w, 3.5), iron)
    c.stroke(door[0], 3, INK, closed=True)
    for x in range(10, w - 5, 14):  # spikes along the bottom
        c.fill(poly((x - 4, h - 12), (x + 4, h - 12), (x, h - 1)), spikes, outline=(INK, 1.2))
    c.fill(circle(w - 22, 118, 5), iron, outline=(INK, 1.2))  # a ring pull
    c.fill(ring(w - 22, 128, 7, 4.5), iron, outline=(INK, 1))


@world('Backgrounds/Gates/LeftGate', (90, 200))
def left_gate(c):
    gate(c, '#8a5a2e', '#5a5f6e', '#c7d0dc')


@world('Backgrounds/Gates/RightGate', (90, 200))
def right_gate(c):
    gate(c, '#4a3428', '#3a3e4a', '#a0a6b0')


# --- shots and grenades (pointing right) --------------------------------------------------------------

def shaft(c, x0, x1, y, width, colour, head, head_len, fletch=None, head_w=None):
    c.fill(rect(x0, y - width / 2, x1 - x0, width), colour, outline=(INK, 0.8))
    hw = head_w or width * 2.6
    c.fill(poly((x1 - 1, y - hw / 2), (x1 + head_len, y), (x1 - 1, y + hw / 2)), metal(x1, x1 + head_len, head),
           outline=(INK, 0.9))
    if fletch:
        for s in (-1, 1):
            c.fill(poly((x0, y), (x0 + 9, y), (x0 + 4, y + s * hw * 0.6), (x0 - 2, y + s * hw * 0.6)), fletch,
                   outline=(INK, 0.7))


# plain shafts: size, (x0, x1, y, width, shaft colour, head colour, head length), fletching, head width
SHAFTS = {
    'Arrow': ((50, 10), (3, 40, 5, 1.8, '#a8743f', '#dfe6ee', 8), '#f2efe7', 6),
    'Bolt': ((50, 12), (4, 40, 6, 2.4, '#7a5a3a', '#c7d0dc', 8), '#b8402e', 7),
    'SwampBolt': ((50, 12), (4, 40, 6, 2.4, '#4d5a3a', '#8fe36a', 8), '#3d5a3a', 7),
    'Spear': ((70, 10), (2, 56, 5, 2.2, '#a8743f', '#dfe6ee', 12), None, 7),
    'BalistaBolt': ((90, 16), (4, 74, 8, 4, '#8a5a2e', '#c7d0dc', 14), '#e8e0d0', 12),
    'BigBalistaBolt': ((120, 22), (5, 98, 11, 5.5, '#5a3a22', '#aab2be', 19), '#c0201a', 17),
}


def shot(name, extra=None):
    size, args, fletch, head_w = SHAFTS[name]

    def draw(c):
        if name == 'SwampBolt':  # a green glow round the point
            c.fill(ellipse(38, 6, 12, 5.5), Radial(40, 6, 12, [(0, (0.6, 1, 0.4, 0.7)), (1, (0.5, 1, 0.3, 0))]))
        shaft(c, *args, fletch=fletch, head_w=head_w)
        if extra:
            extra(c)
    return draw


def spear_ribbon(c):
    for k in range(2):
        c.fill(ellipse(55 - k * 3, 5, 1, 3), '#d84b3a')


def swamp_drops(c):
    for x in (14, 24):
        c.fill(circle(x, 8.6, 1.2), '#8fe36a')  # dripping slime


def bolt_bands(c):
    for x in (40, 60):
        c.fill(rect(x, 8, 4, 6), '#6a6f7a', outline=(INK, 0.6))


for _name, _extra in (('Arrow', None), ('Bolt', None), ('SwampBolt', swamp_drops), ('Spear', spear_ribbon),
                      ('BalistaBolt', None), ('BigBalistaBolt', bolt_bands)):
    world('Animations/Effects/Shots/Sprites/' + _name, SHAFTS[_name][0])(shot(_name, _extra))


@world('Animations/Effects/Shots/Sprites/Thorn', (32, 12))
def thorn(c):
    t = Path(2, 4).quad(16, 3, 30, 6).quad(16, 9, 2, 8).quad(0, 6, 2, 4)
    c.fill(t.shape(), Linear(0, 0, 32, 0, ['#4a7a2a', '#8ac04a', '#d8e070']), outline=(INK, 0.9))
    for x in (8, 15):
        c.fill(poly((x, 4.5), (x + 3, 1.5), (x + 2.5, 4.5)), '#d8e070', outline=(INK, 0.5))


@world('Animations/Effects/Shots/Sprites/Bullet', (26, 12))
def bullet(c):
    c.fill(ellipse(10, 6, 10, 3.5), Linear(0, 0, 20, 0, [(1, 0.9, 0.5, 0), (1, 0.85, 0.4, 0.7)]))  # the trail
    c.fill(Path(14, 3).to(20, 3).quad(25, 3.5, 25, 6).quad(25, 8.5, 20, 9).to(14, 9).shape(),
           metal(14, 25, '#e8c060'), outline=(INK, 0.8))


@world('Animations/Effects/Shots/Sprites/Stone', (24, 24))
def stone(c):
    s = poly((5, 8), (11, 3.5), (18, 5), (21, 12), (17, 19.5), (9, 20.5), (3.5, 15))
    shaded(c, s, '#8a857a', light=(-0.6, -1), outline=1.3)
    c.fill(ellipse(10, 8, 3, 1.6), (1, 1, 1, 0.35))


def bomb_body(c, colour, band, spark=True):
    c.fill(circle(14, 16, 10), Radial(10.5, 12.5, 15, [lighter(colour, 0.35), colour, darker(colour, 0.5)]),
           outline=(INK, 1.3))
    c.fill(rrect(10.5, 4, 7, 4, 1), band, outline=(INK, 0.9))
    c.stroke(Path(14, 4).quad(15, 0.5, 19, 1.5).line(), 1.3, '#c9a36a')
    if spark:
        c.fill(star(20.5, 2.2, 3.6, 1.3, 6), '#ffd23f')
        c.fill(star(20.5, 2.2, 1.7, 0.6, 6), '#fff6c4')
    c.fill(ellipse(10, 12, 3, 2), (1, 1, 1, 0.45))


@world('Animations/Effects/Shots/Sprites/Bomb1', (28, 28))
def bomb1(c):
    bomb_body(c, '#3a3e48', '#8b95a5')


@world('Animations/Effects/Shots/Sprites/Bomb2', (28, 28))
def bomb2(c):
    bomb_body(c, '#7a3a9a', '#e9b639')
    for a in (0, 120, 240):
        x, y = 14 + 5.5 * math.cos(math.radians(a + 30)), 16 + 5.5 * math.sin(math.radians(a + 30))
        c.fill(circle(x, y, 1.6), '#d8a0ff')


# --- blasts -------------------------------------------------------------------------------------------

def blast(c, w, h, cx, cy, r, n=11, smoke=True):
    """A fireball in shades of grey, bright in the middle: the template's tint gives it its fire colour.
    A ring of smoke puffs, flames, a white-hot core and a few sparks flying out."""
    if smoke:
        for i in range(n):
            a = math.radians(i * 360 / n + 12)
            c.fill(circle(cx + math.cos(a) * r * 0.78, cy + math.sin(a) * r * 0.62 - r * 0.1, r * 0.38),
                   (0.22, 0.2, 0.2, 0.6))
    c.fill(star(cx, cy, r * 1.05, r * 0.62, 12, -80), '#6a6a6a', outline=('#3a3a3a', max(1.0, r * 0.03)))
    for i in range(n):
        a = math.radians(i * 360 / n)
        c.fill(circle(cx + math.cos(a) * r * 0.55, cy + math.sin(a) * r * 0.45, r * 0.36), '#a8a8a8')
    c.fill(circle(cx, cy, r * 0.5), Radial(cx, cy - r * 0.1, r * 0.55, ['#ffffff', '#f0f0f0', '#c8c8c8']))
    for i in range(7):
        a = math.radians(i * 51 + 20)
        x, y = cx + math.cos(a) * r * 1.15, cy + math.sin(a) * r * 0.95
        if 0 < x < w and 0 < y < h:
            sparkle(c, x, y, r * 0.1, '#ffffff')


@world('Animations/Effects/Blow/Sprites/GrenadeBlow', (50, 100), tinted_by_game=True)
def grenade_blow(c):
    # a column of fire and smoke rising from the burst near the bottom
    for k, (y, r) in enumerate(((22, 11), (38, 13), (56, 15))):
        c.fill(circle(25 + (k % 2) * 3 - 1.5, y, r), (0.25, 0.22, 0.22, 0.6))
    c.fill(Path(12, 90).quad(8, 60, 22, 40).quad(25, 55, 30, 38).quad(44, 62, 38, 90).shape(), '#a8a8a8')
    blast(c, 50, 100, 25, 80, 19, n=9, smoke=False)


@world('Animations/Effects/Blow/Sprites/KamikazeBlow', (150, 120), tinted_by_game=True)
def kamikaze_blow(c):
    blast(c, 150, 120, 75, 62, 50)


@world('Animations/Effects/Blow/Sprites/BigKamikazeBlow', (250, 200), tinted_by_game=True)
def big_kamikaze_blow(c):
    blast(c, 250, 200, 125, 104, 84, n=14)
    for a in range(0, 360, 45):  # flying debris
        x, y = 125 + math.cos(math.radians(a)) * 108, 104 + math.sin(math.radians(a)) * 86
        c.fill(turned(rect(x - 4, y - 2.5, 8, 5), a, x, y), '#2a2a2a', outline=(INK, 1))


@world('Animations/Effects/Sprites/BloodBurst', (96, 96))
def blood_burst(c):
    for i in range(10):
        a = math.radians(i * 36 + 8)
        d = 30 + (i % 3) * 7
        x, y = 48 + math.cos(a) * d, 48 + math.sin(a) * d
        c.fill(circle(x, y, 4 + (i % 2) * 2.5), '#b01020')
        c.fill(line(48, 48, x, y, 5 + (i % 2) * 2), '#b01020')
    c.fill(circle(48, 48, 20), Radial(44, 44, 24, ['#e02030', '#a01020', '#700810']))
    c.fill(ellipse(42, 42, 6, 4), (1, 0.6, 0.6, 0.5))


# --- heals and spells ---------------------------------------------------------------------------------

def plus(cx, cy, r, t):
    return rrect(cx - t / 2, cy - r, t, 2 * r, t * 0.3) + rrect(cx - r, cy - t / 2, 2 * r, t, t * 0.3)


@world('Animations/Effects/Heal/Sprites/PriestHeal', (80, 100))
def priest_heal(c):
    # a pillar of light on the ground with rising crosses
    c.fill(rect(10, 0, 60, 100), Linear(0, 0, 0, 100, [(0, (0.5, 1, 0.6, 0)), (0.6, (0.5, 1, 0.6, 0.45)),
                                                         (1, (0.5, 1, 0.6, 0.7))]))
    with c.clip(rect(10, 0, 60, 100)):
        c.fill(rect(28, 0, 24, 100), Linear(0, 0, 0, 100, [(0, (0.9, 1, 0.9, 0)), (1, (0.9, 1, 0.9, 0.6))]))
    c.fill(ellipse(40, 92, 36, 7), (0.6, 1, 0.7, 0.75), outline=((0.3, 0.8, 0.4, 0.9), 1.5))
    for x, y, r in ((26, 56, 7), (52, 40, 8), (38, 18, 6), (60, 70, 5)):
        c.fill(plus(x, y, r, r * 0.7), (0.85, 1, 0.85, 0.95), outline=((0.15, 0.5, 0.2, 0.9), 1.2))


def burst(c, r, stops):
    """A soft round glow filling the picture (r = half its size)."""
    c.fill(circle(r, r, r - 1), Radial(r, r, r - 1, stops))


def sparkles(c, r, n, a0, d, size, colour):
    """n sparkles on a circle of radius d round the picture's middle, the first at angle a0."""
    for k in range(n):
        a = math.radians(a0 + k * 360 / n)
        sparkle(c, r + d * math.cos(a), r + d * math.sin(a), size, colour)


@world('Animations/Effects/Sprites/CasterHeal', (72, 72))
def caster_heal(c):
    burst(c, 36, [(0, (0.7, 1, 0.7, 0.6)), (0.7, (0.5, 1, 0.6, 0.35)), (1, (0.5, 1, 0.6, 0))])
    c.fill(ring(36, 36, 28, 24), (0.7, 1, 0.75, 0.8))
    c.fill(plus(36, 36, 14, 9), (0.9, 1, 0.9, 1), outline=((0.1, 0.45, 0.15, 1), 1.6))
    sparkles(c, 36, 6, 0, 27, 4.5, '#e8ffe8')


@world('Animations/Effects/Sprites/CasterSpell', (64, 64))
def caster_spell(c):
    burst(c, 32, [(0, (0.85, 0.75, 1, 0.9)), (0.5, (0.6, 0.4, 1, 0.5)), (1, (0.5, 0.3, 1, 0))])
    c.fill(star(32, 32, 24, 8, 8, -90), (0.75, 0.6, 1, 0.9))
    c.fill(star(32, 32, 14, 5, 4, -45), (1, 1, 1, 0.95))
    sparkles(c, 32, 4, 15, 22, 4, '#ffffff')


@world('Animations/Effects/Sprites/PriestSpell', (64, 64))
def priest_spell(c):
    burst(c, 32, [(0, (1, 1, 0.85, 0.95)), (0.5, (1, 0.9, 0.5, 0.5)), (1, (1, 0.85, 0.4, 0))])
    for i in range(12):  # rays
        c.fill(turned(poly((31, 32), (33, 32), (32.6, 2), (31.4, 2)), i * 30, 32, 32), (1, 0.95, 0.7, 0.7))
    c.fill(plus(32, 32, 11, 6), '#fff8d8', outline=('#c9961e', 1.4))


def magic_field(c, w, level):
    """The Warlock's area: a rune circle on the ground and violet flames rising over every lane."""
    h = 220
    c.fill(rect(0, 0, w, h), Linear(0, 0, 0, h, [(0, (0.6, 0.3, 1, 0)), (0.55, (0.55, 0.3, 1, 0.25)),
                                                  (1, (0.45, 0.2, 0.9, 0.5))]))
    n = 5 + level * 2
    for i in range(n):  # flames
        x = (i + 0.5) * w / n
        fh = 60 + ((i * 37) % 5) * 14 + level * 6
        f = Path(x - 10, h - 18).quad(x - 14, h - 18 - fh * 0.5, x + 2, h - 18 - fh).quad(x - 2, h - 18 - fh * 0.55,
                                                                                       x + 10, h - 18)
        c.fill(f.shape(), (0.7, 0.45, 1, 0.7))
        c.fill(scaled_flame(x, h - 18, fh * 0.55), (0.95, 0.85, 1, 0.85))
    c.fill(ellipse(w / 2, h - 14, w / 2 - 4, 12), (0.35, 0.15, 0.7, 0.7), outline=((0.85, 0.7, 1, 0.95), 2))
    c.fill(ellipse(w / 2, h - 14, w / 2 - 16, 7), (0.6, 0.4, 1, 0.6), outline=((0.95, 0.85, 1, 0.9), 1.2))
    for k in range(6 + level):  # runes along the ring
        x = 14 + k * (w - 28) / (5 + level)
        c.fill(turned(poly((x - 2, h - 15), (x, h - 19), (x + 2, h - 15), (x, h - 11)), 0, x, h - 15), '#f0e0ff')
    for k in range(4 + level * 2):
        x, y = (k * 53) % (w - 20) + 10, 30 + (k * 71) % 120
        sparkle(c, x, y, 4, '#f4e8ff')


def scaled_flame(x, base, fh):
    return Path(x - 5, base).quad(x - 6, base - fh * 0.5, x + 1, base - fh).quad(x - 1, base - fh * 0.5,
                                                                               x + 5, base).shape()


for _lvl in range(6):
    world('Animations/Effects/MagicAoe/Sprites/MagiicAoe_lvl%d' % _lvl, (150 + 30 * _lvl, 220))(
        lambda c, L=_lvl: magic_field(c, 150 + 30 * L, L))


@world('Animations/Effects/Sprites/RaiseDead_250', (90, 140))
def raise_dead(c):
    c.fill(ellipse(45, 70, 44, 68), Radial(45, 110, 90, [(0, (0.7, 0.4, 1, 0.75)), (0.6, (0.55, 0.25, 0.85, 0.35)),
                                                        (1, (0.5, 0.2, 0.8, 0))]))
    for x, fh in ((22, 70), (45, 100), (66, 80)):
        c.fill(scaled_flame(x, 132, fh), (0.75, 0.5, 1, 0.6))
    c.fill(ellipse(45, 128, 40, 9), (0.3, 0.1, 0.5, 0.8), outline=((0.8, 0.6, 1, 0.9), 1.6))


@world('Animations/Effects/Sprites/RaiseDeadCore_22', (44, 100))
def raise_dead_core(c):
    # a bony hand clawing up out of green fire
    c.fill(scaled_flame(22, 98, 90), (0.45, 0.9, 0.45, 0.55))
    c.fill(rrect(18, 40, 8, 58, 3), '#e8e0d0', outline=(INK, 1.1))
    c.fill(ellipse(22, 36, 9, 8), '#e8e0d0', outline=(INK, 1.1))
    for k, (dx, a) in enumerate(((-8, -25), (-3, -8), (3, 6), (8, 22))):
        c.fill(turned(rrect(22 + dx - 1.8, 12, 3.6, 20, 1.8), a, 22 + dx * 0.6, 32), '#e8e0d0', outline=(INK, 1))
    c.fill(turned(rrect(9, 34, 3.6, 12, 1.8), -50, 12, 40), '#e8e0d0', outline=(INK, 1))


# --- status icons over a unit (16 px) ------------------------------------------------------------------

def badge(c, colour, glyph, glyph_col='#ffffff'):
    c.fill(circle(8, 8, 7.3), Radial(6, 5.5, 10, [lighter(colour, 0.3), colour, darker(colour, 0.3)]),
           outline=(INK, 1.1))
    c.fill(glyph, glyph_col, outline=(INK, 0.7))


ICONS = {
    'Anger': ('#e0301e', lambda: Path(8, 2.5).quad(12, 6, 11.5, 10).quad(10.5, 13.5, 8, 13.5).quad(4.5, 13.5, 4.5, 10)
              .quad(4.5, 7.5, 6.5, 6.5).quad(6.5, 8.5, 8, 9).quad(7, 5.5, 8, 2.5).shape(), '#ffd23f'),
    'Weak': ('#8a4ac0', lambda: poly((8, 13), (3.5, 7.5), (6.3, 7.5), (6.3, 3), (9.7, 3), (9.7, 7.5), (12.5, 7.5)),
             '#ffffff'),
    'Fast': ('#e0a81e', lambda: poly((9.5, 2), (4, 9), (7.6, 9), (6.5, 14), (12, 7), (8.4, 7)), '#ffffff'),
    'Slow': ('#3a6ad0', lambda: ring(7.5, 8.5, 4.2, 2.0) + rect(3.3, 11.6, 9.7, 1.6), '#ffffff'),
    'Stun': ('#f0b020', lambda: star(5.2, 6.5, 3, 1.2) + star(11, 7, 2.6, 1.0) + star(8, 11.5, 2.6, 1.0), '#ffffff'),
    'Freez': ('#4ab0e8', lambda: snowflake(8, 8, 5.6, 1.3), '#ffffff'),
    'Poison': ('#4a9a2a', lambda: Path(8, 2.8).quad(12.5, 8, 11.5, 10.5).quad(10.5, 13.5, 8, 13.5)
               .quad(5.5, 13.5, 4.5, 10.5).quad(3.5, 8, 8, 2.8).shape(), '#c8ff6a'),
    'Regen': ('#2aa860', lambda: plus(8, 8, 5, 3.2), '#ffffff'),
}
for _p in sorted(p for p in TINTS if p.startswith('Animations/Effects/Icons/Sprites/')):
    _name = _p.rsplit('/', 1)[1].split('_')[0]
    if _name in ICONS:
        world(_p, (16, 16))(lambda c, v=ICONS[_name]: badge(c, v[0], v[1](), v[2]))


# --- critical and miss marks (no words: a burst and a whiff) ------------------------------------------

for _p in sorted(p for p in TINTS if p.startswith('Animations/Bad/Common/Sprites/')):
    _name = _p.rsplit('/', 1)[1].split('_')[0]
    if _name == 'Crit':
        @world(_p, (44, 18))
        def crit(c):
            c.fill(star(22, 9, 21, 9, 10, -90), '#e0301e', outline=(INK, 1.2))
            c.fill(star(22, 9, 14, 6, 10, -72), '#ffb020')
            c.fill(star(22, 9, 7, 3, 8, -90), '#fff6c4')
    elif _name == 'Miss':
        @world(_p, (44, 18))
        def miss(c):
            for k, (y, x0, x1) in enumerate(((5, 4, 30), (10, 10, 36), (14.5, 2, 24))):
                arc = Path(x0, y).quad((x0 + x1) / 2, y - 3.5, x1, y)
                c.fill(stroke(arc.line(), 2.6), '#ffffff', outline=(INK, 0.9))
            c.fill(circle(38, 8, 4.2), '#e8eef8', outline=(INK, 1))
            c.fill(circle(40.5, 11, 2.8), '#e8eef8', outline=(INK, 0.9))


# --- the frog and the tumbleweed -----------------------------------------------------------------------

@world('Animations/Effects/Frog/frogBody', (40, 30))
def frog_body(c):
    b = Path(4, 22).quad(2, 8, 14, 9).quad(20, 7, 26, 9).quad(38, 8, 36, 22).quad(30, 29, 20, 29).quad(9, 29, 4, 22)
    shaded(c, b.shape(), '#4aa83a', outline=1.4)
    c.fill(ellipse(20, 23, 10, 5), '#b8e08a')
    for x in (12, 28):
        c.fill(circle(x, 8, 5.5), '#4aa83a', outline=(INK, 1.2))
        c.fill(circle(x, 8, 3.8), '#fffbe8')
        c.fill(circle(x + 0.6, 8.4, 2), INK)
        c.fill(circle(x - 0.5, 7.2, 0.8), (1, 1, 1, 0.9))
    c.fill(ring(20, 15, 6, 4.8, 25, 155), INK)
    for x, y in ((10, 16), (31, 17), (24, 12)):
        c.fill(circle(x, y, 1.3), '#2f7a2a')


@world('Animations/Effects/Frog/frogLegs', (48, 16))
def frog_legs(c):
    for s in (-1, 1):
        x = 24 + s * 15
        leg = ellipse(x, 7, 8, 4.5)
        shaded(c, leg, '#3a8a2e', outline=1.2)
        for k in range(3):  # webbed toes
            c.fill(circle(x + s * (5 + k * 1.2), 11 + k * 1.2 - 1, 1.8), '#3a8a2e', outline=(INK, 0.7))


@world('Backgrounds/Wasteland/tumbleweed_ball', (32, 32))
def tumbleweed(c):
    c.fill(circle(16, 16, 14.5), (0.55, 0.4, 0.2, 0.35))
    for k in range(14):  # dry twigs wound round and round
        a = k * 47
        cx, cy = 16 + 4 * math.cos(math.radians(a)), 16 + 4 * math.sin(math.radians(a))
        arc = Path(cx + 11 * math.cos(math.radians(a + 90)), cy + 11 * math.sin(math.radians(a + 90)))
        arc.quad(cx + 14 * math.cos(math.radians(a + 180)), cy + 14 * math.sin(math.radians(a + 180)),
                 cx + 11 * math.cos(math.radians(a + 270)), cy + 11 * math.sin(math.radians(a + 270)))
        c.fill(stroke(arc.line(), 1.3), '#5a3a1e' if k % 3 else '#3a2410')
        c.fill(stroke(arc.line(), 0.6), '#c8a060' if k % 2 else '#a8783a')
    c.fill(ellipse(11, 10, 4, 2.5), (1, 0.9, 0.6, 0.2))
