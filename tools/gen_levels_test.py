#!/usr/bin/env python3
"""Checks of the level records tools/gen_levels.py writes. Run: python3 tools/gen_levels_test.py"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import balance  # noqa: E402
import gen_levels  # noqa: E402


def regulars(rec, boss):
    """Enemies the record's slots bring, the boss's slot left out."""
    first = 2 if boss else 1
    return sum(rec["enemy%dCount" % n] * rec["enemy%dMaxCount" % n] for n in range(first, 11)
               if rec["enemy%dPref" % n])


class Records(unittest.TestCase):
    def test_every_level_brings_its_share(self):
        # The shooters' caps and the rounding of small shares to whole waves must not cost a level
        # its enemies: the last act's ten-slot levels once came a fifth short. A slot sends two
        # waves, so the vanguard and the main force may each come one short of an odd share.
        for level in range(4, gen_levels.LEVELS + 1):
            with self.subTest(level=level):
                boss = gen_levels.boss_of(level)
                self.assertGreaterEqual(regulars(gen_levels.record(level), boss), balance.enemies(level) - 2)

    def test_caps_hold(self):
        for level in range(4, gen_levels.LEVELS + 1):
            rec = gen_levels.record(level)
            for n in range(1, 11):
                tag = (rec["enemy%dPref" % n] or "").split("/")[-1]
                with self.subTest(level=level, slot=n):
                    self.assertLessEqual(rec["enemy%dCount" % n], gen_levels.WAVE_CAP.get(tag, 99))


if __name__ == "__main__":
    unittest.main()
