#!/usr/bin/env python3
"""Writes the developer test arena: the scene "TestScane" and its two silent units.

The scene holds the arena controller (badTest) with its 62 templates, the spell controller, the
ground (grenades burst on it), the walls that end stray shots, the music source, and the interface:
act buttons, the purse and the two control buttons along the top, the two read-outs under them, the
hero buttons bottom left (a column per class, base type first) and the enemy buttons bottom right.
What the units' own code looks up stands there too: the battle controller on the ground, switched off
so that it sets up no battle, counts them through the two gates and takes their kills into the purse.
Button labels are pictures (sprites declared in the manifest and drawn by tools/gen_art.py: the unit's
portrait, the act's emblem), since every word the game writes comes from the language files.

The silent units are a Warrior and a forest skeleton that never strike (their attack clip raises
no blow), with a wall's health and no pay-out, greyed so they are told apart from the real ones.

Run from the repository root: python3 tools/gen_test_arena.py (--check: write nothing, name what is
out of date)
"""
import json
import os
import sys

from manifest_lines import merge_sprites
from written import Output, parser

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RES = os.path.join(ROOT, "content", "Resources")
LABELS = "UI/Test/"

ACTS = ["Forest", "Castle", "DarkForest", "Swamp", "Wasteland", "Cemetry", "Ghosttawn", "DarkCastle"]
ACT_FIELDS = ["ForestPref", "CastlePref", "DForestPref", "SwampPref", "WestlandPref", "CemetryPref", "TownPref",
              "DCastlePref"]

# Hero buttons by class column, base type first: (button, template field, hero type).
HERO_COLUMNS = [
    [("WarriorBut", "WarPref", "Warrior"), ("KnightBut", "KnighrPref", "Knight"), ("RogueBut", "RogPref", "Rogue"),
     ("MonkBut", "MonkPref", "Monk")],
    [("ArcherBut", "ArchPref", "Archer"), ("RangerBut", "RangPref", "Ranger"), ("SniperBut", "SnipPref", "Sniper"),
     ("GrenaderBut", "GrenPref", "Grenader")],
    [("ThugBut", "ThugPref", "Thug"), ("BerserkBut", "BersPref", "Berserker"), ("PaladinBut", "PalPref", "Paladin"),
     ("GoonBut", "GoonPref", "Goon")],
    [("CasterBut", "CastPref", "Caster"), ("PriestBut", "PriesPref", "Priest"), ("WarlockBut", "WarlPref", "Warlock"),
     ("ShamanBut", "ShamPref", "Shaman")],
]
# Enemy buttons in binding order: (button, template field, kind).
ENEMIES = [
    ("FSkelBut", "FSkelPref", "SkeletonForest"), ("SSkelBut", "SSkelPref", "SkeletonSwamp"),
    ("CSkelBut", "CSkelPref", "SkeletonCrossbow"), ("KSkelBut", "KSkelPref", "SkeletonKamikadze"),
    ("WSkelBut", "WSkelPref", "SkeletonWasteland"), ("DogBut", "DogPref", "Dog"),
    ("DragonflyBut", "DragonflyPref", "Dragonfly"), ("DragonflyredBut", "DragonflyredPref", "Dragonflyred"),
    ("ManflyBut", "ManflyPref", "Manfly"), ("LizardBut", "LizardPref", "Lizard"), ("GarguleBut", "GargulePref", "Gargule"),
    ("DGoblinBut", "DGoblinPref", "GoblinDrum"), ("SGoblinBut", "SGoblinPref", "GoblinSlingshot"),
    ("JesterBut", "JesterPref", "Jester"), ("DarkKnightBut", "DarkKnightPref", "KnightDark"),
    ("PigmyBut", "PigmyPref", "Pigmy"), ("PugeBut", "PugePref", "Puge"), ("RockgolemBut", "RockgolemPref", "Rockgolem"),
    ("SlenderBut", "SlenderPref", "Slender"), ("SlimeBut", "SlimePref", "Slime"), ("BalistaBut", "BalistaPref", "Balista"),
    ("CentaurBut", "CentaurPref", "Centaur"), ("SpiderBut", "SpiderPref", "Spider"),
    ("SprigganBut", "SprigganPref", "Spriggan"), ("TrollBut", "TrollPref", "Troll"), ("WargBut", "WargPref", "Warg"),
    ("WerewolfBut", "WerewolfPref", "Werewolf"), ("EntBut", "EntPref", "Ent"), ("GhostBut", "GhostPref", "Ghost"),
    ("GhostSmallBut", "GhostSmallPref", "SmallGhost"), ("WitchBut", "WitchPref", "Witch"),
    ("LeshiyBut", "LeshiyPref", "Leshiy"), ("ManticoreBut", "ManticorePref", "Manticore"),
    ("LichBut", "LichPref", "Lich"), ("WahaknightBut", "WahaknightPref", "WahaKnight"),
    ("NecromantBut", "NecromantPref", "Necromant"),
]
SILENT = {"SilentHero": "Animations/Good/Warrior/Warrior", "SilentEnemy": "Animations/Bad/SkeletonForest/SkeletonForest"}
SILENT_GREY = [0.72, 0.76, 0.84, 0.6]
SILENT_HEALTH = 1000

