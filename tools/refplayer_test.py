#!/usr/bin/env python3
"""Checks of the reference player's own rules: the upgrade it buys next, the script it writes and
what it reads from a trace. Run: python3 tools/refplayer_test.py"""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refplayer  # noqa: E402

TEAM = ["Knight", "Ranger", "Berserker", "Priest"]


class Upgrades(unittest.TestCase):
    def test_cheapest_first_then_sub_types_then_class_order(self):
        up, left, bought = refplayer.buy(refplayer.Upgrades(), 2600, "WATC", TEAM)
        # Four sub-types at 500 before any skill at 500, classes in the hero order.
        self.assertEqual(bought, ["Knight", "Ranger", "Berserker", "Priest", "KnightHealthSkillLvl"])
        self.assertEqual(left, 100)
        # Level 2 of a skill (1000) waits until every level 1 (500) is bought.
        up, left, bought = refplayer.buy(up, 6000, "WATC", TEAM)
        self.assertEqual(len(bought), 11)
        self.assertTrue(all(up.skills.get(k) == 1 for st in TEAM for k in refplayer.SKILLS_OF[st]))
        self.assertEqual(left, 500)

    def test_the_favourite_goes_to_the_top_first(self):
        # The Thug's sub-type, then its skills cheapest first up to level 5 (15 levels, 22500
        # coins), and only then the others' sub-types.
        up, left, bought = refplayer.buy(refplayer.Upgrades(), 23000 + 500, "WATC", TEAM, favourite="T")
        self.assertEqual(bought[:4], ["Berserker", "BerserkerPowerSkillLvl", "BerserkerHealthSkillLvl",
                                      "BerserkerCritSkillLvl"])
        self.assertTrue(all(up.skills[k] == 5 for k in refplayer.SKILLS_OF["Berserker"]))
        self.assertEqual((bought[-1], left), ("Knight", 0))
        self.assertIsNone(refplayer.class_upgrade(up, "Berserker", 0))

    def test_only_classes_that_fight_are_useful(self):
        up, _, bought = refplayer.buy(refplayer.Upgrades(), 1500, "WA", TEAM)
        self.assertEqual(bought, ["Knight", "Ranger", "KnightHealthSkillLvl"])
        self.assertEqual(refplayer.next_upgrade(refplayer.Upgrades(TEAM, {k: 5 for st in TEAM for k in
                                                                          refplayer.SKILLS_OF[st]}), "WATC", TEAM),
                         None)

    def test_a_class_only_player_buys_its_own_sub_types(self):
        # A class-only player buys its own for its class, and the team's others as given; the
        # caster buys two, the Warlock first (and so its skills first at a price).
        caster = refplayer.player("caster")
        self.assertEqual(caster.subtypes(TEAM), ["Knight", "Ranger", "Berserker", "Warlock", "Priest"])
        up, _, bought = refplayer.buy(refplayer.Upgrades(), 2000, "WATC", caster.subtypes(TEAM), favourite="C")
        self.assertEqual(bought, ["Warlock", "Priest", "MagPowerSkillLvl", "MagAttSpeedSkillLvl"])
        self.assertEqual(refplayer.player("thug").subtypes(TEAM), ["Knight", "Ranger", "Priest", "Goon"])
        self.assertEqual(refplayer.player("ref").subtypes(TEAM), TEAM)
        # Evenly, the second caster sub-type comes after the other classes' and before any skill.
        _, _, bought = refplayer.buy(refplayer.Upgrades(), 3000, "WATC", caster.subtypes(TEAM))
        self.assertEqual(bought, ["Knight", "Ranger", "Berserker", "Warlock", "Priest", "KnightHealthSkillLvl"])

    def test_a_class_only_player_buys_for_its_own_class_first_in_turn(self):
        # Evenly, the thug's first 500 goes to its Goon, not to the Knight it never sends.
        thug = refplayer.player("thug")
        self.assertEqual((thug.buying_order(), refplayer.player("ref").buying_order()), ("TWAC", "WATC"))
        _, _, bought = refplayer.buy(refplayer.Upgrades(), 1000, thug.buying_order(), thug.subtypes(TEAM))
        self.assertEqual(bought, ["Goon", "Knight"])

    def test_save_keys_buy_and_pick(self):
        keys = refplayer.Upgrades(["Knight"], {"KnightPowerSkillLvl": 2}).keys()
        self.assertEqual(keys, {"KnightOn": 1, "KnightActive": 1, "KnightPowerSkillLvl": 2})
        # Of two sub-types of a class one is picked: the game would take the first in screen order.
        up = refplayer.Upgrades(["Knight", "Warlock", "Priest"])
        active = [k for k in up.keys() if k.endswith("Active")]
        self.assertEqual(active, ["KnightActive", "WarlockActive"])
        up = up.pick_next("C")
        self.assertEqual([k for k in up.keys() if k.endswith("Active")], ["KnightActive", "PriestActive"])
        self.assertEqual(up.describe(), "Knight 000, Priest 000, Warlock 000")  # the pick first: the team file
        self.assertEqual(up.pick_next("C").picked("C"), "Warlock")
        self.assertEqual(up.pick_next("W").picked("W"), "Knight")  # the only one of its class


