"""Interface buttons and icons of the battle and the menu, the coin, the spells, the battle
result pictures, the record backgrounds of the eight acts and the price labels."""
import math

from .kit import INK, art, coin, glyph, gold, plate, register, shield, sparkle, sword
from .raster import (Linear, Path, Radial, circle, darker, digits, ellipse, hole, lighter, line, mirrored, moved,
                     poly, rect, regular, ring, rrect, scaled, star, stroke, turned, with_alpha)

BLUE, GREEN, RED, ORANGE, GREY, TEAL, PURPLE, BROWN = ('#3d7fd6', '#45a845', '#d2473c', '#e8892b', '#7d8796',
                                                       '#2aa39a', '#7c55c9', '#9a6236')


# --- signs (white shapes drawn on plates) ---------------------------------------------------

def speaker(dx=0.0):
    return moved(rect(24, 39, 14, 22) + poly((36, 39), (54, 24), (54, 76), (36, 61)), dx, 0)


def sound_waves(dx=0.0):
    return moved(ring(52, 50, 16, 10, -48, 48) + ring(52, 50, 28, 22, -50, 50), dx, 0)


def arrow_right(cx=50, cy=50, s=1.0):
    return scaled(poly((22, 42), (50, 42), (50, 26), (78, 50), (50, 74), (50, 58), (22, 58)), s, s, 50, 50) \
        if (cx, cy) == (50, 50) else moved(scaled(arrow_right(), s, s, 50, 50), cx - 50, cy - 50)


def replay_sign():
    arc = ring(50, 52, 27, 17, -200, 90)
    head = poly((26, 31), (14, 58), (40, 50))
    return arc + turned(head, 8, 22, 46)


def house():
    roof = poly((50, 20), (82, 48), (74, 48), (74, 50), (26, 50), (26, 48), (18, 48))
    body = rect(29, 46, 42, 32) + hole(rrect(44, 58, 12, 20, (6, 6, 0, 0)))
    return roof + body


def people():
    out = []
    for cx, cy, r in ((30, 44, 8), (70, 44, 8)):
        out += circle(cx, cy, r) + ellipse(cx, cy + 24, r * 1.6, r * 1.5, 180, 360)
    return out


def share_nodes():
    nodes = [(32, 50), (66, 30), (66, 70)]
    out = stroke([nodes[1], nodes[0], nodes[2]], 5)
    for x, y in nodes:
        out += circle(x, y, 9)
    return out


def snowflake(cx=50, cy=50, r=34, w=6.0):
    out = []
    for k in range(6):
        arm = line(0, 0, 0, -r, w) + stroke([(-r * 0.28, -r * 0.78), (0, -r * 0.52), (r * 0.28, -r * 0.78)], w * 0.8) \
            + stroke([(-r * 0.2, -r * 0.42), (0, -r * 0.26), (r * 0.2, -r * 0.42)], w * 0.7)
        out += moved(turned(arm, 60 * k), cx, cy)
    return out + regular(cx, cy, w * 1.1, 6)


def flame(cx, base, h, w):
    """A flame shape rising from `base`, h tall and w wide."""
    p = Path(cx, base)
    p.cubic(cx - w * 0.9, base, cx - w * 0.7, base - h * 0.45, cx - w * 0.25, base - h * 0.7)
    p.quad(cx - w * 0.2, base - h * 0.5, cx - w * 0.05, base - h * 0.55)
    p.quad(cx - w * 0.05, base - h * 0.85, cx + w * 0.1, base - h)
    p.cubic(cx + w * 0.2, base - h * 0.7, cx + w * 0.9, base - h * 0.55, cx + w * 0.55, base - h * 0.15)
    p.cubic(cx + w * 0.45, base, cx + w * 0.2, base, cx, base)
    return p.shape()


def boot():
    p = Path(40, 22).to(62, 22).to(62, 58)
    p.cubic(62, 62, 84, 62, 86, 72).to(86, 80).to(34, 80).to(34, 62)
    p.quad(40, 50, 40, 40)
    return p.shape()


def wing(x, y, s=1.0):
    """A small wing whose root is at (x, y), spreading back (left) and up."""
    p = Path(x, y)
    p.cubic(x - 6 * s, y - 14 * s, x - 18 * s, y - 20 * s, x - 32 * s, y - 21 * s)
    p.quad(x - 29 * s, y - 14 * s, x - 23 * s, y - 12 * s)
    p.quad(x - 26 * s, y - 6 * s, x - 17 * s, y - 5 * s)
    p.quad(x - 19 * s, y + 1 * s, x - 10 * s, y + 1 * s)
    p.quad(x - 10 * s, y + 6 * s, x, y + 6 * s)
    return p.shape()


