#!/usr/bin/env python3
"""The reference player: plays levels of Forty Lanes headless the way a careful new player would.

Each level is one run of `fortylanes --headless --scene BattleScane --level N` on a save file of
its own (a temporary file per run, never the player's), driven by an input script written here and
judged from its trace.

The policy, the same on every level:
  * the battle at x3 (two taps on the speed button; again after a help panel or boss dialog, which
    put the game back to x1);
  * the tutorial help panel and the boss dialog closed as soon as they are up;
  * steady sending: one hero every PACE game seconds (--pace, default 3), taking the classes in
    the rotation of --order (on the tutorials, only the classes they leave usable); a hero the purse cannot pay for, or whose button still cools down,
    is simply not sent on that beat (the player does not watch the purse);
  * a spell every SPELL_PACE game seconds (--spell-pace, default 30), freeze, haste and anger in
    turn, cast when the purse holds its 30 coins;
  * with --hold H: once the enemy wall has been struck, nothing more is sent until H game seconds
    after the last strike of that siege (the purse left at the win is the pay-out). Off by default.
  The purse that the steady pace leaves unspent is what a win pays: rewards and starting coins
  decide it, and a player who floods the field earns nothing.

Per level it prints the outcome (win, lose, or "none" when nothing ended within --max-time), the
battle's length in game seconds, the pay-out (coins added to the player's total), heroes sent,
enemies killed and the share of the level's enemies that had come when it ended.

The campaign mode (--campaign) plays the levels in order from a new game, carrying the coins each
win pays, and before each level spends them by a simple rule: the cheapest useful upgrade first,
over and over while the coins last. Useful upgrades are one sub-type per class in the hero order
(--subtypes; buying it also picks it) and then the skill levels of the picked sub-types; level n
of a skill costs n x 500, a sub-type 500. Ties go to sub-types first, then classes in hero order,
then the skills in their screen order. A lost level is played again on the next try seed (seed +
1000), up to --tries times, as a player would replay it; adverts are never watched.

Runs go to at most --jobs processes at a time (nice 10). Python 3 standard library only.
"""
import argparse
import concurrent.futures
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DEFAULT_BIN = os.path.join(ROOT, "build", "release", "app", "fortylanes")
LEVELS = 80

# class -> (button, cost, sub-types in screen order with their three skills' saved keys)
CLASSES = {
    "W": ("WarriorBut", 10, [("Knight", ["KnightHealthSkillLvl", "KnightPowerSkillLvl", "KnightCriticalSkillLvl"]),
                             ("Rogue", ["RogueSpeedSkillLvl", "RogueAttSpeedSkillLvl", "RogueEvasionSkillLvl"]),
                             ("Monk", ["MonkHealthSkillLvl", "MonkAttSpeedSkillLvl", "MonkCriticalSkillLvl"])]),
    "A": ("ArcherBut", 10, [("Ranger", ["RangerSpeedSkillLvl", "RangerAttSpeedSkillLvl", "RangerCriticalSkillLvl"]),
                            ("Sniper", ["SniperPowerSkillLvl", "SniperDistanceSkillLvl", "SniperStunSkillLvl"]),
                            ("Grenader", ["GrenaderPowerSkillLvl", "GrenaderAttSpeedSkillLvl", "GrenaderAOESkillLvl"])]),
    "T": ("ThugBut", 20, [("Berserker", ["BerserkerPowerSkillLvl", "BerserkerHealthSkillLvl", "BerserkerCritSkillLvl"]),
                          ("Paladin", ["PaladinSpeedSkillLvl", "PaladinHealthSkillLvl", "PaladinHealingSkillLvl"]),
                          ("Goon", ["GoonPowerSkillLvl", "GoonAttSpeedSkillLvl", "GoonStunSkillLvl"])]),
    "C": ("CasterBut", 20, [("Priest", ["PriestPowerSkillLvl", "PriestHealSpeedSkillLvl", "PriestAOESkillLvl"]),
                            ("Warlock", ["MagPowerSkillLvl", "MagAttSpeedSkillLvl", "MagAOESkillLvl"]),
                            ("Shaman", ["ShamanSpeedSkillLvl", "ShamanWeakSkillLvl", "ShamanSlowSkillLvl"])]),
}
SUBTYPE_CLASS = {st: c for c, (_, _, subs) in CLASSES.items() for st, _ in subs}
SKILLS_OF = {st: skills for _, (_, _, subs) in CLASSES.items() for st, skills in subs}
SPELLS = ["FreezBut", "FastBut", "AngerBut"]
SUBTYPE_PRICE = 500
SKILL_PRICE = 500  # level n costs n x this
MAX_SKILL = 5
HERO_TAGS = {"Warrior", "Knight", "Monk", "Rogue", "Archer", "Ranger", "Sniper", "Grenader", "Thug", "Berserk",
             "Paladin", "Goon", "Caster", "Priest", "Warlock", "Shaman"}
