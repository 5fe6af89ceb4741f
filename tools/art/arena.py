"""The developer arena's buttons "UI/Test/<label>" (tools/gen_test_arena.py declares them): a hero's or an
enemy kind's portrait cut to the button's band on its side's colour, an act's emblem on the act's colour,
and signs for restart and clear. Like every picture, they carry no words."""
import json
import os

from .kit import ART, INK, glyph, plate, register
from .raster import line, rrect
from .ui import ACTS, replay_sign

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'Resources')
PREFIX = 'UI/Test/'
HERO_SIDE, ENEMY_SIDE = '#3d63b8', '#b8433d'
# The silent units stand in for these two, greyed as the arena greys them.
SILENT = {'SilentHero': ('UI/Icons/icons_Heroes_Warrior', HERO_SIDE),
          'SilentEnemy': ('UI/Icons/Enemy/Icons_Enemy_SkeletonForest', ENEMY_SIDE)}


def greyed(c, amount=0.75):
    for i in range(c.w * c.h):
        g = 0.3 * c.r[i] + 0.59 * c.g[i] + 0.11 * c.b[i]
        c.r[i] += (g - c.r[i]) * amount
        c.g[i] += (g - c.g[i]) * amount
        c.b[i] += (g - c.b[i]) * amount


def band(portrait, side, grey=False):
    """The middle band of a square portrait across the whole button: the face, the creature's body."""
    def draw(c):
        W, H = c.W, c.H
        body = rrect(1, 1, W - 2, H - 2, min(8, H / 3))
        c.fill(body, side)
        with c.clip(body):
            with c.at(0, H / 2 - 46):
                ART[portrait][0](c)
        if grey:
            greyed(c)
        c.stroke(body[0], 1.6, side, closed=True)
        c.stroke(body[0], 0.6, INK, closed=True)
    return draw


def act_button(colour, emblem):
    def draw(c):
        W, H = c.W, c.H
        plate(c, colour, x=1.5, y=1.5, r=min(10, H / 3), rim=1.4)
        with c.at(sx=H / 20, cx=W / 2, cy=H / 2):
            emblem(c, W / 2, H / 2)
    return draw


def restart(c):
    plate(c, '#e08a2c', x=1.5, y=1.5, r=10, rim=1.4)
    with c.at(sx=c.H / 100, cx=50, cy=50, dy=c.H / 2 - 50):
        glyph(c, replay_sign())


def clear(c):
    H = c.H
    plate(c, '#7d8796', x=1.5, y=1.5, r=10, rim=1.4)
    glyph(c, line(44, H / 2 - 7, 56, H / 2 + 7, 4) + line(56, H / 2 - 7, 44, H / 2 + 7, 4), width=1.4)


def drawing(label):
    if label in SILENT:
        portrait, side = SILENT[label]
        return band(portrait, side, grey=True)
    if label in ACTS:
        return act_button(*ACTS[label])
    if 'UI/Icons/icons_Heroes_' + label in ART:
        return band('UI/Icons/icons_Heroes_' + label, HERO_SIDE)
    if 'UI/Icons/Enemy/Icons_Enemy_' + label in ART:
        return band('UI/Icons/Enemy/Icons_Enemy_' + label, ENEMY_SIDE)
    return {'Restart': restart, 'Clear': clear}[label]  # a new kind of arena button needs a drawing here


with open(os.path.join(ROOT, 'manifest.json')) as _f:
    for _path in json.load(_f)['sprites']:
        if _path.startswith(PREFIX):
            register(_path, drawing(_path[len(PREFIX):]), (90, 30))
