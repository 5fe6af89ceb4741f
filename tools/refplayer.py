#!/usr/bin/env python3
"""The players: play levels of Forty Lanes headless the way different people would.

Each level is one run of `fortylanes --headless --scene BattleScane --level N` on a save file of
its own (a temporary file per run, never the player's), driven by an input script written here and
judged from its trace. The run is stopped once the result panel has decided the battle.

Every player closes the tutorial help panel and the boss dialog as soon as they are up, and plays
at the speed of --speed (x1, or x3 by two taps on the speed button, again after a panel or a
dialog, which put the game back to x1). On the tutorials a player sends only the classes they
leave usable (all of them when his own are locked there). The players (--player):

  flood    taps every hero button again and again: each hero goes as soon as its button is ready
           and the purse holds its cost. No spells. Favourite class: Archer.
  warrior, archer, thug, caster
           only that class, as soon as its button is ready. No spells. Favourite: that class.
           In a campaign the thug buys the Goon for its class, whatever --subtypes says: alone, a
           Berserker line falls one by one to a crowd that the Goon's armour and area blows hold.
           The caster buys the Warlock and then the Priest; it plays a level with the one that
           won the level before and replays a lost level with the other: the Warlock's area
           spares the flyers and the golem, the Priest's spells do not.
  pace1, pace2, pace3, pace5
           the rotation Warrior, Archer, Thug, Caster (or --order), one hero every 1, 2, 3 or 5
           game seconds; a hero the purse cannot pay, or whose button still cools down, is not
           sent on that beat. A spell every 30 game seconds (freeze, haste, anger in turn) when
           the purse holds its 30 coins. Favourites: Thug, Caster, Warrior, Archer.
  ref      the reference player: pace3.
  random   after a random 0.5..5 game seconds, a random usable class, or one time in eight a
           random spell. Favourite: Warrior.
  idle     sends nothing and casts nothing: every battle it plays is lost, and must still end.
  tutor    does what the help panels of levels 1 to 3 say: a Warrior and then an Archer behind him
           (level 1), a Thug and then a Caster (level 2), one hero every 3 game seconds; on level 3
           Warriors, and one Anger spell when the level's big wave meets them (TUTOR_MEET game
           seconds after its first enemy comes). Elsewhere it plays as pace3.

--pace, --spell-pace, --order and --no-spells change the rotation players only.

Per level it prints the outcome (win, lose, or "none" when nothing ended within --max-game game
seconds), the battle's length in game seconds (to the fall of a wall), the pay-out (coins added to
the player's total), heroes sent, enemies killed and the share of the level's enemies that had
come when it ended.

The campaign mode (--campaign) plays the levels in order from a new game, carrying the coins each
win pays, and before each level spends them while they last, by one of two orders (--buy):
  even       the cheapest useful upgrade first: one sub-type per class (--subtypes, or the class-only
             player's own for its class, the caster's two in turn; buying the first of a class also
             picks it), then their skill levels, cheapest first; ties go to sub-types, then classes
             in the order W A T C (a class-only player's own class first; sub-types of one class in
             the order bought), then the skills in their screen order;
  favourite  the player's favourite class to the top first (its sub-type, then its skills, cheapest
             first, up to level 5), then as "even".
Level n of a skill costs n x 500, a sub-type 500; adverts are never watched. A lost level is
played again on the next try seed (seed + 1000), up to --tries plays, as a player would replay
it; after the last the campaign goes on as if it had been won with nothing paid.

Runs go to at most --jobs processes at a time (nice 10). Python 3 standard library only.
"""
import argparse
import concurrent.futures
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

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
CLASS_ORDER = "WATC"
SUBTYPE_CLASS = {st: c for c, (_, _, subs) in CLASSES.items() for st, _ in subs}
SKILLS_OF = {st: skills for _, (_, _, subs) in CLASSES.items() for st, skills in subs}
SPELLS = ["FreezBut", "FastBut", "AngerBut"]
SUBTYPE_PRICE = 500
SKILL_PRICE = 500  # level n costs n x this
MAX_SKILL = 5
HERO_TAGS = {"Warrior", "Knight", "Monk", "Rogue", "Archer", "Ranger", "Sniper", "Grenader", "Thug", "Berserk",
             "Paladin", "Goon", "Caster", "Priest", "Warlock", "Shaman"}
