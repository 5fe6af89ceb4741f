#!/usr/bin/env python3
"""Writes the 80 wave records of the level script (content/Resources/Prefabs/Battle/LevelScript.json).

The campaign is generated, not typed: the rules below are the design (docs/content.md, "Levels").
Run from the repository root: python3 tools/gen_levels.py (--check: write nothing, say whether the
file is out of date)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import balance  # noqa: E402
from written import Output, parser  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# The bestiary in number order (1..44) and its bosses, the boss of level 5k being the k-th: the
# game compiles in the same file.
with open(os.path.join(ROOT, "content", "bestiary.json"), encoding="utf-8") as _f:
    _KINDS = json.load(_f)["kinds"]
BESTIARY = [k["tag"] for k in _KINDS]
NUMBER = {tag: i + 1 for i, tag in enumerate(BESTIARY)}
BOSSES = [k["tag"] for k in _KINDS if k.get("boss")]
assert len(BESTIARY) == 44 and len(BOSSES) == 16, "content/bestiary.json: 44 kinds, 16 of them bosses"
BOSS_SET = set(BOSSES)
LEVELS = 80
SLOTS = 10


def path(tag):
    return "Animations/Bad/%s/%s" % (tag, tag)


def boss_of(level):
    return BOSSES[level // 5 - 1] if level % 5 == 0 else None


def introductions():
    """Level -> the regular kinds it brings in. Kinds numbered below a boss come in on the levels
    before that boss, spread one or two a level, so the bestiary opens in order."""
    intro = {}
    prev = 0
    for act in range(8):
        first = act * 10 + 1
        for half, boss_level in ((0, first + 4), (1, first + 9)):
            boss_no = NUMBER[boss_of(boss_level)]
            kinds = [BESTIARY[n - 1] for n in range(prev + 1, boss_no)]
            levels = list(range(boss_level - 4, boss_level))
            for i, tag in enumerate(kinds):
                lv = levels[min(len(levels) - 1, i * len(levels) // max(1, len(kinds)))]
                intro.setdefault(lv, []).append(tag)
            prev = boss_no
    return intro


INTRO = introductions()


def known_regulars(level):
    """Regular kinds met on levels 1..level, oldest first."""
    out = []
    for lv in range(1, level + 1):
        out += INTRO.get(lv, [])
    return out


def enemy_health(tag):
    """The kind's health from its template, or a middling guess while the template is not there."""
    p = os.path.join(ROOT, "content", "Resources", path(tag) + ".json")
    try:
        with open(p, encoding="utf-8") as f:
            node = json.load(f)["root"]
    except (OSError, ValueError, KeyError):
        return 300
    stack = [node]
    while stack:
        n = stack.pop()
        for c in n.get("components", []):
            if c.get("type") == "unitAttack":
                return int(c.get("Stats", {}).get("health", 300))
        stack += n.get("children", [])
    return 300


# Tutorial levels: starting coins, waves per slot, pause after a wave (min, max).
TUTORIALS = {1: (30, 4, 8, 12), 2: (80, 3, 12, 16), 3: (80, 5, 12, 16)}
FIRST_DEFENCE_S = 20   # the opening the starting coins must cover
HEALTH_PER_COIN = 30   # a 10-coin Warrior stands 150 health: half the opening's health in heroes


def starting_coins(slots, delays, boss, floor):
    """Coins for heroes worth half the health of the enemies of the opening, the boss included
    (it fights in the opening, and it takes the slot of a regular kind); the kills pay for the
    rest. Boss levels get a bonus on top."""
    health, start = 0, 0
    for n, s in enumerate(slots):
        if n > 0:
            start += delays[n - 1]
        if not s["pref"]:
            continue
        tag = s["pref"].split("/")[-1]
        cycle = 0.5 * s["count"] + (s["min"] + s["max"] - 1) / 2.0
        for w in range(s["waves"]):
            for i in range(s["count"]):
                if start + w * cycle + 0.5 * i < FIRST_DEFENCE_S:
                    health += enemy_health(tag)
    coins = max(floor, min(400, int(round(health / HEALTH_PER_COIN / 10.0)) * 10))
    return coins + (30 if boss else 0)


def empty_slot():
    return {"pref": None, "min": 0, "max": 0, "count": 0, "waves": 0}