# Layout, canvas units at reference height 720 (1280 wide on 16:9, wider on wider screens; a
# narrower screen scales by its width, so 1280 units always fit).
TOP_H, TOP_BUTTON = 52, (100, 36)
HERO_BUTTON, ENEMY_BUTTON, GAP, PAD = (90, 30), (118, 30), 4, 8
ENEMY_COLUMNS = 7
STAT = (250, 64)


def load(path):
    with open(os.path.join(RES, path + ".json")) as f:
        return json.load(f)


OUT = Output()


def write(path, doc):
    OUT.put(path + ".json", json.dumps(doc, indent=1) + "\n")


# ---- silent units -------------------------------------------------------------------------------

def silent_unit(name, base):
    root = load(base)["root"]
    unit = next(c for c in root["components"] if c["type"] == "Animator")
    animator = load(unit["controller"])
    attack = next(s for s in animator["states"] if s["name"] == "Attack")
    clip = load(attack["clip"])
    clip["events"] = []  # no blow, no blow sound
    clip_path = "Prefabs/Test/%s_attack" % name
    write(clip_path, clip)
    attack["clip"] = clip_path
    animator_path = "Prefabs/Test/%sAnimator" % name
    write(animator_path, animator)

    overrides = [
        {"object": "", "set": {"tag": name}},
        {"object": "", "component": "Animator", "fields": {"controller": animator_path}},
        {"object": "", "component": "unitAttack",
         "fields": {"Stats": {"health": SILENT_HEALTH, "power": 0, "giveMoney": 0}}},
    ]
    body = next(c for c in root["children"] if c["name"] == "body")
    for part in body.get("children", []):
        path = "body/" + part["name"]
        if part["name"] == "weapon":
            overrides.append({"object": path, "set": {"active": False}})
        elif any(c["type"] == "SkinSprite" for c in part.get("components", [])):
            overrides.append({"object": path, "component": "SkinSprite", "fields": {"color": SILENT_GREY}})
    write("Prefabs/Test/" + name, {"kind": "template", "base": base, "name": name, "overrides": overrides})


# ---- the scene ----------------------------------------------------------------------------------

labels = {}


def rect(anchor, pivot, pos, size):
    return {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}


def button(name, label, r):
    sprite = LABELS + label
    labels[sprite] = {"size": [int(r["sizeDelta"][0]), int(r["sizeDelta"][1])]}
    return {"name": name, "rect": r, "components": [{"type": "Image", "sprite": sprite}, {"type": "Button"}]}


def panel(name, r, colour, children):
    return {"name": name, "rect": r, "components": [{"type": "Image", "color": colour}], "children": children}


def read_out(name, side):
    x = PAD if side == "left" else -PAD
    anchor, pivot = ([0, 1], [0, 1]) if side == "left" else ([1, 1], [1, 1])
    back = panel(name + "Back", rect(anchor, pivot, [x, -TOP_H - PAD], list(STAT)), [0, 0, 0, 0.55], [
        {"name": name, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                "anchoredPosition": [0, 0], "sizeDelta": [-20, -8]},
         "components": [{"type": "Text", "fontSize": 24, "color": [1, 1, 1, 1],
                         "alignment": "middleLeft" if side == "left" else "middleRight"}]}])
    return back


def grid(cells, columns, size, origin_pivot):
    """Buttons in rows of `columns` inside a panel, from its top left."""
    out = []
    w, h = size
    for i, (name, label) in enumerate(cells):
        if name is None:
            continue
        col, row = i % columns, i // columns
        out.append(button(name, label, rect([0, 1], [0, 1], [PAD + col * (w + GAP), -PAD - row * (h + GAP)], [w, h])))
    rows = (len(cells) + columns - 1) // columns
    return out, (PAD * 2 + columns * w + (columns - 1) * GAP, PAD * 2 + rows * h + (rows - 1) * GAP)


