"""The campaign's economy and curve in one place: what a kill pays, the coins a level starts with,
how many enemies its waves bring and over how long.

tools/gen_enemies.py takes the kill rewards from here and tools/gen_levels.py the rest;
docs/balance.md ("The economy", "The curve") gives the reasons. Change a figure here, run both
generators, then tools/curve.py to see what it does to the campaign as every player plays it.
"""

# A regular kind pays one coin for every HEALTH_PER_COIN of its health (never below MIN_REWARD),
# so a kill pays back about the heroes it takes. Bosses pay BOSS_REWARD: the placement code reads
# that figure as "big kind", so no other kind may pay it. The split-offs of the big spider and
# slime pay SPLIT_REWARD, or a boss would fund the heroes that fight it by splitting.
HEALTH_PER_COIN = 10
MIN_REWARD = 2
BOSS_REWARD = 250
SPLIT_REWARD = 1


def kill_reward(health, boss=False, split=False):
    if boss:
        return BOSS_REWARD
    if split:
        return SPLIT_REWARD
    reward = max(MIN_REWARD, int(round(health / float(HEALTH_PER_COIN))))
    # 250 means "big kind" to the placement code.
    return reward if reward != BOSS_REWARD else BOSS_REWARD - 1


# ---- the curve ------------------------------------------------------------------------------------
# A level's enemies come over its span: every slot sends its first wave early (all slots have
# started by LEAD of the span), and the rest of its waves evenly up to the span's end. So about
# half of a level's enemies are on the field by the middle of its span, and no army can reach the
# enemy wall before most of them have met it. The span grows act by act and boss levels are
# longer; the battle lasts the span and the walk to the wall after it.

LEAD = 0.25
LEAD_MAX = 30  # seconds: however long the span, the whole vanguard has come by then (by 20 s it
# overran the slow senders of the late acts)
# The Swamp's vanguard is the Forest's kinds, which a line of archers cut through: coming over
# 30 s, they let archers fell the wall at 35 s with less than half of the level come.
LEAD_MAX_BY_ACT = {3: 15, 4: 27, 5: 25}  # and the Cemetry's let archers in at 44% on level 56,
# the Wasteland's at 47% on level 42 (37 s at x3)
VANGUARD = 0.55  # share of a level's regular enemies in its vanguard
# ... and on the last level, whose boss takes a place: with 0.55 the whole vanguard was 49% of it.
VANGUARD_BY_LEVEL = {80: 0.65}
MAIN_FROM = 0.3  # the main force's first waves start at this share of the span
MAIN_MID = 0.6   # ... and end here; its second waves come from here to the span's end


def span(level):
    """Seconds from the first enemy to the last."""
    act, pos = (level - 1) // 10, (level - 1) % 10
    s = 40 + 26 * act + 3 * pos
    if level % 5 == 0:
        s *= 1.5
    return int(round(s))


# A boss level's army is larger than its neighbours': the boss battle is the act's peak. The
# levels of BOSS_PEAK_BY_BOSS have their own share: on 35 and 40 the Swamp's larger army is peak
# enough (more lost them to the slow senders); on 45, 55, 60 and 80 the larger army made a
# wall, or nearly (more than half of the players' campaigns lost their first play there), and the
# boss itself makes the peak with its health in tools/gen_enemies.py; on 50, 65, 70 and 75 the
# boss alone did not hold the battle longer than its neighbours' (docs/balance.md, "The curve").
# Round 6 kept 50 and 80 at the armies they had before the caps' cut went to other kinds, gave
# 45 a little more (its neighbours gained from the cut), 65 a little and 70 a sixth more (over
# three seeds at x1 it was short of a peak), and 75 less: it stood twice as long as its
# neighbours, and pace5 lost it at every play. Round 7: 75 at the act's own army (1.2 in round 6
# still cost pace5 most of its plays, and the x1 caster's Priests stalled there to the limit).
BOSS_ARMY = 1.2
BOSS_PEAK_BY_BOSS = {35: 1.0, 40: 1.0, 45: 0.95, 50: 1.25, 55: 0.9, 60: 0.8, 65: 1.7, 70: 1.5, 75: 1.0,
                     80: 0.48}