TAUGHT = {1: "WA", 2: "TC", 3: "W"}
NO_SPELLS = {1, 2}  # the tutorials that lock the spells
TAP_GAP = 1.0 / 30  # two frames: a tap presses in one frame and releases in the next
# Seconds the run may go on past the limit: the wall falls 2 s of game time before the panel.
RESULT_DELAY = 2.0


class Player:
    def __init__(self, name, kind, favourite, classes=CLASS_ORDER, pace=0.0, spells=False, own=()):
        self.name, self.kind, self.favourite = name, kind, favourite
        self.classes, self.pace, self.spells = classes, pace, spells
        # The sub-types a class-only player buys for its class, in the order it buys them, whatever
        # --subtypes says.
        self.own = tuple(own)

    def buying_order(self):
        """The classes in the order ties are bought in: a class-only player's own first."""
        if len(self.classes) == 1:
            return self.classes + CLASS_ORDER.replace(self.classes, "")
        return CLASS_ORDER

    def subtypes(self, subtypes):
        """The sub-types its campaign buys: --subtypes, its own class's replaced by its own."""
        if not self.own:
            return list(subtypes)
        return [s for s in subtypes if SUBTYPE_CLASS[s] != SUBTYPE_CLASS[self.own[0]]] + list(self.own)


PLAYERS = {p.name: p for p in [
    Player("flood", "eager", "A"),
    Player("warrior", "eager", "W", classes="W"),
    Player("archer", "eager", "A", classes="A"),
    Player("thug", "eager", "T", classes="T", own=("Goon",)),
    Player("caster", "eager", "C", classes="C", own=("Warlock", "Priest")),
    Player("pace1", "rotation", "T", pace=1.0, spells=True),
    Player("pace2", "rotation", "C", pace=2.0, spells=True),
    Player("pace3", "rotation", "W", pace=3.0, spells=True),
    Player("pace5", "rotation", "A", pace=5.0, spells=True),
    Player("random", "random", "W"),
    Player("idle", "idle", "W"),
    Player("tutor", "tutor", "W", pace=3.0),
]}
SET = [n for n in PLAYERS if n != "tutor"]  # the players of the campaign table (tools/curve.py)
ALIASES = {"ref": "pace3"}
TUTOR_ORDER = {1: "WA", 2: "TC", 3: "W"}
TUTOR_SPELL = "AngerBut"
TUTOR_MEET = 18.0  # game seconds from a wave's first enemy to its fight with the heroes
BUY_ORDERS = ("even", "favourite")


def player(name):
    return PLAYERS[ALIASES.get(name, name)]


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

    def picked(self, c):
        """The sub-type of class `c` its heroes come as: the first of the class bought or picked."""
        return next((s for s in self.subtypes if SUBTYPE_CLASS[s] == c), None)

    def pick_next(self, c):
        """The copy that picks the next sub-type owned of class `c` (the first again after the last)."""
        up = self.copy()
        first = up.picked(c)
        if first:
            up.subtypes.remove(first)
            up.subtypes.append(first)
        return up

    def keys(self):
        out = {}
        for st in self.subtypes:
            out[st + "On"] = 1
            if self.picked(SUBTYPE_CLASS[st]) == st:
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
    """Taps before the play: panel or dialog closed, then the speed raised."""
    lines = []
    t = 0.2
    if level in TAUGHT:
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


def usable(level, classes):
    """The classes a player sends on a level: his own, less those a tutorial locks; when it locks
    all of them, the ones it teaches."""
    taught = TAUGHT.get(level)
    if not taught:
        return classes
    return "".join(c for c in classes if c in taught) or taught


def rotation_beats(start, until, speed, order, pace, spells, spell_pace):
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
    return beats


def eager_beats(start, until, classes):
    """Every usable hero button tapped in turn, as fast as taps go: each one is sent again within a
    few frames of its button becoming ready, whenever the purse holds its cost."""
    beats = []
    t, i = start, 0
    while t < until:
        beats.append((t, CLASSES[classes[i % len(classes)]][0]))
        i += 1
        t += TAP_GAP * (1 if len(classes) > 1 else 2)
    return beats


