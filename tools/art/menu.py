"""Main menu pictures: the title emblem, the background, the torch and its flame and glow, the
sparkle, the cutscene buttons, the developer's gear, the level map's lock and back arrow, the
heroes and levels buttons, the rate-us answers, and the two sliceable frames (panel, button),
drawn near white so that the scene's tint gives them their colour."""
from .heroes import bow
from .kit import INK, art, coin, glyph, gold, plate, round_plate, shaded, shield, sparkle, sword
from .raster import (Linear, Path, Radial, circle, digits, ellipse, hole, line, mirrored, mix, moved, poly, rect,
                     ring, rrect, star, turned, with_alpha)
from .ui import arrow_right


def lane_shield(c, cx, cy, w, h, lanes=40):
    """A shield striped with forty lanes, lit from the top left."""
    body = shield(c, cx, cy, w, h, '#2f5fb8')
    with c.clip(body):
        top, band = cy - h / 2, h / lanes
        for i in range(lanes):
            if i % 2:
                c.fill(rect(cx - w, top + i * band, 2 * w, band), (1, 0.84, 0.36, 0.95))
        c.fill(ellipse(cx - w * 0.25, top + h * 0.1, w * 0.5, h * 0.35), (1, 1, 1, 0.22))
    c.stroke(body[0], 2.0, INK, closed=True)
    return body


def feather_wing(c, x, y, s, span):
    for i in range(6):  # long feathers fanning out to one side
        a = -8 - i * 9
        length = span * (1 - i * 0.1)
        f = moved(turned(ellipse(length / 2, 0, length / 2, span * 0.085 + i * 0.3), a if s > 0 else 180 - a), x, y)
        c.fill(f, Linear(x, 0, x + s * span, 0, ['#fff6d8', '#e9b639']), outline=(INK, 1.4))


@art('UI/Menu/logo', (560, 200))
def logo(c):
    with c.at(sx=0.5):  # drawn 200 units wide, so strokes stay fine on this large picture
        cx, cy = 100, 32  # the shield's centre in a 200 x 71.4 box
        c.fill(ellipse(cx, cy + 4, 64, 34), Radial(cx, cy + 4, 64, [(0, (1, 0.9, 0.5, 0.5)), (1, (1, 0.8, 0.3, 0))]))
        feather_wing(c, cx + 14, cy + 6, 1, 62)
        feather_wing(c, cx - 14, cy + 6, -1, 62)
        sword(c, cx + 24, cy + 28, 84, -50)
        sword(c, cx - 24, cy + 28, 84, 50)
        lane_shield(c, cx, cy, 32, 42)
        c.fill(star(cx, cy - 26, 5.4, 2.3), gold(cy - 32, cy - 21), outline=(INK, 1.3))
        for s in (-1, 1):
            c.fill(star(cx + s * 11, cy - 23.5, 3.8, 1.6), gold(cy - 28, cy - 19), outline=(INK, 1.1))
        rib = Path(cx - 40, cy + 18).quad(cx, cy + 27, cx + 40, cy + 18).to(cx + 40, cy + 27) \
            .quad(cx, cy + 36, cx - 40, cy + 27)
        for s in (-1, 1):
            tail = poly((cx + s * 36, cy + 20), (cx + s * 54, cy + 22), (cx + s * 48, cy + 27), (cx + s * 54, cy + 33),
                        (cx + s * 36, cy + 31))
            c.fill(tail, '#8a1f25', outline=(INK, 1.6))
        c.fill(rib.shape(), Linear(0, cy + 18, 0, cy + 36, ['#ef4a45', '#a8262a']), outline=(INK, 1.8))
        for dx in (-24, -12, 0, 12, 24):
            c.fill(circle(cx + dx, cy + 27.5 - (24 - abs(dx)) * 0.06, 1.8), gold(cy + 25, cy + 30), outline=(INK, 0.6))
        for dx, dy, r in ((-80, -16, 4.0), (76, -20, 4.8), (-68, 22, 2.8), (84, 16, 3.2)):
            sparkle(c, cx + dx, cy + dy, r, '#fff6c8')


# --- the background (1280 x 720: a 100 x 56.25 box) ----------------------------------------------------

