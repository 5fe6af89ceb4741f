#!/usr/bin/env python3
"""Battles that must come out the same after an engine change.

Plays a fixed set of headless battles (several levels, acts and seeds, heroes and spells sent by
input scripts at x3) and the examples/ scripts with their own command lines, and keeps each
run's trace. Record the traces with one build, then compare another build's against them:

  bench/trace_check.py record DIR --bin OLD/app/fortylanes
  bench/trace_check.py compare DIR --bin build/release/app/fortylanes

or both at once, old build against new:

  bench/trace_check.py --old ../base/build/release/app/fortylanes --new build/release/app/fortylanes

--all-levels plays every level, 1 to 80, for 90 s each (seed 1) instead of the fixed set and the
examples; --seconds and --seed change that. --print-script LEVEL SEED SECONDS prints one battle's
input script (the headless speed figures in the README use level 40's).

Every gameplay line must match byte for byte. Lines whose event carries measured time
(TIMING_EVENTS) are left out of the comparison. Both builds read the same content (--content,
default this checkout's), so a content change between them does not count.
"""
import argparse
import difflib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIMING_EVENTS = {"frametime", "frametimes", "fps"}

HEROES = ["WarriorBut", "ArcherBut", "CasterBut", "ThugBut"]
SPELLS = ["AngerBut", "FastBut", "FreezBut"]


