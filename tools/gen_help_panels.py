#!/usr/bin/env python3
"""Writes the tutorial help panels "UI/Battle/Help/Help1Pref" .. "Help3Pref" and their art.

Each panel covers the screen (its root is the button that closes it), dims the battle and points
at what it explains: a frame around each control, an arrow from its card, the card with the
control's text. The layout follows the battle interface (UI/Battle/BattleUIBase): hero cards are
anchored bottom left like the hero buttons, spell cards bottom right like the spell buttons, so
they stay on their buttons at any screen width. Texts use best fit: the hint texts are long.

Run from the repository root: python3 tools/gen_help_panels.py (--check: write nothing, name what is
out of date)
"""
import json
import math
import struct
import sys
import zlib

from manifest_lines import merge_sprites
from written import Output, parser

ART = "UI/Battle/Help/"

# Where the battle interface puts the controls (canvas units at reference height 720).
HERO_BUTTONS = {"Warrior": 20, "Archer": 174, "Thug": 328, "Caster": 482}  # x from the left, 140 wide
SPELL_BUTTONS = {"Fast": -268, "Anger": -144, "Freez": -20}  # right edge from the right, 110 wide
BUTTON_Y, BUTTON_H = 16, 120
COINS_PANEL = (18, -12, 230, 60)  # from the top left: x, y, w, h

NEXT_X = 762  # the middle of that gap on the narrowest screen (16:9)
MARGIN = 5      # frame around a control
ARROW = (40, 34)
GROUP_W = 540   # a card over a group of controls
ROW_H = 86      # one control's row in it
ROW_PAD = 12
ROW_TEXT = 22
ICON = 60
CARD_COLOUR = [0.07, 0.08, 0.13, 0.94]
DIM = [0, 0, 0, 0.5]
ACCENT = {"hero": [1.0, 0.84, 0.3, 1], "spell": [0.55, 0.85, 1.0, 1], "bank": [1.0, 0.84, 0.3, 1],
          "tip": [0.7, 1.0, 0.6, 1]}


# ---- art: white shapes, tinted by the images that show them --------------------------------------

def png(path, w, h, alpha):
    """Writes a white RGBA PNG whose alpha at (x, y) (pixel centres, y down) is alpha(x, y) in 0..1."""
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            # 4x4 samples a pixel: smooth edges
            a = sum(alpha(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4)) / 16
            row += bytes([255, 255, 255, int(round(max(0.0, min(1.0, a)) * 255))])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    OUT.put(path + ".png", data)


def rounded(w, h, r):
    def inside(x, y):
        cx = min(max(x, r), w - r)
        cy = min(max(y, r), h - r)
        return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0
    return inside


def ring(w, h, r, t):
    outer, inner = rounded(w, h, r), rounded(w - 2 * t, h - 2 * t, r - t)
    return lambda x, y: outer(x, y) * (1.0 - inner(x - t, y - t))


def arrow(w, h, up):
    stem = w * 0.17
    head = h * 0.5

    def a(x, y):
        if up:
            y = h - y
        if y < h - head:
            return 1.0 if abs(x - w / 2) <= stem else 0.0
        half = (h - y) / head * (w / 2)
        return 1.0 if abs(x - w / 2) <= half else 0.0
    return a


def double_arrow(w, h):
    """A horizontal arrow with a head at each end: the field moves both ways."""
    stem = h * 0.17
    head = h * 0.9

    def a(x, y):
        dy = abs(y - h / 2)
        edge = min(x, w - x)  # distance in from the nearer end
        if edge < head:
            return 1.0 if dy <= edge / head * (h / 2) else 0.0
        return 1.0 if dy <= stem else 0.0
    return a


def play_sign(size):
    c = size / 2
    r_out, r_in = size / 2 - 1, size / 2 - 8

    def a(x, y):
        d = math.hypot(x - c, y - c)
        if r_in <= d <= r_out:
            return 1.0
        # a triangle pointing right: go on
        tx, ty = x - c + size * 0.07, y - c
        s = size * 0.22
        return 1.0 if -s * 0.8 <= tx <= s and abs(ty) <= (s - tx) * 0.6 else 0.0
    return a