TAUGHT = {1: "WA", 2: "TC", 3: "W"}
TAP_GAP = 1.0 / 30  # two frames: a tap presses in one frame and releases in the next


def is_boss_level(level):
    return level % 5 == 0


CONTENT = os.path.join(ROOT, "content")


def level_records():
    path = os.path.join(CONTENT, "Resources", "Prefabs", "Battle", "LevelScript.json")
    with open(path, encoding="utf-8") as f:
        comp = json.load(f)["root"]["components"][0]
    return {n: comp["m_Level%d" % n] for n in range(1, LEVELS + 1)}


def enemy_tags():
    with open(os.path.join(CONTENT, "bestiary.json"), encoding="utf-8") as f:
        return {k["tag"] for k in json.load(f)["kinds"]} | {"SmallSpider", "SmallSlime"}


def slot_enemies(rec):
    """tag -> enemies the record's slots bring over the whole level."""
    out = {}
    for n in range(1, 11):
        pref = rec["enemy%dPref" % n]
        if pref:
            tag = pref.split("/")[-1]
            out[tag] = out.get(tag, 0) + rec["enemy%dCount" % n] * rec["enemy%dMaxCount" % n]
    return out


# ---- the save ------------------------------------------------------------------------------------

class Upgrades:
    """Sub-types bought (and so picked) and skill levels, as the heroes screen saves them."""

    def __init__(self, subtypes=(), skills=None):
        self.subtypes = list(subtypes)
        self.skills = dict(skills or {})

    def copy(self):
        return Upgrades(self.subtypes, self.skills)

    def describe(self):
        if not self.subtypes:
            return "none"
        parts = []
        for st in self.subtypes:
            levels = [self.skills.get(k, 0) for k in SKILLS_OF[st]]
            parts.append("%s %s" % (st, "".join(str(v) for v in levels)))
        return ", ".join(parts)

    def count(self):
        return len(self.subtypes) + sum(self.skills.values())

    def keys(self):
        out = {}
        for st in self.subtypes:
            out[st + "On"] = 1
            out[st + "Active"] = 1
        out.update(self.skills)
        return out


def write_save(path, coins, level, upgrades):
    """A save as the game writes it: the level open, the skills hint seen, English texts."""
    keys = {"CoinsSave": coins, "StageOpen": max(2, level), "showSkillHelp": 1, "showRate": 1, "langIndex": 2,
            "EnemyOpen": 0}
    keys.update(upgrades.keys())
    db = sqlite3.connect(path)
    try:
        db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID")
        db.executemany("INSERT INTO kv(key, value) VALUES(?, ?)", sorted(keys.items()))
        db.commit()
    finally:
        db.close()


# ---- the input script ----------------------------------------------------------------------------

def opening(level, speed):
    """Taps before the steady sending: panel or dialog closed, then the speed raised."""
    lines = []
    t = 0.2
    if level in (1, 2, 3):
        # The help panel comes 2 s into the battle and pauses it.
        lines.append("2.1 tap Help%dPref(Clone)" % level)
        t = 2.3
    elif is_boss_level(level):
        # The dialog pauses the game once the camera has scrolled to it, within 0.3 s.
        lines.append("0.4 tap dialogPanel")
        t = 0.6
    for _ in range(speed - 1):
        lines.append("%.3f tap SpeedBack" % t)
        t += 0.1
    return lines, t


