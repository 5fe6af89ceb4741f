#!/usr/bin/env python3
"""Synthesises every sound the game names and writes them as Ogg Vorbis under content/Resources/Sounds/
(python3's standard library and Debian's oggenc from vorbis-tools). The voices are in tools/sound/:
synth.py the oscillators, noise, filters and envelopes, sfx.py one function per effect, music.py the
composer, its instruments and the themes.

  python3 tools/gen_sounds.py                  # (re)write every clip that changed
  python3 tools/gen_sounds.py Sounds/Heroes    # only paths starting with one of the prefixes
  python3 tools/gen_sounds.py --check          # write nothing; name each clip out of date and each stray file, exit 1 if any
  python3 tools/gen_sounds.py --wav /tmp/w [PREFIX...]   # also write the clips as WAV there, to listen or measure

The same bytes come out on every run: noise is seeded, and oggenc is given a fixed serial number."""
import os
import struct
import subprocess
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep tools/sound/ free of caches
sys.path.insert(0, HERE)

from sound import music, sfx  # noqa: E402
from sound.synth import RATE, limit, peak  # noqa: E402
from written import Output, parser  # noqa: E402


# Levels: effects by their peak, music by its loudness (RMS) under a soft ceiling, so the themes sit
# well under the effects and a battle's crowd has room above them.
LOUD, HIT, SOFT, UI = 0.7, 0.5, 0.4, 0.45
MUSIC_RMS, MUSIC_PEAK = 0.075, 0.42
STING_RMS, STING_PEAK = 0.12, 0.6


def effect(fn, level, *args):
    return ('effect', fn, args, level)


CLIPS = {
    # heroes
    'Sounds/Heroes/swordHit': effect(sfx.sword_hit, HIT),
    'Sounds/Heroes/clubHit': effect(sfx.club_hit, HIT),
    'Sounds/Heroes/bowShot': effect(sfx.bow_shot, SOFT),
    'Sounds/Heroes/bowReload': effect(sfx.bow_reload, SOFT * 0.8),
    'Sounds/Heroes/arrowHit': effect(sfx.arrow_hit, SOFT),
    'Sounds/Heroes/gunShot': effect(sfx.gun_shot, LOUD),
    'Sounds/Heroes/gunReload': effect(sfx.gun_reload, SOFT * 0.8),
    'Sounds/Heroes/bulletHit': effect(sfx.bullet_hit, SOFT),
    'Sounds/Heroes/grenadeThrow': effect(sfx.grenade_throw, SOFT),
    'Sounds/Heroes/grenadeFuse': effect(sfx.grenade_fuse, SOFT * 0.8),
    'Sounds/Heroes/grenadeBlow': effect(sfx.grenade_blow, LOUD),
    'Sounds/Heroes/spellCast': effect(sfx.caster_cast, SOFT),
    'Sounds/Heroes/priestCast': effect(sfx.priest_cast, SOFT),
    'Sounds/Heroes/warlockCast': effect(sfx.warlock_cast, SOFT),
    'Sounds/Heroes/shamanCast': effect(sfx.shaman_cast, SOFT),
    'Sounds/Heroes/heal': effect(sfx.heal, SOFT),
    'Sounds/Heroes/heroDeath': effect(sfx.hero_death, HIT),
    # enemies
    'Sounds/Enemies/clawHit': effect(sfx.claw_hit, HIT),
    'Sounds/Enemies/heavySmash': effect(sfx.heavy_smash, HIT),
    'Sounds/Enemies/shot': effect(sfx.enemy_shot, SOFT),
    'Sounds/Enemies/boltShot': effect(sfx.bolt_shot, SOFT),
    'Sounds/Enemies/reload': effect(sfx.enemy_reload, SOFT * 0.8),
    'Sounds/Enemies/shotHit': effect(sfx.shot_hit, SOFT),
    'Sounds/Enemies/drum': effect(sfx.goblin_drum, HIT),
    'Sounds/Enemies/spell': effect(sfx.enemy_spell, SOFT),
    'Sounds/Enemies/blast': effect(sfx.kamikaze_blast, LOUD),
    'Sounds/Enemies/boneDeath': effect(sfx.bone_death, HIT),
    'Sounds/Enemies/beastDeath': effect(sfx.beast_death, HIT),
    'Sounds/Enemies/slimeDeath': effect(sfx.slime_death, HIT),
    'Sounds/Enemies/spiritDeath': effect(sfx.spirit_death, HIT),
    'Sounds/Enemies/folkDeath': effect(sfx.folk_death, HIT),
    'Sounds/Enemies/rubbleDeath': effect(sfx.rubble_death, HIT),
    'Sounds/Enemies/spiderKill': effect(sfx.spider_kill, HIT),
    'Sounds/Enemies/leshiyCast': effect(sfx.leshiy_cast, HIT),
    'Sounds/Enemies/manticoreRoar': effect(sfx.manticore_roar, LOUD),
    'Sounds/Enemies/witchCast': effect(sfx.witch_cast, HIT),
    'Sounds/Enemies/lichCast': effect(sfx.lich_cast, HIT),
    'Sounds/Enemies/necromantCast': effect(sfx.necromant_cast, HIT),
    'Sounds/Enemies/frogCroak': effect(sfx.frog_croak, SOFT),
    'Sounds/Enemies/ghostShow': effect(sfx.ghost_show, SOFT),
    'Sounds/Enemies/ghostHide': effect(sfx.ghost_hide, SOFT),
    # the battle
    'Sounds/act1/wall1': effect(sfx.wall_hit, HIT, 1),
    'Sounds/act1/wall2': effect(sfx.wall_hit, HIT, 2),
    'Sounds/act1/wall3': effect(sfx.wall_hit, HIT, 3),
    'Sounds/Battle/WallFall': effect(sfx.wall_fall, LOUD),
    'Sounds/Battle/WallOpen': effect(sfx.wall_open, SOFT),
    'Sounds/Battle/WallClose': effect(sfx.wall_close, HIT),
    'Sounds/Battle/ButtonPush': effect(sfx.button_push, UI),
    'Sounds/Battle/BookOpen': effect(sfx.book_open, UI),
    'Sounds/Battle/BookClose': effect(sfx.book_close, UI),
    'Sounds/Battle/MagicFast': effect(sfx.magic_fast, HIT),
    'Sounds/Battle/MagicAnger': effect(sfx.magic_anger, HIT),
    'Sounds/Battle/MagicFreez': effect(sfx.magic_freez, HIT),
    'Sounds/UI/coinsLoop': effect(sfx.coins_loop, SOFT * 0.8),
    'Sounds/UI/coinsEnd': effect(sfx.coins_end, UI),
    # the menu and the bestiary
    'Sounds/Menu/PanelOut': effect(sfx.panel_move, UI * 0.8, True),
    'Sounds/Menu/PanelBack': effect(sfx.panel_move, UI * 0.8, False),
    'Sounds/Menu/Block': effect(sfx.block, UI * 0.8),
    'Sounds/Menu/BuyCoins': effect(sfx.buy_coins, UI),
    'Sounds/Menu/SaleCoins': effect(sfx.sale_coins, UI),
    'Sounds/book/(138) bookpage_turn1': effect(sfx.page_turn, UI, 1),
    'Sounds/book/(138) bookpage_turn2': effect(sfx.page_turn, UI, 2),
    'Sounds/book/(138) bookpage_turn3': effect(sfx.page_turn, UI, 3),
    # stingers and fanfares
    'Sounds/other/miniboss': ('sting', music.boss_stinger, (False,), None),
    'Sounds/other/boss': ('sting', music.boss_stinger, (True,), None),
    'Sounds/MW_victory': ('sting', music.victory, (), None),
    'Sounds/MW_defeat': ('sting', music.defeat, (), None),
}
for tag, spec in sfx.BOSS_ROARS.items():
    CLIPS['Sounds/Bosses/' + tag] = effect(sfx.roar, LOUD, spec)
