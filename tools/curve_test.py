#!/usr/bin/env python3
"""Checks of the curve's own checks (tools/curve.py) on made-up campaigns: each check passes on a
campaign that meets it and names what fails on one that does not. Run: python3 tools/curve_test.py"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import curve  # noqa: E402


def row(player, level, outcome="win", time=None, tries=1, came=1.0, earned=0, upgrades=0, complete=False,
        favourite_complete=False, speed=3, buy="even", seed=1):
    t = time if time is not None else 100.0 + 2 * level + (60 if level % 5 == 0 else 0)
    return {"player": player, "level": level, "outcome": outcome, "time": t, "tries": tries,
            "first": outcome if tries == 1 else "lose", "first_time": t, "first_came": came, "came": came,
            "earned": earned, "upgrade_count": upgrades, "complete": complete,
            "favourite_complete": favourite_complete, "speed": speed, "buy": buy, "campaign_seed": seed}


def campaign(player, change=None):
    """A campaign of 80 levels that meets every check, with `change` = {level: fields} applied."""
    rows = []
    for level in range(1, 81):
        fields = dict(upgrades=int(level >= 6), complete=level >= 78, favourite_complete=level >= 50)
        fields.update((change or {}).get(level, {}))
        rows.append(row(player, level, **fields))
    return rows


def results(rows):
    return {name.split()[0]: (ok, what) for name, ok, what in curve.checks(rows)}


class Checks(unittest.TestCase):
    def good(self):
        rows = []
        for p in ("flood", "pace3", "archer"):
            rows += campaign(p) + [dict(r, buy="favourite") for r in campaign(p)]
        return rows + [dict(r, player="idle", outcome="lose", first="lose") for r in campaign("idle")]

    def test_a_campaign_that_meets_them_all(self):
        for name, (ok, what) in results(self.good()).items():
            self.assertTrue(ok, (name, what))

    def test_each_check_names_what_fails(self):
        cases = [
            # Eleven levels lost twice by one player: 86% won.
            ("wins", {lv: dict(outcome="lose", tries=3) for lv in range(20, 31)}, "archer", "86%"),
            ("rushes", {33: dict(came=0.4)}, "archer", "33 archer x3 40%"),
            ("ends", {50: dict(time=500.0)}, "pace3", "battles over 480 s: 2"),
            ("bosses", {25: dict(time=140.0)}, "pace3", "25 (140 s"),
            ("economy", {lv: dict(upgrades=0) for lv in range(1, 12)}, "flood", "first sub-type on level 12"),
        ]
        for name, change, player, shown in cases:
            rows = [r for r in self.good() if r["player"] != player]
            rows += campaign(player, change) + [dict(r, buy="favourite") for r in campaign(player, change)]
            ok, what = results(rows)[name]
            self.assertFalse(ok, name)
            self.assertIn(shown, what, name)

    def test_a_wall_is_a_level_most_campaigns_lose_first(self):
        rows = [dict(r, first="lose", tries=2) if r["level"] == 44 and r["player"] != "idle" else r
                for r in self.good()]
        ok, what = results(rows)["walls"]
        self.assertFalse(ok)
        self.assertIn("44 x3 (6 of 6)", what)

    def test_the_median_must_rise_every_act(self):
        rows = [dict(r, first_time=90.0) if 51 <= r["level"] <= 60 else r for r in self.good()]
        ok, what = results(rows)["rise"]
        self.assertFalse(ok)

    def test_a_team_complete_early_fails(self):
        rows = [dict(r, complete=r["level"] >= 70) if r["player"] == "pace3" else r for r in self.good()]
        ok, what = results(rows)["economy"]
        self.assertFalse(ok)
        self.assertIn("reference team complete on level 70", what)


class Teams(unittest.TestCase):
    def test_a_team_reads_back_as_it_was_described(self):
        import refplayer
        up = refplayer.Upgrades(["Knight", "Priest"], {"KnightHealthSkillLvl": 2, "PriestAOESkillLvl": 5})
        back = curve.parse_team(up.describe())
        self.assertEqual((back.subtypes, back.skills), (up.subtypes, up.skills))
        self.assertEqual(curve.parse_team("none").count(), 0)


if __name__ == "__main__":
    unittest.main()