# --- buttons ---------------------------------------------------------------------------------

@art('UI/Buttons/BattleUI_buttons_sound_up')
def sound_on(c):
    plate(c, BLUE)
    glyph(c, speaker(-6) + sound_waves(-6))


@art('UI/Buttons/BattleUI_buttons_sound_dawn')
def sound_off(c):
    plate(c, GREY)
    glyph(c, speaker(-10))
    cross = line(58, 38, 80, 62, 7) + line(80, 38, 58, 62, 7)
    glyph(c, cross, '#ff5a4a')


@art('UI/Buttons/back')
def back(c):
    plate(c, BLUE)
    glyph(c, mirrored(arrow_right()))


@art('UI/Buttons/next')
def next_(c):
    plate(c, GREEN)
    glyph(c, arrow_right())


@art('UI/Buttons/BattleUI_buttons_replay')
def replay(c):
    plate(c, ORANGE)
    glyph(c, replay_sign())


@art('UI/Buttons/BattleUI_buttons_exit')
def exit_home(c):
    plate(c, RED)
    glyph(c, house())


def book_sign(c, cx=50, cy=50, s=1.0):
    with c.at(cx - 50 * s, cy - 50 * s, sx=s):
        pages = rrect(28, 26, 50, 54, 5)
        c.fill(moved(pages, 0, 2), with_alpha(INK, 0.35))
        c.fill(pages, '#f4ead2', outline=(INK, 2.2))
        for y in (34, 44, 54, 64):
            c.fill(rect(66, y, 10, 1.6), '#c9b48a')
        cover = rrect(22, 20, 48, 56, 5)
        c.fill(cover, Linear(0, 20, 0, 76, ['#b3362e', '#7e1f1c']), outline=(INK, 2.2))
        c.fill(rect(26, 20, 4, 56), (0, 0, 0, 0.25))
        # a claw mark: the book of monsters
        for i in range(3):
            c.fill(turned(poly((38 + i * 7, 34), (42 + i * 7, 34), (36 + i * 7, 62), (33 + i * 7, 62)), 0),
                   '#f1c24e', outline=(INK, 1.2))


@art('UI/Buttons/book')
def book(c):
    plate(c, BROWN)
    book_sign(c)


@art('UI/Buttons/vk')
def community(c):
    plate(c, TEAL)
    glyph(c, people())
    glyph(c, circle(50, 38, 11) + ellipse(50, 72, 18, 18, 180, 360))


@art('UI/Buttons/fb')
def share(c):
    plate(c, TEAL)
    glyph(c, share_nodes())


@art('UI/Buttons/gplay')
def store(c):
    plate(c, PURPLE)
    handle = ring(50, 36, 13, 8, 180, 360)
    bag = poly((26, 36), (74, 36), (78, 80), (22, 80))
    glyph(c, handle + bag)
    c.fill(star(50, 59, 15, 6.5), gold(45, 72), outline=(INK, 1.6))


# --- coin and spells --------------------------------------------------------------------------

@art('UI/Icons/coin')
def coin_icon(c):
    coin(c, 50, 50, 42)


@art('UI/Icons/icons_Magic_Fast')
def magic_fast(c):
    plate(c, '#d9b21e')
    for i, y in enumerate((50, 62, 74)):
        c.fill(rrect(10 + i * 3, y - 2.5, 20 - i * 3, 5, 2.5), (1, 1, 1, 0.85), outline=(INK, 1.4))
    glyph(c, wing(44, 36, 1.05), '#ffffff', shadow=0.25, width=1.8)
    glyph(c, boot(), '#fff6e0')
    c.fill(rect(34, 72, 52, 8), '#8a5a2b', outline=(INK, 1.6))


@art('UI/Icons/icons_Magic_Anger')
def magic_anger(c):
    plate(c, '#c0342b')
    outer = flame(50, 84, 70, 30)
    c.fill(moved(outer, 0, 2), with_alpha(INK, 0.35))
    c.fill(outer, Linear(0, 14, 0, 84, ['#ffe35a', '#ff8a1f', '#e83a12']), outline=(INK, 2.2))
    c.fill(flame(50, 84, 40, 18), Linear(0, 44, 0, 84, ['#fff6c4', '#ffc93a']))
    # angry eyes: slanted brows over two dark eyes
    for s in (1, -1):
        c.fill(turned(rrect(50 + s * 10 - 6, 56, 12, 4, 2), -26 * s, 50 + s * 10, 58), INK)
        c.fill(circle(50 + s * 9, 65, 3.6), INK)