for path, theme in music.THEMES.items():
    CLIPS[path] = ('music', music.render_theme, (theme,), None)
for path, (theme, seconds) in music.CUTSCENES.items():
    CLIPS[path] = ('music', music.render_theme, (theme, False, seconds, True), None)

QUALITY = {'effect': 3, 'sting': 2, 'music': 1}


def rms(x):
    return (sum(v * v for v in x) / max(1, len(x))) ** 0.5


def master(kind, x, level):
    if kind == 'effect':
        p = peak(x)
        return [v * level / p for v in x] if p > 0 else x
    target, ceiling = (MUSIC_RMS, MUSIC_PEAK) if kind == 'music' else (STING_RMS, STING_PEAK)
    r = rms(x)
    return limit([v * target / r for v in x], ceiling)


def pcm16(x):
    return b''.join(struct.pack('<h', max(-32767, min(32767, int(round(v * 32767))))) for v in x)


def encode(raw, quality):
    cmd = ['oggenc', '-Q', '-r', '-B', '16', '-C', '1', '-R', str(RATE), '--raw-endianness', '0',
           '-q', str(quality), '--serial', '1', '-o', '-', '-']
    try:
        return subprocess.run(cmd, input=raw, stdout=subprocess.PIPE, check=True).stdout
    except FileNotFoundError:
        sys.exit('gen_sounds: oggenc not found (Debian package vorbis-tools; scripts/setup installs it)')


def build(path):
    kind, fn, args, level = CLIPS[path]
    raw = pcm16(master(kind, fn(*args), level))
    return path, raw, encode(raw, QUALITY[kind])


def write_wav(folder, path, raw):
    import wave
    full = os.path.join(folder, path + '.wav')
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with wave.open(full, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(raw)


def main():
    ap = parser(__doc__)
    ap.add_argument('prefixes', nargs='*', help='only paths starting with one of these')
    ap.add_argument('--wav', metavar='DIR', help='also write each clip as WAV under DIR')
    ap.add_argument('-j', '--jobs', type=int, default=os.cpu_count() or 1)
    a = ap.parse_args()
    paths = sorted(CLIPS)
    if a.prefixes:
        paths = [p for p in paths if any(p.startswith(x) for x in a.prefixes)]
        if not paths:
            sys.exit('no sound path starts with ' + ', '.join(a.prefixes))
    # the long ones first, so the pool ends together
    order = sorted(paths, key=lambda p: CLIPS[p][0] != 'music')
    with Pool(a.jobs) as pool:
        results = pool.map(build, order, chunksize=1)
    out = Output()
    for path, raw, data in sorted(results):
        if a.wav:
            write_wav(a.wav, path, raw)
        out.put(path + '.ogg', data)
    if not a.prefixes:
        out.own('Sounds')  # an old WAV or a renamed clip is stray
    sys.exit(out.finish(a.check, 'clips'))


if __name__ == '__main__':
    main()
