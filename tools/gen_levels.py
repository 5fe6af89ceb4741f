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


# Tutorial levels: starting coins, then per slot its kind, enemies a wave, waves, the pause after a
# wave (min, max) and its start after the slot before. Level 3's big wave of Wargs is the moment
# its help panel says a spell is for.
TUTORIALS = {1: (90, [("SkeletonForest", 1, 4, 8, 12, 0)]),
             2: (200, [("SkeletonForest", 1, 2, 12, 16, 0), ("Warg", 1, 3, 10, 14, 20)]),
             3: (150, [("SkeletonForest", 1, 4, 9, 13, 0), ("Warg", 3, 1, 4, 6, 30)])}
FIRST_DEFENCE_S = 40   # the opening the starting coins must cover
BOSS_WEIGHT = 3.3      # a boss's health counts this many times: a coin for every 6 of its health
HEALTH_PER_COIN = 20   # a 10-coin Warrior stands 150 health: three quarters of the opening's health in heroes
BOSS_ESCORT_S = 6      # a boss's first follower comes this soon after it
VANGUARD_PAUSE = 4     # seconds (at least) between a vanguard slot's two waves


def slot_spawns(s, start):
    """The times (from level start) of a slot's enemies, each wave's pause taken as its mean."""
    out = []
    t = start
    pause = (s["min"] + s["max"] - 1) / 2.0
    for _ in range(s["waves"]):
        for i in range(s["count"]):
            out.append(t + 0.5 * i)
        t += 0.5 * s["count"] + pause
    return out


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
        # A boss stands the whole battle and pays only when it falls: the opening pays for the
        # heroes it fells meanwhile.
        weight = BOSS_WEIGHT if tag in BOSS_SET else 1.0
        health += weight * enemy_health(tag) * sum(1 for t in slot_spawns(s, start) if t < FIRST_DEFENCE_S)
    coins = max(floor, int(round(health / HEALTH_PER_COIN / 10.0)) * 10)
    return coins + (30 if boss else 0)


def empty_slot():
    return {"pref": None, "min": 0, "max": 0, "count": 0, "waves": 0}


# Kinds that only some levels bring. The Rockgolem takes no harm from arrows and stuns what it
# strikes for seconds of real time (at x3 three times as long in the game): a level with a pack of
# them held every line that had not brought Monks, Goons or Grenaders, and stopped archers for good.
RARE = {"Rockgolem": {44, 48, 77}}
# At most this many of a kind a wave. Shooters stop at their reach and stack, and a stack cuts down
# a line that comes one hero at a time (a slow sender, or one button at x1): more than two
# Balistas a wave held every team off the enemy wall, two held Knight lines in Ghosttawn to the
# limit; three Centaurs or Spriggans a wave beat the slow senders of the Dark Castle and the
# Cemetry. A Rockgolem is enough of a lesson alone.
WAVE_CAP = {"Balista": 1, "Rockgolem": 1, "Centaur": 2, "Spriggan": 2}


def kinds_of(level):
    """The regular kinds of a level: the main force (its new kinds first, then the act's own, then
    older ones) and the vanguard (the kinds of three acts before, the newest first; on the first three
    acts the Forest's first two kinds), each a different cut on every level."""
    act = (level - 1) // 10
    new = INTRO.get(level, [])
    pool = [t for t in known_regulars(level) if t not in new and level in RARE.get(t, {level})]
    if level in (60, 80):
        pool = [t for t in pool if t != "Gargule"]
    recent = [t for t in pool if NUMBER[t] > NUMBER[BOSSES[max(0, 2 * act - 2)]] or act == 0]
    older = [t for t in pool if t not in recent]
    if act == 7:
        # The last act leads with the strongest recent kinds and draws the rest from the whole
        # campaign.
        recent = sorted(pool, key=NUMBER.get, reverse=True)[:4]
        older = [t for t in pool if t not in recent]
    recent, older = recent[::-1], older[::-1]
    k = (level * 7) % len(older) if older else 0
    main = new + recent + older[k:] + older[:k]
    # the kinds of three acts before
    low = NUMBER[BOSSES[2 * act - 7]] if act > 3 else 0
    before = [t for t in pool if low < NUMBER[t] < NUMBER[BOSSES[2 * act - 5]]][::-1] if act > 2 else []
    vanguard = before or [t for t in pool if NUMBER[t] <= 2]
    k = (level * 3) % len(vanguard)
    return main, vanguard[k:] + vanguard[:k]