SLICE = 16
ART_SPRITES = {
    ART + "card": {"size": [48, 48], "border": [SLICE] * 4},
    ART + "frame": {"size": [48, 48], "border": [SLICE] * 4},
    ART + "arrowDown": {"size": list(ARROW)},
    ART + "arrowUp": {"size": list(ARROW)},
    ART + "next": {"size": [96, 96]},
    ART + "arrowBoth": {"size": [96, 40]},
}


def write_art():
    png(ART + "card", 48, 48, rounded(48, 48, 12))
    png(ART + "frame", 48, 48, ring(48, 48, 12, 5))
    png(ART + "arrowDown", ARROW[0], ARROW[1], arrow(ARROW[0], ARROW[1], False))
    png(ART + "arrowUp", ARROW[0], ARROW[1], arrow(ARROW[0], ARROW[1], True))
    png(ART + "next", 96, 96, play_sign(96))
    png(ART + "arrowBoth", 96, 40, double_arrow(96, 40))


# ---- layout -------------------------------------------------------------------------------------

def rect(anchor, pivot, pos, size):
    return {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}


def image(name, r, sprite=None, colour=None, sliced=False):
    c = {"type": "Image", "raycastTarget": False}
    if sprite:
        c["sprite"] = ART + sprite
    if colour:
        c["color"] = colour
    if sliced:
        c["imageType"] = "sliced"
    return {"name": name, "rect": r, "components": [c]}


def text(name, inset, max_size, alignment="middleCenter", colour=(1, 1, 1, 1), left=0, right=0):
    """A best-fit text filling its parent, `inset` units in from each edge (more on the sides given)."""
    r = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [(left - right) / 2, 0], "sizeDelta": [-2 * inset - left - right, -2 * inset]}
    return {"name": name, "rect": r, "components": [
        {"type": "Text", "bestFit": True, "minSize": 11, "maxSize": max_size, "fontSize": max_size,
         "color": list(colour), "alignment": alignment}]}


