#!/usr/bin/env python3
"""Writes the bestiary's and the level map's content: the list and page templates
(Prefabs/MainMenu/enemyBookList, enemyBookPick), the level map (Prefabs/MainMenu/LevelPanel) with
the four page-turn clips of the menu canvas that move its buttons (UI/Menu/Clips/NextLevelsStart,
NextLevelsEnd, PrevLevelsStart, PrevLevelsEnd), the sixteen boss backgrounds of the map
(UI/BossesLevel/fon1Boss .. fon16Boss) and the manifest lines of the level frame and the act sheets.
The page-turn sounds are tools/gen_sounds.py's.

Layouts are in canvas units of the 720-high menu canvas; the book is 1200 wide, so it fits the
narrowest screen (1280 units) and stands centred on wider ones.
Run from anywhere: python3 tools/gen_bestiary.py (--check: write nothing, name what is out of date)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from manifest_lines import merge_sprites  # noqa: E402
from written import Output, parser  # noqa: E402

OUT = Output()

# Boss tag -> portrait sprite, in boss-level order (level 5k: the k-th), as the game reads them too.
with open(os.path.join(HERE, "..", "content", "bestiary.json"), encoding="utf-8") as _f:
    BOSS_PORTRAITS = {k["tag"]: k["portrait"] for k in json.load(_f)["kinds"] if k.get("boss")}
assert len(BOSS_PORTRAITS) == 16, "content/bestiary.json: 16 bosses, each with its portrait"

INK = [0.22, 0.13, 0.06, 1]
LEATHER = [0.33, 0.2, 0.11, 1]
PARCHMENT = [0.93, 0.87, 0.72, 1]
DIM = [0.02, 0.03, 0.06, 0.75]


def rect(pos, size, anchor=(0.5, 0.5), pivot=None):
    r = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(color=None, sprite=None, raycast=True, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    c["color"] = color or [1, 1, 1, 1]
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(size, color=INK, align="middleCenter", best=True, min_size=12):
    c = {"type": "Text", "fontSize": size, "color": color, "alignment": align}
    if best:
        c.update({"bestFit": True, "minSize": min_size, "maxSize": size})
    return c


def node(name, r, components=(), children=()):
    n = {"name": name, "rect": r, "components": list(components)}
    if children:
        n["children"] = list(children)
    return n


def book(height):
    """The open book under a list or a page: cover, two parchment pages and the spine."""
    return node("book", rect((0, 0), (1200, height)), [image(LEATHER, raycast=False)], [
        node("leftPage", {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "anchoredPosition": [4, 0], "sizeDelta": [-24, -36]},
             [image(PARCHMENT, raycast=False)]),
        node("rightPage", {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "anchoredPosition": [-4, 0], "sizeDelta": [-24, -36]},
             [image(PARCHMENT, raycast=False)]),
        node("spine", rect((0, 0), (8, height - 20)), [image([0.45, 0.32, 0.18, 1], raycast=False)]),
    ])


def template(root):
    return {"kind": "template", "root": root}


def book_list():
    slots = []
    for s in range(1, 25):
        page, cell = divmod(s - 1, 12)  # slots 1..12 on the left page, 13..24 on the right
        row, col = divmod(cell, 4)
        x = (-295 if page == 0 else 295) + (col - 1.5) * 138
        y = 150 - row * 150
        slots.append(node("enemy%d" % s, rect((x, y), (110, 110)),
                          [image(sprite="UI/Book/BattleUI_book_nope"), {"type": "Button"}],
                          [node("ramka", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [16, 16]},
                                [image(sprite="UI/Book/BattleUI_book_small", raycast=False)])]))
    return template(node("enemyBookList", FULL, [image(DIM), {"type": "BookList"}], [
        book(640),
        *slots,
        # Closing the book steps back to the screen under it: the close cross of the game's panels,
        # not an arrow like the page-turn one beneath it.
        node("enemyBookClose", rect((-540, 272), (76, 76)), [image(sprite="UI/Menu/close"), {"type": "Button"}]),
        node("enemyListBack", rect((-536, -262), (84, 84)), [image(sprite="UI/Menu/prev"), {"type": "Button"}]),
        node("enemyListFront", rect((536, -262), (84, 84)), [image(sprite="UI/Buttons/next"), {"type": "Button"}]),
    ]))


def book_pick():
    stats = [("enemyAttText", "enemyAttNum"), ("enemyHealthText", "enemyHealthNum"), ("enemyDamageText", "enemyDamageNum"),
             ("enemyAgilityText", "enemyAgilityNum"), ("enemySpeedText", "enemySpeedNum")]
    rows = []
    for i, (label, value) in enumerate(stats):
        y = -146 - i * 34
        rows.append(node(label, rect((-432, y), (276, 32)), [text(22, [0.42, 0.27, 0.12, 1], "middleRight")]))
        rows.append(node(value, rect((-150, y), (264, 32)), [text(22, INK, "middleLeft")]))
    right = 295
    return template(node("enemyBookPick", FULL, [image(DIM), {"type": "BookPick"}], [
        book(660),
        node("enemyBookBack", rect((-540, 288), (72, 72)), [image(sprite="UI/Buttons/back"), {"type": "Button"}]),
        node("enemyName", rect((-280, 276), (440, 48)), [text(40, INK, min_size=16)]),
        # The page stands the model in here, in the page's own units, whatever camera shows it.
        node("enemyRamka", rect((-273, 60), (420, 352)), [image([0.2, 0.24, 0.32, 1]), {"type": "Button"}],
             [node("border", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [16, 16]},
                   [image(sprite="UI/Book/BattleUI_book_small", raycast=False)])]),
        *rows,
        node("enemyDisc", rect((right, 235), (530, 130)), [text(20, INK, "upperLeft")]),
        node("enemyAdvaTitle", rect((right, 140), (530, 48)), [text(30, [0.1, 0.38, 0.14, 1], "middleLeft")]),
        node("enemyAdvaText", rect((right, 16), (530, 200)), [text(20, INK, "upperLeft")]),
        node("enemyWeakTitle", rect((right, -112), (530, 48)), [text(30, [0.55, 0.1, 0.07, 1], "middleLeft")]),
        node("enemyWeakText", rect((right, -225), (530, 170)), [text(20, INK, "upperLeft")]),
    ]))


def boss_background(n):
    """Page n-1's boss over a dark red wash: what the fifth level of the page holds in store."""
    return template(node("fon%dBoss" % n, {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-24, -24]},
                         [image([0.45, 0.05, 0.05, 0.55], raycast=False)],
                         [node("boss", rect((0, -25), (130, 130)),
                               [image(sprite=list(BOSS_PORTRAITS.values())[n - 1], raycast=False)])]))


