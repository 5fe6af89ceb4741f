#!/usr/bin/env python3
"""Writes every enemy template under content/Resources/Animations/Bad/ and merges the placeholder
sprites they use into content/Resources/manifest.json (only entries it does not
find there; nothing else in the manifest is touched). Run from anywhere: python3 tools/gen_enemies.py
(--check: write nothing, name what is out of date)

The figures here are the enemy table of docs/balance.md: change both together."""
import colorsys, json, os, re, sys

import balance
from jsonfmt import fmt
from written import Output, parser

HERE = os.path.dirname(os.path.abspath(__file__))
MANIFEST = 'manifest.json'
OUT = Output()
sprites = {}


def write(path, obj):
    OUT.put(path + '.json', fmt(obj, 0) + '\n')


# Placeholders take their hue from the path and are multiplied by the tint, so each sprite gets a
# path variant whose own hue is near the colour we want, and a tint that brings it the rest of the way.
def fnv_hue(path):
    h = 2166136261
    for c in path.encode():
        h ^= c
        h = (h * 16777619) & 0xffffffff
    return h % 360


def pick(variant, rgb):
    h, sat, _ = colorsys.rgb_to_hsv(*rgb[:3])
    want = h * 360 if sat >= 0.15 else 210
    for k in range(2000):
        path = variant(k)
        if abs((fnv_hue(path) - want + 180) % 360 - 180) <= 6:
            b = colorsys.hsv_to_rgb(fnv_hue(path) / 360.0, 0.5, 0.85)
            return path, [round(min(1.0, rgb[i] / b[i]), 3) for i in range(3)] + [rgb[3] if len(rgb) > 3 else 1]
    raise SystemExit('no variant for ' + variant(0))


def r3(v):
    return [round(x, 4) for x in v]


ICONS = ['Anger', 'Weak', 'Fast', 'Slow', 'Stun', 'Freez', 'Poison', 'Regen']
ICON_DIR = 'Animations/Effects/Icons'

# Sounds by role (tools/gen_sounds.py writes the clips). Deaths go by family, casts and roars by kind.
SND = {'slash': 'Sounds/Enemies/clawHit', 'smash': 'Sounds/Enemies/heavySmash', 'shot': 'Sounds/Enemies/shot',
       'bolt': 'Sounds/Enemies/boltShot', 'reload': 'Sounds/Enemies/reload', 'drum': 'Sounds/Enemies/drum',
       'spell': 'Sounds/Enemies/spell', 'blast': 'Sounds/Enemies/blast', 'kill': 'Sounds/Enemies/spiderKill',
       'frog': 'Sounds/Enemies/frogCroak', 'visible': 'Sounds/Enemies/ghostShow', 'unvisible': 'Sounds/Enemies/ghostHide',
       'arrow': 'Sounds/Enemies/shotHit'}
DEATH = {'skeleton': 'bone', 'bomber': 'bone', 'beast': 'beast', 'spider': 'beast', 'flyer': 'beast', 'centaur': 'beast',
         'brute': 'beast', 'slime': 'slime', 'fat': 'slime', 'ghost': 'spirit', 'slender': 'spirit', 'witch': 'spirit',
         'caster': 'spirit', 'humanoid': 'folk', 'rider': 'folk', 'drummer': 'folk', 'tree': 'rubble', 'gargoyle': 'rubble',
         'siege': 'rubble'}
DEATH_OF = {'Rockgolem': 'rubble'}  # a brute of stone
CAST = {'Leshiy': 'leshiyCast', 'Manticore': 'manticoreRoar', 'Witch': 'witchCast', 'Lich': 'lichCast',
        'Necromant': 'necromantCast'}
BOLTS = {'SkeletonCrossbow', 'SkeletonSwamp', 'Balista', 'BigBalista'}


def source(name, clip, **kw):
    return {'name': name, 'components': [dict({'type': 'AudioSource', 'clip': clip}, **kw)]}


# ---- the bestiary ------------------------------------------------------------------------------
# num, tag, folder, attackType, unitType, health, power, blows/min, steps/s, giveMoney, look
# blows/min 0 = never strikes (its attack state is its cast or drumming). Bosses pay 250: the
# placement rule reads that figure as "big kind".
K = []


def kind(num, tag, att, utype, health, power, agility, speed, money, look, folder=None, **kw):
    # The rows' giveMoney only tells a boss (250) and a split-off (num 0); what a kill pays is the
    # economy's (tools/balance.py).
    money = balance.kill_reward(health, boss=money == balance.BOSS_REWARD, split=num == 0)
    K.append(dict(num=num, tag=tag, folder=folder or tag, att=att, utype=utype, health=health, power=power,
                  agility=agility, speed=speed, money=money, look=look, **kw))


# The numbering and the bosses' ground lines come from content/bestiary.json (the game
# compiles in the same file); the rows below must carry the same numbers.
with open(os.path.join(HERE, '..', 'content', 'bestiary.json')) as _f:
    ORDER = json.load(_f)['kinds']
GROUND = {i + 1: k['line'] for i, k in enumerate(ORDER) if k.get('boss')}

# looks: (shape, scale, main colour, second colour)
BONE, DARK = [0.92, 0.9, 0.8, 1], [0.2, 0.2, 0.25, 1]
kind(1, 'SkeletonForest', 'melee', 'normal', 140, 6, 60, 60, 3, ('skeleton', 1.0, BONE, [0.35, 0.65, 0.2, 1]), weapon=(8, 50, [0.6, 0.6, 0.6, 1]))
kind(2, 'Warg', 'melee', 'light', 120, 8, 80, 90, 4, ('beast', 1.0, [0.45, 0.4, 0.35, 1], [0.9, 0.2, 0.1, 1]))
kind(3, 'BigSkeletonForest', 'melee', 'armored', 4400, 18, 50, 40, 250, ('skeleton', 2.0, [0.85, 0.85, 0.7, 1], [0.3, 0.5, 0.2, 1]))
kind(4, 'Troll', 'oae', 'normal', 320, 6, 40, 45, 6, ('brute', 1.3, [0.45, 0.6, 0.4, 1], [0.5, 0.35, 0.2, 1]))
kind(5, 'GoblinSlingshot', 'range', 'light', 110, 9, 50, 60, 5, ('rider', 1.15, [0.4, 0.75, 0.2, 1], [0.6, 0.45, 0.25, 1]), reach=3.5)
kind(6, 'Pigmy', 'melee', 'light', 130, 7, 90, 80, 4, ('humanoid', 0.85, [0.55, 0.35, 0.2, 1], [0.95, 0.75, 0.2, 1]), weapon=(8, 70, [0.5, 0.35, 0.15, 1]))
kind(7, 'Ent', 'oae', 'armored', 1300, 24, 35, 30, 250, ('tree', 2.3, [0.4, 0.28, 0.15, 1], [0.2, 0.6, 0.15, 1]))
kind(8, 'SkeletonCrossbow', 'range', 'normal', 160, 11, 45, 55, 6, ('skeleton', 1.0, [0.7, 0.75, 0.95, 1], [0.5, 0.3, 0.15, 1]), reach=4,
     weapon=(40, 12, [0.45, 0.25, 0.1, 1]))