def purse():
    """The battle purse's label, which every kill writes: a coin and the count, left of the controls."""
    w = 150
    r = rect([1, 1], [1, 1], [-PAD - 2 * (TOP_BUTTON[0] + GAP) - GAP, -PAD], [w, TOP_BUTTON[1]])
    return panel("CoinsPanelMain", r, [0, 0, 0, 0.5], [
        {"name": "coinIcon", "rect": rect([0, 0.5], [0, 0.5], [4, 0], [30, 30]),
         "components": [{"type": "Image", "sprite": "UI/Icons/coin", "raycastTarget": False}]},
        {"name": "CoinsText", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                       "anchoredPosition": [19, 0], "sizeDelta": [-46, 0]},
         "components": [{"type": "Text", "text": "0", "fontSize": 24, "color": [1, 0.86, 0.25, 1],
                         "alignment": "middleLeft"},
                        {"type": "ClipPlayer", "clips": {"takeCoin": "UI/Battle/Clips/takeCoin"},
                         "playAutomatically": False}]}])


def scene():
    top = []
    for i, act in enumerate(ACTS):
        top.append(button("lev%dBut" % (i + 1), act,
                          rect([0, 1], [0, 1], [PAD + i * (TOP_BUTTON[0] + GAP), -PAD], list(TOP_BUTTON))))
    top.append(button("exitBut", "Restart", rect([1, 1], [1, 1], [-PAD, -PAD], list(TOP_BUTTON))))
    top.append(button("clearBut", "Clear", rect([1, 1], [1, 1], [-PAD - TOP_BUTTON[0] - GAP, -PAD], list(TOP_BUTTON))))
    top.append(purse())

    hero_cells = []
    for row in range(4):
        for col in HERO_COLUMNS:
            hero_cells.append((col[row][0], col[row][2]))
    hero_cells.append(("SilentHero", "SilentHero"))
    heroes, hero_size = grid(hero_cells, 4, HERO_BUTTON, [0, 0])
    enemy_cells = [("SilentEnemy", "SilentEnemy")] + [(b, kind) for b, _, kind in ENEMIES]
    enemies, enemy_size = grid(enemy_cells, ENEMY_COLUMNS, ENEMY_BUTTON, [1, 0])

    canvas = [
        panel("topBar", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, 0],
                         "sizeDelta": [0, TOP_H]}, [0.1, 0.1, 0.12, 0.85], top),
        read_out("leftStat", "left"),
        read_out("rightStat", "right"),
        panel("heroPanel", rect([0, 0], [0, 0], [PAD, PAD], list(hero_size)), [0.16, 0.3, 0.62, 0.8], heroes),
        panel("enemyPanel", rect([1, 0], [1, 0], [-PAD, PAD], list(enemy_size)), [0.55, 0.16, 0.16, 0.8], enemies),
    ]

    test = {"type": "badTest"}
    for field, act in zip(ACT_FIELDS, ACTS):
        test[field] = "Backgrounds/%s/%s" % (act, act)
    test["SilentEnemyPref"] = "Prefabs/Test/SilentEnemy"
    test["SilentHeroPref"] = "Prefabs/Test/SilentHero"
    for col in HERO_COLUMNS:
        for _, field, kind in col:
            test[field] = "Animations/Good/%s/%s" % (kind, kind)
    for _, field, kind in ENEMIES:
        test[field] = "Animations/Bad/%s/%s" % (kind, kind)

    roots = [
        {"name": "Main Camera", "position": [0, 0, -20],
         "components": [{"type": "Camera", "orthographicSize": 5, "background": [0.18, 0.2, 0.24, 1]}]},
        {"name": "TestScript", "components": [test]},
        {"instance": "Prefabs/Battle/MagicScript"},
        # The ground, for grenades. Its battle controller is switched off, so it never starts (no
        # hero buttons, no spawn places of a battle); units still call its gate counter and purse.
        {"name": "MainScript", "components": [
            {"type": "StartBattle", "enabled": False},
            {"type": "BoxCollider", "size": [30, 1], "offset": [0, -1.6], "category": 1, "mask": 129}]},
        {"instance": "Prefabs/Battle/LeftDoor"},
        {"instance": "Prefabs/Battle/RightDoor"},
        {"instance": "Prefabs/Battle/FieldWalls"},
        {"name": "theme", "components": [{"type": "AudioSource", "loop": True, "volume": 0.8}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceHeight": 720, "referenceWidth": 1280}], "children": canvas},
    ]
    return {"kind": "scene", "gravity": [0, -9.81], "roots": roots}


def main():
    check = parser(__doc__).parse_args().check
    for name, base in SILENT.items():
        silent_unit(name, base)
    write("Scenes/TestScane", scene())
    OUT.own("Prefabs/Test")
    merge_sprites(OUT, labels)
    sys.exit(OUT.finish(check))


if __name__ == "__main__":
    main()