# The level buttons' home places; the page turns slide them 1800 units out and back in.
HOMES = [-410, -205, 0, 205, 410]
BUTTON_Y = -20
LIGHT = [1, 0.95, 0.84, 1]


def level_button(k):
    def inset(name, comps):
        return node(name, {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-24, -24]}, comps)
    # The boss background goes in right after "dark": the five after it stay on top of it.
    return node(str(k), rect((HOMES[k - 1], BUTTON_Y), (190, 270)),
                [image([0.13, 0.16, 0.27, 0.94], "UI/Menu/panel", imageType="sliced"), {"type": "Button"}], [
        inset("back", [image([0.72, 0.72, 0.72, 1], raycast=False)]),
        inset("dark", [image([0, 0, 0, 0.6], raycast=False, enabled=False)]),
        node("Text", rect((0, -20), (170, 80), (0.5, 1), (0.5, 1)), [text(60, LIGHT)]),
        node("recordText", rect((18, 16), (120, 44), (0.5, 0), (0.5, 0)), [text(30, [1, 0.86, 0.35, 1])]),
        node("recordIcon", rect((16, 16), (44, 44), (0, 0), (0, 0)),
             [image(sprite="UI/Icons/coin", raycast=False, enabled=False)]),
        node("lock", rect((0, -10), (96, 96)), [image(sprite="UI/Menu/lock", raycast=False, enabled=False)]),
        node("ramka", FULL, [image(sprite="UI/Menu/levelFrame", raycast=False, imageType="sliced", fillCenter=False)]),
    ])