kind(9, 'Dog', 'melee', 'light', 170, 9, 90, 100, 5, ('beast', 0.95, [0.75, 0.55, 0.3, 1], [0.3, 0.2, 0.1, 1]))
kind(10, 'GoblinDrum', 'melee', 'normal', 200, 0, 0, 50, 8, ('drummer', 1.0, [0.35, 0.7, 0.25, 1], [0.85, 0.3, 0.2, 1]))
kind(11, 'Jester', 'melee', 'light', 210, 6, 70, 80, 7, ('humanoid', 1.0, [0.85, 0.15, 0.55, 1], [0.95, 0.85, 0.1, 1]), double=True,
     weapon=(14, 40, [0.95, 0.85, 0.1, 1]))
kind(12, 'KnightDark', 'oae', 'armored', 380, 6, 45, 50, 9, ('humanoid', 1.15, [0.25, 0.22, 0.3, 1], [0.65, 0.1, 0.1, 1]))
kind(13, 'BigKnightDark', 'oae', 'armored', 4500, 13, 40, 40, 250, ('humanoid', 2.0, [0.18, 0.15, 0.25, 1], [0.9, 0.1, 0.1, 1]))
kind(14, 'Ghost', 'melee', 'normal', 4900, 18, 60, 50, 250, ('ghost', 1.8, [0.75, 0.9, 1.0, 0.75], [0.3, 0.4, 0.6, 1]), double=True)
kind(15, 'Spider', 'melee', 'normal', 260, 12, 70, 80, 8, ('spider', 1.2, [0.25, 0.2, 0.2, 1], [0.8, 0.1, 0.1, 1]))
kind(16, 'Spriggan', 'range', 'light', 230, 13, 50, 60, 9, ('humanoid', 0.95, [0.4, 0.7, 0.35, 1], [0.85, 0.6, 0.9, 1]), reach=3.5,
     weapon=(10, 46, [0.3, 0.5, 0.2, 1]))
kind(17, 'Werewolf', 'melee', 'normal', 420, 14, 65, 75, 11, ('brute', 1.25, [0.4, 0.35, 0.45, 1], [0.95, 0.9, 0.3, 1]))
kind(18, 'Slender', 'oae', 'light', 400, 12, 50, 60, 11, ('slender', 1.2, [0.1, 0.1, 0.12, 1], [0.97, 0.97, 0.97, 1]))
kind(19, 'BigSpider', 'melee', 'armored', 8200, 15, 55, 50, 250, ('spider', 2.4, [0.3, 0.1, 0.35, 1], [0.9, 0.6, 0.1, 1]))
kind(20, 'Witch', 'melee', 'normal', 5000, 0, 0, 40, 250, ('witch', 1.8, [0.35, 0.15, 0.45, 1], [0.3, 0.9, 0.3, 1]))
kind(21, 'SkeletonSwamp', 'range', 'normal', 320, 15, 45, 55, 11, ('skeleton', 1.05, [0.55, 0.75, 0.45, 1], [0.2, 0.4, 0.45, 1]), reach=4,
     weapon=(44, 14, [0.25, 0.35, 0.3, 1]))
kind(22, 'Lizard', 'melee', 'armored', 460, 14, 60, 65, 12, ('humanoid', 1.1, [0.2, 0.6, 0.45, 1], [0.85, 0.8, 0.3, 1]), weapon=(8, 80, [0.75, 0.7, 0.55, 1]))
kind(23, 'Slime', 'melee', 'normal', 520, 13, 50, 30, 12, ('slime', 1.35, [0.3, 0.85, 0.35, 0.9], [0.1, 0.3, 0.1, 1]))
kind(24, 'Dragonfly', 'melee', 'light', 330, 12, 90, 110, 12, ('flyer', 1.25, [0.2, 0.5, 0.95, 1], [0.6, 0.95, 1.0, 0.8]))
kind(25, 'BigSlime', 'melee', 'normal', 8400, 32, 45, 20, 250, ('slime', 2.4, [0.55, 0.9, 0.2, 0.9], [0.15, 0.35, 0.05, 1]))
kind(26, 'Leshiy', 'melee', 'armored', 8000, 16, 50, 40, 250, ('tree', 2.0, [0.3, 0.4, 0.2, 1], [0.55, 0.8, 0.3, 1]), double=True)
kind(27, 'SkeletonWasteland', 'melee', 'normal', 520, 13, 60, 60, 14, ('skeleton', 1.1, [0.95, 0.7, 0.4, 1], [0.75, 0.25, 0.1, 1]),
     weapon=(24, 40, [0.7, 0.7, 0.75, 1]))
kind(28, 'Centaur', 'range', 'normal', 560, 14, 50, 90, 15, ('centaur', 1.4, [0.65, 0.45, 0.25, 1], [0.95, 0.8, 0.65, 1]), reach=4)
kind(29, 'Dragonflyred', 'melee', 'light', 440, 11, 95, 110, 15, ('flyer', 1.35, [0.95, 0.25, 0.15, 1], [1.0, 0.75, 0.5, 0.8]))
kind(30, 'Rockgolem', 'oae', 'armored', 600, 12, 20, 40, 18, ('brute', 1.5, [0.55, 0.52, 0.48, 1], [0.9, 0.5, 0.1, 1]))
kind(31, 'BigGoblinDrum', 'melee', 'armored', 16000, 0, 0, 40, 250, ('drummer', 2.0, [0.25, 0.55, 0.15, 1], [0.95, 0.65, 0.1, 1]))
kind(32, 'Manticore', 'melee', 'armored', 12000, 40, 55, 50, 250, ('beast', 2.3, [0.85, 0.45, 0.15, 1], [0.6, 0.1, 0.1, 1]))
kind(33, 'Gargule', 'melee', 'armored', 700, 9, 60, 60, 18, ('gargoyle', 1.2, [0.45, 0.45, 0.55, 1], [0.3, 0.3, 0.35, 1]), double=True)
kind(34, 'Puge', 'oae', 'normal', 1000, 17, 40, 40, 20, ('fat', 1.4, [0.85, 0.65, 0.65, 1], [0.45, 0.3, 0.2, 1]))
kind(35, 'SmallGhost', 'melee', 'normal', 620, 8, 70, 70, 18, ('ghost', 0.9, [0.85, 0.95, 0.85, 0.7], [0.3, 0.5, 0.3, 1]), double=True)
kind(36, 'BigPuge', 'oae', 'normal', 21000, 36, 40, 30, 250, ('fat', 2.4, [0.75, 0.5, 0.55, 1], [0.35, 0.2, 0.15, 1]))
kind(37, 'Lich', 'oae', 'normal', 9000, 22, 40, 40, 250, ('caster', 1.9, [0.15, 0.25, 0.3, 1], [0.3, 1.0, 0.8, 1]))
kind(38, 'SkeletonKamikadze', 'oae', 'light', 450, 60, 30, 90, 20, ('bomber', 1.0, [0.95, 0.9, 0.8, 1], [0.2, 0.2, 0.2, 1]))
kind(39, 'Manfly', 'melee', 'light', 900, 14, 80, 100, 22, ('flyer', 1.55, [0.3, 0.35, 0.2, 1], [0.7, 0.9, 0.5, 0.8]))
kind(40, 'Balista', 'range', 'armored', 1100, 22, 30, 35, 24, ('siege', 1.3, [0.55, 0.4, 0.25, 1], [0.4, 0.4, 0.45, 1]), reach=6)
kind(41, 'BigSkeletonKamikadze', 'oae', 'normal', 12000, 120, 30, 60, 250, ('bomber', 2.0, [0.85, 0.8, 0.7, 1], [0.9, 0.3, 0.1, 1]))
kind(42, 'WahaKnight', 'oae', 'armored', 15000, 32, 45, 45, 250, ('humanoid', 2.2, [0.75, 0.6, 0.15, 1], [0.15, 0.1, 0.1, 1]), weapon=(30, 64, [0.35, 0.3, 0.3, 1]))
kind(43, 'BigBalista', 'range', 'armored', 11000, 36, 30, 30, 250, ('siege', 2.2, [0.35, 0.25, 0.15, 1], [0.7, 0.1, 0.1, 1]), reach=7)
kind(44, 'Necromant', 'necromant', 'normal', 4500, 40, 40, 35, 250, ('caster', 2.1, [0.1, 0.05, 0.1, 1], [0.6, 0.1, 0.9, 1]))
kind(0, 'SmallSpider', 'melee', 'light', 60, 5, 80, 110, 1, ('spider', 0.7, [0.35, 0.3, 0.25, 1], [0.9, 0.4, 0.1, 1]), folder='Spider')
kind(0, 'SmallSlime', 'melee', 'light', 50, 4, 60, 40, 1, ('slime', 0.6, [0.45, 0.95, 0.5, 0.9], [0.1, 0.3, 0.1, 1]), folder='Slime')

