#!/usr/bin/env python3
"""The campaign as every player plays it: the table of docs/balance.md and the checks of the curve.

    python3 tools/curve.py                 # every player, both buying orders, x3 on seeds 1,2,3 and x1
                                           # on seed 1: writes the table into docs/balance.md, prints
                                           # the checks
    python3 tools/curve.py --quick         # the short check of ctest: a few levels per act

The full run plays one campaign (tools/refplayer.py --campaign) per player, speed, buying order and
seed, levels 1..80 in order, each buying from its own winnings; the idle player plays every level
once per seed with nothing bought. It writes the tables between the markers "<!-- curve:begin -->"
and "<!-- curve:end -->" of --doc, the teams each campaign had into tools/curve_teams.json (the
quick check replays them), and exits 1 when a check fails.

The quick check plays two levels per act for a few players at x3, each with the team its campaign
had on arrival there (seed 1, from tools/curve_teams.json), and checks what one level can show: the
players win, no battle lasts more than 8 game minutes, no win past level 10 comes before half of
the level's enemies.

The checks (docs/balance.md, "The curve as played"):
  wins       every player but the idle one wins at least 90% of the levels, each within two plays;
  walls      no level is lost at the first try by more than half of the players' campaigns;
  rise       the median first-try battle grows from act to act;
  rushes     past level 10 no win comes before half of the level's enemies have come;
  bosses     the reference player's boss battle lasts at least 1.2 times the mean of its neighbours;
  ends       every battle ends within 8 game minutes, most within 1.5 to 5;
  economy    the flood player owns a sub-type by level 10 and a full class (its favourite, every
             skill at 5) by level 60; the reference player's team is not complete before level 75.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refplayer  # noqa: E402

ROOT = refplayer.ROOT
DOC = os.path.join(ROOT, "docs", "balance.md")
TEAMS = os.path.join(ROOT, "tools", "curve_teams.json")
BEGIN, END = "<!-- curve:begin -->", "<!-- curve:end -->"
ACTS = ["Forest", "Castle", "DarkForest", "Swamp", "Wasteland", "Cemetry", "Ghosttawn", "DarkCastle"]
MAX_BATTLE = 480.0          # game seconds: every battle ends before
USUAL = (90.0, 300.0)       # most battles last this long
WIN_SHARE = 0.9
BOSS_PEAK = 1.2
RUSH_CAME = 0.5
FIRST_SUBTYPE_BY, FULL_CLASS_BY, TEAM_NOT_BEFORE = 10, 60, 75
QUICK_LEVELS = [4, 8, 12, 15, 23, 27, 34, 38, 43, 46, 53, 57, 63, 68, 73, 77]
QUICK_PLAYERS = ["flood", "archer", "caster", "pace1", "pace3", "pace5"]


def act_of(level):
    return (level - 1) // 10


def playing(rows):
    return [r for r in rows if r["player"] != "idle"]


# ---- running -------------------------------------------------------------------------------------

# Players whose campaigns take longest, first: their battles last to the limit where others win
# in two minutes, and a run that starts them last waits for them alone.
SLOWEST = ("caster", "thug", "warrior", "pace5", "random")


def run_all(args):
    jobs = []
    for speed in args.speeds:
        for name in args.players:
            for buy in (["even"] if name == "idle" else args.buys):
                for seed in (args.x1_seeds if speed == 1 and args.x1_seeds else args.seeds):
                    jobs.append((name, speed, buy, seed))
    jobs.sort(key=lambda j: (SLOWEST.index(j[0]) if j[0] in SLOWEST else len(SLOWEST), j[1]))
    done = [0]

    def one(job):
        name, speed, buy, seed = job
        a = argparse.Namespace(**vars(args))
        a.speed = speed
        a.player = name
        if name == "idle":
            a.tries = 1  # it loses every level: a replay shows nothing more
        rows = refplayer.campaign(a, seed, args.levels, lambda r: None, refplayer.player(name), buy)
        done[0] += 1
        print("%3d/%d  %-7s x%d %-9s seed %d  won %d of %d" % (
            done[0], len(jobs), name, speed, buy, seed, sum(r["outcome"] == "win" for r in rows), len(rows)),
            flush=True)
        return rows

    out = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for rows in pool.map(one, jobs):
            out += rows
    return out


# ---- checks --------------------------------------------------------------------------------------

def campaigns(rows):
    out = {}
    for r in rows:
        out.setdefault((r["player"], r["speed"], r["buy"], r["campaign_seed"]), []).append(r)
    return out


def first_level(rows, key):
    hit = [r["level"] for r in rows if r[key]]
    return min(hit) if hit else None


def owns_subtype(r):
    return r["upgrade_count"] > 0


def checks(rows, full=True):
    """(name, passed, what was measured) for each check of the curve."""
    out = []
    speeds = sorted({r["speed"] for r in rows})
    play = playing(rows)
    camp = campaigns(play)

    # wins
    worst = None
    for key, rs in camp.items():
        share = sum(r["outcome"] == "win" and r["tries"] <= 2 for r in rs) / float(len(rs))
        if worst is None or share < worst[0]:
            worst = (share, key)
    if worst:
        out.append(("wins", worst[0] >= WIN_SHARE, "the weakest campaign, %s x%d %s seed %d, won %.0f%% within two "
                    "plays" % (worst[1] + (100 * worst[0],))))

    # walls
    walls = []
    for speed in speeds:
        for level in sorted({r["level"] for r in play}):
            rs = [r for r in play if r["level"] == level and r["speed"] == speed]
            lost = sum(r["first"] != "win" for r in rs)
            if lost * 2 > len(rs):
                walls.append("%d x%d (%d of %d)" % (level, speed, lost, len(rs)))
    out.append(("walls", not walls, "levels lost at the first try by most campaigns: %s" % (", ".join(walls) or "none")))

    # rise
    if full:
        for speed in speeds:
            med = []
            for act in range(8):
                ts = [r["first_time"] for r in play if r["speed"] == speed and act_of(r["level"]) == act]
                med.append(statistics.median(ts) if ts else 0)
            rising = all(b > a for a, b in zip(med, med[1:]))
            out.append(("rise x%d" % speed, rising, "median first-try battle per act: %s s" % ", ".join(
                "%.0f" % m for m in med)))

    # rushes
    rushes = sorted({(r["level"], r["player"], r["speed"], r["came"]) for r in play
                     if r["outcome"] == "win" and r["level"] > 10 and r["came"] < RUSH_CAME})
    shown = ", ".join("%d %s x%d %d%%" % (lv, p, s, round(100 * c)) for lv, p, s, c in rushes[:12])
    out.append(("rushes", not rushes, "wins past level 10 before half of the enemies came: %d%s" % (
        len(rushes), (" (" + shown + (", ..." if len(rushes) > 12 else "") + ")") if rushes else "")))

    # bosses
    if full:
        for speed in speeds:
            ref = [r for r in play if r["player"] == "pace3" and r["speed"] == speed]
            mean = {}
            for r in ref:
                mean.setdefault(r["level"], []).append(r["first_time"])
            mean = {k: sum(v) / len(v) for k, v in mean.items()}
            flat = []
            for level in sorted(k for k in mean if refplayer.is_boss_level(k)):
                near = [mean[n] for n in (level - 1, level + 1) if n in mean]
                if near and mean[level] < BOSS_PEAK * sum(near) / len(near):
                    flat.append("%d (%.0f s against %.0f s)" % (level, mean[level], sum(near) / len(near)))
            out.append(("bosses x%d" % speed, not flat, "boss levels short of a peak for the reference player: %s" % (
                ", ".join(flat) or "none")))

    # ends
    long = [r for r in rows if r["time"] > MAX_BATTLE or r["outcome"] == "none"]
    usual = sum(USUAL[0] <= r["time"] <= USUAL[1] for r in rows) / float(len(rows))
    worst_t = max(rows, key=lambda r: r["time"])
    out.append(("ends", not long and usual > 0.5, "battles over %d s: %d; the longest %.0f s (%s x%d level %d); "
                "%.0f%% last %d to %d s" % (MAX_BATTLE, len(long), worst_t["time"], worst_t["player"],
                                              worst_t["speed"], worst_t["level"], 100 * usual, USUAL[0], USUAL[1])))

    # economy
    if full:
        for speed in speeds:
            flood = [rs for k, rs in camp.items() if k[0] == "flood" and k[1] == speed]
            sub = [first_level(rs, "upgrade_count") for rs in flood]
            fav = [first_level(rs, "favourite_complete") for rs in flood if rs[0]["buy"] == "favourite"]
            ref = [first_level(rs, "complete") for k, rs in camp.items() if k[0] == "pace3" and k[1] == speed]
            ok = (all(s is not None and s <= FIRST_SUBTYPE_BY for s in sub)
                  and all(f is not None and f <= FULL_CLASS_BY for f in fav)
                  and all(c is None or c >= TEAM_NOT_BEFORE for c in ref))

            def show(v):
                return ", ".join("-" if x is None else str(x) for x in v)
            out.append(("economy x%d" % speed, ok, "flood: first sub-type on level %s; favourite class complete on "
                        "level %s; reference team complete on level %s" % (show(sub), show(fav), show(ref))))
    return out


# ---- the tables ----------------------------------------------------------------------------------

def cell(values):
    return " / ".join(values)


def tables(rows, args):
    speeds = sorted({r["speed"] for r in rows}, reverse=True)
    play = playing(rows)
    names = [n for n in refplayer.SET if any(r["player"] == n for r in rows)]
    seeds = sorted({r["campaign_seed"] for r in rows})
    head = "| player | buys | " + " | ".join("%d–%d %s" % (10 * a + 1, 10 * a + 10, ACTS[a]) for a in range(8)) + \
           " | all |"
    sep = "|---|---|" + "---|" * 9
    speed_note = " / ".join("x%d" % s for s in speeds)
    out = []

    def rows_of(name, buy=None):
        return [r for r in rows if r["player"] == name and (buy is None or r["buy"] == buy)]

    def by_act(name, buy, value):
        """The cells of one table row: value(rows, act) of the player's rows of each act (None: the
        whole campaign), once per speed."""
        cells = []
        for act in list(range(8)) + [None]:
            cells.append(cell([value([r for r in rows_of(name, buy) if r["speed"] == s and
                                      (act is None or act_of(r["level"]) == act)], act) for s in speeds]))
        return cells

    def won(rs, act):
        return "%d%%" % round(100.0 * sum(r["outcome"] == "win" and r["tries"] <= 2 for r in rs) / len(rs)) if rs else "-"

    def length(rs, act):
        return "%.0f" % statistics.median(r["first_time"] for r in rs) if rs else "-"

    def earned(rs, act):
        last = [r["earned"] for r in rs if r["level"] == (10 * act + 10 if act is not None else 80)]
        return "%d" % round(sum(last) / len(last)) if last else "-"

    def per_order(value):
        """A row per player (but the idle one) and buying order."""
        return ["| %s | %s | %s |" % (name, buy, " | ".join(by_act(name, buy, value)))
                for name in names if name != "idle" for buy in args.buys]

    out += ["### Levels won within two plays", "",
            "Share of the levels of each act won at the first or second play, over seeds %s; each cell %s." % (
                ", ".join(map(str, seeds)), speed_note), "", head, sep]
    out += per_order(won)

    out += ["", "### Battle length", "",
            "Median game seconds of the first play of each level of the act (won or lost), both buying orders "
            "and every seed together; each cell %s." % speed_note, "", head, sep]
    for name in names:
        out.append("| %s | %s | %s |" % (name, "both" if name != "idle" else "none",
                                         " | ".join(by_act(name, None, length))))

    out += ["", "### Coins earned", "",
            "Coins the campaign's wins have paid by the end of the act, the mean over seeds; each cell %s." % speed_note,
            "", head, sep]
    out += per_order(earned)

    out += ["", "### Levels", "",
            "Per level: first plays lost (of all campaigns but the idle player's), the reference player's first "
            "play (mean game seconds), the earliest win (share of the level's enemies come) and the longest "
            "battle of any player; each cell %s." % speed_note, "",
            "| level | boss | lost first | reference | earliest win | longest |", "|---|---|---|---|---|---|"]
    for level in sorted({r["level"] for r in rows}):
        c = {k: [] for k in ("lost", "ref", "came", "long")}
        for s in speeds:
            rs = [r for r in play if r["level"] == level and r["speed"] == s]
            c["lost"].append("%d/%d" % (sum(r["first"] != "win" for r in rs), len(rs)))
            ref = [r["first_time"] for r in rs if r["player"] == "pace3"]
            c["ref"].append("%.0f" % (sum(ref) / len(ref)) if ref else "-")
            wins = [r["came"] for r in rs if r["outcome"] == "win"]
            c["came"].append("%d%%" % round(100 * min(wins)) if wins else "-")
            every = [r["time"] for r in rows if r["level"] == level and r["speed"] == s]
            c["long"].append("%.0f" % max(every) if every else "-")
        out.append("| %d | %s | %s | %s | %s | %s |" % (level, "yes" if refplayer.is_boss_level(level) else "",
                                                        cell(c["lost"]), cell(c["ref"]), cell(c["came"]),
                                                        cell(c["long"])))
    return out


def write_doc(path, rows, results, args):
    played = "; ".join("x%d on seeds %s" % (s, ", ".join(map(str, sorted({r["campaign_seed"] for r in rows
                                                                          if r["speed"] == s}))))
                       for s in sorted({r["speed"] for r in rows}, reverse=True))
    text = ["", "`python3 tools/curve.py` (%s)." % played, ""]
    text += ["| check | | measured |", "|---|---|---|"]
    text += ["| %s | %s | %s |" % (n, "pass" if ok else "**fail**", what) for n, ok, what in results]
    text += [""] + tables(rows, args) + [""]
    with open(path, encoding="utf-8") as f:
        doc = f.read()
    if BEGIN not in doc or END not in doc:
        raise SystemExit("%s: no %s ... %s markers for the table" % (path, BEGIN, END))
    head, rest = doc.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n".join(text) + END + tail)


def write_teams(path, rows):
    """The team each x3 campaign of seed 1 had on arrival at each level, for the quick check."""
    out = {}
    for r in rows:
        if r["speed"] == 3 and r["campaign_seed"] == 1 and r["player"] != "idle":
            team = r["upgrades"]
            out.setdefault(r["player"], {}).setdefault(r["buy"], {})[str(r["level"])] = team
    with open(path, "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1, sort_keys=True)
        f.write("\n")


def parse_team(text):
    up = refplayer.Upgrades()
    if text == "none":
        return up
    for part in text.split(", "):
        st, levels = part.split(" ")
        up.subtypes.append(st)
        for k, v in zip(refplayer.SKILLS_OF[st], levels):
            if int(v):
                up.skills[k] = int(v)
    return up


# ---- the quick check -----------------------------------------------------------------------------

def quick(args):
    with open(args.teams, encoding="utf-8") as f:
        teams = json.load(f)
    jobs = [(name, level, seed) for name in args.players for level in args.levels for seed in args.seeds]

    def one(job):
        name, level, seed = job
        a = argparse.Namespace(**vars(args))
        a.speed, a.player = 3, name
        up = parse_team(teams.get(name, {}).get("even", {}).get(str(level), "none"))
        return refplayer.run_level(a, level, seed, 0, up, refplayer.player(name))

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        rows = list(pool.map(one, jobs))
    failed = []
    for name in args.players:
        for level in args.levels:
            rs = [r for r in rows if r["player"] == name and r["level"] == level]
            for r in rs:
                print(refplayer.line(r), flush=True)
            won = sum(r["outcome"] == "win" for r in rs)
            if won * 2 <= len(rs):
                failed.append("%s lost level %d on %d of %d seeds" % (name, level, len(rs) - won, len(rs)))
            for r in rs:
                if r["time"] > MAX_BATTLE or r["outcome"] == "none":
                    failed.append("%s level %d seed %d: no end within %d s" % (name, level, r["seed"], MAX_BATTLE))
                if r["outcome"] == "win" and level > 10 and r["came"] < RUSH_CAME:
                    failed.append("%s level %d seed %d: won when %d%% of the enemies had come" % (
                        name, level, r["seed"], round(100 * r["came"])))
    for msg in failed:
        print("FAIL " + msg, file=sys.stderr)
    return 1 if failed else 0


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    refplayer.add_run_options(ap)
    ap.add_argument("--quick", action="store_true", help="the short check (see above)")
    ap.add_argument("--players", default=None,
                    help="comma-separated players (default: all; with --quick %s)" % ",".join(QUICK_PLAYERS))
    ap.add_argument("--speeds", default="3,1", help="speeds to play (default 3,1)")
    ap.add_argument("--buys", default=",".join(refplayer.BUY_ORDERS), help="buying orders (default even,favourite)")
    ap.add_argument("--seeds", default="1,2,3", help="comma-separated seeds (default 1,2,3)")
    ap.add_argument("--x1-seeds", default="1", help="the seeds of the x1 campaigns (default 1; empty: --seeds)")
    ap.add_argument("--levels", type=refplayer.parse_levels, default=None,
                    help="levels (default 1-80; with --quick two per act)")
    ap.add_argument("--json", help="also write every campaign row to this file")
    ap.add_argument("--from-json", help="no play: the rows of an earlier --json")
    ap.add_argument("--doc", default=DOC, help="the file whose table is rewritten (default docs/balance.md)")
    ap.add_argument("--no-doc", action="store_true", help="print the checks only")
    ap.add_argument("--teams", default=TEAMS, help="the teams file the full run writes and --quick reads")
    args = ap.parse_args(argv)
    refplayer.CONTENT = os.path.abspath(args.content)
    if not args.from_json and not os.path.isfile(args.bin):
        ap.error("no game binary at %s (build it first, or give --bin)" % args.bin)
    names = [refplayer.parse_player(p) for p in (args.players or ",".join(
        QUICK_PLAYERS if args.quick else refplayer.SET)).split(",") if p]
    args.players = names
    args.speeds = [int(s) for s in args.speeds.split(",") if s]
    args.buys = [b for b in args.buys.split(",") if b]
    args.seeds = [int(s) for s in args.seeds.split(",") if s]
    args.x1_seeds = [int(s) for s in args.x1_seeds.split(",") if s]
    if args.quick:
        args.levels = args.levels or QUICK_LEVELS
        return quick(args)
    args.levels = args.levels or list(range(1, refplayer.LEVELS + 1))

    if args.from_json:
        with open(args.from_json, encoding="utf-8") as f:
            rows = json.load(f)
    else:
        rows = run_all(args)
        if args.json:
            with open(args.json, "w", encoding="utf-8") as f:
                json.dump(rows, f)
    full = args.levels == list(range(1, refplayer.LEVELS + 1))
    results = checks(rows, full)
    for name, ok, what in results:
        print("%-4s %-11s %s" % ("ok" if ok else "FAIL", name, what))
    if full and not args.no_doc and not args.from_json or (args.from_json and not args.no_doc):
        write_doc(args.doc, rows, results, args)
        if not args.from_json:
            write_teams(args.teams, rows)
    return 0 if all(ok for _, ok, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main())