def arrow(name, sprite, anchor, x):
    n = node(name, rect((x, BUTTON_Y), (84, 116), anchor), [
        image(sprite=sprite), {"type": "Button"},
        {"type": "ClipPlayer", "clips": {"ShowButton": "UI/Menu/Clips/ShowButton", "HideButton": "UI/Menu/Clips/HideButton"},
         "playAutomatically": False}])
    n["scale"] = [0, 0, 1]  # hidden until the map brings it in
    return n


def level_panel():
    root = node("LevelPanel", {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [2000, 0], "sizeDelta": [0, 0]},
                [{"type": "LevelMenu"}], [
        node("LevelName", rect((0, -120), (640, 64), (0.5, 1), (0.5, 1)), [text(40, LIGHT)]),
        *[level_button(k) for k in range(1, 6)],
        arrow("NextLevel", "UI/Buttons/next", (1, 0.5), -62),
        arrow("PrevLevel", "UI/Menu/prev", (0, 0.5), 62),
    ])
    return template(root)


def turn_clip(out, direction):
    """Out: the buttons leave from home; in: they come home. Next pages leave to the left and
    come in from the right; previous pages the other way."""
    leave = [0, 220.5, 882, 1458, 1800]  # eased, over 0.5 s
    arrive = [1800, 760.5, 162, 18, 0]
    times = [0.0, 0.175, 0.35, 0.45, 0.5]
    sign = -1 if direction == "Next" else 1
    offsets = [sign * d for d in leave] if out else [-sign * d for d in arrive]
    tracks = [{"object": "LevelPanel/%d" % (k + 1), "property": "position",
               "keys": [[t, [home + o, BUTTON_Y]] for t, o in zip(times, offsets)]} for k, home in enumerate(HOMES)]
    tracks.append({"object": "LevelPanel/LevelName", "property": "alpha",
                   "keys": [[0, 1], [0.4, 0]] if out else [[0.1, 0], [0.5, 1]]})
    return {"kind": "clip", "length": 0.5, "loop": False, "tracks": tracks}


SHEETS = ["Backgrounds/Forest/Back_forest_0", "Backgrounds/Castle/Back_castle_0",
          "Backgrounds/Darkforest/Back_darkforest_front", "Backgrounds/Swamp/Back_swamp_back",
          "Backgrounds/Wasteland/Back_wasteland_0", "Backgrounds/Cemetry/Back_cemetry_0",
          "Backgrounds/Ghosttawn/Back_ghosttawn_0", "Backgrounds/Darkcastle/Back_darkcastle_0"]

SPRITES = {
    "UI/Menu/levelFrame": {"size": [96, 96], "border": [14, 14, 14, 14]},
}
# Six pictures side by side, each the shape of a level button's picture; sprite 0 is unused.
for path in SHEETS:
    SPRITES[path] = {"size": [1536, 360], "slices": [[256 * i, 0, 256, 360] for i in range(6)]}


def pretty(v, indent=0):
    """JSON with every part that fits in a line on one line, the rest opened up."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k), pretty(x, indent + 2)) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + pretty(x, indent + 2) for x in v) + "\n" + " " * indent + "]"


def dump(rel, data):
    OUT.put(rel, pretty(data) + "\n")


def main():
    check = parser(__doc__).parse_args().check
    dump("Prefabs/MainMenu/enemyBookList.json", book_list())
    dump("Prefabs/MainMenu/enemyBookPick.json", book_pick())
    dump("Prefabs/MainMenu/LevelPanel.json", level_panel())
    for direction in ("Next", "Prev"):
        dump("UI/Menu/Clips/%sLevelsStart.json" % direction, turn_clip(True, direction))
        dump("UI/Menu/Clips/%sLevelsEnd.json" % direction, turn_clip(False, direction))
    for n in range(1, 17):
        dump("UI/BossesLevel/fon%dBoss.json" % n, boss_background(n))
    OUT.own("UI/BossesLevel")
    merge_sprites(OUT, SPRITES)
    sys.exit(OUT.finish(check))


if __name__ == "__main__":
    main()
