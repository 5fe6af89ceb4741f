#!/usr/bin/env python3
"""Writes the heroes-screen templates under content/Resources/Prefabs/Skills/: the overview of the
four classes (AllHeroesPanel1, AllHeroesPanel2), the class screen (WarriorClassPanel1, ...2), the
buy panel shared by sub-types and skills (BuyPanel) and the shop (ShopPanel). The 1 and 2 variants
are the narrow and the wide screen class of the menu. Run from anywhere:
python3 tools/gen_heroes_panels.py (--check: write nothing, name what is out of date)

Every stat panel (the four overview panels and the three columns) holds the same set: portrait
"Icon", "TypeText", the three skill icons, "Discription", the attack type ("AttType" over
"AttTypeText") and four rows of a caption ("Health", "Attack", "AttSpeed", "RunSpeed") and its value
("HealthText", ...). Words come from the
code only: every label here is empty until the menu fills it."""
import sys

from jsonfmt import fmt
from written import Output, parser

FOLDER = 'Prefabs/Skills'
OUT = Output()

CREAM = [1, 0.95, 0.84, 1]
MUTED = [0.72, 0.78, 0.9, 1]
GOLD = [1, 0.86, 0.35, 1]
DARK = [0.22, 0.12, 0.04, 1]
SHADE = [0.02, 0.03, 0.06, 0.78]   # the full-screen blockers under a pop-up
WINDOW = [0.16, 0.2, 0.33, 0.98]
COLUMN = [0.13, 0.16, 0.27, 0.94]
CLASS_COLOURS = {'WarriorPanel': [0.62, 0.22, 0.2, 0.95], 'ArcherPanel': [0.2, 0.48, 0.25, 0.95],
                 'ThugPanel': [0.55, 0.38, 0.16, 0.95], 'WizardPanel': [0.3, 0.26, 0.6, 0.95]}


def write(name, root):
    OUT.put('%s/%s.json' % (FOLDER, name), fmt({'kind': 'template', 'root': root}, 0) + '\n')


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=None):
    r = {'anchorMin': list(amin), 'anchorMax': list(amax)}
    if pivot:
        r['pivot'] = list(pivot)
    r['anchoredPosition'] = list(pos)
    r['sizeDelta'] = list(size)
    return r


def band(y0, y1, x0=0.0, x1=1.0):
    """A rect filling the fractions x0..x1, y0..y1 of its parent."""
    return rect((x0, y0), (x1, y1))


def node(name, r, comps=(), children=()):
    n = {'name': name, 'rect': r}
    if comps:
        n['components'] = list(comps)
    if children:
        n['children'] = list(children)
    return n


def image(sprite, color=(1, 1, 1, 1), raycast=True, sliced=False):
    c = {'type': 'Image', 'sprite': sprite, 'color': list(color)}
    if sliced:
        c['imageType'] = 'sliced'
    if not raycast:
        c['raycastTarget'] = False
    return c


def text(size, color=CREAM, align='middleCenter', enabled=True):
    c = {'type': 'Text', 'fontSize': size, 'color': list(color), 'alignment': align}
    if not enabled:
        c['enabled'] = False
    return c


BUTTON = {'type': 'Button'}

# ---- stat panels ----------------------------------------------------------------------------------
# Heights as fractions of the panel, from the bottom. The columns leave the bottom to "Pick", and
# on the narrow screen their "Discription" is moved by the code to 0.1..0.9 x 0.45..0.6.
NUMBERS = [('Health', 'HealthText'), ('Attack', 'AttackText'), ('AttSpeed', 'AttSpeedText'), ('RunSpeed', 'RunSpeedText')]