def castle(c, x, base, s, colour, banner):
    """A far castle: keep, two towers, battlements and banners, as one silhouette."""
    parts = rect(x - 10 * s, base - 12 * s, 20 * s, 12 * s)
    for dx, h, w in ((-10, 20, 5), (10, 20, 5), (0, 26, 7)):
        parts += rect(x + (dx - w / 2) * s, base - h * s, w * s, h * s)
        parts += poly((x + (dx - w / 2 - 1) * s, base - h * s), (x + (dx + w / 2 + 1) * s, base - h * s),
                      (x + dx * s, base - (h + 6) * s))
    for k in range(5):
        parts += rect(x + (-9 + k * 4) * s, base - 13.5 * s, 2 * s, 1.6 * s)
    c.fill(parts, colour)
    for dx, h in ((-10, 26), (0, 32), (10, 26)):
        c.fill(rect(x + dx * s - 0.15 * s, base - (h + 3) * s, 0.3 * s, 4 * s), colour)
        c.fill(poly((x + dx * s, base - (h + 3) * s), (x + (dx + 3.4) * s, base - (h + 2.3) * s),
                    (x + dx * s, base - (h + 1.6) * s)), banner)
    for dx in (-4, 4):
        c.fill(rrect(x + dx * s - 0.8 * s, base - 8 * s, 1.6 * s, 2.4 * s, 0.8 * s), (1, 0.85, 0.45, 0.8))
    for dx in (-6.5, 6.5):  # banners hanging from the wall
        c.fill(poly((x + (dx - 1.6) * s, base - 12 * s), (x + (dx + 1.6) * s, base - 12 * s),
                    (x + (dx + 1.6) * s, base - 4.5 * s), (x + dx * s, base - 5.8 * s),
                    (x + (dx - 1.6) * s, base - 4.5 * s)), mix(banner, colour, 0.35))


@art('UI/Menu/background', (1280, 720))
def background(c):
    W, H = c.W, c.H
    c.fill(rect(0, 0, W, H), Linear(0, 0, 0, H * 0.75, ['#1d2a5a', '#4a4f8f', '#c97a6a', '#f2b36a']))
    c.fill(circle(W * 0.5, H * 0.62, 26), Radial(W * 0.5, H * 0.62, 26, [(0, (1, 0.85, 0.55, 0.7)),
                                                                         (1, (1, 0.7, 0.4, 0.0))]))
    for x, y, s in ((14, 8, 1.0), (78, 6, 0.8), (56, 15, 0.6), (30, 18, 0.5), (92, 20, 0.6)):  # stars
        c.fill(star(x, y, 0.5 * s + 0.2, 0.15, 4), (1, 1, 0.9, 0.8))
    for x, y, w in ((20, 14, 14), (70, 22, 18), (44, 9, 10)):  # long evening clouds
        c.fill(rrect(x - w / 2, y, w, 1.6, 0.8) + rrect(x - w / 3, y - 1.1, w * 0.5, 1.6, 0.8), (1, 0.8, 0.75, 0.35))
    far = Path(0, 40).quad(12, 34, 24, 38).quad(38, 31, 52, 37).quad(66, 33, 80, 38).quad(90, 34, 100, 37) \
        .to(100, 60).to(0, 60)
    c.fill(far.shape(), '#6a5f8f')
    castle(c, 22, 37.4, 0.42, '#5a4f80', '#c0392b')
    castle(c, 80, 37.6, 0.5, '#5a4f80', '#3a6ad8')
    mid = Path(0, 45).quad(16, 40, 32, 44).quad(50, 47, 68, 42).quad(84, 39, 100, 44).to(100, 60).to(0, 60)
    c.fill(mid.shape(), '#3f4a6a')
    castle(c, 60, 43.4, 0.62, '#343d5a', '#e9b639')
    for x, y, s in ((8, 44, 1.0), (13, 43.6, 0.8), (90, 43, 1.1), (96, 43.8, 0.9), (36, 45, 0.7)):  # fir trees
        c.fill(poly((x, y - 6 * s), (x + 2.2 * s, y), (x - 2.2 * s, y)), '#2a3450')
    near = Path(0, 49).quad(30, 46, 50, 48.5).quad(74, 51, 100, 47.5).to(100, 60).to(0, 60)
    c.fill(near.shape(), Linear(0, 46, 0, H, ['#2f3b34', '#1c241f']))
    for i in range(12):  # lane stripes across the near field, closer ones further apart
        y = 49.5 + i * 0.6 + i * i * 0.02
        c.fill(rect(0, y, W, 0.18), (1, 1, 1, 0.035))


