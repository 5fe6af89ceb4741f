#!/usr/bin/env python3
"""Writes what a hero standing at a win pays: giveMoney in each hero template's Stats and the
GiveMoney events of its victory clip (content/Resources/Animations/Good/<type>/), from the figures
in tools/balance.py. Only those fields change; the rest of each file is the hand-made template.

The victory clip is two hops and a rest, VICTORY_LENGTH seconds, looped. When the enemy wall falls
every hero on the field starts it, and the result panel reads the purse 2 s later: the events sit
late in the clip, so the pay comes in after most of that time, when a player who sends at every
chance has little of it left to spend. A hero that dies pays its giveMoney once, as every unit does.

Run from anywhere: python3 tools/gen_hero_pay.py [--check]
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import balance  # noqa: E402
from written import Output, parser  # noqa: E402

GOOD = "Animations/Good"
HOP = 0.8  # the hand-made clip: one hop, keys at 0, 0.4 and 0.8


def two_hops(keys):
    """The hand-made hop's keys, then the same hop again."""
    first = [k for k in keys if k[0] <= HOP]
    again = [[round(t + HOP, 4), v] for t, v in first if 0 < t <= HOP]
    return first + again


def clip_text(clip):
    tracks = ",\n    ".join(json.dumps(t, separators=(", ", ": ")) for t in clip["tracks"])
    events = json.dumps(clip["events"], separators=(", ", ": "))
    return ('{\n  "kind": "clip",\n  "length": %s,\n  "loop": true,\n  "tracks": [\n    %s\n  ],\n'
            '  "events": %s\n}\n' % (clip["length"], tracks, events))


def main():
    check = parser(__doc__).parse_args().check
    out = Output()
    for hero, cost in sorted(balance.HERO_COST.items()):
        stats = "%s/%s/%s.json" % (GOOD, hero, hero)
        text, n = re.subn(r'"giveMoney": -?\d+', '"giveMoney": %d' % balance.hero_pay(cost), out.text(stats))
        if n != 1:
            raise SystemExit("%s: expected one giveMoney, found %d" % (out.full(stats), n))
        out.put(stats, text)

        path = "%s/%s/%s_victory.json" % (GOOD, hero, hero)
        clip = out.json(path)
        for t in clip["tracks"]:
            t["keys"] = two_hops(t["keys"])
        clip["length"] = balance.VICTORY_LENGTH
        clip["events"] = [{"time": t, "function": "GiveMoney"} for t in balance.VICTORY_PAYS]
        out.put(path, clip_text(clip))
    sys.exit(out.finish(check))


if __name__ == "__main__":
    main()