def script(level, order, spells, speed, until, pace, spell_pace, holds=()):
    """The whole input script: one hero of the rotation every `pace` game seconds and one spell
    every `spell_pace`; `holds` are (from, to) real-time spans in which nothing is sent."""
    lines, start = opening(level, speed)
    # The tutorials leave only the controls they teach.
    order = "".join(c for c in order if c in TAUGHT.get(level, order)) or TAUGHT.get(level, order)
    spells = spells and level not in (1, 2)
    beats = []
    t, i = start, 0
    while t < until:
        beats.append((t, CLASSES[order[i % len(order)]][0]))
        i += 1
        t += pace / speed
    if spells:
        t, i = start + spell_pace / speed / 2, 0
        while t < until:
            beats.append((t, SPELLS[i % len(SPELLS)]))
            i += 1
            t += spell_pace / speed
    last = start - TAP_GAP
    for t, tap in sorted(beats):
        if any(a <= t < b for a, b in holds):
            continue
        t = max(t, last + TAP_GAP)
        lines.append("%.3f tap %s" % (t, tap))
        last = t
    return "\n".join(lines) + "\n"


# ---- one run -------------------------------------------------------------------------------------

def read_trace(path, level, rec, enemies):
    res = {"level": level, "outcome": "none", "time": 0.0, "payout": 0, "heroes": 0, "killed": 0,
           "came": 0.0, "end_real": None, "wall_real": []}
    scale, last_t, game = 1.0, 0.0, 0.0
    tags = {}
    coins_saved = None
    slot_tags = slot_enemies(rec)
    spawned = 0
    ended = False
    final_t = 0.0

    def clock(t):
        nonlocal last_t, game
        game += (t - last_t) * scale
        last_t = t

    with open(path, encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            ev = e["ev"]
            final_t = e["t"]
            if ev == "timescale":
                clock(e["t"])
                scale = e["value"]
            elif ev == "create" and not ended:
                tags[e["id"]] = e["tag"]
                if e["tag"] in HERO_TAGS:
                    res["heroes"] += 1
                elif e["tag"] in slot_tags:
                    spawned += 1
            elif ev == "destroy" and not ended:
                if tags.get(e["id"]) in enemies:
                    res["killed"] += 1
            elif ev == "sound" and e["object"] == "RightWall" and not ended:
                res["wall_real"].append(e["t"])
            elif ev == "analytics" and e["name"] in ("Level%dWin" % level, "Level%dLose" % level) and not ended:
                clock(e["t"])
                ended = True
                res["outcome"] = "win" if e["name"].endswith("Win") else "lose"
                # The result panel comes 2 s of game time after the wall fell.
                res["time"] = round(game - 2.0, 1)
                res["end_real"] = e["t"]
            elif ev == "save" and e["key"] == "CoinsSave":
                coins_saved = e["value"]
    if not ended:
        clock(final_t)
        res["time"] = round(game, 1)
    total = sum(slot_tags.values())
    res["came"] = round(spawned / total, 2) if total else 1.0
    res["coins_saved"] = coins_saved
    return res


def run_level(args, level, seed, coins=0, upgrades=None):
    """Plays one level and returns its result. The hold needs the trace: a first run finds when the
    heroes first strike the enemy wall, the next run sends nothing from then until HOLD game seconds
    after the last strike of that siege, and so on while the wall stands after a hold."""
    upgrades = upgrades or Upgrades()
    recs = level_records()
    enemies = enemy_tags()
    holds = []
    res = play_once(args, level, seed, coins, upgrades, holds, recs[level], enemies)
    gap = args.hold / args.speed
    for _ in range(5):
        if args.hold <= 0 or res["outcome"] != "win":
            break
        after = holds[-1][1] if holds else 0.0
        siege = [h for h in res["wall_real"] if h >= after]
        if not siege:
            break
        end = siege[0]
        for h in siege[1:]:
            if h - end > gap:
                break
            end = h
        tried = play_once(args, level, seed, coins, upgrades, holds + [(siege[0], end + gap)], recs[level],
                          enemies)
        if tried["outcome"] != "win":
            break  # holding back lost it: the careful player would have gone on sending
        holds.append((siege[0], end + gap))
        res = tried
        if res["end_real"] is not None and res["end_real"] <= end + gap:
            break
    res["seed"] = seed
    return res


def play_once(args, level, seed, coins, upgrades, holds, rec, enemies):
    with tempfile.TemporaryDirectory(prefix="refplayer-") as tmp:
        save = os.path.join(tmp, "save.db")
        inp = os.path.join(tmp, "input.txt")
        trace = os.path.join(tmp, "trace.jsonl")
        write_save(save, coins, level, upgrades)
        with open(inp, "w", encoding="utf-8") as f:
            f.write(script(level, args.order, not args.no_spells, args.speed, args.max_time, args.pace,
                           args.spell_pace, holds))
        cmd = ["nice", "-n", "10", args.bin, "--headless", "--scene", "BattleScane", "--level", str(level),
               "--seed", str(seed), "--save", save, "--input", inp, "--trace", trace,
               "--run-for", str(args.max_time), "--lang", "en", "--content", CONTENT]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        p = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if p.returncode != 0:
            raise RuntimeError("level %d seed %d: fortylanes exited %d: %s" % (level, seed, p.returncode,
                                                                              p.stderr.strip()[-300:]))
        res = read_trace(trace, level, rec, enemies)
    if res["coins_saved"] is not None:
        res["payout"] = res["coins_saved"] - coins
    return res


# ---- upgrades ------------------------------------------------------------------------------------

def next_upgrade(up, order, subtypes):
    """The cheapest useful upgrade and its price, or None when the team is complete."""
    best = None
    rank = 0
    for c in dict.fromkeys(order):
        st = next((s for s in subtypes if SUBTYPE_CLASS[s] == c), None)
        if st is None:
            continue
        if st not in up.subtypes:
            cand = (SUBTYPE_PRICE, 0, rank, ("subtype", st))
        else:
            cand = None
            for i, k in enumerate(SKILLS_OF[st]):
                lv = up.skills.get(k, 0)
                if lv < MAX_SKILL:
                    c2 = ((lv + 1) * SKILL_PRICE, 1, rank * 10 + i, ("skill", k))
                    cand = c2 if cand is None or c2 < cand else cand
        if cand and (best is None or cand < best):
            best = cand
        rank += 1
    return None if best is None else (best[0], best[3])


def buy(up, coins, order, subtypes):
    up = up.copy()
    bought = []
    while True:
        nxt = next_upgrade(up, order, subtypes)
        if nxt is None or nxt[0] > coins:
            return up, coins, bought
        price, (kind, name) = nxt
        coins -= price
        if kind == "subtype":
            up.subtypes.append(name)
        else:
            up.skills[name] = up.skills.get(name, 0) + 1
        bought.append(name)


def campaign(args, seed, levels, log):
    coins, up = 0, Upgrades()
    rows = []
    for level in levels:
        up, spend_left, bought = buy(up, coins, args.order, args.subtypes)
        arrival = coins
        coins = spend_left
        res = None
        for k in range(args.tries):
            res = run_level(args, level, seed + 1000 * k, coins, up)
            if res["outcome"] == "win":
                break
        res["tries"] = k + 1
        res["campaign_seed"] = seed
        res["arrival"] = arrival
        res["bought"] = bought
        res["upgrades"] = up.describe()
        res["upgrade_count"] = up.count()
        res["after_buying"] = coins
        if res["outcome"] == "win":
            coins += res["payout"]
        rows.append(res)
        log(res)
    return rows


# ---- printing ------------------------------------------------------------------------------------

def line(res, campaign_row=False):
    s = "level %2d seed %-5d %-4s %6.1f s  payout %5d  heroes %3d  killed %3d  came %3d%%" % (
        res["level"], res["seed"], res["outcome"], res["time"], res["payout"], res["heroes"], res["killed"],
        round(100 * res["came"]))
    if campaign_row:
        s += "  coins %6d  bought %-28s  tries %d  team %s" % (
            res["arrival"], ",".join(res["bought"]) or "-", res["tries"], res["upgrades"])
    return s


ACTS = ["Forest", "Castle", "DarkForest", "Swamp", "Wasteland", "Cemetry", "Ghosttawn", "DarkCastle"]


def report(campaign_rows, plain_rows, seeds):
    """The markdown table of docs/balance.md: the first seed's campaign for coins and upgrades,
    every seed for the outcomes."""
    first = {r["level"]: r for r in campaign_rows if r["campaign_seed"] == seeds[0]}

    def summary(rows):
        won = [r for r in rows if r["outcome"] == "win"]
        t = "%.0f s" % (sum(r["time"] for r in won) / len(won)) if won else "-"
        return "%d/%d, %s" % (len(won), len(rows), t)

    out = ["| level | act | boss | coins on arrival | bought before it | team | with upgrades (wins, time) | tries | "
           "without (wins, time) |", "|---|---|---|---|---|---|---|---|---|"]
    for level in sorted({r["level"] for r in campaign_rows}):
        c = first.get(level)
        rows_c = [r for r in campaign_rows if r["level"] == level]
        rows_p = [r for r in plain_rows if r["level"] == level]
        # A campaign win at a later try counts as a loss of the level as first played.
        firsts = [dict(r, outcome=r["outcome"] if r["tries"] == 1 else "lose") for r in rows_c]
        out.append("| %d | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            level, ACTS[(level - 1) // 10], "yes" if is_boss_level(level) else "", c["arrival"] if c else "-",
            ", ".join(c["bought"]) if c and c["bought"] else "", c["upgrades"] if c else "-", summary(firsts),
            "/".join(str(r["tries"]) for r in rows_c), summary(rows_p) if rows_p else "-"))
    return "\n".join(out) + "\n"


