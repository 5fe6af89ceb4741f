"""The units' body parts. Every hero and enemy template is built from SkinSprites (legs, torso, head,
weapon, ...) at declared pixel sizes; this module reads the templates, finds a drawing for each
(template, part name) pair and registers it at the part's sprite path.

A drawing works in the unit's own frame: the unit's origin at 0, 0, pixels at scale 1 (enemy kinds
are scaled copies of a few body plans), y down, the unit facing right; each part keeps what falls
in its box there, so the parts of one unit line up. Enemies walk left, so their parts are mirrored
as they are drawn. The templates tint every part (the tints were chosen for the
placeholders); a drawing gives the colours the unit should show, and each pixel is divided by the
part's tint so that the engine's tint brings it back (a colour brighter than the tint allows is
clamped to it).

preview() assembles whole units from their templates, for looking at them side by side."""
import glob
import json
import os
import re
from types import SimpleNamespace

from .kit import register
from .raster import Canvas, rect

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'Resources')
DRAWINGS = {}  # (template name, part name) -> (function, base size)


def _enemy_scales():
    """Each enemy kind's scale, read from the generator that writes the enemy templates (the look
    tuple of every kind() line: shape, scale, colours)."""
    with open(os.path.join(os.path.dirname(ROOT), '..', 'tools', 'gen_enemies.py')) as f:
        src = f.read()
    found = dict(re.findall(r"^kind\(\d+, '(\w+)',.*?\('\w+', ([\d.]+),", src, re.M))
    if len(found) < 40:
        raise SystemExit('tools/gen_enemies.py: cannot read the kinds\' scales')
    return {k: float(v) for k, v in found.items()}


SCALE = _enemy_scales()


def drawing(template, part, base=None):
    """Registers fn(c, p) as the picture of that part (one template name or several). base: the
    part's size at scale 1 (None: its declared size over the kind's scale). fn draws in the unit frame;
    p.x0, p.y0, p.x1, p.y1 is the part's box there, p.s the scale it is drawn at, p.ol the outline width."""
    def deco(fn):
        for t in (template,) if isinstance(template, str) else template:
            if (t, part) in DRAWINGS:
                raise ValueError('two drawings for %s/%s' % (t, part))
            DRAWINGS[(t, part)] = (fn, base)
        return fn
    return deco


def _manifest():
    with open(os.path.join(ROOT, 'manifest.json')) as f:
        return json.load(f)['sprites']


def _parts(node, x, y, sx, sy, out, manifest):
    """Every sprite under node: name, path, tint, order, centre in world px, scale, pivot."""
    p = node.get('position') or [0, 0, 0]
    s = node.get('scale') or [1, 1, 1]
    x, y = x + p[0] * 100 * sx, y + p[1] * 100 * sy
    sx, sy = sx * s[0], sy * s[1]
    for comp in node.get('components', []):
        if comp.get('type') in ('SkinSprite', 'SpriteRenderer') and comp.get('sprite'):
            path = comp['sprite']
            entry = manifest.get(path, {})
            out.append(SimpleNamespace(
                name=node.get('name', ''), path=path, tint=tuple(comp.get('color', [1, 1, 1, 1])),
                order=comp.get('order', 0), x=x, y=y, sx=sx, sy=sy, skin=comp['type'] == 'SkinSprite',
                size=tuple(entry.get('size', (64, 64))), pivot=tuple(entry.get('pivot', (0.5, 0.5))), index=len(out)))
    for child in node.get('children', []):
        _parts(child, x, y, sx, sy, out, manifest)


def templates():
    """(side, name, parts) of every unit template, heroes first."""
    manifest = _manifest()
    out = []
    for side in ('Good', 'Bad'):
        for f in sorted(glob.glob(os.path.join(ROOT, 'Animations', side, '*', '*.json'))):
            with open(f) as fh:
                t = json.load(fh)
            if t.get('kind') != 'template':
                continue
            parts = []
            _parts(dict(t['root'], position=[0, 0, 0]), 0.0, 0.0, 1.0, 1.0, parts, manifest)
            out.append((side, os.path.splitext(os.path.basename(f))[0], parts))
    return out


def untint(c, tint):
    """Divides each pixel by the tint (premultiplied, so a channel never passes alpha)."""
    inv = [1.0 / t if t > 0 else 0.0 for t in tint[:3]]
    for k in range(c.w * c.h):
        a = c.a[k]
        if a <= 0:
            continue
        c.r[k] = min(a, c.r[k] * inv[0]) if inv[0] else a
        c.g[k] = min(a, c.g[k] * inv[1]) if inv[1] else a
        c.b[k] = min(a, c.b[k] * inv[2]) if inv[2] else a