CASTS = {'Leshiy': 'LeshiySummon', 'Lich': 'LichSummon', 'Necromant': 'NecrSummon'}
SLIMES = {'Slime', 'SmallSlime', 'BigSlime'}
KAMIKAZE = {'SkeletonKamikadze', 'BigSkeletonKamikadze'}
# what each shooter fires, the kamikazes' explosions and the Necromant's raise-dead effect
# (templates live under Animations/Effects)
SHOTS = {'GoblinSlingshot': 'Animations/Effects/Shots/Stone', 'SkeletonCrossbow': 'Animations/Effects/Shots/Bolt',
         'SkeletonSwamp': 'Animations/Effects/Shots/SwampBolt', 'Spriggan': 'Animations/Effects/Shots/Thorn',
         'Centaur': 'Animations/Effects/Shots/Spear', 'Balista': 'Animations/Effects/Shots/BalistaBolt',
         'BigBalista': 'Animations/Effects/Shots/BigBalistaBolt',
         'SkeletonKamikadze': 'Animations/Effects/Blow/KamikazeBlow',
         'BigSkeletonKamikadze': 'Animations/Effects/Blow/BigKamikazeBlow',
         'Necromant': 'Animations/Effects/Prefs/RaiseDead'}

# ---- shapes: parts as (name, w, h, (x, y), colour, order) in pixels at scale 1, facing right ----
# Enemies walk left, so positions are mirrored when written.