def record(level):
    boss = boss_of(level)
    slots = []

    def add(tag, count, nwaves, pmin, pmax):
        slots.append({"pref": path(tag), "min": pmin, "max": pmax, "count": count, "waves": nwaves})

    if boss:
        # The boss leads: slot 1's first copy exists when the dialog can first be closed.
        add(boss, 1, 1, 4, 8)
    if level <= 3:
        # Tutorials: one kind, one at a time, long pauses; won by a player who just keeps sending
        # the heroes the level leaves usable (level 2 has only Thugs and Casters).
        for tag, count, nwaves, pmin, pmax, _ in TUTORIALS[level][1]:
            add(tag, count, nwaves, pmin, pmax)
        delays = [TUTORIALS[level][1][n][5] if n < len(slots) else 0 for n in range(1, SLOTS)]
    else:
        kinds, vanguard = kinds_of(level)
        used = max(1, min(balance.slots(level), len(kinds)) - (1 if boss else 0))
        span = balance.span(level)
        total = balance.enemies(level)
        # The vanguard: kinds of the acts before, two waves a slot close together, all come by
        # LEAD of the span (LEAD_MAX at most), half of the level's enemies. Then the main force,
        # the level's newest kinds, two waves a slot, the first waves over MAIN_FROM..MAIN_MID of
        # the span and the second up to its end. So no army reaches the enemy wall before half of
        # the level has met it, and a player who sends slowly meets the strong kinds a few at a
        # time.
        n_van = used // 2
        n_main = used - n_van
        main_kinds = [kinds[i % len(kinds)] for i in range(n_main)]
        van_kinds = [vanguard[i % len(vanguard)] for i in range(n_van)]
        van_total = int(round(total * balance.VANGUARD_BY_LEVEL.get(level, balance.VANGUARD))) if n_van else 0
        main_total = total - van_total
        first = BOSS_ESCORT_S if boss else 0
        lead = max(first, min(balance.LEAD_MAX_BY_ACT.get((level - 1) // 10, balance.LEAD_MAX),
                                int(round(balance.LEAD * span))))

        def shares(n, amount):
            return [amount // n + (1 if i < amount % n else 0) for i in range(n)]

        def counts(tags, amount):
            """Enemies a wave of each slot (two waves a slot). What the kinds' caps and the
            rounding of small shares cut goes to the slots of the uncapped kinds, the smallest
            first, or a level of many slots brings less than its share (the last act's levels came
            15-20% short and no longer than Ghosttawn's)."""
            out = [max(1, int(round(share / 2.0))) for share in shares(max(1, len(tags)), amount)]
            out = [min(n, WAVE_CAP.get(tag, n)) for n, tag in zip(out, tags)]
            while amount - 2 * sum(out) > 1:
                free = [i for i, tag in enumerate(tags) if out[i] < WAVE_CAP.get(tag, out[i] + 1)]
                if not free:
                    break
                out[min(free, key=lambda i: out[i])] += 1
            return out

        for i, (tag, count) in enumerate(zip(van_kinds, counts(van_kinds, van_total))):
            add(tag, count, 2, VANGUARD_PAUSE, VANGUARD_PAUSE + 4)
            slots[-1]["start"] = first + int(round((lead - first) * i / float(max(1, n_van - 1))))
        main_from = max(lead if n_van else first, int(round(balance.MAIN_FROM * span)))
        main_mid = max(main_from, int(round(balance.MAIN_MID * span)))
        for i, (tag, count) in enumerate(zip(main_kinds, counts(main_kinds, main_total))):
            frac = i / float(max(1, n_main - 1))
            start = main_from + int(round((main_mid - main_from) * frac))
            second = int(round(main_mid + (span - main_mid) * frac)) if n_main > 1 else span
            pmin = max(2, second - start - int(round(0.5 * count)) - 2)
            add(tag, count, 2, pmin, pmin + 5)
            slots[-1]["start"] = start
        delays = []
        prev = 0
        for n in range(1, SLOTS):
            if n < len(slots):
                at = slots[n]["start"]
                delays.append(at - prev)
                prev = at
            else:
                delays.append(0)
    while len(slots) < SLOTS:
        slots.append(empty_slot())

    if level in TUTORIALS:
        coins = TUTORIALS[level][0]
    else:
        coins = starting_coins(slots, delays, boss, 30 + 10 * (level // 10)) + balance.reserve(level)

    rec = {"LevelCoins": coins}
    for n, s in enumerate(slots, start=1):
        rec["enemy%dPref" % n] = s["pref"]
        rec["enemy%dTimeMin" % n] = s["min"]
        rec["enemy%dTimeMax" % n] = s["max"]
        rec["enemy%dCount" % n] = s["count"]
        rec["enemy%dMaxCount" % n] = s["waves"]
        if n < SLOTS:
            rec["TimeTo%dEnemy" % (n + 1)] = delays[n - 1]
    return rec


def main():
    check = parser(__doc__).parse_args().check
    comp = {"type": "LevelCreate", "Level": 1}
    for level in range(1, LEVELS + 1):
        comp["m_Level%d" % level] = record(level)
        if boss_of(level):
            # A boss fights in the opening: its level never starts poorer than the one before.
            prev = comp["m_Level%d" % (level - 1)]["LevelCoins"]
            rec = comp["m_Level%d" % level]
            rec["LevelCoins"] = max(rec["LevelCoins"], prev + 30)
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
    # Every level is a battle of its own: no two records bring the same waves, whatever their coins.
    records = [json.dumps({k: v for k, v in comp["m_Level%d" % n].items() if k != "LevelCoins"}, sort_keys=True)
               for n in range(1, LEVELS + 1)]
    assert len(set(records)) == LEVELS, [n + 1 for n, r in enumerate(records) if records.count(r) > 1]
    sys.exit(status)


if __name__ == "__main__":
    main()