def parse_levels(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out += range(int(a), int(b) + 1)
        else:
            out.append(int(part))
    bad = [n for n in out if not 1 <= n <= LEVELS]
    if bad:
        raise argparse.ArgumentTypeError("levels outside 1..%d: %s" % (LEVELS, bad))
    return out


def parse_order(text):
    text = text.upper()
    if not text or any(c not in CLASSES for c in text):
        raise argparse.ArgumentTypeError("hero order: letters of W, A, T, C (got %r)" % text)
    return text


def parse_subtypes(text):
    names = [s for s in text.split(",") if s]
    for s in names:
        if s not in SUBTYPE_CLASS:
            raise argparse.ArgumentTypeError("unknown sub-type %r (one of %s)" % (s, ", ".join(SUBTYPE_CLASS)))
    if len({SUBTYPE_CLASS[s] for s in names}) != len(names):
        raise argparse.ArgumentTypeError("one sub-type per class")
    return names


def parse_skills(text):
    out = {}
    for part in [p for p in text.split(",") if p]:
        key, _, value = part.partition("=")
        if key not in {k for ks in SKILLS_OF.values() for k in ks} or not value.isdigit() or int(value) > MAX_SKILL:
            raise argparse.ArgumentTypeError("skill: KEY=LEVEL with a saved skill key and 0..5 (got %r)" % part)
        out[key] = int(value)
    return out


def main(argv=None):
    global CONTENT
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=DEFAULT_BIN, help="the fortylanes binary (default: the release build)")
    ap.add_argument("--content", default=CONTENT, help="the content folder (default: the repository's)")
    ap.add_argument("--levels", type=parse_levels, default=parse_levels("1-80"), help="e.g. 4-10,15 (default 1-80)")
    ap.add_argument("--seeds", default="1,2,3", help="comma-separated seeds (default 1,2,3)")
    ap.add_argument("--order", type=parse_order, default="WATC",
                    help="the heroes' rotation, letters of W A T C, repeats allowed (default WATC)")
    ap.add_argument("--pace", type=float, default=3.0, help="game seconds between two heroes (default 3)")
    ap.add_argument("--spell-pace", type=float, default=30.0, help="game seconds between two spells (default 30)")
    ap.add_argument("--speed", type=int, choices=(1, 2, 3), default=3, help="battle speed (default 3)")
    ap.add_argument("--no-spells", action="store_true", help="never cast a spell")
    ap.add_argument("--hold", type=float, default=0.0,
                    help="game seconds to hold back once the enemy wall is struck (0: never hold)")
    ap.add_argument("--max-time", type=float, default=200.0, help="real seconds a run may last (default 200)")
    ap.add_argument("--coins", type=int, default=0, help="coins in the save (single levels)")
    ap.add_argument("--subtypes", type=parse_subtypes, default=parse_subtypes("Knight,Ranger,Berserker,Priest"),
                    help="sub-types: bought and picked for single levels (with --upgraded), bought by the campaign "
                         "in the order of --order (default Knight,Ranger,Berserker,Priest)")
    ap.add_argument("--upgraded", action="store_true", help="single levels: play with --subtypes bought and picked")
    ap.add_argument("--skills", type=parse_skills, default={}, help="single levels: KEY=LEVEL,... (saved skill keys)")
    ap.add_argument("--all-skills", type=int, choices=range(0, MAX_SKILL + 1), default=None,
                    help="single levels: every skill of --subtypes at this level (with --upgraded)")
    ap.add_argument("--campaign", action="store_true", help="play --levels in order per seed, buying upgrades")
    ap.add_argument("--tries", type=int, default=3, help="campaign: plays of a lost level (default 3)")
    ap.add_argument("--jobs", type=int, default=4, help="parallel runs, at most 4 (default 4)")
    ap.add_argument("--json", help="also write every result to this file")
    ap.add_argument("--report", help="campaign: also play every level without upgrades and write the markdown table "
                    "of docs/balance.md to this file")
    ap.add_argument("--expect", help="single levels: outcomes to check, e.g. 4=win,5=win; exit 1 on a mismatch "
                    "(a level passes when it matches on most seeds)")
    args = ap.parse_args(argv)
    CONTENT = os.path.abspath(args.content)
    if not os.path.isfile(args.bin):
        ap.error("no game binary at %s (build it first, or give --bin)" % args.bin)
    seeds = [int(s) for s in args.seeds.split(",") if s]
    args.jobs = max(1, min(4, args.jobs))
    expect = {}
    for part in [p for p in (args.expect or "").split(",") if p]:
        lv, _, out = part.partition("=")
        if out not in ("win", "lose"):
            ap.error("--expect: LEVEL=win or LEVEL=lose (got %r)" % part)
        expect[int(lv)] = out

    results = []
    if args.campaign:
        def log(res):
            print(line(res, True), flush=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(args.jobs, len(seeds))) as pool:
            futures = {pool.submit(campaign, args, s, args.levels, log): s for s in seeds}
            for f in concurrent.futures.as_completed(futures):
                results += f.result()
        wins = {}
        for r in results:
            wins.setdefault(r["level"], 0)
            wins[r["level"]] += r["outcome"] == "win" and r["tries"] == 1
        print("campaign: levels won at the first try on most seeds: %d of %d" % (
            sum(1 for v in wins.values() if v * 2 > len(seeds)), len(wins)))
        if args.report:
            with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
                plain = list(pool.map(lambda job: run_level(args, *job), [(lv, s) for lv in args.levels for s in seeds]))
            with open(args.report, "w", encoding="utf-8") as f:
                f.write(report(results, plain, seeds))
    else:
        skills = dict(args.skills)
        if args.upgraded and args.all_skills is not None:
            skills.update({k: args.all_skills for st in args.subtypes for k in SKILLS_OF[st]})
        up = Upgrades(args.subtypes if args.upgraded else (), skills)
        jobs = [(lv, s) for lv in args.levels for s in seeds]
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(run_level, args, lv, s, args.coins, up) for lv, s in jobs]
            for f in futures:
                res = f.result()
                print(line(res), flush=True)
                results.append(res)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(results, f, indent=1)
    failed = []
    for lv, want in sorted(expect.items()):
        got = [r["outcome"] for r in results if r["level"] == lv]
        if sum(1 for o in got if o == want) * 2 <= len(got):
            failed.append("level %d: expected %s, got %s" % (lv, want, ", ".join(got) or "no run"))
    for msg in failed:
        print("FAIL " + msg, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