def stat_set(column, wide):
    if column:
        stats, disc, skills, top = (0.165, 0.44), (0.45, 0.6), (0.62, 0.765), 0.985
    else:
        stats, disc, skills, top = (0.05, 0.37), (0.39, 0.6), (0.62, 0.765), 0.985
    dx = (0.06 if wide else 0.1) if column else 0.07
    portrait = 112 if column else 100
    kids = [
        node('Icon', rect((0, top), (0, top), (16, 0), (portrait, portrait), pivot=(0, 1)),
             [image('UI/Icons/icons_Heroes_Warrior', raycast=False)]),
        node('TypeText', rect((0, top), (1, top), (portrait + 28, -10), (-(portrait + 40), portrait - 20), pivot=(0, 1)),
             [text(34 if column else 30, align='middleLeft')]),
    ]
    # The skill icons: buttons on the class screen (they open the skill buy panel), pictures on the overview.
    size = 76 if column else 64
    mid = (skills[0] + skills[1]) / 2
    for i in range(3):
        comps = [image('Skills/Empty/skill', raycast=column)] + ([BUTTON] if column else [])
        kids.append(node('Skill%dIcon' % (i + 1), rect((0.5, mid), (0.5, mid), ((i - 1) * (size + 22), 0), (size, size)), comps))
    kids.append(node('Discription', band(disc[0], disc[1], dx, 1 - dx), [text(20 if column else 17)]))
    # The attack type first, its value on a line of its own (some run long), then four numbers.
    h = (stats[1] - stats[0]) / (len(NUMBERS) + 1.7)
    small, big = (19, 21) if column else (17, 19)
    y1 = stats[1]
    kids.append(node('AttType', band(y1 - 0.7 * h, y1, 0.06, 0.94), [text(small - 2, MUTED, 'lowerLeft')]))
    kids.append(node('AttTypeText', band(y1 - 1.7 * h, y1 - 0.7 * h, 0.06, 0.94), [text(big, GOLD, 'middleLeft')]))
    for n, (caption, value) in enumerate(NUMBERS):
        top = y1 - (1.7 + n) * h
        kids.append(node(caption, band(top - h, top, 0.06, 0.7), [text(small, MUTED, 'middleLeft')]))
        kids.append(node(value, band(top - h, top, 0.7, 0.94), [text(big, GOLD, 'middleRight')]))
    return kids


def hidden_screen(name, comps, children):
    # Off to the right of the canvas, under the 100 units of the top bar; the menu's clips slide it in.
    return {'name': name, 'rect': rect((0, 0), (1, 1), (2000, -50), (0, -100)), 'components': comps, 'children': children}


def slots(count, gap):
    w = (1 - (count + 1) * gap) / count
    return [(gap + i * (w + gap), gap + i * (w + gap) + w) for i in range(count)]


def overview(ratio):
    panels = []
    for (x0, x1), name in zip(slots(4, 0.015), CLASS_COLOURS):
        panels.append(node(name, rect((x0, 0), (x1, 1), (0, 0), (0, -40)),
                           [image('UI/Menu/panel', CLASS_COLOURS[name], sliced=True), BUTTON], stat_set(False, ratio == 2)))
    write('AllHeroesPanel%d' % ratio, hidden_screen('AllHeroesPanel%d' % ratio, [], panels))


def class_screen(ratio):
    columns = []
    for (x0, x1), name in zip(slots(3, 0.02), ['Left', 'Centr', 'Right']):
        kids = stat_set(True, ratio == 2)
        kids.append(node('Pick', rect((0.5, 0), (0.5, 0), (0, 14), (200, 66), pivot=(0.5, 0)),
                         [image('Skills/UI/buyBut'), BUTTON]))
        columns.append(node(name, rect((x0, 0), (x1, 1), (0, 0), (0, -40)), [image('UI/Menu/panel', COLUMN, sliced=True)], kids))
    menu = {'type': 'SkillsMenu', 'BuyPanelPref': 'Prefabs/Skills/BuyPanel', 'ShopPanelPref': 'Prefabs/Skills/ShopPanel'}
    write('WarriorClassPanel%d' % ratio, hidden_screen('WarriorClassPanel%d' % ratio, [menu], columns))


# ---- pop-ups --------------------------------------------------------------------------------------
# Both cover the canvas with a shade that takes every tap, and keep their window clear of the top
# right corner, where the coin panel comes to sit inside them.
WINDOW_X = (0.28, 0.72)


def close_button(name, top):
    return node(name, rect((WINDOW_X[1], top), (WINDOW_X[1], top), (-10, -10), (64, 64), pivot=(1, 1)),
                [image('UI/Menu/close'), BUTTON])


