#!/usr/bin/env python3
"""Writes the three cutscenes of the scene "VideoScane": the objects "Intro", "CastleCut" and "Outro"
under its canvas, and their clips UI/Video/Clips/Intro, CastleCut and Outro. The rest of the scene (the
camera, "Skip", the music's sources) is kept as it stands. Run from anywhere after changing a cutscene
here or a figure in tools/art/cutscene.py (whose pictures tools/gen_art.py draws):
python3 tools/gen_cutscenes.py (--check: write nothing, name what is out of date)

A cutscene is a run of backdrops and a cast. A backdrop is an act's sky, scenery and ground, each
stretched across the whole canvas; a later one comes in by dissolving over the one before, never
from a side, so no screen width shows a strip of another. The cast are the units' own bodies, part by
part (tools/art/cutscene.py), standing on the ground band. Positions are units of the 720-high canvas,
x from the screen's centre and y from its bottom; the widest screen (2400x1080) is 1600 units wide,
so a figure coming in from a side starts more than 800 units out. A figure that moves walks: the
parts it steps on go through their poses and its body bobs as its battle walk does; one standing
breathes as it does in battle; a hop is its battle victory's jump."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from art import cutscene  # noqa: E402
from jsonfmt import fmt  # noqa: E402
from written import Output, parser  # noqa: E402

RES = os.path.join(HERE, '..', 'content', 'Resources')
SCENE = 'Scenes/VideoScane.json'
FULL = {'anchorMin': [0, 0], 'anchorMax': [1, 1], 'sizeDelta': [0, 0]}
BANDS = (('sky', 0, 1), ('scenery', 0.42, 0.64), ('ground', 0, 0.44))  # y bands of a backdrop's layers
GROUND = 70  # where the heroes' feet are, well inside the ground band (0 .. 0.44 x 720)


def num(v):
    v = round(v, 3)
    return int(v) if v == int(v) else v


def image(sprite=None, color=(1, 1, 1, 1)):
    c = {'type': 'Image'}
    if sprite:
        c['sprite'] = sprite
    c['color'] = [num(x) for x in color]
    c['raycastTarget'] = False
    return c


def backdrop(name, act, shown=True):
    layers = [{'name': layer, 'rect': {'anchorMin': [0, y0], 'anchorMax': [1, y1], 'sizeDelta': [0, 0]},
               'components': [image('Backgrounds/%s/%s' % (act, layer))]} for layer, y0, y1 in BANDS]
    n = {'name': name, 'rect': dict(FULL)}
    if not shown:
        n['active'] = False
    n['children'] = layers
    return n


# ---- the battle's own moves ------------------------------------------------------------------------

def battle_clip(f, clip):
    with open(os.path.join(RES, 'Animations', f.side, f.tag, '%s_%s.json' % (f.tag, clip))) as fh:
        return json.load(fh)


def body_track(clip, prop):
    for t in clip['tracks']:
        if t['object'] == 'body' and t['property'] == prop:
            return t['keys']
    return []


class Moves:
    """What a figure's battle clips say about how it moves, in canvas units."""

    def __init__(self, f):
        walk, idle, win = (battle_clip(f, c) for c in ('walk', 'idle', 'victory'))
        self.bob = max(k[1][1] for k in body_track(walk, 'position')) * 100 * cutscene.SCALE
        self.bob_time = walk['length'] / 2  # a bob for each step
        self.hop = max(k[1][1] for k in body_track(win, 'position')) * 100 * cutscene.SCALE
        # one hop: the victory clip may hop more than once (its end pays the heroes standing)
        self.hop_time = next((k[0] for k in body_track(win, 'position') if k[0] > 0 and k[1][1] == 0),
                             win['length'])
        self.breath = max([k[1][1] for k in body_track(idle, 'scale')] or [1])
        self.breath_time = idle['length']
        steps = [p for p in f.parts if p.walk]
        self.step = 0.8 * max(p.h for p in steps) if steps else None  # the ground a stride covers


# ---- the cast -------------------------------------------------------------------------------------