@art('UI/Icons/icons_Magic_Freez')
def magic_freeze(c):
    plate(c, '#3aa0d8')
    glyph(c, snowflake(), '#eaf8ff')


# --- battle result pictures -------------------------------------------------------------------

def laurel(c, cx, cy, r, side, leaf=4.6):
    """One branch of a laurel wreath curving up one side (side 1 right, -1 left)."""
    pts = []
    for i in range(8):
        a = math.radians(100 - i * 21)
        pts.append((cx + side * r * math.cos(a), cy + r * math.sin(a)))
    c.stroke(pts, 1.6, '#7a5a12')
    for i, (x, y) in enumerate(pts[1:]):
        a = 100 - (i + 1) * 21
        rot = (90 - a) * side
        for off in (-35, 35):
            c.fill(moved(turned(ellipse(0, 0, leaf, leaf * 0.42), rot + off * side), x, y), gold(y - 5, y + 5),
                   outline=(INK, 0.9))


@art('UI/Battle/Results/BattleUI_battle_over', (420, 220))
def victory(c):
    cx, cy = c.W / 2, 25  # 100 x 52.4
    c.fill(circle(cx, cy, 40), Radial(cx, cy, 40, [(0, (1, 0.9, 0.45, 0.55)), (1, (1, 0.8, 0.3, 0.0))]))
    for i in range(12):  # rays
        c.fill(turned(poly((cx - 2, cy), (cx + 2, cy), (cx, cy - 40)), i * 30 + 15, cx, cy), (1, 0.93, 0.6, 0.2))
    sword(c, cx + 15, cy + 21, 58, -42)
    sword(c, cx - 15, cy + 21, 58, 42)
    laurel(c, cx, cy + 1, 19, 1)
    laurel(c, cx, cy + 1, 19, -1)
    shield(c, cx, cy + 1, 22, 27, '#3d6fd0')
    c.fill(star(cx, cy - 0.5, 7.5, 3.2), gold(cy - 8, cy + 6), outline=(INK, 1.2))
    # a ribbon without words
    for s in (-1, 1):
        tail = poly((cx + s * 20, cy + 17), (cx + s * 31, cy + 18), (cx + s * 27, cy + 22), (cx + s * 31, cy + 26),
                    (cx + s * 20, cy + 24))
        c.fill(tail, '#a01f25', outline=(INK, 1.4))
    rib = Path(cx - 22, cy + 16).quad(cx, cy + 21, cx + 22, cy + 16).to(cx + 22, cy + 23) \
        .quad(cx, cy + 28, cx - 22, cy + 23)
    c.fill(rib.shape(), Linear(0, cy + 16, 0, cy + 28, ['#ef4a45', '#b3262a']), outline=(INK, 1.6))
    for dx, dy, r in ((-36, -8, 3.4), (35, -12, 4.0), (-29, -18, 2.4), (30, 6, 2.6)):
        sparkle(c, cx + dx, cy + dy, r, '#fff6c8')
    for dx in (-9, 0, 9):
        big = dx == 0
        c.fill(star(cx + dx, cy - 19 - (1.5 if big else 0), 4.4 if big else 3.4, 1.8 if big else 1.4),
               gold(cy - 24, cy - 15), outline=(INK, 1.0))


@art('UI/Battle/Results/BattleUI_defeat', (380, 200))
def defeat(c):
    cx, cy = c.W / 2, 27  # 100 x 52.6
    c.fill(circle(cx, cy, 34), Radial(cx, cy, 34, [(0, (0.55, 0.2, 0.25, 0.45)), (1, (0.3, 0.1, 0.15, 0.0))]))
    c.fill(ellipse(cx, cy + 19, 38, 5), (0, 0, 0, 0.35))
    # a torn banner on a leaning pole
    with c.at(rot=12, cx=cx + 15, cy=cy + 19):
        c.fill(rect(cx + 14, cy - 22, 2.2, 41), '#5b4330', outline=(INK, 1.2))
        flag = poly((cx + 16, cy - 21), (cx + 36, cy - 18), (cx + 32, cy - 13), (cx + 37, cy - 8), (cx + 29, cy - 6),
                    (cx + 32, cy - 1), (cx + 16, cy - 3))
        c.fill(flag, Linear(0, cy - 21, 0, cy, ['#6b2330', '#3b1420']), outline=(INK, 1.3))
    # a cracked shield fallen askew
    with c.at(rot=-16, cx=cx - 6, cy=cy + 2):
        shield(c, cx - 6, cy + 2, 25, 30, '#6e7686')
        c.stroke([(cx - 8, cy - 12), (cx - 4, cy - 5), (cx - 9, cy + 1), (cx - 5, cy + 8), (cx - 7, cy + 16)],
                 1.6, INK)
    # a broken sword on the ground, its tip lying apart
    sword(c, cx - 36, cy + 14, 50, 84, blade='#aab3bf', broken=0.42)
    c.fill(turned(poly((cx + 4, cy + 16.6), (cx + 16, cy + 16.6), (cx + 22, cy + 20), (cx + 16, cy + 23.4),
                       (cx + 6, cy + 23.4)), -6, cx + 12, cy + 20), '#aab3bf', outline=(INK, 1.3))
    for dx, dy in ((-30, -14), (28, -4), (-38, 2), (38, -20), (-20, -22)):
        c.fill(circle(cx + dx, cy + dy, 1.2), (0.8, 0.8, 0.85, 0.6))


