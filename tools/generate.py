#!/usr/bin/env python3
"""Runs every content generator, in the order their inputs need: the enemy templates first (the
levels read the enemies' health; the arena, the cutscenes and the pictures read the templates), the
pictures after every generator that declares sprites in the manifest, the sounds last.

  python3 tools/generate.py                      # run them all; each writes what changed
  python3 tools/generate.py --check              # write nothing; exit 1 when any output is out of date
  python3 tools/generate.py --check gen_levels   # only the named ones, in the same order

-j N is handed to the pictures and the sounds, which draw and synthesise in N processes (default 4).
A check reads what the others have on disk: after a stale upstream file (an enemy template, say) is
written, check again."""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (generator, whether it takes -j)
ORDER = [('gen_enemies', False), ('gen_hero_pay', False), ('gen_levels', False), ('gen_test_arena', False), ('gen_help_panels', False),
         ('gen_bestiary', False), ('gen_heroes_panels', False), ('gen_cutscenes', False), ('gen_art', True),
         ('gen_sounds', True)]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('names', nargs='*', help='only these generators (default: all)')
    ap.add_argument('--check', action='store_true', help='write nothing; exit 1 if any output is out of date')
    ap.add_argument('-j', '--jobs', type=int, default=4)
    a = ap.parse_args()
    known = [n for n, _ in ORDER]
    unknown = [n for n in a.names if n not in known]
    if unknown:
        sys.exit('generate: no generator %s (they are %s)' % (', '.join(unknown), ', '.join(known)))
    failed = []
    for name, parallel in ORDER:
        if a.names and name not in a.names:
            continue
        cmd = [sys.executable, os.path.join(HERE, name + '.py')] + (['--check'] if a.check else [])
        if parallel:
            cmd += ['-j', str(a.jobs)]
        start = time.monotonic()
        sys.stdout.flush()
        rc = subprocess.run(cmd).returncode
        print('  (%s: %.1f s)' % (name, time.monotonic() - start), flush=True)
        if rc != 0:
            failed.append(name)
    if failed:
        print('%s: %s (see above)' % ('not current' if a.check else 'failed', ', '.join(failed)))
        if a.check:
            print('run python3 tools/generate.py %s and commit what it writes' % ' '.join(failed))
        sys.exit(1)


if __name__ == '__main__':
    main()