def random_beats(start, until, speed, classes, spells, rng):
    beats = []
    t = start
    while True:
        t += rng.uniform(0.5, 5.0) / speed
        if t >= until:
            return beats
        if spells and rng.random() < 1.0 / 8:
            beats.append((t, rng.choice(SPELLS)))
        else:
            beats.append((t, CLASSES[rng.choice(classes)][0]))


def big_wave(rec):
    """Game seconds from the start of the waves to the first enemy of the slot that sends the
    most enemies a wave."""
    at, best, when = 0, 0, 0
    for n in range(1, 11):
        if n > 1:
            at += rec["TimeTo%dEnemy" % n]
        if rec["enemy%dPref" % n] and rec["enemy%dCount" % n] > best:
            best, when = rec["enemy%dCount" % n], at
    return when


def script(level, who, speed, until, seed=0, order=None, pace=None, spell_pace=30.0, spells=True):
    """The whole input script of `who` (a Player) on `level`, up to real time `until`."""
    lines, start = opening(level, speed)
    spells = spells and who.spells and level not in NO_SPELLS
    if who.kind == "tutor" and level in TUTOR_ORDER:
        beats = rotation_beats(start, until, speed, TUTOR_ORDER[level], who.pace, False, 0)
        if level == 3:
            # The waves start when the panel closes, at the opening's first tap.
            closed = float(lines[0].split()[0])
            beats.append((closed + (big_wave(level_records()[level]) + TUTOR_MEET) / speed, TUTOR_SPELL))
    elif who.kind in ("rotation", "tutor"):
        beats = rotation_beats(start, until, speed, usable(level, order or who.classes), pace or who.pace, spells,
                               spell_pace)
    elif who.kind == "eager":
        beats = eager_beats(start, until, usable(level, who.classes))
    elif who.kind == "random":
        rng = random.Random(seed * 1000 + level)
        beats = random_beats(start, until, speed, usable(level, who.classes), level not in NO_SPELLS, rng)
    else:
        beats = []
    last = start - TAP_GAP
    for t, tap in sorted(beats):
        t = max(t, last + TAP_GAP)
        lines.append("%.3f tap %s" % (t, tap))
        last = t
    return "\n".join(lines) + "\n"


# ---- one run -------------------------------------------------------------------------------------

def result_name(level, outcome):
    return "Level%d%s" % (level, "Win" if outcome == "win" else "Lose")


def read_trace(path, level, rec, enemies):
    res = {"level": level, "outcome": "none", "time": 0.0, "payout": 0, "heroes": 0, "killed": 0,
           "came": 0.0, "alive": 0, "end_real": None}
    scale, last_t, game = 1.0, 0.0, 0.0
    tags = {}
    coins_saved = None
    slot_tags = slot_enemies(rec)
    spawned = 0
    alive, heroes = set(), set()  # enemies and heroes on the field
    ended = False
    final_t = 0.0

    def clock(t):
        nonlocal last_t, game
        game += (t - last_t) * scale
        last_t = t

    with open(path, encoding="utf-8") as f:
        for line in f:
            try:
                e = json.loads(line)
            except ValueError:
                break  # the last line of a run stopped while it wrote it
            ev = e["ev"]
            final_t = e["t"]
            if ev == "timescale":
                clock(e["t"])
                scale = e["value"]
            elif ev == "create" and not ended:
                tags[e["id"]] = e["tag"]
                if e["tag"] in HERO_TAGS:
                    res["heroes"] += 1
                    heroes.add(e["id"])
                elif e["tag"] in slot_tags:
                    spawned += 1
                if e["tag"] in enemies:
                    alive.add(e["id"])
            elif ev == "destroy" and not ended:
                if tags.get(e["id"]) in enemies:
                    res["killed"] += 1
                    alive.discard(e["id"])
                heroes.discard(e["id"])
            elif ev == "analytics" and e["name"] in (result_name(level, "win"), result_name(level, "lose")) \
                    and not ended:
                clock(e["t"])
                ended = True
                res["outcome"] = "win" if e["name"].endswith("Win") else "lose"
                # The result panel comes 2 s of game time after the wall fell.
                res["time"] = round(game - RESULT_DELAY, 1)
                res["end_real"] = e["t"]
            elif ev == "save" and e["key"] == "CoinsSave":
                coins_saved = e["value"]
    if not ended:
        clock(final_t)
        res["time"] = round(game, 1)
    res["alive"], res["standing"] = len(alive), len(heroes)
    total = sum(slot_tags.values())
    res["came"] = round(min(1.0, spawned / total), 2) if total else 1.0
    res["coins_saved"] = coins_saved
    return res