# --- torch, flame, glow, sparkle ---------------------------------------------------------------------

def flame_shape(cx, base, h, w):
    p = Path(cx, base).cubic(cx - w, base, cx - w * 0.9, base - h * 0.5, cx - w * 0.3, base - h * 0.75)
    p.quad(cx - w * 0.35, base - h * 0.5, cx - w * 0.05, base - h * 0.55)
    p.quad(cx - w * 0.05, base - h * 0.85, cx + w * 0.12, base - h)
    p.cubic(cx + w * 0.25, base - h * 0.7, cx + w, base - h * 0.55, cx + w * 0.7, base - h * 0.15)
    p.cubic(cx + w * 0.55, base, cx + w * 0.2, base, cx, base)
    return p.shape()


@art('UI/Menu/fire', (64, 96))
def fire(c):
    H = c.H  # 100 x 150
    c.fill(flame_shape(50, H - 2, H * 0.92, 40), Linear(0, 10, 0, H, [(0, '#ffd23f'), (0.5, '#ff8a1f'),
                                                                   (1, '#e0401a')]), outline=((0.55, 0.12, 0.05), 2.6))
    c.fill(flame_shape(50, H - 4, H * 0.6, 26), Linear(0, 50, 0, H, ['#fff2a0', '#ffc23a']))
    c.fill(flame_shape(50, H - 6, H * 0.32, 14), '#fffbe0')


@art('UI/Menu/aura')
def aura(c):
    # white, so the scene's tint gives the glow its colour
    c.fill(circle(50, 50, 50), Radial(50, 50, 50, [(0, (1, 1, 1, 0.85)), (0.35, (1, 1, 1, 0.45)),
                                                  (1, (1, 1, 1, 0.0))]))


@art('UI/Menu/blick', (64, 64))
def blick(c):
    c.fill(circle(50, 50, 50), Radial(50, 50, 50, [(0, (1, 1, 1, 0.7)), (1, (1, 1, 1, 0))]))
    c.fill(star(50, 50, 48, 6, 4), '#ffffff')
    c.fill(turned(star(50, 50, 26, 5, 4), 45, 50, 50), (1, 1, 0.9, 0.85))
    c.fill(circle(50, 50, 8), '#ffffff')


@art('UI/Menu/torch', (48, 150))
def torch(c):
    H = c.H  # 100 x 312.5
    c.fill(Path(34, 40).to(66, 40).to(58, H - 6).quad(50, H, 42, H - 6).shape(),
           Linear(30, 0, 70, 0, ['#b07a44', '#7a4a26', '#5a3418']), outline=(INK, 3.4))
    for y in (80, 150, 220):
        c.fill(rect(36 - (y - 40) * 0.02, y, 28 + (y - 40) * 0.04, 10), '#4a3a2a', outline=(INK, 2.4))
    bowl = Path(8, 4).to(92, 4).quad(88, 44, 50, 48).quad(12, 44, 8, 4)
    c.fill(bowl.shape(), Linear(0, 4, 0, 48, ['#c9ced8', '#7d8696']), outline=(INK, 3.4))
    c.fill(rect(8, 2, 84, 8), '#5d6472', outline=(INK, 2.4))
    c.fill(ellipse(50, 6, 36, 5), Radial(50, 6, 36, ['#ffe08a', '#ff7a1a']))  # embers in the bowl


# --- small menu buttons ---------------------------------------------------------------------------

@art('UI/Menu/skip')
def skip(c):
    round_plate(c, '#3d4a6a')
    glyph(c, poly((24, 30), (50, 50), (24, 70)) + poly((50, 30), (76, 50), (50, 70)))


def film(n):
    def draw(c):
        body = rrect(8, 16, 84, 68, 8)
        c.fill(moved(body, 0, 2), with_alpha(INK, 0.35))
        c.fill(body, Linear(0, 16, 0, 84, ['#3a3f4e', '#1f222c']), outline=(INK, 2.4))
        for i in range(6):  # sprocket holes
            for y in (21, 74):
                c.fill(rrect(15 + i * 12.5, y, 7, 5, 1.5), '#d9dde6')
        frame = rrect(18, 30, 64, 40, 4)
        c.fill(frame, Linear(0, 30, 0, 70, ['#f2b36a', '#c9603a']), outline=(INK, 1.6))
        c.fill(digits(str(n), 50, 36, 28, 'center'), '#ffffff', outline=(INK, 2.4))
    return draw


