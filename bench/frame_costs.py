#!/usr/bin/env python3
"""Instructions per crowded battle frame, counted by callgrind (they do not vary with the machine's load).

Runs battle_bench under callgrind with --frame-counts, which writes one profile per frame with at
least the crowd alive, and prints their mean, median and worst:

  bench/frame_costs.py 80 80 300                  # battle_bench's arguments: level, seconds, crowd
  bench/frame_costs.py --bin OLD/bench/battle_bench 80 80 300
  bench/frame_costs.py --keep DIR 80 80 300       # keeps the profiles (callgrind_annotate reads them)
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def frame_counts(folder):
    """Instructions of each dumped frame, in frame order (the first file is the whole run's rest)."""
    counts = []
    for name in os.listdir(folder):
        m = re.match(r"frames\.\d+\.(\d+)$", name)
        if not m:
            continue
        with open(os.path.join(folder, name)) as fh:
            for line in fh:
                if line.startswith("summary:"):
                    counts.append((int(m.group(1)), int(line.split()[1])))
                    break
    return [c for _, c in sorted(counts)]


def main():
    p = argparse.ArgumentParser(description="Instructions per crowded battle frame, under callgrind.")
    p.add_argument("--bin", default=os.path.join(ROOT, "build/release/bench/battle_bench"))
    p.add_argument("--keep", help="a folder to keep the per-frame profiles in")
    p.add_argument("args", nargs=3, metavar="LEVEL SECONDS CROWD")
    a = p.parse_args()
    folder = a.keep or tempfile.mkdtemp(prefix="frame_costs.")
    os.makedirs(folder, exist_ok=True)
    cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + os.path.join(folder, "frames.%p"),
           os.path.abspath(a.bin)] + a.args + ["--frame-counts"]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    sys.stdout.write(r.stdout)
    if r.returncode != 0:
        print("battle_bench failed (exit %d): %s" % (r.returncode, " ".join(cmd)), file=sys.stderr)
        return 1
    counts = frame_counts(folder)
    if not a.keep:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    if not counts:
        print("no crowded frames: the crowd was never reached", file=sys.stderr)
        return 1
    mean = statistics.fmean(counts)
    worst = max(counts)
    past = sum(1 for c in counts if c > 2 * mean)
    print("crowded frames: %d, instructions per frame: mean %.2f M, median %.2f M, worst %.2f M (%.2f x the mean), "
          "%d past 2 x the mean" % (len(counts), mean / 1e6, statistics.median(counts) / 1e6, worst / 1e6, worst / mean,
                                    past))
    return 0


if __name__ == "__main__":
    sys.exit(main())