class Actor:
    """A figure in a cutscene. path: (t, x) or (t, x, y) waypoints of its feet, held before the first and
    after the last (it walks where x changes between two); hops: the times its victory jumps start;
    alpha: (t, a) keys of its opacity; scale: (t, s) keys of its size about its feet; hover: it floats,
    bobbing all the time."""

    def __init__(self, tag, path, hops=(), alpha=(), scale=(), hover=False):
        self.f = cutscene.figure(tag)
        self.moves = Moves(self.f)
        self.path, y = [], GROUND
        for p in path:
            y = p[2] if len(p) > 2 else y
            self.path.append((p[0], p[1], y))
        self.hops, self.alpha, self.scale, self.hover = list(hops), list(alpha), list(scale), hover

    @property
    def tag(self):
        return self.f.tag

    def layout(self):
        """The root rect: the box of the standing parts, its pivot on the feet under the unit's origin."""
        x0, y0, x1, y1 = self.f.box
        feet = min(p.y - p.h / 2 for p in self.f.parts if p.name != 'shadow')
        return x0, y0, x1 - x0, y1 - y0, -x0 / (x1 - x0), (feet - y0) / (y1 - y0)

    def node(self):
        x0, y0, w, h, px, py = self.layout()
        parts = []
        for p in self.f.parts:
            def part(name, sprite, pw, ph, shown=True):
                n = {'name': name, 'rect': {'anchorMin': [0, 0], 'anchorMax': [0, 0],
                                            'anchoredPosition': [num(p.x - x0), num(p.y - y0)],
                                            'sizeDelta': [num(pw), num(ph)]}}
                if not shown:
                    n['active'] = False
                n['components'] = [image(sprite, p.tint)]
                return n
            parts.append(part(p.name, p.sprite, p.w, p.h))
            parts += [part(name, sprite, pw, ph, False) for name, sprite, pw, ph, _ in p.walk]
        _, x, y = self.path[0]
        root = {'anchorMin': [0.5, 0], 'anchorMax': [0.5, 0], 'pivot': [num(px), num(py)],
                'anchoredPosition': [num(x), num(y)], 'sizeDelta': [num(w), num(h)]}
        body = {'name': 'body', 'rect': dict(FULL, pivot=[num(px), num(py)]), 'children': parts}
        return {'name': self.tag, 'rect': root, 'children': [body]}

    def walks(self):
        """(t0, t1, distance) of every stretch it walks."""
        return [(a[0], b[0], abs(b[1] - a[1])) for a, b in zip(self.path, self.path[1:]) if a[1] != b[1]]

    def tracks(self, stage, length):
        me, m = stage + '/' + self.tag, self.moves
        out = [(me, 'position', [(t, [x, y]) for t, x, y in self.path])]
        if self.scale:
            out.append((me, 'scale', [(t, [s, s]) for t, s in self.scale]))
        bob, busy, frames = [], [], {}  # body y keys; stretches the body is moving; pose -> times shown
        for t0, t1, far in self.walks():
            steps = max(1, round(far / m.step)) if m.step else None
            n = steps or max(1, round((t1 - t0) / m.bob_time))
            d = (t1 - t0) / n
            for k in range(n):
                a = t0 + k * d
                bob += [(a, 0), (a + d / 2, m.bob), (a + d, 0)]
                if steps:
                    frames.setdefault('walk1' if k % 2 == 0 else 'walk3', []).append((a, a + d / 2))
                    frames.setdefault('walk2', []).append((a + d / 2, a + d))
            busy.append((t0, t1))
        for t in self.hops:
            bob += [(t, 0), (t + m.hop_time / 2, m.hop), (t + m.hop_time, 0)]
            busy.append((t, t + m.hop_time))
        if self.hover:
            n = round(length / m.bob_time)
            bob = [(k * length / n, 0 if k % 2 == 0 else m.bob) for k in range(n + 1)]
            busy = [(0, length)]
        busy.sort()
        for (a0, a1), (b0, b1) in zip(busy, busy[1:]):
            if b0 < a1 - 1e-6:
                raise SystemExit('%s: walks and hops overlap at %.2f s' % (self.tag, b0))
        if bob:
            out.append((me + '/body', 'position', [(t, [0, y]) for t, y in dedupe(bob)]))
        breath = self._breaths(busy, length)
        if breath:
            out.append((me + '/body', 'scale', breath))
        for p in self.f.parts:
            if p.walk:
                walking = sorted(w for s in frames.values() for w in s)
                out.append((me + '/body/' + p.name, 'active', shown_keys(walking, True)))
                for name, _, _, _, _ in p.walk:
                    out.append((me + '/body/' + name, 'active', shown_keys(frames.get(name.split('_')[-1], []), False)))
        if self.alpha:
            for p in self.f.parts:
                for name in [p.name] + [w[0] for w in p.walk]:
                    out.append((me + '/body/' + name, 'alpha', [(t, a * p.tint[3]) for t, a in self.alpha]))
        return out

    def _breaths(self, busy, length):
        """Body scale keys: a breath in and out every idle cycle of each stretch it stands still."""
        m = self.moves
        if m.breath == 1:
            return []
        keys, start = [], 0.0
        for t0, t1 in busy + [(length, length)]:
            t = start
            while t + m.breath_time <= t0 + 1e-6:
                keys += [(t, [1, 1]), (t + m.breath_time / 2, [1, m.breath]), (t + m.breath_time, [1, 1])]
                t += m.breath_time
            start = max(start, t1)
        return dedupe(keys)