def shape_parts(shape, c1, c2):
    legs = ('legs', 30, 26, (0, -0.37), [c * 0.6 for c in c1[:3]] + [1], 1)
    if shape == 'skeleton':
        return [legs, ('ribs', 34, 50, (0, -0.02), c1, 2), ('skull', 24, 24, (0, 0.36), c1, 3),
                ('rags', 38, 14, (0, -0.2), c2, 4), ('weapon', 8, 50, (0.28, 0.05), [0.6, 0.6, 0.6, 1], 5)]
    if shape == 'humanoid':
        return [legs, ('torso', 44, 56, (0, -0.02), c1, 2), ('head', 26, 26, (0, 0.36), c2, 3),
                ('weapon', 10, 56, (0.3, 0.05), [0.7, 0.7, 0.75, 1], 5)]
    if shape == 'brute':
        return [legs, ('torso', 62, 60, (0, 0), c1, 2), ('head', 28, 26, (0.08, 0.38), c1, 3),
                ('eyes', 16, 6, (0.12, 0.4), c2, 4), ('club', 18, 54, (0.4, 0.05), c2, 5)]
    if shape == 'beast':
        return [('legsBack', 14, 30, (-0.22, -0.36), c1, 1), ('legsFront', 14, 30, (0.22, -0.36), c1, 1),
                ('body', 76, 36, (0, -0.12), c1, 2), ('head', 30, 28, (0.45, 0.02), c1, 3),
                ('jaws', 18, 8, (0.6, -0.05), c2, 4), ('tail', 28, 8, (-0.5, 0), c1, 2)]
    if shape == 'spider':
        return [('legsL', 90, 10, (0, -0.3), [c * 0.7 for c in c1[:3]] + [1], 1), ('legsR', 80, 10, (0, -0.4), c1, 1),
                ('abdomen', 52, 44, (-0.25, -0.1), c1, 2), ('head', 30, 26, (0.2, -0.15), c1, 3),
                ('eyes', 16, 6, (0.3, -0.1), c2, 4)]
    if shape == 'slime':
        return [('blob', 60, 44, (0, -0.3), c1, 2), ('core', 22, 18, (0.05, -0.3), c2, 3),
                ('eyes', 20, 6, (0.15, -0.18), [0.05, 0.05, 0.05, 1], 4)]
    if shape == 'flyer':
        return [('wings', 76, 40, (-0.05, 0.22), c2, 1), ('body', 66, 26, (0, 0), c1, 2),
                ('head', 28, 28, (0.42, 0.04), c1, 3), ('sting', 22, 8, (-0.46, 0), [0.2, 0.2, 0.2, 1], 4)]
    if shape == 'tree':
        return [('roots', 50, 20, (0, -0.42), [0.3, 0.2, 0.1, 1], 1), ('trunk', 40, 80, (0, -0.05), c1, 2),
                ('crown', 70, 50, (0, 0.45), c2, 3), ('branch', 36, 10, (0.3, 0.15), c1, 5)]
    if shape == 'rider':  # a goblin on a boar, each with its own shadow
        return [('boar', 60, 30, (0, -0.3), [0.45, 0.3, 0.25, 1], 1), ('torso', 30, 36, (0, 0.02), c1, 2),
                ('head', 24, 22, (0.05, 0.3), c1, 3), ('sling', 8, 30, (0.22, 0.1), c2, 5)]
    if shape == 'drummer':
        return [legs, ('torso', 40, 46, (0, 0), c1, 2), ('head', 24, 22, (0, 0.32), c1, 3),
                ('drum', 40, 30, (0.25, -0.15), c2, 4), ('stick', 6, 24, (0.3, 0.1), [0.9, 0.85, 0.7, 1], 5)]
    if shape == 'ghost':
        return [('veil', 50, 70, (0, -0.05), c1, 2), ('face', 26, 22, (0.05, 0.3), c2, 3),
                ('claws', 20, 10, (0.3, 0), c1, 4)]
    if shape == 'slender':
        return [('legs', 12, 50, (0, -0.4), c1, 1), ('suit', 28, 64, (0, 0), c1, 2),
                ('face', 20, 28, (0, 0.45), c2, 3), ('arms', 8, 70, (0.2, -0.05), c1, 5)]
    if shape == 'witch':
        return [('robe', 46, 70, (0, -0.1), c1, 2), ('head', 24, 24, (0, 0.32), [0.7, 0.85, 0.6, 1], 3),
                ('hat', 32, 34, (0, 0.55), c1, 4), ('broom', 10, 80, (0.3, 0), [0.55, 0.4, 0.2, 1], 5),
                ('potion', 14, 14, (0.3, 0.3), c2, 6)]
    if shape == 'centaur':
        return [('legsBack', 12, 30, (-0.25, -0.38), c1, 1), ('legsFront', 12, 30, (0.2, -0.38), c1, 1),
                ('horse', 70, 32, (-0.05, -0.15), c1, 2), ('torso', 28, 40, (0.25, 0.18), c2, 3),
                ('head', 20, 20, (0.25, 0.45), c2, 4), ('bow', 10, 50, (0.45, 0.2), [0.5, 0.3, 0.1, 1], 5)]
    if shape == 'gargoyle':
        return [legs, ('wings', 80, 40, (-0.05, 0.15), c2, 1), ('torso', 44, 50, (0, 0), c1, 2),
                ('head', 26, 24, (0.05, 0.34), c1, 3), ('horns', 28, 8, (0.05, 0.48), [0.2, 0.2, 0.2, 1], 4),
                ('claws', 16, 10, (0.3, -0.05), c2, 5)]
    if shape == 'fat':
        return [legs, ('belly', 72, 66, (0, 0), c1, 2), ('head', 30, 26, (0.05, 0.42), c1, 3),
                ('stitches', 10, 40, (0.1, 0), c2, 4), ('cleaver', 20, 30, (0.45, 0.1), [0.75, 0.75, 0.8, 1], 5)]
    if shape == 'caster':
        return [('robe', 46, 76, (0, -0.08), c1, 2), ('skull', 24, 24, (0, 0.36), [0.85, 0.85, 0.75, 1], 3),
                ('crown', 28, 10, (0, 0.5), c2, 4), ('staff', 8, 96, (0.3, 0.05), [0.4, 0.3, 0.25, 1], 5),
                ('orb', 18, 18, (0.3, 0.52), c2, 6)]
    if shape == 'bomber':
        return [legs, ('ribs', 34, 48, (0, -0.02), c1, 2), ('skull', 24, 24, (0, 0.35), c1, 3),
                ('barrel', 40, 40, (0.05, -0.02), c2, 4), ('fuse', 6, 16, (0.1, 0.25), [1.0, 0.6, 0.1, 1], 5)]
    if shape == 'siege':
        return [('wheels', 70, 24, (0, -0.4), [0.3, 0.2, 0.1, 1], 1), ('frame', 76, 30, (0, -0.15), c1, 2),
                ('bow', 14, 70, (0.3, 0), c2, 3), ('bolt', 60, 6, (0.15, 0), [0.8, 0.8, 0.8, 1], 4)]
    raise SystemExit('unknown shape ' + shape)


def clip(path, length, loop, tracks, events):
    write(path, {'kind': 'clip', 'length': length, 'loop': loop, 'tracks': tracks, 'events': events})


def pos_track(obj, keys):
    return {'object': obj, 'property': 'position', 'keys': [[round(t, 4), r3(v)] for t, v in keys]}


def scale_track(obj, keys):
    return {'object': obj, 'property': 'scale', 'keys': [[round(t, 4), r3(v)] for t, v in keys]}


def bool_param(name):
    return {'name': name, 'type': 'bool', 'default': False}


def lane_of(k):
    if k['num'] in GROUND:
        return 20, 9, GROUND[k['num']]
    line = 1 + (k['num'] * 7) % 40  # spread the kinds over the lanes for level 80's fixed lanes
    return line, 1 + k['num'] % 7, round(-0.015 * line - 0.415, 4)


# Critical and miss marks, created under a unit's "Health" on such a blow. They rise and shrink to
# nothing, and raise Dest on their last frame for whatever removes effects; until then a mark lives
# on, invisible, under its unit and goes with it.
POP_DIR = 'Animations/Bad/Common/'
POPS = {'Crit': [1.0, 0.55, 0.1, 1], 'Miss': [0.85, 0.85, 0.95, 1]}


def popups():
    write(POP_DIR + 'PopUp', {'kind': 'clip', 'length': 0.8, 'loop': False,
        'tracks': [{'object': '', 'property': 'position', 'keys': [[0, [0, 0.2, 0]], [0.8, [0, 0.6, 0]]]},
                   {'object': '', 'property': 'scale', 'keys': [[0, [0.6, 0.6, 1]], [0.15, [1.2, 1.2, 1]],
                                                                [0.6, [1, 1, 1]], [0.8, [0, 0, 1]]]}],
        'events': [{'time': 0.8, 'function': 'Dest'}]})
    write(POP_DIR + 'PopUpAnimator', {'kind': 'animator', 'parameters': [], 'entry': 'Show',
                                      'states': [{'name': 'Show', 'clip': POP_DIR + 'PopUp'}], 'transitions': []})
    for name, tint in POPS.items():
        sp, tt = pick(lambda i: POP_DIR + 'Sprites/' + name + ('_' + str(i) if i else ''), tint)
        sprites[sp] = {'size': [44, 18]}
        write(POP_DIR + name + 'Pop', {'kind': 'template', 'root': {
            'name': name + 'Pop', 'position': [0, 0.2, 0],
            'components': [{'type': 'SpriteRenderer', 'sprite': sp, 'color': tt, 'sortingLayer': 'Foreground', 'order': 12},
                           {'type': 'Animator', 'controller': POP_DIR + 'PopUpAnimator'},
                           {'type': 'destr'}]}})  # the clip's last event removes the pop-up


