"""The campaign's economy and curve in one place: what a kill pays, the coins a level starts with
and how many enemies its waves bring.

tools/gen_enemies.py takes the kill rewards from here and tools/gen_levels.py the rest;
docs/balance.md ("The economy", "The curve") gives the reasons. Change a figure here, run both
generators, then tools/refplayer.py --campaign to see what it does to the campaign.
"""

# A regular kind pays one coin for every HEALTH_PER_COIN of its health (never below MIN_REWARD),
# so a kill pays back about the heroes it takes. Bosses pay BOSS_REWARD: the placement code reads
# that figure as "big kind", so no other kind may pay it. The split-offs of the big spider and
# slime pay SPLIT_REWARD, or a boss would fund the heroes that fight it by splitting.
HEALTH_PER_COIN = 10
MIN_REWARD = 2
BOSS_REWARD = 250
SPLIT_REWARD = 1

# Starting coins of a level past the tutorials: the opening (gen_levels.py sizes it from the
# enemies of the first seconds) plus PACE_RESERVE, which pays for the steady stream of heroes a
# careful player sends while the kills come in, plus the level's pay-out target. What is left in
# the purse at the win is the pay-out, so a player who sends steadily and wins keeps about the
# target, and one who floods the field keeps nothing.
PACE_RESERVE = 300


def payout_target(level):
    """Coins a steady win of `level` leaves: enough over levels 1..6 for the first sub-type, then
    growing with the level so skill levels, which cost more each, keep coming."""
    return int(100 + 8 * level + 0.25 * level * level)


def kill_reward(health, boss=False, split=False):
    if boss:
        return BOSS_REWARD
    if split:
        return SPLIT_REWARD
    reward = max(MIN_REWARD, int(round(health / float(HEALTH_PER_COIN))))
    # 250 means "big kind" to the placement code.
    return reward if reward != BOSS_REWARD else BOSS_REWARD - 1


# ---- the curve ------------------------------------------------------------------------------------
# Enemies come one a wave (one more on every third slot of the levels ending in 6..9, the hardest
# stretch before a boss), and each slot sends a wave more every 16 levels. With the slots in use
# growing from 2 to 10, a level brings about 6 enemies in the first act, 24 on level 40 and 60 on
# level 79, without a step anywhere: the strength climbs with the kinds of each act, and the
# upgrades the pay-outs buy answer it. The finale's army is the bosses its Necromant raises, so its
# escort sends FINALE_WAVES waves a slot.
FINALE_WAVES = 3


def enemies_per_wave(level):
    return 1


def waves_per_slot(level):
    return FINALE_WAVES if level == 80 else 2 + level // 16