# Army size per act, on top of the level's own: the Castle was short of a rise over the Forest,
# the Dark Forest over the Castle, and the Swamp over the Dark Forest once its vanguard came
# sooner; the Cemetry's army overran the slow senders; Ghosttawn's kamikazes blast the player's
# wall. Since the caps' cut goes to other kinds (round 6) the Swamp needs less, and the last act
# no more: at 1.15 the slow senders lost most of the Dark Castle (pace5 8 of its 10 levels at
# the first play). Round 7: a little less in the Wasteland and a little more in Ghosttawn and the
# Dark Castle, so the x3 medians rise act by act to the end (the Cemetry had fallen under the
# Wasteland, and Ghosttawn under the Cemetry); at 0.95 the Cemetry cost pace5 a level a campaign.
ACT_ARMY = {1: 1.1, 2: 1.3, 3: 1.2, 4: 0.97, 5: 0.9, 6: 1.0, 7: 1.05}
# Single levels off the act's line: level 69 was as long as the boss level after it (at 0.85
# archers felled its wall with 47% of it come); the Cemetry's 54-59 keep the armies they had
# before the caps' cut went to other kinds (with 2-4 more the x1 warrior lost 54 and 58 at every
# play, pace5 59); level 77's Rockgolems with a full army beat pace5 in 8 of its 12 campaigns.
LEVEL_ARMY = {54: 0.9, 56: 0.9, 57: 0.95, 58: 0.9, 59: 0.9, 69: 0.92, 77: 0.9}


def enemies(level):
    """Regular enemies a level brings (the boss comes on top)."""
    n = (5 + 0.65 * level) * ACT_ARMY.get((level - 1) // 10, 1.0) * LEVEL_ARMY.get(level, 1.0)
    if level % 5 == 0:
        n *= BOSS_PEAK_BY_BOSS.get(level, BOSS_ARMY)
    return int(round(n))


def waves(level):
    """Waves a slot sends."""
    return 2 + level // 20


def slots(level):
    """Slots in use: 2 on the first levels, every slot from level 72."""
    return min(10, 2 + level // 9)


# ---- the economy ----------------------------------------------------------------------------------
# Starting coins of a level past the tutorials: the opening (gen_levels.py sizes it from the
# enemies of the first seconds) plus the level's reserve, which a player who sends steadily keeps
# as his pay-out. A player who sends at every chance spends the reserve too, and earns from the
# heroes standing when the enemy wall falls (docs/balance.md, "The economy").


def reserve(level):
    return int(10 * round((80 + 2 * level) / 10.0))


# What a hero pays. A hero standing when the enemy wall falls is paid back half of what it cost:
# its giveMoney, a tenth of its cost, at each of the five VICTORY_PAYS moments of its victory
# clip, late in the 2 s before the result panel reads the purse (tools/gen_hero_pay.py writes
# both). So a battle won with many heroes on the field pays, also to a player who sends at every
# chance and so keeps nothing else. A hero that falls pays its giveMoney once, as every unit does:
# a tenth back.
HERO_COST = {t: 10 for t in ("Warrior", "Knight", "Monk", "Rogue", "Archer", "Ranger", "Sniper", "Grenader")}
HERO_COST.update({t: 20 for t in ("Thug", "Berserker", "Paladin", "Goon", "Caster", "Priest", "Warlock", "Shaman")})
HERO_PAY = 10  # a hero's giveMoney is its cost divided by this
VICTORY_LENGTH = 1.9
VICTORY_PAYS = [round(1.6 + 0.05 * i, 2) for i in range(5)]


def hero_pay(cost):
    return cost // HERO_PAY