class Campaign(unittest.TestCase):
    def play(self, name, outcomes):
        """Levels 11, 12, 13 of a campaign whose plays end as `outcomes` says, in order, with coins
        for every sub-type from the start; returns the sub-type of the player's class each play
        came with, and the rows."""
        who = refplayer.player(name)
        plays, picks = iter(outcomes), []

        def run(args, level, seed, coins, up, who):
            picks.append((level, up.picked(refplayer.SUBTYPE_CLASS[who.own[0]])))
            return {"level": level, "outcome": next(plays), "time": 100.0, "came": 1.0, "payout": 0, "seed": seed}

        def rich(up, coins, order, subtypes, favourite=None):
            return real_buy(up, 10000, order, subtypes, favourite)

        args = type("Args", (), {"tries": 3, "subtypes": TEAM})()
        real_run, real_buy = refplayer.run_level, refplayer.buy
        refplayer.run_level, refplayer.buy = run, rich
        try:
            rows = refplayer.campaign(args, 1, [11, 12, 13], lambda r: None, who)
        finally:
            refplayer.run_level, refplayer.buy = real_run, real_buy
        return picks, rows

    def test_a_lost_level_is_played_again_with_the_next_sub_type_owned(self):
        picks, rows = self.play("caster", ["lose", "win", "win", "lose", "lose", "lose"])
        # 11 lost with the Warlock, won with the Priest; 12 keeps the Priest; 13 goes round.
        self.assertEqual(picks, [(11, "Warlock"), (11, "Priest"), (12, "Priest"), (13, "Priest"),
                                 (13, "Warlock"), (13, "Priest")])
        self.assertEqual([r["tries"] for r in rows], [2, 1, 3])
        # A row keeps the team the level was arrived with, its pick first.
        casters = [[t.split(" ")[0] for t in r["upgrades"].split(", ") if t.split(" ")[0] in ("Warlock", "Priest")]
                   for r in rows]
        self.assertEqual([c[0] for c in casters], ["Warlock", "Priest", "Priest"])
        # One sub-type of its class: every play comes with it.
        picks, _ = self.play("thug", ["lose", "lose", "win", "win", "win"])
        self.assertEqual({p for _, p in picks}, {"Goon"})