def card(name, r, accent, children):
    node = image(name, r, "card", CARD_COLOUR, sliced=True)
    node["children"] = [image(name + "Edge", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                              "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                              "frame", accent, sliced=True)] + children
    return node


def bottom_group(name, side, controls, accent, rows):
    """Frames and arrows for controls of the bottom row, and one card above them with a row per
    control: the control's own picture, then its text. `controls` are (near edge in from `side`,
    width); `rows` are (picture, text object)."""
    anchor = [0, 0] if side == "left" else [1, 0]
    pivot = [0, 0] if side == "left" else [1, 0]
    sign = 1 if side == "left" else -1
    out = []
    arrow_y = BUTTON_Y + BUTTON_H + MARGIN + 4
    for i, (x, w) in enumerate(controls):
        out.append(image("%sMark%d" % (name, i + 1), rect(anchor, pivot, [sign * (x - MARGIN), BUTTON_Y - MARGIN],
                                                          [w + 2 * MARGIN, BUTTON_H + 2 * MARGIN]),
                         "frame", accent, sliced=True))
        out.append(image("%sArrow%d" % (name, i + 1), rect(anchor, [0.5, 0], [sign * (x + w / 2), arrow_y],
                                                           list(ARROW)), "arrowDown", accent))
    near = min(x for x, _ in controls) - MARGIN
    body_rows = []
    n = len(rows)
    for i, (picture, text_name) in enumerate(rows):
        # rows from the top, each a band of the card
        band = {"anchorMin": [0, 1 - (i + 1) / n], "anchorMax": [1, 1 - i / n], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
        body_rows.append({"name": "%sRow%d" % (name, i + 1), "rect": band, "children": [
            {"name": "%sIcon%d" % (name, i + 1), "rect": rect([0, 0.5], [0, 0.5], [ROW_PAD, 0], [ICON, ICON]),
             "components": [{"type": "Image", "sprite": picture, "raycastTarget": False}]},
            text(text_name, 6, ROW_TEXT, "middleLeft", left=ROW_PAD + ICON + 8, right=ROW_PAD)]})
    height = n * ROW_H + 16
    body = card(name + "Card", rect(anchor, pivot, [sign * near, arrow_y + ARROW[1] + 4], [GROUP_W, height]),
                accent, body_rows)
    out.append(body)
    return out


def heroes(first, second):
    return bottom_group("hero", "left", [(HERO_BUTTONS[k], 140) for k, _ in (first, second)], ACCENT["hero"],
                        [("UI/Icons/icons_Heroes_" + k, t) for k, t in (first, second)])


def spells(*rows):
    return bottom_group("spell", "right", [(-SPELL_BUTTONS[k], 110) for k, _ in rows], ACCENT["spell"],
                        [("UI/Icons/icons_Magic_" + k, t) for k, t in rows])


def tip(text_name):
    """A wide card under the caption for the level's advice."""
    return [card("tipCard", rect([0.5, 1], [0.5, 1], [0, -96], [700, 150]), ACCENT["tip"],
                 [text(text_name, 16, 28)])]


def drag(text_name):
    """A card over the middle of the field: it scrolls when dragged, and the enemy wall may lie
    beyond the right edge of a wide screen."""
    accent = ACCENT["tip"]
    band = {"name": "dragBand", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.72], "pivot": [0.5, 0.5],
                                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            "children": [text(text_name, 12, 24)]}
    sign = image("dragSign", rect([0.5, 1], [0.5, 1], [0, -10], [96, 40]), "arrowBoth", accent)
    return [card("dragCard", rect([0.5, 0.5], [0.5, 0.5], [220, 10], [500, 150]), accent, [sign, band])]


def bank():
    x, y, w, h = COINS_PANEL
    accent = ACCENT["bank"]
    frame = image("bankMark", rect([0, 1], [0, 1], [x - MARGIN, y + MARGIN], [w + 2 * MARGIN, h + 2 * MARGIN]),
                  "frame", accent, sliced=True)
    arrow_top = y - h - MARGIN - 4
    pointer = image("bankArrow", rect([0, 1], [0.5, 1], [x + 60, arrow_top], list(ARROW)), "arrowUp", accent)
    coins = {"name": "coinsBox", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
                                          "anchoredPosition": [-12, 0], "sizeDelta": [130, -24]},
             "children": [
                 {"name": "coinsIcon", "rect": rect([0, 0.5], [0, 0.5], [0, 0], [48, 48]),
                  "components": [{"type": "Image", "sprite": "UI/Icons/coin", "raycastTarget": False}]},
                 text("CoinsHelpText", 0, 44, "middleLeft", (1, 0.86, 0.25, 1), left=54)]}
    body = card("bankCard", rect([0, 1], [0, 1], [x - MARGIN, arrow_top - ARROW[1] - 4], [540, 150]), accent,
                [text("bankText", 14, 24, "middleLeft", right=140), coins])
    return [frame, pointer, body]


def go_on():
    """The sign that a tap anywhere goes on, in the gap between the hero and the spell buttons."""
    return [image("nextSign", rect([0, 0], [0.5, 0], [NEXT_X, 34], [84, 84]), "next", [1, 1, 1, 0.9])]


def panel(name, children):
    root = {"name": name,
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
                     "sizeDelta": [0, 0]},
            "components": [{"type": "Image", "color": DIM}, {"type": "Button"}],
            "children": children}
    return {"kind": "template", "root": root}


PANELS = {
    "Help1Pref": heroes(("Warrior", "warText"), ("Archer", "archText")) + bank() + drag("dragText") + go_on(),
    "Help2Pref": heroes(("Thug", "thugText"), ("Caster", "castText")) + tip("helpText") + go_on(),
    "Help3Pref": spells(("Fast", "fastText"), ("Anger", "angerText"), ("Freez", "freezText")) + tip("helpText") +
                 go_on(),
}


OUT = Output()


def main():
    check = parser(__doc__).parse_args().check
    write_art()
    merge_sprites(OUT, ART_SPRITES)
    for name, children in PANELS.items():
        OUT.put(ART + name + ".json", json.dumps(panel(name, children), indent=1) + "\n")
    OUT.own(ART)
    sys.exit(OUT.finish(check))


if __name__ == "__main__":
    main()