def follow(trace, proc, level):
    """Waits for the run and stops it once the result panel has been made: on a loss at once, on a
    win after the frame that saved the pay-out (the saves come in the panel's own frame)."""
    names = {result_name(level, "win"), result_name(level, "lose")}
    pos, buf, decided, seen_at = 0, "", None, None
    while proc.poll() is None:
        time.sleep(0.02)
        try:
            with open(trace, encoding="utf-8") as f:
                f.seek(pos)
                chunk = f.read()
                pos = f.tell()
        except FileNotFoundError:
            continue
        buf += chunk
        *lines, buf = buf.split("\n")
        for line in lines:
            if decided is None:
                if '"analytics"' not in line:
                    continue  # most lines: parsing them all would cost more than the game
                e = json.loads(line)
                if e["name"] in names:
                    decided = e["frame"]
                    seen_at = time.monotonic()
                    if e["name"].endswith("Lose"):
                        proc.kill()
                        return
            elif json.loads(line)["frame"] > decided:
                proc.kill()
                return
        if decided is not None and time.monotonic() - seen_at > 0.5:
            proc.kill()
            return


def run_level(args, level, seed, coins=0, upgrades=None, who=None):
    """Plays one level and returns its result."""
    who = who or player(args.player)
    upgrades = upgrades or Upgrades()
    rec = level_records()[level]
    with tempfile.TemporaryDirectory(prefix="refplayer-") as tmp:
        save = os.path.join(tmp, "save.db")
        inp = os.path.join(tmp, "input.txt")
        trace = os.path.join(tmp, "trace.jsonl")
        err = os.path.join(tmp, "stderr.txt")
        write_save(save, coins, level, upgrades)
        _, start = opening(level, args.speed)
        until = start + (args.max_game + RESULT_DELAY) / args.speed + 0.5
        with open(inp, "w", encoding="utf-8") as f:
            f.write(script(level, who, args.speed, until, seed, args.order, args.pace, args.spell_pace,
                           not args.no_spells))
        cmd = ["nice", "-n", "10", args.bin, "--headless", "--scene", "BattleScane", "--level", str(level),
               "--seed", str(seed), "--save", save, "--input", inp, "--trace", trace,
               "--run-for", "%.2f" % until, "--lang", "en", "--content", CONTENT]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        with open(err, "w") as errf:
            p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=errf)
            try:
                follow(trace, p, level)
            finally:
                if p.poll() is None:
                    p.kill()
                p.wait()
        if p.returncode not in (0, -signal.SIGKILL):
            with open(err, encoding="utf-8", errors="replace") as f:
                raise RuntimeError("level %d seed %d: fortylanes exited %d: %s" % (level, seed, p.returncode,
                                                                                  f.read().strip()[-300:]))
        res = read_trace(trace, level, rec, enemy_tags())
    if res["outcome"] == "none" or res["time"] > args.max_game:
        res["outcome"], res["time"] = "none", max(res["time"], args.max_game)
    if res["coins_saved"] is not None:
        res["payout"] = res["coins_saved"] - coins
    res["seed"] = seed
    res["player"] = who.name
    res["speed"] = args.speed
    return res


# ---- upgrades ------------------------------------------------------------------------------------

def subtypes_of(c, subtypes):
    return [s for s in subtypes if SUBTYPE_CLASS[s] == c]


def class_upgrade(up, st, rank):
    """The next upgrade of one sub-type as a sortable candidate, or None when it is complete."""
    if st not in up.subtypes:
        return (SUBTYPE_PRICE, 0, rank, ("subtype", st))
    cand = None
    for i, k in enumerate(SKILLS_OF[st]):
        lv = up.skills.get(k, 0)
        if lv < MAX_SKILL:
            c2 = ((lv + 1) * SKILL_PRICE, 1, rank * 10 + i, ("skill", k))
            cand = c2 if cand is None or c2 < cand else cand
    return cand