def battle_script(level, seed, seconds):
    """x3 (after the boss dialog, if any), a hero button every 0.25 s and a spell every 4 s, in a rotation the
    seed shifts. Taps on a button that is cooling down or short of coins do nothing."""
    lines = []
    t = 0.2
    if level % 5 == 0:
        # The boss's dialog pauses the battle and covers the screen; two taps close it.
        lines += ["0.2 tap dialogPanel", "0.4 tap dialogPanel"]
        t = 1.0
    lines += ["%.1f tap SpeedBack" % t, "%.1f tap SpeedBack" % (t + 0.2)]
    t += 0.5
    i = seed
    while t < seconds - 0.5:
        lines.append("%.2f tap %s" % (t, HEROES[i % len(HEROES)]))
        if i % 16 == 0:
            lines.append("%.2f tap %s" % (t + 0.1, SPELLS[(i // 16) % len(SPELLS)]))
        t += 0.25
        i += 1
    return "\n".join(lines) + "\n"


# (level, seed, real seconds): acts 1..8, bosses among them.
BATTLES = [(4, 1, 40), (12, 2, 40), (25, 3, 40), (33, 1, 40), (40, 2, 40), (47, 3, 40), (60, 1, 40), (72, 2, 40),
           (80, 3, 40), (80, 1, 40)]


def battle_case(level, seed, seconds):
    name = "battle-L%d-s%d" % (level, seed)
    args = ["--headless", "--scene", "BattleScane", "--level", str(level), "--seed", str(seed), "--run-for", "%g" % seconds]
    return name, args, battle_script(level, seed, seconds)


def all_levels(seed, seconds):
    return [battle_case(level, seed, seconds) for level in range(1, 81)]


def cases(content):
    out = [battle_case(level, seed, seconds) for level, seed, seconds in BATTLES]
    ex = os.path.join(ROOT, "examples")
    for f in sorted(os.listdir(ex)):
        if not f.endswith(".txt"):
            continue
        with open(os.path.join(ex, f)) as fh:
            m = re.search(r"scripts/play (.*)", fh.read())
        if not m:
            continue
        words = shlex.split(m.group(1))
        args, skip = [], False
        for k, w in enumerate(words):
            if skip:
                skip = False
                continue
            if w in ("--input", "--save", "--trace"):
                skip = True
                continue
            args.append(w)
        with open(os.path.join(ex, f)) as fh:
            out.append(("example-" + f[:-4], args, fh.read()))
    return out


def run(binary, content, case, outdir):
    name, args, script = case
    with tempfile.TemporaryDirectory() as tmp:
        inp = os.path.join(tmp, "input.txt")
        with open(inp, "w") as fh:
            fh.write(script)
        trace = os.path.join(outdir, name + ".jsonl")
        cmd = [binary] + args + ["--content", content, "--input", inp, "--save", os.path.join(tmp, "save.db"),
                                 "--trace", trace]
        r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.returncode != 0:
            return name, "exit %d: %s" % (r.returncode, " ".join(cmd))
    return name, None


def gameplay(path):
    lines = []
    with open(path) as fh:
        for line in fh:
            try:
                ev = json.loads(line).get("ev")
            except ValueError:
                ev = None
            if ev not in TIMING_EVENTS:
                lines.append(line)
    return lines


def run_all(binary, content, outdir, jobs, cs):
    os.makedirs(outdir, exist_ok=True)
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda c: run(binary, content, c, outdir), cs))
    bad = [(n, e) for n, e in results if e]
    for n, e in bad:
        print("%s: %s" % (n, e), file=sys.stderr)
    return [c[0] for c in cs], not bad


def compare(refdir, newdir, names):
    same = True
    for n in names:
        a = gameplay(os.path.join(refdir, n + ".jsonl"))
        b = gameplay(os.path.join(newdir, n + ".jsonl"))
        if a == b:
            print("same       %-22s %6d lines" % (n, len(a)))
            continue
        same = False
        print("DIFFERENT  %-22s %6d vs %d lines" % (n, len(a), len(b)))
        diff = list(difflib.unified_diff(a, b, "reference", "this build", n=1))
        sys.stdout.writelines(diff[:20])
    return same


def main():
    p = argparse.ArgumentParser(description="Headless battles whose traces must not change.")
    p.add_argument("mode", nargs="?", choices=["record", "compare"])
    p.add_argument("dir", nargs="?")
    p.add_argument("--bin", help="the fortylanes binary (record, compare)")
    p.add_argument("--old", help="the reference binary (old against new in one run)")
    p.add_argument("--new", help="the binary under test (old against new in one run)")
    p.add_argument("--content", default=os.path.join(ROOT, "content"))
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--all-levels", action="store_true", help="every level 1..80 instead of the fixed set")
    p.add_argument("--seconds", type=float, default=90, help="with --all-levels: real seconds per level")
    p.add_argument("--seed", type=int, default=1, help="with --all-levels: the seed of every level")
    p.add_argument("--print-script", nargs=3, type=float, metavar=("LEVEL", "SEED", "SECONDS"),
                   help="print the input script of one battle and stop")
    a = p.parse_args()
    if a.print_script:
        level, seed, seconds = a.print_script
        sys.stdout.write(battle_script(int(level), int(seed), seconds))
        return 0
    content = os.path.abspath(a.content)
    cs = all_levels(a.seed, a.seconds) if a.all_levels else cases(content)
    if a.old and a.new:
        with tempfile.TemporaryDirectory() as tmp:
            names, ok1 = run_all(os.path.abspath(a.old), content, os.path.join(tmp, "old"), a.jobs, cs)
            _, ok2 = run_all(os.path.abspath(a.new), content, os.path.join(tmp, "new"), a.jobs, cs)
            return 0 if ok1 and ok2 and compare(os.path.join(tmp, "old"), os.path.join(tmp, "new"), names) else 1
    if not a.mode or not a.dir or not a.bin:
        p.error("give record|compare DIR --bin BIN, or --old BIN --new BIN")
    binary = os.path.abspath(a.bin)
    if a.mode == "record":
        names, ok = run_all(binary, content, a.dir, a.jobs, cs)
        for n in names:
            print("recorded   %-22s %6d lines" % (n, len(gameplay(os.path.join(a.dir, n + ".jsonl")))))
        return 0 if ok else 1
    with tempfile.TemporaryDirectory() as tmp:
        names, ok = run_all(binary, content, tmp, a.jobs, cs)
        return 0 if ok and compare(a.dir, tmp, names) else 1


if __name__ == "__main__":
    sys.exit(main())