def shown_keys(intervals, hidden_inside):
    """Stepped "active" keys: on inside the intervals (or off inside them, when hidden_inside)."""
    keys = [(0, 1 if hidden_inside else 0)]
    for t0, t1 in intervals:
        keys += [(t0, 0 if hidden_inside else 1), (t1, 1 if hidden_inside else 0)]
    return dedupe(keys)


def dedupe(keys):
    """Keys in time order; of two at one time the later wins."""
    out = []
    for t, v in sorted(keys, key=lambda k: k[0]):
        if out and abs(out[-1][0] - t) < 1e-6:
            out[-1] = (out[-1][0], v)
        else:
            out.append((t, v))
    return out


# ---- the cutscenes -------------------------------------------------------------------------------

def dissolve(stage, name, t0, t1):
    """The backdrop `name` comes in over the one shown between t0 and t1."""
    out = [(stage + '/' + name, 'active', [(0, 0), (t0, 1)])]
    for layer, _, _ in BANDS:
        out.append((stage + '/%s/%s' % (name, layer), 'alpha', [(t0, 0), (t1, 1)]))
    return out


def cutscene_object(name, length, backdrops, cast, extra):
    """The cutscene's object and its clip. backdrops: (name, act, shown at the start); extra: tracks of
    the backdrops, the flash and the fade."""
    stage = {'name': 'Stage', 'rect': dict(FULL), 'active': False, 'children': (
        [backdrop(n, act, shown) for n, act, shown in backdrops] +
        [{'name': 'Cast', 'rect': dict(FULL), 'children': [a.node() for a in cast]}] +
        [{'name': 'flash', 'rect': dict(FULL), 'components': [image(None, (1, 1, 1, 0))]},
         {'name': 'fade', 'rect': dict(FULL), 'components': [image(None, (0, 0, 0, 1))]}])}
    obj = {'name': name, 'rect': dict(FULL), 'components': [
        {'type': 'ClipPlayer', 'clips': {name: 'UI/Video/Clips/' + name}, 'playAutomatically': False, 'defaultClip': name},
        {'type': 'videoEnd'}], 'children': [stage]}
    tracks = [('Stage', 'active', [(0, 1)])] + extra
    for a in cast:
        tracks += a.tracks('Stage/Cast', length)
    clip = {'kind': 'clip', 'length': length, 'loop': False,
            'tracks': [{'object': o, 'property': p, 'keys': [[num(t), [num(x) for x in v] if isinstance(v, list) else num(v)]
                                                           for t, v in keys]} for o, p, keys in tracks],
            'events': [{'time': length, 'function': 'showVideo'}]}
    return obj, clip


def fade(length, inn=1.5, out=1.5):
    return ('Stage/fade', 'alpha', [(0, 1), (inn, 0), (length - out, 0), (length, 1)])


def flash(*bursts):
    """White flashes: (start, peak alpha, end)."""
    keys = []
    for t0, a, t1 in bursts:
        keys += [(t0, 0), (t0 + 0.25, a), (t1, 0)]
    return ('Stage/flash', 'alpha', keys)