def cheapest(up, classes, subtypes):
    """The cheapest upgrade of the sub-types of `classes` as a candidate, ties in class order and
    then in the order the sub-types are bought; None when they are complete."""
    best = None
    for rank, c in enumerate(classes):
        for j, st in enumerate(subtypes_of(c, subtypes)):
            cand = class_upgrade(up, st, rank * 3 + j)
            if cand and (best is None or cand < best):
                best = cand
    return best


def next_upgrade(up, order, subtypes, favourite=None):
    """The next upgrade and its price, or None when the team is complete: the favourite class's
    first while it has one, else the cheapest over the classes of `order`."""
    best = cheapest(up, favourite, subtypes) if favourite else None
    if best is None:
        best = cheapest(up, dict.fromkeys(order), subtypes)
    return None if best is None else (best[0], best[3])


def buy(up, coins, order, subtypes, favourite=None):
    up = up.copy()
    bought = []
    while True:
        nxt = next_upgrade(up, order, subtypes, favourite)
        if nxt is None or nxt[0] > coins:
            return up, coins, bought
        price, (kind, name) = nxt
        coins -= price
        if kind == "subtype":
            up.subtypes.append(name)
        else:
            up.skills[name] = up.skills.get(name, 0) + 1
        bought.append(name)


def campaign(args, seed, levels, log, who=None, order="even"):
    """One new game played through `levels`, buying by `order` from its own winnings."""
    who = who or player(args.player)
    favourite = who.favourite if order == "favourite" else None
    subtypes = who.subtypes(args.subtypes)
    coins, up, earned = 0, Upgrades(), 0
    rows = []
    for level in levels:
        up, spend_left, bought = buy(up, coins, who.buying_order(), subtypes, favourite)
        arrival = coins
        coins = spend_left
        team = up.describe()
        tries = []
        for k in range(args.tries):
            tries.append(run_level(args, level, seed + 1000 * k, coins, up, who))
            if tries[-1]["outcome"] == "win":
                break
            if len(who.own) > 1:
                # A lost level is played again with the next sub-type the player owns for its
                # class; a win keeps the pick for the levels after.
                up = up.pick_next(SUBTYPE_CLASS[who.own[0]])
        res = dict(tries[-1])
        res.update(tries=len(tries), first=tries[0]["outcome"], first_time=tries[0]["time"],
                   first_came=tries[0]["came"], campaign_seed=seed, arrival=arrival, bought=bought,
                   upgrades=team, upgrade_count=up.count(), after_buying=coins, buy=order,
                   complete=next_upgrade(up, CLASS_ORDER, subtypes) is None,
                   favourite_complete=bool(favourite) and cheapest(up, favourite, subtypes) is None)
        if res["outcome"] == "win":
            coins += res["payout"]
            earned += res["payout"]
        res["earned"] = earned
        rows.append(res)
        log(res)
    return rows


# ---- printing ------------------------------------------------------------------------------------

def line(res, campaign_row=False):
    s = "%-7s x%d level %2d seed %-5d %-4s %6.1f s  payout %5d  heroes %3d  killed %3d  came %3d%%" % (
        res["player"], res["speed"], res["level"], res["seed"], res["outcome"], res["time"], res["payout"],
        res["heroes"], res["killed"], round(100 * res["came"]))
    if campaign_row:
        s += "  %-9s coins %6d  bought %-28s  tries %d  team %s" % (
            res["buy"], res["arrival"], ",".join(res["bought"]) or "-", res["tries"], res["upgrades"])
    return s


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


def parse_player(text):
    name = ALIASES.get(text, text)
    if name not in PLAYERS:
        raise argparse.ArgumentTypeError("unknown player %r (one of %s)" % (text, ", ".join(list(PLAYERS) + list(ALIASES))))
    return name


