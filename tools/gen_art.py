#!/usr/bin/env python3
"""Draws the game's interface pictures and writes them as PNGs at their sprite paths under
content/Resources/ (standard library only). The drawings live in tools/art/: raster.py is the
rasteriser and PNG writer, kit.py the shared motifs, the other modules one group of pictures each.

  python3 tools/gen_art.py                 # (re)write every picture that changed
  python3 tools/gen_art.py UI/Buttons      # only paths starting with one of the prefixes
  python3 tools/gen_art.py --check         # write nothing; name each picture out of date, exit 1 if any is
  python3 tools/gen_art.py --sheet /tmp/s.png [PREFIX...]   # a contact sheet, writes no content
  python3 tools/gen_art.py --units /tmp/u.png [NAME...]     # whole units assembled from their templates

A size the manifest declares for a path wins over the drawing's default size."""
import json
import math
import os
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep tools/art/ free of caches
sys.path.insert(0, HERE)

from art import groups, units  # noqa: E402  (importing the groups fills the registry)
from art.kit import ART  # noqa: E402
from art.raster import Canvas, rect  # noqa: E402
from written import Output, parser  # noqa: E402

ROOT = os.path.join(HERE, '..', 'content', 'Resources')
# Folders whose every PNG is drawn here: on a whole run, one no drawing makes is stray (a renamed
# sprite's old picture). Elsewhere PNGs of other generators and hand-made backdrops lie beside ours.
OWNED = ['Animations/Bad', 'Animations/Common', 'Animations/Good', 'Skills', 'UI/Book', 'UI/Buttons', 'UI/Icons',
         'UI/Menu', 'UI/Test', 'UI/Video']


def declared_sizes():
    with open(os.path.join(ROOT, 'manifest.json')) as f:
        sprites = json.load(f)['sprites']
    return {p: tuple(v['size']) for p, v in sprites.items() if 'size' in v}


def size_of(path, sizes):
    return sizes.get(path, ART[path][1])


def render(job):
    path, (w, h), scale = job
    c = Canvas(max(1, round(w * scale)), max(1, round(h * scale)), w * scale / 100)
    ART[path][0](c)
    return path, c


def render_png(job):
    path, c = render(job)
    return path, c.png()


def pick(prefixes):
    paths = sorted(ART)
    if prefixes:
        paths = [p for p in paths if any(p.startswith(x) for x in prefixes)]
        if not paths:
            sys.exit('no picture path starts with ' + ', '.join(prefixes))
    return paths


def sheet(out, paths, sizes, jobs, box=160):
    jobs_list = []
    for p in paths:
        w, h = size_of(p, sizes)
        jobs_list.append((p, (w, h), min(1.0, box / max(w, h)) if max(w, h) > box else min(2.0, box / max(w, h))))
    with Pool(jobs) as pool:
        pics = pool.map(render, jobs_list)
    cols = max(1, min(len(pics), 1800 // (box + 12)))
    rows = math.ceil(len(pics) / cols)
    s = Canvas(cols * (box + 12) + 12, rows * (box + 12) + 12, 1)
    s.fill(rect(0, 0, s.w, s.h), '#5a5f6e')
    for i, (p, c) in enumerate(pics):
        x, y = 12 + (i % cols) * (box + 12), 12 + (i // cols) * (box + 12)
        for j in range(0, box, 16):  # a checker shows what is transparent
            for k in range(0, box, 16):
                s.fill(rect(x + j, y + k, 16, 16), '#767b8a' if (j + k) // 16 % 2 else '#6a6f7e')
        s.draw(c, x + (box - c.w) // 2, y + (box - c.h) // 2)
    with open(out, 'wb') as f:
        f.write(s.png())
    print('%s: %d pictures' % (out, len(pics)))


def main():
    ap = parser(__doc__)
    ap.add_argument('prefixes', nargs='*', help='only paths starting with one of these')
    ap.add_argument('--sheet', metavar='PNG', help='write a contact sheet of the pictures instead')
    ap.add_argument('--units', metavar='PNG', help='write a sheet of whole units (prefixes: template names)')
    ap.add_argument('-j', '--jobs', type=int, default=os.cpu_count() or 1)
    a = ap.parse_args()
    sizes = declared_sizes()
    if a.units:
        units.preview(a.units, a.prefixes, ART, sizes)
        return
    paths = pick(a.prefixes)
    if a.sheet:
        sheet(a.sheet, paths, sizes, a.jobs)
        return
    with Pool(a.jobs) as pool:
        results = pool.map(render_png, [(p, size_of(p, sizes), 1.0) for p in paths])
    out = Output()
    for path, data in results:
        out.put(path + '.png', data)
    if not a.prefixes:
        for folder in OWNED:
            out.own(folder, '.png')
    sys.exit(out.finish(a.check, 'pictures'))


if __name__ == '__main__':
    main()