def level_group(name, x0, x1, icon, disc, frame=None):
    kids = []
    if frame:
        kids.append(node(frame, rect((0.5, 1), (0.5, 1), (0, 6), (132, 132), pivot=(0.5, 1)),
                         [image('UI/Menu/frame', raycast=False)]))
    kids.append(node(icon, rect((0.5, 1), (0.5, 1), (0, 0), (120, 120), pivot=(0.5, 1)), [image('Skills/Empty/skill', raycast=False)]))
    kids.append(node(disc, rect((0, 0), (1, 0), (0, 0), (0, 48), pivot=(0.5, 0)), [text(24)]))
    # Below the close button's corner; a centred group (one level shown) moves up to 0.58..0.85.
    return node(name, band(0.555, 0.815, x0, x1), [], kids)


def buy_panel():
    kids = [
        node('BuyRamka', band(0.04, 0.93, *WINDOW_X), [image('UI/Menu/panel', WINDOW, sliced=True)]),
        level_group('BuyIcon1Cont', 0.3, 0.47, 'BuyIcon', 'BuyDisc'),
        node('ArrIcon', band(0.64, 0.78, 0.47, 0.53), [image('UI/Menu/arrow', raycast=False)]),
        level_group('BuyIcon2Cont', 0.53, 0.7, 'BuyIcon2', 'BuyDisc2', frame='BuyRamka2'),
        node('BuyText', band(0.335, 0.545, 0.3, 0.7), [text(40)]),
        node('CostPanel', band(0.235, 0.315, 0.42, 0.58), [], [
            node('CostIcon', rect((0, 0.5), (0, 0.5), (0, 0), (52, 52), pivot=(0, 0.5)), [image('UI/Icons/coin', raycast=False)]),
            node('Cost', rect((0, 0), (1, 1), (30, 0), (-60, 0)), [text(34, GOLD)]),
        ]),
        node('BuyButton', band(0.08, 0.21, 0.38, 0.62), [image('UI/Menu/button', (0.93, 0.7, 0.26, 1), sliced=True), BUTTON], [
            node('BuyButtonText', rect((0, 0), (1, 1), (0, 0), (-24, -20)), [text(36, DARK), {'type': 'buyBut'}]),
        ]),
        node('BuyHiroText', band(0.1, 0.3, 0.3, 0.7), [text(34, GOLD, enabled=False)]),
        close_button('BackButton', 0.93),
    ]
    write('BuyPanel', {'name': 'BuyPanel', 'rect': band(0, 1), 'components': [image(None, SHADE)], 'children': kids})


def shop_panel():
    kids = [
        node('ShopFrame', band(0.06, 0.93, *WINDOW_X), [image('UI/Menu/panel', WINDOW, sliced=True)]),
        node('NameShop', band(0.79, 0.9, 0.32, 0.68), [text(44)]),
        node('SmallBag', rect((0.5, 0.56), (0.5, 0.56), (0, 10), (180, 180)), [image('UI/Menu/coinBag', raycast=False)], [
            node('Cost', rect((0.5, 0), (0.5, 0), (0, -14), (500, 64), pivot=(0.5, 1)), [text(30, GOLD)]),
        ]),
        # Empty until an advert fails: then it says so, until the next request.
        node('AdsFailText', rect((0.5, 0.12), (0.5, 0.12), (0, 102), (520, 52), pivot=(0.5, 0)),
             [dict(text(24, [1, 0.62, 0.55, 1]), bestFit=True, minSize=14, maxSize=24)]),
        node('BuySmall', rect((0.5, 0.12), (0.5, 0.12), (0, 0), (300, 96), pivot=(0.5, 0)),
             [image('UI/Menu/button', (0.93, 0.7, 0.26, 1), sliced=True), BUTTON], [
            node('Text', rect((0, 0), (1, 1), (0, 0), (-24, -20)), [text(38, DARK)]),
        ]),
        close_button('CloseShop', 0.93),
    ]
    root = {'name': 'ShopPanel', 'rect': band(0, 1), 'components': [image(None, SHADE), {'type': 'MainShop'}], 'children': kids}
    write('ShopPanel', root)


def main():
    check = parser(__doc__).parse_args().check
    for r in (1, 2):
        overview(r)
        class_screen(r)
    buy_panel()
    shop_panel()
    OUT.own(FOLDER)
    sys.exit(OUT.finish(check))


if __name__ == '__main__':
    main()