class Script(unittest.TestCase):
    def taps(self, level, name="ref", seed=1, speed=3, until=40):
        text = refplayer.script(level, refplayer.player(name), speed, until, seed)
        out = []
        for line in text.splitlines():
            t, _, tap = line.split(" ", 2)
            out.append((float(t), tap))
        return out

    def test_times_never_go_back_and_taps_keep_two_frames_apart(self):
        for name in refplayer.PLAYERS:
            for level in (1, 5, 12):
                times = [t for t, _ in self.taps(level, name)]
                # Times are written to the millisecond.
                self.assertTrue(all(b - a >= refplayer.TAP_GAP - 1e-3 for a, b in zip(times, times[1:])),
                                (name, level))

    def test_openings_and_the_taught_controls(self):
        heroes = {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut"}
        cases = [(1, "ref", "Help1Pref(Clone)", {"WarriorBut", "ArcherBut"}),
                 (2, "ref", "Help2Pref(Clone)", {"ThugBut", "CasterBut"}),
                 (3, "ref", "Help3Pref(Clone)", {"WarriorBut"} | set(refplayer.SPELLS)),
                 (10, "ref", "dialogPanel", heroes | set(refplayer.SPELLS)),
                 (12, "flood", "SpeedBack", heroes),
                 (12, "thug", "SpeedBack", {"ThugBut"}),
                 # On a tutorial that locks his class a player sends what it teaches.
                 (1, "caster", "Help1Pref(Clone)", {"WarriorBut", "ArcherBut"}),
                 (2, "caster", "Help2Pref(Clone)", {"CasterBut"}),
                 (12, "idle", "SpeedBack", set())]
        for level, name, first, sent in cases:
            taps = self.taps(level, name)
            self.assertEqual(taps[0][1], first, (level, name))
            skip = 2 if first == "SpeedBack" else 3
            self.assertEqual({n for _, n in taps[skip:]}, sent, (level, name))

    def test_one_hero_a_beat_in_rotation(self):
        for name, gap in (("pace1", 1), ("ref", 3), ("pace5", 5)):
            heroes = [(t, n) for t, n in self.taps(12, name)[2:] if n.endswith("But") and n not in refplayer.SPELLS]
            self.assertEqual([n for _, n in heroes[:5]],
                             ["WarriorBut", "ArcherBut", "ThugBut", "CasterBut", "WarriorBut"], name)
            self.assertAlmostEqual(heroes[1][0] - heroes[0][0], gap / 3.0, places=2)  # game seconds at x3

    def test_a_speed_is_game_time(self):
        # At x1 the same pace takes three times the real time.
        x1 = [t for t, n in self.taps(12, "ref", speed=1, until=60) if n == "WarriorBut"]
        self.assertAlmostEqual(x1[1] - x1[0], 12.0, places=2)

    def test_the_random_player_is_random_but_repeatable(self):
        a, b, c = self.taps(12, "random", 1), self.taps(12, "random", 1), self.taps(12, "random", 2)
        self.assertEqual(a, b)
        self.assertNotEqual(a, c)
        gaps = [y[0] - x[0] for x, y in zip(a[1:], a[2:])]
        self.assertTrue(all(g <= 5.0 / 3 + 1e-6 for g in gaps))


class Trace(unittest.TestCase):
    def read(self, events, level=12):
        rec = {"enemy%dPref" % n: None for n in range(1, 11)}
        rec.update({"enemy1Pref": "Animations/Bad/Dog/Dog", "enemy1Count": 1, "enemy1MaxCount": 4})
        with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
            for e in events:
                f.write(json.dumps(e) + "\n")
            f.write('{"t": 12.0, "ev": "sav')  # a run stopped while it wrote
        try:
            return refplayer.read_trace(f.name, level, rec, {"Dog"})
        finally:
            os.unlink(f.name)

    def test_a_win(self):
        res = self.read([
            {"t": 0.2, "ev": "timescale", "value": 3},
            {"t": 1.0, "ev": "create", "id": 5, "name": "Warrior(Clone)", "tag": "Warrior"},
            {"t": 2.0, "ev": "create", "id": 6, "name": "Dog(Clone)", "tag": "Dog"},
            {"t": 2.5, "ev": "create", "id": 7, "name": "Dog(Clone)", "tag": "Dog"},
            {"t": 3.0, "ev": "destroy", "id": 6, "name": "Dog0"},
            {"t": 3.5, "ev": "destroy", "id": 5, "name": "Warrior0"},
            {"t": 10.2, "ev": "timescale", "value": 1},
            {"t": 10.2, "ev": "analytics", "name": "Level12Win"},
            {"t": 10.2, "ev": "save", "key": "CoinsSave", "value": 140},
            {"t": 11.0, "ev": "destroy", "id": 7, "name": "Dog1"}])
        self.assertEqual(res["outcome"], "win")
        self.assertAlmostEqual(res["time"], 0.2 + 10 * 3 - 2, places=3)  # the wall fell 2 s before the panel
        self.assertEqual((res["heroes"], res["killed"], res["came"]), (1, 1, 0.5))
        # On the field when it ended: the second dog; the warrior had fallen.
        self.assertEqual((res["alive"], res["standing"]), (1, 0))
        self.assertEqual(res["coins_saved"], 140)

    def test_a_loss_and_an_undecided_run(self):
        self.assertEqual(self.read([{"t": 5.0, "ev": "analytics", "name": "Level12Lose"}])["outcome"], "lose")
        # Another level's result is not this one's.
        res = self.read([{"t": 5.0, "ev": "analytics", "name": "Level1Win"}, {"t": 9.0, "ev": "scene", "name": "x"}])
        self.assertEqual((res["outcome"], res["time"]), ("none", 9.0))


if __name__ == "__main__":
    unittest.main()