# --- record backgrounds of the acts (coin record on the result panel) ----------------------------

def tree(c, x, base, h, colour):
    c.fill(rect(x - 1.3, base - h * 0.35, 2.6, h * 0.35), '#6a4325', outline=(INK, 0.9))
    for i, (w, y) in enumerate(((h * 0.42, 0.35), (h * 0.34, 0.62), (h * 0.24, 0.86))):
        c.fill(poly((x, base - h * (y + 0.22 if i == 2 else y + 0.28)), (x + w / 2, base - h * (y - 0.08)),
                    (x - w / 2, base - h * (y - 0.08))), colour, outline=(INK, 0.9))


def tower(c, x, base, h, colour, spiky=False):
    w = h * 0.42
    c.fill(rect(x - w / 2, base - h * 0.8, w, h * 0.8), colour, outline=(INK, 0.9))
    if spiky:
        c.fill(poly((x - w / 2 - 1, base - h * 0.8), (x + w / 2 + 1, base - h * 0.8), (x, base - h * 1.15)),
               darker(colour, 0.3), outline=(INK, 0.9))
    else:
        for i in range(3):
            c.fill(rect(x - w / 2 + i * w / 2.5, base - h * 0.92, w / 5, h * 0.13), colour, outline=(INK, 0.9))
    c.fill(rrect(x - w * 0.14, base - h * 0.55, w * 0.28, h * 0.22, (w * 0.14, w * 0.14, 0, 0)), '#2a2236')


def emblem_forest(c, x, y):
    tree(c, x - 3.5, y + 6.5, 12, '#3f9a45')
    tree(c, x + 3.5, y + 6.5, 14, '#2f7d3a')


def emblem_castle(c, x, y):
    tower(c, x - 4, y + 7, 11, '#9aa3b5')
    tower(c, x + 3.5, y + 7, 14, '#b1b9c9')


def emblem_darkforest(c, x, y):
    c.stroke([(x, y + 7), (x, y - 2), (x - 4, y - 6)], 1.8, '#3b2a3d')
    c.stroke([(x, y + 1), (x + 4, y - 3), (x + 5, y - 7)], 1.4, '#3b2a3d')
    c.stroke([(x, y - 2), (x + 1, y - 7)], 1.2, '#3b2a3d')
    c.fill(circle(x - 4.5, y - 1, 1), '#f2e15c')
    c.fill(circle(x - 2.2, y - 1, 1), '#f2e15c')


def emblem_swamp(c, x, y):
    c.fill(ellipse(x, y + 6, 8, 2), '#3c6d5a')
    for dx, h in ((-4, 11), (-1, 14), (2.5, 12), (5, 9)):
        c.stroke([(x + dx, y + 6), (x + dx + 0.6, y + 6 - h)], 1.0, '#6b8f3a')
        c.fill(rrect(x + dx - 0.4, y + 6 - h * 0.9, 1.9, h * 0.32, 0.9), '#6b4a2b', outline=(INK, 0.5))


def emblem_wasteland(c, x, y):
    c.fill(circle(x + 3, y - 3, 4), '#ffcc4d')
    c.fill(poly((x - 8, y + 7), (x - 3, y - 1), (x + 1, y + 3), (x + 4, y + 1), (x + 8, y + 7)), '#b9763a',
           outline=(INK, 0.9))