def add_run_options(ap):
    """The options every tool that plays levels shares (tools/curve.py too)."""
    ap.add_argument("--bin", default=DEFAULT_BIN, help="the fortylanes binary (default: the release build)")
    ap.add_argument("--content", default=CONTENT, help="the content folder (default: the repository's)")
    ap.add_argument("--order", type=parse_order, default=None,
                    help="rotation players: the heroes' rotation, letters of W A T C, repeats allowed (default WATC)")
    ap.add_argument("--pace", type=float, default=None, help="rotation players: game seconds between two heroes")
    ap.add_argument("--spell-pace", type=float, default=30.0,
                    help="rotation players: game seconds between two spells (default 30)")
    ap.add_argument("--no-spells", action="store_true", help="never cast a spell")
    ap.add_argument("--max-game", type=float, default=600.0,
                    help="game seconds a battle may last before it counts as undecided (default 600)")
    ap.add_argument("--subtypes", type=parse_subtypes, default=parse_subtypes("Knight,Ranger,Berserker,Priest"),
                    help="the sub-type of each class: bought and picked for single levels (with --upgraded), "
                         "bought by the campaign (default Knight,Ranger,Berserker,Priest)")
    ap.add_argument("--tries", type=int, default=3, help="campaign: plays of a lost level (default 3)")
    ap.add_argument("--jobs", type=int, default=4, help="parallel runs (default 4)")


def main(argv=None):
    global CONTENT
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    add_run_options(ap)
    ap.add_argument("--player", type=parse_player, default="pace3", help="who plays (default ref, that is pace3)")
    ap.add_argument("--speed", type=int, choices=(1, 3), default=3, help="battle speed (default 3)")
    ap.add_argument("--levels", type=parse_levels, default=parse_levels("1-80"), help="e.g. 4-10,15 (default 1-80)")
    ap.add_argument("--seeds", default="1,2,3", help="comma-separated seeds (default 1,2,3)")
    ap.add_argument("--coins", type=int, default=0, help="coins in the save (single levels)")
    ap.add_argument("--upgraded", action="store_true", help="single levels: play with --subtypes bought and picked")
    ap.add_argument("--skills", type=parse_skills, default={}, help="single levels: KEY=LEVEL,... (saved skill keys)")
    ap.add_argument("--all-skills", type=int, choices=range(0, MAX_SKILL + 1), default=None,
                    help="single levels: every skill of --subtypes at this level (with --upgraded)")
    ap.add_argument("--campaign", action="store_true", help="play --levels in order per seed, buying upgrades")
    ap.add_argument("--buy", choices=BUY_ORDERS, default="even", help="campaign: the buying order (default even)")
    ap.add_argument("--json", help="also write every result to this file")
    ap.add_argument("--expect", help="single levels: outcomes to check, e.g. 4=win,5=win; exit 1 on a mismatch "
                    "(a level passes when it matches on most seeds)")
    ap.add_argument("--every-seed", action="store_true", help="with --expect: a level must match on every seed")
    ap.add_argument("--min-payout", type=int, default=None,
                    help="single levels: exit 1 when a won level pays fewer coins than this")
    args = ap.parse_args(argv)
    CONTENT = os.path.abspath(args.content)
    if not os.path.isfile(args.bin):
        ap.error("no game binary at %s (build it first, or give --bin)" % args.bin)
    seeds = [int(s) for s in args.seeds.split(",") if s]
    args.jobs = max(1, args.jobs)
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
            futures = [pool.submit(campaign, args, s, args.levels, log, None, args.buy) for s in seeds]
            for f in futures:
                results += f.result()
        wins = {}
        for r in results:
            wins.setdefault(r["level"], 0)
            wins[r["level"]] += r["first"] == "win"
        print("campaign: levels won at the first try on most seeds: %d of %d" % (
            sum(1 for v in wins.values() if v * 2 > len(seeds)), len(wins)))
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
        hits = sum(1 for o in got if o == want)
        if not got or (hits < len(got) if args.every_seed else hits * 2 <= len(got)):
            failed.append("level %d: expected %s, got %s" % (lv, want, ", ".join(got) or "no run"))
    if args.min_payout is not None:
        for r in results:
            if r["outcome"] == "win" and r["payout"] < args.min_payout:
                failed.append("level %d seed %d: paid %d coins, fewer than %d" % (r["level"], r["seed"], r["payout"],
                                                                                 args.min_payout))
    for msg in failed:
        print("FAIL " + msg, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