def tinted(c, tint):
    for k in range(c.w * c.h):
        c.r[k] *= tint[0]
        c.g[k] *= tint[1]
        c.b[k] *= tint[2]
        c.r[k] *= tint[3]
        c.g[k] *= tint[3]
        c.b[k] *= tint[3]
        c.a[k] *= tint[3]


def part_picture(fn, base, q, mirror, scale=1.0):
    """The part's picture: fn draws in the unit's own frame (the unit's origin at 0, 0, base pixels,
    y down, facing right), clipped by nothing but the part's box."""
    w0, h0 = base or (q.size[0] / scale, q.size[1] / scale)
    s = q.size[0] / w0
    bx, by = (-q.x if mirror else q.x) / s, -q.y / s  # the part's centre, unit frame
    p = SimpleNamespace(w=w0, h=h0, s=s, cx=bx, cy=by, x0=bx - w0 / 2, y0=by - h0 / 2, x1=bx + w0 / 2,
                        y1=by + h0 / 2, ol=1.5 / max(1.0, s) ** 0.55)  # big kinds keep finer outlines

    def draw(c):
        with c.at(sx=c.W / w0, sy=c.H / h0):
            with c.at(sx=-1 if mirror else 1, sy=1, cx=w0 / 2):
                with c.at(dx=w0 / 2 - bx, dy=h0 / 2 - by):
                    fn(c, p)
        untint(c, q.tint)
    return draw


def bind():
    """Registers every template part that has a drawing; returns the (template, part) pairs without one."""
    seen, missing = {}, []
    for side, name, parts in templates():
        for q in parts:
            if not q.skin:
                continue
            key = (name, q.name)
            if key not in DRAWINGS:
                if not os.path.exists(os.path.join(ROOT, q.path + '.png')):
                    missing.append(key)
                continue
            if q.path in seen:
                if seen[q.path] != (key, q.tint):
                    raise ValueError('%s is drawn for %s and %s' % (q.path, seen[q.path][0], key))
                continue
            seen[q.path] = (key, q.tint)
            fn, base = DRAWINGS[key]
            register(q.path, part_picture(fn, base, q, side == 'Bad', SCALE.get(name, 1.0)), q.size)
    return missing


def preview(out, names, art, sizes, scale=2.0, width=1800):
    """A sheet of whole units, each assembled from its template at rest, drawn `scale` times."""
    units = [u for u in templates() if not names or any(u[1].startswith(n) for n in names)]
    placed = []  # (unit, left, top, box)
    x = y = row = 0
    for side, name, parts in units:
        drawn = [q for q in parts if q.path in art]
        if not drawn:
            continue
        ext = []
        for q in drawn:
            w, h = sizes.get(q.path, art[q.path][1])
            w, h = w * abs(q.sx), h * abs(q.sy)
            ext.append((q.x - q.pivot[0] * w, -q.y - (1 - q.pivot[1]) * h, q.x + (1 - q.pivot[0]) * w,
                        -q.y + q.pivot[1] * h))
        box = (min(e[0] for e in ext), min(e[1] for e in ext), max(e[2] for e in ext), max(e[3] for e in ext))
        cw, ch = (box[2] - box[0]) * scale + 16, (box[3] - box[1]) * scale + 16
        if x + cw > width and x > 0:
            x, y, row = 0, y + row, 0
        placed.append(((side, name, drawn), x, y, box))
        x, row = x + cw, max(row, ch)
    sheet = Canvas(max(1, int(max(p[1] + (p[3][2] - p[3][0]) * scale + 16 for p in placed))), int(y + row), 1)
    sheet.fill(rect(0, 0, sheet.w, sheet.h), '#6f8a5a')
    for (side, name, parts), left, top, box in placed:
        ox, oy = left + 8 - box[0] * scale, top + 8 - box[1] * scale
        sheet.fill(rect(left + 2, oy + 50 * scale, (box[2] - box[0]) * scale + 12, 3), '#8a7a5e')
        for q in sorted(parts, key=lambda q: (q.order, q.index)):
            w, h = sizes.get(q.path, art[q.path][1])
            pw, ph = max(1, round(w * abs(q.sx) * scale)), max(1, round(h * abs(q.sy) * scale))
            pic = Canvas(pw, ph)
            art[q.path][0](pic)
            if q.sx < 0:
                flip = Canvas(pw, ph)
                for yy in range(ph):
                    for xx in range(pw):
                        i, j = yy * pw + xx, yy * pw + pw - 1 - xx
                        flip.r[i], flip.g[i], flip.b[i], flip.a[i] = pic.r[j], pic.g[j], pic.b[j], pic.a[j]
                pic = flip
            tinted(pic, q.tint)
            sheet.draw(pic, round(ox + q.x * scale - q.pivot[0] * pw), round(oy - q.y * scale - (1 - q.pivot[1]) * ph))
    with open(out, 'wb') as f:
        f.write(sheet.png())
    print('%s: %d units' % (out, len(placed)))