def emblem_cemetry(c, x, y):
    for dx, h, s in ((-4, 9, 0.8), (3.5, 12, 1.0)):
        c.fill(rrect(x + dx - 3 * s, y + 7 - h, 6 * s, h, (3 * s, 3 * s, 0, 0)), '#9aa0ad', outline=(INK, 0.9))
        c.fill(rect(x + dx - 0.5, y + 7 - h * 0.8, 1, h * 0.45), '#5c6270')
        c.fill(rect(x + dx - 1.6 * s, y + 7 - h * 0.66, 3.2 * s, 1), '#5c6270')


def emblem_ghosttawn(c, x, y):
    c.fill(poly((x - 6, y + 7), (x - 6, y - 1), (x - 1, y - 6), (x + 4, y - 1), (x + 4, y + 7)), '#7b7f99',
           outline=(INK, 0.9))
    c.fill(rect(x - 3, y + 1, 2.4, 2.4), '#f5e27a')
    c.fill(rect(x + 0.2, y + 1, 2.4, 2.4), '#2a2236')
    ghost = Path(x + 4, y - 1).quad(x + 4, y - 7, x + 7.5, y - 7).quad(x + 11, y - 7, x + 11, y - 1) \
        .to(x + 11, y + 3).to(x + 9.5, y + 2).to(x + 8, y + 3).to(x + 6, y + 2).to(x + 4, y + 3)
    c.fill(ghost.shape(), (0.92, 0.95, 1, 0.9), outline=(INK, 0.8))


def emblem_darkcastle(c, x, y):
    tower(c, x - 4, y + 7, 11, '#5a4668', spiky=True)
    tower(c, x + 3.5, y + 7, 14, '#6c5580', spiky=True)


ACTS = {  # act name: (bar colour, emblem)
    'Forest': ('#3f8f3a', emblem_forest),
    'Castle': ('#5873a8', emblem_castle),
    'DarkForest': ('#3a5a56', emblem_darkforest),
    'Swamp': ('#5b7a34', emblem_swamp),
    'Wasteland': ('#c07a32', emblem_wasteland),
    'Cemetry': ('#5d5a78', emblem_cemetry),
    'Ghosttawn': ('#467a8c', emblem_ghosttawn),
    'DarkCastle': ('#7a2e3e', emblem_darkcastle),
}


def record_bar(colour, emblem):
    def draw(c):
        W, H = c.W, c.H  # 100 x 20
        bar = rrect(1.2, 1.2, W - 2.4, H - 2.4, H / 2 - 1.2)
        c.fill(moved(bar, 0, 0.7), with_alpha(INK, 0.35))
        c.fill(bar, Linear(0, 0, 0, H, [lighter(colour, 0.3), colour, darker(colour, 0.35)]), outline=(INK, 1.0))
        # the dark field the record's digits are written on
        c.fill(rrect(27, 3.6, W - 30.6, H - 7.2, (H - 7.2) / 2), (0.05, 0.05, 0.1, 0.55))
        c.fill(circle(H / 2 + 0.4, H / 2, H / 2 - 2.2), Linear(0, 2, 0, H - 2, [lighter(colour, 0.55),
                                                                              lighter(colour, 0.2)]),
               outline=(INK, 0.9))
        with c.clip(circle(H / 2 + 0.4, H / 2, H / 2 - 2.6)):
            emblem(c, H / 2 + 0.4, H / 2)
        # a small crown marks a best result
        crown = poly((19.5, 13.5), (19.5, 7.5), (21.5, 10), (23.5, 6), (25.5, 10), (27.5, 7.5), (27.5, 13.5))
        c.fill(crown, gold(6, 14), outline=(INK, 0.8))
    return draw


for _act, (_col, _emb) in ACTS.items():
    register('UI/Buttons/BattleUI_%s_menu-coins' % _act, record_bar(_col, _emb), (320, 64))


# --- the price labels of the battle buttons (digits only; the class labels carry words) ---------

def price(n):
    def draw(c):
        W, H = c.W, c.H  # 100 x 18.75
        c.fill(rect(0, 0, W, H), Linear(0, 0, 0, H, ['#2b2840', '#15131f']))
        c.fill(rect(0, 0, W, 0.8), (1, 1, 1, 0.18))
        text = str(n)
        width = (len(text) * 6 - 1) * (H * 0.62 / 7)
        x0 = W / 2 - (width + H * 0.9) / 2
        coin(c, x0 + H * 0.32, H / 2, H * 0.34, emblem=False)
        c.fill(digits(text, x0 + H * 0.9, H * 0.19, H * 0.62), '#ffd84a', outline=(INK, 0.7))
    return draw


for _n in (10, 20, 30):
    register('UI/Battle/Labels/cost_%d' % _n, price(_n), (128, 24))