def record(level):
    act = (level - 1) // 10  # 0..7
    boss = boss_of(level)
    new = INTRO.get(level, [])
    pool = [t for t in known_regulars(level) if t not in new]
    if level in (60, 80):
        pool = [t for t in pool if t != "Gargule"]
    # The act's own kinds and the last act's lead the mix; older kinds fill in.
    recent = [t for t in pool if NUMBER[t] > NUMBER[BOSSES[max(0, 2 * act - 2)]] or act == 0]
    older = [t for t in pool if t not in recent]

    used = min(SLOTS, 2 + level // 9)  # slots in use: 2 on the first levels, 10 at the end
    per_wave = balance.enemies_per_wave(level)
    waves = balance.waves_per_slot(level)
    pause_min = max(4, 12 - level // 10)
    pause_max = pause_min + 4
    slots = []

    def add(tag, count, nwaves, pmin=pause_min, pmax=pause_max):
        slots.append({"pref": path(tag), "min": pmin, "max": pmax, "count": count, "waves": nwaves})

    if boss:
        # The boss leads: slot 1's first copy exists when the dialog can first be closed.
        add(boss, 1, 1)
    if level <= 3:
        # Tutorials: one kind, one at a time, long pauses; won by a player who just keeps sending
        # the heroes the level leaves usable (level 2 has only Thugs and Casters).
        tags = ["SkeletonForest"] if level == 1 else ["SkeletonForest", "Warg"]
        _, nwaves, pmin, pmax = TUTORIALS[level]
        for i, tag in enumerate(tags):
            add(tag, 1, nwaves, pmin, pmax)
    else:
        for tag in new:
            add(tag, per_wave, waves)
        mix = recent[::-1] + older[::-1]
        if act == 7:
            # The last act leads with the strongest recent kinds and draws the rest from the whole
            # campaign, a different cut each level.
            strongest = sorted(pool, key=NUMBER.get, reverse=True)[:4]
            rest = [t for t in pool if t not in strongest]
            k = (level * 7) % len(rest)
            mix = strongest + rest[k:] + rest[:k]
        i = 0
        while len(slots) < used and mix:
            tag = mix[i % len(mix)]
            # No extra Balista in the last act: they stop at range and stack, and a dozen of them
            # firing together beside its strongest kinds kill every hero on the way to them.
            extra = 1 if (level % 10 >= 6 and i % 3 == 0 and not (act == 7 and tag == "Balista")) else 0
            add(tag, per_wave + extra, waves)
            i += 1
    while len(slots) < SLOTS:
        slots.append(empty_slot())

    # Slot k starts after slot k-1; later slots follow faster as the campaign goes on.
    gap = 26 - level * 16 // 80
    delays = [(6 if boss and n == 1 else gap) if slots[n]["pref"] else 0 for n in range(1, SLOTS)]
    if level in TUTORIALS:
        coins = TUTORIALS[level][0]
    else:
        coins = (starting_coins(slots, delays, boss, 30 + 10 * (level // 10)) + balance.PACE_RESERVE
                 + balance.payout_target(level))

    rec = {"LevelCoins": coins}
    for n, s in enumerate(slots, start=1):
        rec["enemy%dPref" % n] = s["pref"]
        rec["enemy%dTimeMin" % n] = s["min"]
        rec["enemy%dTimeMax" % n] = s["max"]
        rec["enemy%dCount" % n] = s["count"]
        rec["enemy%dMaxCount" % n] = s["waves"]
        if n < SLOTS:
            # A boss's followers come soon after it.
            rec["TimeTo%dEnemy" % (n + 1)] = delays[n - 1]
    return rec


def main():
    check = parser(__doc__).parse_args().check
    comp = {"type": "LevelCreate", "Level": 1}
    for level in range(1, LEVELS + 1):
        comp["m_Level%d" % level] = record(level)
    doc = {"kind": "template", "root": {"name": "LevelScript", "components": [comp]}}
    out = Output()
    out.put("Prefabs/Battle/LevelScript.json", json.dumps(doc, indent=1, ensure_ascii=False) + "\n")
    status = out.finish(check)
    # Checks of the design itself: the kinds met so far are always bestiary numbers 1..m; a boss
    # comes only on its own level, where its dialog introduces it; and a boss level never starts
    # poorer than the level before it.
    seen = set()
    for level in range(1, LEVELS + 1):
        rec = comp["m_Level%d" % level]
        for n in range(1, SLOTS + 1):
            p = rec["enemy%dPref" % n]
            if p:
                tag = p.split("/")[-1]
                seen.add(NUMBER[tag])
                assert tag not in BOSS_SET or (n == 1 and tag == boss_of(level)), (level, n, tag)
        assert seen == set(range(1, max(seen) + 1)), (level, sorted(seen))
        if boss_of(level):
            assert rec["LevelCoins"] >= comp["m_Level%d" % (level - 1)]["LevelCoins"], level
    # Every level is a battle of its own: no two records alike.
    records = [json.dumps(comp["m_Level%d" % n], sort_keys=True) for n in range(1, LEVELS + 1)]
    assert len(set(records)) == LEVELS, [n + 1 for n, r in enumerate(records) if records.count(r) > 1]
    sys.exit(status)


if __name__ == "__main__":
    main()