for _n in (1, 2, 3):
    art('UI/Menu/film%d' % _n)(film(_n))


def gear(cx, cy, r, teeth=8):
    out = circle(cx, cy, r * 0.78)
    for k in range(teeth):
        out += turned(rrect(cx - r * 0.16, cy - r, r * 0.32, r * 0.4, r * 0.06), k * 360 / teeth, cx, cy)
    return out + hole(circle(cx, cy, r * 0.32))


@art('UI/Menu/test')
def test(c):
    round_plate(c, '#5a6170')
    glyph(c, gear(50, 50, 32), '#e6e9ef')


@art('UI/Menu/prev', (96, 130))
def prev(c):
    # the next-page button's picture mirrored, stretched the way the level map stretches that one
    with c.at(sy=c.H / 100):
        plate(c, '#45a845', h=92)
        glyph(c, mirrored(arrow_right()))


@art('UI/Menu/lock', (96, 96))
def lock(c):
    c.fill(ring(50, 42, 22, 14, 180, 360) + rect(28, 41, 8, 6) + rect(64, 41, 8, 6),
           Linear(28, 0, 72, 0, ['#e6ebf2', '#8b95a5']), outline=(INK, 2.6))
    body = rrect(20, 44, 60, 46, 9)
    c.fill(moved(body, 0, 2.4), with_alpha(INK, 0.35))
    shaded(c, body, '#e9b639', outline=2.6)
    c.fill(circle(50, 62, 6.4), INK)
    c.fill(poly((47, 64), (53, 64), (55, 79), (45, 79)), INK)
    c.fill(ellipse(34, 52, 8, 3), (1, 1, 1, 0.4))


@art('UI/Menu/heroes', (180, 120))
def heroes_button(c):
    H = c.H  # 100 x 66.7
    plate(c, '#c8483b', r=14)
    # a bow, a staff, a sword and a shield: the four classes
    bow(c, 24, H / 2, 40, -9, rot=-12)
    with c.at(rot=14, cx=78, cy=H / 2):
        c.fill(rrect(76, 14, 4, 42, 2), '#6b4a8a', outline=(INK, 1.4))
        c.fill(circle(78, 12, 5), Radial(76, 10, 7, ['#ffffff', '#7fe3ff']), outline=(INK, 1.3))
    sword(c, 62, H - 10, 44, 12)
    lane_shield(c, 46, H / 2 + 2, 22, 28, lanes=8)


@art('UI/Menu/levels', (180, 120))
def levels_button(c):
    H = c.H
    plate(c, '#4a9a3f', r=14)
    m = poly((14, 14), (38, 10), (62, 16), (86, 11), (86, H - 12), (62, H - 7), (38, H - 13), (14, H - 8))
    c.fill(moved(m, 0, 1.6), with_alpha(INK, 0.35))
    c.fill(m, '#f4e6c4', outline=(INK, 1.8))
    for x in (38, 62):
        c.fill(line(x, 11, x, H - 12, 0.8), (0.55, 0.42, 0.25, 0.5))
    path = [(22, H - 18), (32, H - 26), (44, H - 22), (54, H - 32), (66, H - 30), (74, 26)]
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        c.fill(circle((x0 + x1) / 2, (y0 + y1) / 2, 1.3), '#b8302b')
    for x, y in path[:-1]:
        c.fill(circle(x, y, 2.6), '#e9b639', outline=(INK, 1.0))
    fx, fy = path[-1]
    c.fill(rect(fx - 0.6, fy - 12, 1.2, 13), '#4a3a2a')
    c.fill(poly((fx + 0.6, fy - 12), (fx + 10, fy - 9), (fx + 0.6, fy - 6)), '#c0392b', outline=(INK, 1.0))
    for x, y in ((24, 26), (30, 22)):  # little trees
        c.fill(poly((x, y - 5), (x + 3, y + 1), (x - 3, y + 1)), '#3f8f3a', outline=(INK, 0.8))