def intro():
    """The forest: the four heroes march in from the left, the first skeleton and warg come from the
    right; a clash, the two fall; their big leader strides in and roars, and the warrior jumps up to
    face it."""
    length = 18.0
    cast = [
        Actor('Caster', [(3.0, -1300), (8.0, -584)]),
        Actor('Thug', [(2.5, -1160), (7.5, -438)]),
        Actor('Archer', [(2.0, -1010), (7.0, -284)]),
        Actor('Warrior', [(1.5, -880), (6.5, -150)], hops=[13.8, 14.7]),
        Actor('Warg', [(4.5, 1120, 64), (9.0, 230)], alpha=[(9.5, 1), (11.2, 0)]),
        Actor('SkeletonForest', [(4.0, 950, 76), (9.0, 60)], alpha=[(9.6, 1), (11.0, 0)]),
        Actor('BigSkeletonForest', [(10.0, 1300, 76), (13.0, 430)], scale=[(13.0, 1), (13.4, 1.12), (14.0, 1)]),
    ]
    return cutscene_object('Intro', length, [('Forest', 'Forest', True)], cast,
                           [fade(length), flash((9.0, 0.9, 9.8), (13.1, 0.6, 13.8))])


def castle_cut():
    """The castle: the Ghost looms over the heroes, a flash, and it flees upwards; the knight calls
    and the four march off right as the castle dissolves into the dark forest."""
    length = 16.0
    cast = [
        Actor('Ghost', [(4.0, 330, 110), (6.5, 330, 230)], alpha=[(4.0, 1), (6.5, 0)],
              scale=[(4.0, 1), (6.5, 1.6)], hover=True),
        Actor('Priest', [(8.9, -594), (14.9, 366)]),
        Actor('Paladin', [(8.6, -446), (14.6, 514)]),
        Actor('Ranger', [(8.3, -258), (14.3, 702)]),
        Actor('Knight', [(8.0, -110), (14.0, 850)], hops=[6.0]),
    ]
    return cutscene_object('CastleCut', length, [('Castle', 'Castle', True), ('DarkForest', 'DarkForest', False)], cast,
                           [fade(length), flash((4.0, 0.7, 5.0))] + dissolve('Stage', 'DarkForest', 9.0, 11.0))


def outro():
    """The dark castle: the Necromant gathers a last spell and falls; the heroes step forward as dawn
    breaks over the forest, and cheer."""
    length = 20.0
    heroes = (('Warlock', -538), ('Berserker', -342), ('Sniper', -176), ('Knight', 0))
    cast = [Actor('Necromant', [(0, 330, 84)], alpha=[(4.0, 1), (6.5, 0)], scale=[(2.0, 1), (4.0, 1.2), (6.0, 0.2)])]
    for k, (tag, x) in enumerate(heroes):
        cast.append(Actor(tag, [(7.0 + 0.15 * k, x), (10.0 + 0.15 * k, x + 200)],
                          hops=[11.1 + 0.12 * (3 - k) + j for j in range(6)]))
    return cutscene_object('Outro', length, [('DarkCastle', 'DarkCastle', True), ('Forest', 'Forest', False)], cast,
                           [fade(length), flash((5.0, 1.0, 6.5), (8.8, 0.8, 10.0))] + dissolve('Stage', 'Forest', 9.0, 12.0))


def main():
    check = parser(__doc__).parse_args().check
    out = Output()
    scene = out.json(SCENE)
    canvas = next(r for r in scene['roots'] if r['name'] == 'Canvas')
    made = dict((obj['name'], (obj, clip)) for obj, clip in (intro(), castle_cut(), outro()))
    names = [c['name'] for c in canvas['children']]
    if set(made) - set(names):
        raise SystemExit(SCENE + ': no ' + ', '.join(sorted(set(made) - set(names))) + ' under "Canvas" to replace')
    canvas['children'] = [made[c['name']][0] if c['name'] in made else c for c in canvas['children']]
    out.put(SCENE, fmt(scene) + '\n')
    for name, (_, clip) in made.items():
        out.put('UI/Video/Clips/%s.json' % name, fmt(clip) + '\n')
    out.own('UI/Video/Clips')
    sys.exit(out.finish(check))


if __name__ == '__main__':
    main()