def build(k):
    tag, folder = k['tag'], k['folder']
    d = 'Animations/Bad/' + folder
    pre = d + '/' + tag
    shape, S, c1, c2 = k['look']
    parts = shape_parts(shape, c1, c2)
    if k.get('weapon'):
        n, _, _, pos, _, order = parts[-1]
        w, h, col = k['weapon']
        parts[-1] = (n, w, h, pos, col, order)
    # the moving part: the weapon-like last part swings on attack
    wname, _, _, (wx0, wy0), _, _ = parts[-1]
    wx, wy = -wx0 * S, wy0 * S
    wpath = 'body/' + wname

    def base():
        return [pos_track('body', [(0, (0, 0))]), scale_track('body', [(0, (1, 1, 1))]),
                pos_track(wpath, [(0, (wx, wy))])]

    # walk: one second, one event per step; slimes step twice as far per event
    steps = k['speed'] if tag not in SLIMES else max(1, k['speed'] // 2)
    hop = 0.035 * S if shape != 'slime' else 0.0
    walk_tracks = [pos_track('body', [(0, (0, 0)), (0.25, (0, hop)), (0.5, (0, 0)), (0.75, (0, hop)), (1.0, (0, 0))]),
                   scale_track('body', [(0, (1, 1, 1))] if shape != 'slime' else
                               [(0, (1, 1, 1)), (0.5, (1.12, 0.88, 1)), (1.0, (1, 1, 1))]),
                   pos_track(wpath, [(0, (wx, wy)), (0.5, (wx, wy + 0.02 * S)), (1.0, (wx, wy))])]
    clip(pre + '_walk', 1.0, True, walk_tracks,
         [{'time': round(i / steps, 5), 'function': 'Walk'} for i in range(1, steps + 1)])

    strikes = k['agility'] > 0
    P = round(60.0 / k['agility'], 3) if strikes else 1.5
    hitT = round(P * 0.6, 4)
    events = []
    ranged = k['att'] == 'range'
    if ranged:
        events.append({'time': round(P * 0.15, 4), 'function': 'soundReload'})
    if strikes:
        if k.get('double'):
            t1 = round(P * 0.35, 4)
            events += [{'time': t1, 'function': 'HitEnemy'}, {'time': t1, 'function': 'soundDamage'}]
        events += [{'time': hitT, 'function': 'HitEnemy'}, {'time': hitT, 'function': 'soundDamage'}]
    else:
        events.append({'time': hitT, 'function': 'soundDamage'})  # the drum beat, no blow
    if tag in KAMIKAZE:  # it blows itself up: the blast, then its own removal
        events.append({'time': round(P * 0.9, 4), 'function': 'Death'})
    att_loop = tag not in KAMIKAZE
    if ranged:
        wkeys = [(0, (wx, wy)), (P * 0.5, (wx + 0.08, wy)), (hitT, (wx - 0.04, wy)), (P, (wx, wy))]
    else:
        wkeys = [(0, (wx, wy)), (P * 0.4, (wx + 0.05 * S, wy + 0.12 * S)), (hitT, (wx - 0.14 * S, wy - 0.06 * S)),
                 (P, (wx, wy))]
    att_tracks = [pos_track('body', [(0, (0, 0)), (hitT, (-0.04 * S, 0)), (P, (0, 0))]),
                  scale_track('body', [(0, (1, 1, 1))] if tag not in KAMIKAZE else
                              [(0, (1, 1, 1)), (hitT, (1.3, 1.3, 1)), (P, (1.3, 1.3, 1))]),
                  pos_track(wpath, wkeys)]
    clip(pre + '_attack', P, att_loop, att_tracks, events)
    clip(pre + '_idle', 1.2, True,
         [pos_track('body', [(0, (0, 0))]), scale_track('body', [(0, (1, 1, 1)), (0.6, (1, 1.03, 1)), (1.2, (1, 1, 1))]),
          pos_track(wpath, [(0, (wx, wy))])], [])
    clip(pre + '_death', 1.0, False,
         [pos_track('body', [(0, (0, 0)), (0.8, (0, -0.35 * S))]),
          scale_track('body', [(0, (1, 1, 1)), (0.8, (1.1, 0.25, 1))]),
          pos_track(wpath, [(0, (wx, wy)), (0.8, (wx - 0.1, wy - 0.2))])], [{'time': 0.9, 'function': 'Death'}])
    clip(pre + '_victory', 0.8, True,
         [pos_track('body', [(0, (0, 0)), (0.4, (0, 0.18 * S)), (0.8, (0, 0))]), scale_track('body', [(0, (1, 1, 1))]),
          pos_track(wpath, [(0, (wx, wy)), (0.4, (wx, wy + 0.25 * S)), (0.8, (wx, wy))])], [])

    params = [{'name': 'AttackSpeed', 'type': 'float', 'default': 1}, {'name': 'MoveSpeed', 'type': 'float', 'default': 1},
              bool_param('StartAttack'), bool_param('Move'), bool_param('Death'), bool_param('Victory')]
    states = [{'name': 'Walk', 'clip': pre + '_walk', 'speedParam': 'MoveSpeed'},
              {'name': 'Idle', 'clip': pre + '_idle'},
              {'name': 'Attack', 'clip': pre + '_attack', 'speedParam': 'AttackSpeed'},
              {'name': 'Death', 'clip': pre + '_death'},
              {'name': 'Victory', 'clip': pre + '_victory'}]
    alive = {'Death': False, 'Victory': False}
    trans = [{'from': '*', 'to': 'Death', 'when': {'Death': True}},
             {'from': '*', 'to': 'Victory', 'when': {'Victory': True, 'Death': False}}]
    casts = []  # (flag, state): a cast's pose, held while its flag is on
    rests = []  # (flag, state): a pose that shows only while the unit neither walks nor fights

    def pose(name, length, keys, evs, loop=False):
        clip(pre + '_' + name, length, loop,
             [pos_track('body', [(0, (0, 0))]), scale_track('body', keys), pos_track(wpath, [(0, (wx, wy))])], evs)
        states.append({'name': name, 'clip': pre + '_' + name})

    grow = [(0, (1, 1, 1)), (0.5, (1.1, 1.1, 1)), (1.0, (1, 1, 1))]
    if tag in CASTS:  # one summon per cast: the state does not loop, and it ends in Idle
        params.append(bool_param('StartCast'))
        pose('Cast', 1.0, grow, [{'time': 0.5, 'function': CASTS[tag]}])
        casts.append(('StartCast', 'Cast'))
    if tag == 'Manticore':
        params.append(bool_param('Roar'))
        pose('Roar', 1.0, grow, [{'time': 0.5, 'function': 'Stun'}])
        casts.append(('Roar', 'Roar'))
    if tag == 'Witch':
        params += [bool_param(n) for n in ('Red', 'Green', 'Yellow', 'Blue', 'Wait')]
        for n in ('Red', 'Green', 'Yellow'):
            pose(n, 1.0, grow, [{'time': 0.5, 'function': 'WitchCast'}])
            casts.append((n, n))
        pose('Blue', 1.0, grow, [], loop=True)
        rests.append(('Blue', 'Blue'))
    if tag == 'Gargule':
        params.append(bool_param('Land'))
        pose('Land', 0.6, [(0, (1, 1, 1)), (0.3, (1.05, 0.95, 1)), (0.6, (1, 1, 1))], [], loop=True)
    if tag == 'Ghost':
        # no state of their own, which would stop the Ghost walking: ghost_looks() gives its states a shown twin
        params += [bool_param('Show'), bool_param('Hide')]
    # A "*" transition into the current state is skipped, so two of them that hold together flip
    # the unit between their states every update and neither clip reaches its events: every pair
    # below excludes the other. A cast flag wins over fighting and walking until the cast's event
    # takes it down (the Witch casts while she fights, a boss roars at the hero who just reached
    # it); the landing Gargule walks on in its own pose, but fights as any unit.
    flags = [f for f, _ in casts]
    no_cast = {f: False for f in flags}
    for f, st in casts:
        trans.append({'from': '*', 'to': st, 'when': {**{g: g == f for g in flags}, **alive}})
    trans.append({'from': '*', 'to': 'Attack', 'when': {'StartAttack': True, **alive, **no_cast}})
    if tag == 'Gargule':
        trans.append({'from': '*', 'to': 'Land', 'when': {'Land': True, 'StartAttack': False, **alive}})
    trans.append({'from': '*', 'to': 'Walk', 'when': {'Move': True, 'StartAttack': False, **alive, **no_cast,
                                                      **({'Land': False} if tag == 'Gargule' else {})}})
    for f, st in rests:
        trans.append({'from': '*', 'to': st, 'when': {f: True, 'Move': False, 'StartAttack': False, **alive, **no_cast}})
    trans.append({'from': 'Attack', 'to': 'Idle', 'when': {'StartAttack': False, 'Move': False}})
    trans += [{'from': st, 'to': 'Idle', 'when': {f: False, 'Move': False, 'StartAttack': False}} for f, st in casts + rests]
    write(pre + 'Animator', {'kind': 'animator', 'parameters': params, 'entry': 'Walk', 'states': states,
                             'transitions': trans})

    skin = d + '/Skin/' + tag + '/'

    def part(name, w, h, p, tint, order):
        sp, tt = pick(lambda i: skin + name + ('_' + str(i) if i else ''), tint)
        tt = [1, 1, 1, tt[3]]  # the part's picture carries its colours (tools/gen_art.py); a tint would only dull them
        sprites[sp] = {'size': [max(2, round(w * S)), max(2, round(h * S))]}
        return {'name': name, 'position': [round(-p[0] * S, 4), round(p[1] * S, 4), 0],
                'components': [{'type': 'SkinSprite', 'sprite': sp, 'color': tt, 'order': order}]}

    body_kids = [part(*p) for p in parts]
    shadow_sp, shadow_tint = pick(lambda i: 'Animations/Bad/Common/shadow' + ('_' + str(i) if i else ''), [0.1, 0.1, 0.1, 0.45])
    sprites[shadow_sp] = {'size': [48, 10]}

    def shadow(y, w):
        return {'name': 'shadow', 'position': [0, round(y, 4), 0], 'scale': [w, 1, 1],
                'components': [{'type': 'SpriteRenderer', 'sprite': shadow_sp, 'color': shadow_tint, 'order': 0}]}
    if shape == 'rider':
        # rider and mount each cast a shadow; both follow the lane
        boar = body_kids[0]
        rider = {'name': 'body_2', 'children': [shadow(-0.2 * S, 0.6 * S)] + body_kids[1:]}
        body_kids = [{'name': 'body_1', 'children': [shadow(-0.45 * S, 1.2 * S), boar]}, rider]
    elif shape not in ('flyer', 'ghost', 'gargoyle'):
        body_kids.insert(0, shadow(-0.5 * S, 1.1 * S))
    if shape == 'rider':
        # the swinging part is the sling, inside the rider
        pass

    top = max(p[3][1] + p[2] / 200.0 for p in parts) * S
    # The bar's colour tells the health (green full, red low, as the game redraws it); the frame
    # round it tells the side: red for enemies, blue for heroes.
    health = {'name': 'Health', 'position': [0, round(top + 0.18, 4), 0], 'children': [
        {'name': 'barBack', 'position': [-0.34, 0, 0], 'components': [
            {'type': 'SpriteRenderer', 'sprite': 'Animations/Common/barBack', 'color': [1, 0.32, 0.25, 0.95], 'order': 1}]},
        {'name': 'barHealth', 'position': [-0.3, 0, 0], 'components': [
            {'type': 'SpriteRenderer', 'sprite': 'Animations/Common/barHealth', 'color': [0, 0.8, 0, 1], 'order': 2}]}]}
    hit = {'range': 'shot', 'oae': 'smash', 'necromant': 'spell'}.get(k['att'], 'slash')
    if not strikes:
        hit = 'drum' if shape == 'drummer' else 'spell'
    if tag in KAMIKAZE:
        hit = 'blast'
    if hit == 'shot' and tag in BOLTS:
        hit = 'bolt'
    snd = [source('hit', SND[hit])]
    if ranged:
        snd.append(source('reload', SND['reload']))
        # played by the shot where it lands
        snd.append(source('arrow', SND['arrow']))
    snd.append(source('death', 'Sounds/Enemies/%sDeath' % DEATH_OF.get(tag, DEATH[shape])))
    extra_snd = {'BigSpider': ['kill'], 'Leshiy': ['frog'], 'Ghost': ['visible', 'unvisible']}
    for n in extra_snd.get(tag, []):
        snd.append(source(n, SND[n]))
    if tag in CAST:
        snd.append(source('cast', 'Sounds/Enemies/' + CAST[tag]))
    if k['money'] == 250:
        # a boss roars as it comes on
        snd.append(source('roar', 'Sounds/Bosses/' + tag, playOnStart=True))
    # Collision categories (docs/content.md): 1 default, 2 enemy body, 4 hero body, 8 hero reach,
    # 16 enemy reach, 32 heal range, 64 healer, 128 shot or area. Enemies never touch one another
    # (no rule reads an enemy-enemy contact), and a reach only meets the bodies it can fight: a
    # stopped crowd would otherwise make every pair of sensors touch.
    ENEMY = {'category': 0x2, 'mask': 0xFFFF & ~(0x2 | 0x10)}
    # Only the unit reads its reach: the bodies it meets are not told of it (nothing they run reads a
    # reach), so a crowd's reaches do not call every foe they pass over.
    REACH = {'category': 0x10, 'mask': 0x1 | 0x4 | 0x40, 'tellsOther': False}
    # a wide body for big kinds, so melee reach grows with size
    bw, bh = round(0.5 * min(S, 2.0), 3), round(1.0 * max(1.0, S * 0.8), 3)
    children = [{'name': 'body', 'children': body_kids}, health, {'name': 'sound', 'children': snd}]
    if k.get('reach'):
        R = k['reach']
        children.append({'name': 'reach', 'components': [
            {'type': 'BoxCollider', 'size': [R, 1], 'offset': [-R / 2, 0], 'isTrigger': True, **REACH}]})

    line, layer, ground = lane_of(k)
    ua = {'type': 'unitAttack',
          'Stats': {'unitSide': 'bad', 'unitType': k['utype'], 'attackType': k['att'], 'agility': str(k['agility']),
                    'speed': str(k['speed']), 'health': k['health'], 'power': k['power'], 'giveMoney': k['money']},
          'ArrowPref': SHOTS.get(tag), 'ArrowPref2': None, 'CritPref': POP_DIR + 'CritPop', 'MissPref': POP_DIR + 'MissPop'}
    for ic in ICONS:
        ua[ic + 'Pref'] = ICON_DIR + '/' + ic + 'Icon'
    # a unit at rest sleeps, so a stopped crowd costs the physics step nothing
    comps = [{'type': 'Rigidbody', 'bodyType': 'dynamic', 'gravityScale': 0, 'fixedRotation': True, 'allowSleep': True},
             {'type': 'BoxCollider', 'size': [bw, bh], 'isTrigger': True, **ENEMY},
             {'type': 'Animator', 'controller': pre + 'Animator'}, ua]
    comps.append({'type': 'unitMove', 'RandPosit': ground, 'line': line, 'layer': layer})
    unit = {'name': tag, 'tag': tag, 'position': [10.5, ground, 0], 'components': comps, 'children': children}
    if tag in ('Ghost', 'Gargule'):
        # the parent is what is placed and walks; the unit and its sensor sit side by side under it
        sensor = {'name': 'detect' if tag == 'Ghost' else 'landing', 'components': [
            {'type': 'BoxCollider', 'size': [3, 1.5] if tag == 'Ghost' else [2.5, 3], 'offset': [-1, 0], 'isTrigger': True,
             **ENEMY}]}
        unit['position'] = [0, 0, 0]
        root = {'name': tag, 'tag': tag, 'position': [10.5, 1.4 if tag == 'Gargule' else ground, 0],
                'children': [unit, sensor]}
    else:
        root = unit
    write(pre, {'kind': 'template', 'root': root})


# ---- casters and props -------------------------------------------------------------------------
# A pass over what build() wrote: the casters' cycle components and the glow that shows each cast,
# the Leshiy's frog, the sensors' components, and the Ghost's hidden and shown looks.
CAST_DIR = 'Animations/Effects/Casts'
GLOW = CAST_DIR + '/Glow'
FROG_DIR = 'Animations/Effects/Frog'
FROG = FROG_DIR + '/Frog'
# the glow's colour in each cast state: red for anger, green for haste, yellow for weakness, pale blue
# for the Manticore's stunning roar, the summoners in their own colours
CAST_GLOW = {'GoblinDrum': {'attack': [1, 0.3, 0.1]}, 'BigGoblinDrum': {'attack': [1, 0.6, 0.1]},
             'Leshiy': {'Cast': [0.45, 1, 0.3]}, 'Manticore': {'Roar': [0.7, 0.85, 1]},
             'Lich': {'Cast': [0.3, 1, 0.85]}, 'Necromant': {'Cast': [0.75, 0.25, 1]},
             'Witch': {'Red': [1, 0.15, 0.1], 'Green': [0.25, 1, 0.25], 'Yellow': [1, 0.9, 0.15]}}
GHOST_HIDDEN = 0.18  # the alpha of a Ghost that no caster sees


def png(path, w, h, pixel):
    """Writes an RGBA PNG of w x h pixels; pixel(x, y) gives (r, g, b, a) in 0..255."""
    import struct, zlib
    rows = b''.join(b'\0' + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    OUT.put(path + '.png', b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def glow_png():
    # white, soft-edged: the renderer's tint gives it the cast's colour
    n = 128

    def px(x, y):
        r = (((x + 0.5 - n / 2) ** 2 + (y + 0.5 - n / 2) ** 2) ** 0.5) / (n / 2)
        return (255, 255, 255, int(255 * min(1.0, 1.6 * max(0.0, 1 - r)) ** 1.2))
    png(GLOW, n, n, px)


def frog():
    """The Leshiy's falling frog: a body with eyes and legs that kick as it falls (the pictures,
    40x30 and 48x16, are drawn by tools/gen_art.py)."""
    body, legs = FROG_DIR + '/frogBody', FROG_DIR + '/frogLegs'
    kicks = {1: 0.3, 2: 0.2, 3: 0.45}  # three falls, each its own kick
    for i, period in kicks.items():
        keys = []
        t = 0.0
        while t < 1.2:
            keys += [[round(t, 3), [1.0, 1.0, 1]], [round(t + period / 2, 3), [1.35, 0.6, 1]]]
            t += period
        write(FROG_DIR + '/frog_fall_' + str(i), {'kind': 'clip', 'length': 1.2, 'loop': True, 'tracks': [
            {'object': 'legs', 'property': 'scale', 'keys': keys},
            {'object': 'body', 'property': 'scale', 'keys': [[0, [1, 1, 1]], [0.6, [1.08 - 0.04 * i, 0.94, 1]], [1.2, [1, 1, 1]]]}],
            'events': []})
    write(FROG, {'kind': 'template', 'root': {
        'name': 'Frog', 'position': [0, 3.2, 0],
        'components': [
            {'type': 'Rigidbody', 'bodyType': 'dynamic', 'gravityScale': 1, 'mass': 1, 'angularDrag': 2},
            # only hero bodies (and healers) read a frog: it falls through everything else; they
            # are not told of it (no rule of theirs reads it)
            {'type': 'BoxCollider', 'size': [0.36, 0.26], 'isTrigger': True, 'category': 0x80, 'mask': 0x4 | 0x40,
             'tellsOther': False},
            {'type': 'ClipPlayer', 'playAutomatically': False,
             'clips': {'frog_fall_%d' % i: FROG_DIR + '/frog_fall_%d' % i for i in kicks}},
            {'type': 'frogBlow'}],
        'children': [
            {'name': 'legs', 'position': [0, -0.08, 0], 'components': [
                {'type': 'SpriteRenderer', 'sprite': legs, 'sortingLayer': 'Foreground', 'order': 4}]},
            {'name': 'body', 'components': [{'type': 'SpriteRenderer', 'sprite': body, 'sortingLayer': 'Foreground', 'order': 5}]}]}})


def load(path):
    return OUT.json(path + '.json')  # what this run wrote, else what is on disk


def unit_of(root, tag):
    return next(c for c in root['children'] if c['name'] == tag) if tag in ('Ghost', 'Gargule') else root


def casts(k):
    tag, pre = k['tag'], 'Animations/Bad/' + k['folder'] + '/' + k['tag']
    tpl = load(pre)
    unit = unit_of(tpl['root'], tag)
    anim = load(pre + 'Animator')
    if tag in CAST_GLOW:
        comp = {'type': 'badCaster'}
        if tag == 'Leshiy':
            comp['frogPref'] = FROG
        unit['components'].append(comp)
        S = k['look'][1]
        G = round(1.6 * S, 3)  # the glow's size, twice that of the body or so
        unit['children'].insert(0, {'name': 'glow', 'position': [0, round(0.1 * S, 3), 0], 'scale': [G, G, 1],
                                    'components': [{'type': 'SkinSprite', 'sprite': GLOW, 'color': [1, 1, 1, 0], 'order': 1}]})
        for st in anim['states']:
            clip = load(st['clip'])
            state = st['clip'].rsplit('_', 1)[1]
            col = CAST_GLOW[tag].get(state)
            L = clip['length']
            if col:
                clip['tracks'] += [
                    {'object': 'glow', 'property': 'color', 'keys': [[0, col + [0.5]], [round(L / 2, 4), col + [1]], [L, col + [0.7]]]},
                    {'object': 'glow', 'property': 'scale', 'keys': [[0, r3([0.8 * G, 0.8 * G, 1])], [round(L / 2, 4), r3([1.2 * G, 1.2 * G, 1])],
                                                                    [L, [G, G, 1]]]}]
            else:
                clip['tracks'] += [{'object': 'glow', 'property': 'color', 'keys': [[0, [1, 1, 1, 0]]]}]
            write(st['clip'], clip)
    if tag in ('Ghost', 'Gargule'):
        sensor = next(c for c in tpl['root']['children'] if c['name'] != tag)
        box = next(c for c in sensor['components'] if c['type'] == 'BoxCollider')
        if tag == 'Gargule':
            # it flies at 1.4: the sensor reaches down over every lane
            box.update({'size': [2.5, 3.4], 'offset': [-1, -1.6]})
        # a body of its own, so that it also meets static colliders (the player's wall)
        sensor['components'] = [{'type': 'Rigidbody', 'bodyType': 'dynamic', 'gravityScale': 0, 'fixedRotation': True,
                                  'allowSleep': True}, box, {'type': 'CasterDetect' if tag == 'Ghost' else 'GarguleLand'}]
    if tag == 'Ghost':
        ghost_looks(anim, unit)
    if tag == 'Gargule':
        # it walks on while it comes down, beating its wings, and walks on once it stands
        land = next(st for st in anim['states'] if st['name'] == 'Land')
        walk = load(pre + '_walk')
        wings = [[0, [1, 1, 1]], [0.25, [1.1, 0.55, 1]], [0.5, [1, 1, 1]], [0.75, [1.1, 0.55, 1]], [1.0, [1, 1, 1]]]
        write(land['clip'], dict(walk, tracks=walk['tracks'] + [{'object': 'body/wings', 'property': 'scale', 'keys': wings}]))
        land['speedParam'] = 'MoveSpeed'
        for st in anim['states']:
            if st is not land:
                clip = load(st['clip'])
                clip['tracks'].append({'object': 'body/wings', 'property': 'scale', 'keys': [[0, [1, 1, 1]]]})
                write(st['clip'], clip)
        anim['transitions'].append({'from': 'Land', 'to': 'Walk', 'when': {'Land': False, 'StartAttack': False}})
    write(pre, tpl)
    write(pre + 'Animator', anim)


def ghost_looks(anim, unit):
    """Walk, Idle and Attack come twice: faint while hidden, whole once "Show" is on."""
    parts = [(c['name'], c['components'][0]['color'][3]) for c in next(c for c in unit['children'] if c['name'] == 'body')['children']]

    def fade(clip, alpha):
        clip['tracks'] += [{'object': 'body/' + n, 'property': 'alpha', 'keys': [[0, a if alpha is None else alpha]]} for n, a in parts]
    twins = ('Walk', 'Idle', 'Attack')
    states = []
    for st in anim['states']:
        clip = load(st['clip'])
        fade(clip, GHOST_HIDDEN if st['name'] in twins else None)
        write(st['clip'], clip)
        states.append(st)
        if st['name'] in twins:
            shown = load(st['clip'])
            shown['tracks'] = [t for t in shown['tracks'] if t['property'] != 'alpha']
            fade(shown, None)
            write(st['clip'] + 'Shown', shown)
            states.append(dict(st, name=st['name'] + 'Shown', clip=st['clip'] + 'Shown'))
    trans = []
    for t in anim['transitions']:
        if t['to'] not in twins:
            trans.append(t)
        elif t['from'] == '*':
            trans += [dict(t, when=dict(t['when'], Show=False)), dict(t, to=t['to'] + 'Shown', when=dict(t['when'], Show=True))]
        else:
            trans += [t, dict(t, **{'from': t['from'] + 'Shown', 'to': t['to'] + 'Shown'})]
    for n in twins:
        trans += [{'from': n, 'to': n + 'Shown', 'when': {'Show': True}}, {'from': n + 'Shown', 'to': n, 'when': {'Show': False}}]
    anim['states'], anim['transitions'] = states, trans


MINE = ('Animations/Bad/',)


def merge_manifest():
    text = OUT.text(MANIFEST)
    cur = json.loads(text)
    # our own lines first: refresh changed ones, drop the ones no enemy uses any more
    for section, add in (('sprites', sprites),):
        for p, v in cur.get(section, {}).items():
            if not p.startswith(MINE) or add.get(p) == v:
                continue
            line = re.compile(r'\n[ \t]*%s\s*:\s*\{[^{}]*\},?' % re.escape(json.dumps(p)))
            m = line.search(text)
            if not m:
                raise SystemExit('cannot find manifest line of ' + p)
            if p in add:
                comma = ',' if m.group(0).endswith(',') else ''
                text = text[:m.start()] + '\n    %s: %s%s' % (json.dumps(p), json.dumps(add[p], separators=(', ', ': ')), comma) + text[m.end():]
            else:
                text = text[:m.start()] + text[m.end():]
        cur = json.loads(text)
    for section, add in (('sprites', sprites),):
        entries = {p: v for p, v in add.items() if p not in cur.get(section, {})}
        if not entries:
            continue
        m = re.search(r'"%s"\s*:\s*\{' % section, text)
        if not m:
            raise SystemExit('manifest has no ' + section)
        empty = text[m.end():].lstrip().startswith('}')
        lines = ['    %s: %s' % (json.dumps(p), json.dumps(v, separators=(', ', ': '))) for p, v in entries.items()]
        text = text[:m.end()] + '\n' + ',\n'.join(lines) + ('' if empty else ',') + text[m.end():]
    json.loads(text)
    OUT.put(MANIFEST, text)


check = parser(__doc__).parse_args().check
for k in K:
    if k['num']:
        assert ORDER[k['num'] - 1]['tag'] == k['tag'], ('bestiary number %d is %s in content/bestiary.json, not %s'
                                                       % (k['num'], ORDER[k['num'] - 1]['tag'], k['tag']))
popups()
glow_png()
frog()
for k in K:
    build(k)
    casts(k)
merge_manifest()
for folder, suffix in (('Animations/Bad', '.json'), (CAST_DIR, ''), (FROG_DIR, '.json')):
    OUT.own(folder, suffix)  # the PNGs beside the templates are tools/gen_art.py's
print(len(K), 'enemies,', len(sprites), 'sprites')
sys.exit(OUT.finish(check))