@art('UI/Menu/rateYes', (200, 110))
def rate_yes(c):
    H = c.H  # 100 x 55
    plate(c, '#3aa845', r=12)
    for i, dx in enumerate((-26, -13, 0, 13, 26)):
        big = i == 2
        c.fill(star(50 + dx, H / 2 + (0 if big else 2), 10 if big else 7, 4 if big else 2.9),
               gold(H / 2 - 10, H / 2 + 10), outline=(INK, 1.4))


@art('UI/Menu/rateNo', (200, 110))
def rate_no(c):
    H = c.H
    plate(c, '#7d8796', r=12)
    glyph(c, line(40, H / 2 - 10, 60, H / 2 + 10, 6) + line(60, H / 2 - 10, 40, H / 2 + 10, 6))


# --- sliceable frames, near white: the scene tints them ---------------------------------------------------

@art('UI/Menu/panel', (96, 96))
def panel(c):
    # corners and edges live in the outer 24 px (the manifest's border); the middle is flat
    c.fill(rrect(1, 1, 98, 98, 20), (0.42, 0.42, 0.45, 1))
    c.fill(rrect(4, 4, 92, 92, 17), Linear(0, 4, 0, 28, [(0, (1, 1, 1, 1)), (1, (0.93, 0.93, 0.95, 1))]))
    c.fill(rrect(9, 9, 82, 82, 12), (0.86, 0.86, 0.9, 1))
    c.fill(rrect(10, 10.5, 80, 80, 11), (0.95, 0.95, 0.97, 1))


@art('UI/Menu/button', (96, 96))
def button(c):
    c.fill(rrect(1, 1, 98, 98, 22), (0.3, 0.28, 0.3, 1))
    c.fill(rrect(4, 4, 92, 90, 19), (0.72, 0.7, 0.72, 1))  # the darker lower lip
    c.fill(rrect(4, 4, 92, 80, 19), Linear(0, 4, 0, 84, [(0, (1, 1, 1, 1)), (0.3, (0.96, 0.96, 0.96, 1)),
                                                          (1, (0.9, 0.9, 0.9, 1))]))
    c.fill(rrect(10, 8, 80, 10, 5), (1, 1, 1, 0.55))  # gloss


# --- the heroes screen's pop-ups: the arrow between two levels, close, the shop's bag, the frame -----

@art('UI/Menu/arrow', (96, 96))
def level_arrow(c):
    glyph(c, arrow_right(), '#ffd23f', width=3)


@art('UI/Menu/close', (96, 96))
def close(c):
    round_plate(c, '#d2473c')
    glyph(c, line(36, 36, 64, 64, 9) + line(64, 36, 36, 64, 9))


@art('UI/Menu/coinBag', (180, 180))
def coin_bag(c):
    """A fat sack of coins tied with a cord, coins spilling at its foot."""
    sack = Path(50, 30).quad(22, 34, 16, 62).quad(12, 90, 50, 92).quad(88, 90, 84, 62).quad(78, 34, 50, 30)
    neck = Path(36, 30).quad(50, 24, 64, 30).quad(70, 18, 62, 10).quad(50, 16, 38, 10).quad(30, 18, 36, 30)
    shaded(c, sack.shape(), '#b07a3e', light=(-0.6, -1), outline=2.4)
    shaded(c, neck.shape(), '#a06a34', outline=2.2)
    c.fill(rrect(33, 27, 34, 6, 3), '#6b4423', outline=(INK, 1.8))  # the cord
    c.fill(ellipse(30, 52, 7, 12), (1, 1, 1, 0.2))
    coin(c, 50, 64, 15)
    for x, y, r in ((22, 88, 9), (78, 90, 8), (64, 94, 7)):
        coin(c, x, y, r, emblem=False)


@art('UI/Menu/frame', (142, 142))
def picture_frame(c):
    """The gilt mount behind the next level's picture."""
    outer = rrect(3, 3, 94, 94, 12)
    c.fill(moved(outer, 0, 1.6), with_alpha(INK, 0.35))
    c.fill(outer, gold(3, 97), outline=(INK, 2.2))
    c.fill(rrect(10, 10, 80, 80, 7), Radial(50, 40, 60, ['#3a3f5a', '#1e2233']), outline=(INK, 1.8))
    c.stroke(rrect(6, 6, 88, 88, 9)[0], 1.2, (1, 1, 0.85, 0.6), closed=True)
