"""The cutscenes' figures: each hero and enemy a cutscene shows is its battle template part by part,
every part the battle's own drawing (units.py) drawn again at the size the cutscene shows it, and the
parts it walks on drawn in three more poses (figure.walking). tools/gen_cutscenes.py lays every figure
out from figure() below, so the parts sit together as they do on the field and the drawing order is
the battle's.

Sizes: a part covers SCALE units of the 720-high cutscene canvas for each of its battle pixels, and
its picture has RES pixels for each, so a 1080-high screen draws it pixel for pixel."""
from types import SimpleNamespace

from .figure import walking
from .kit import ART, register
from .units import DRAWINGS, SCALE as KIND_SCALE, part_picture, templates

SCALE = 2.0
RES = 3.0
FOLDER = 'UI/Video/Figures/'

# Who the cutscenes show, and the parts each steps on. A figure with none walks as it does in battle,
# by its bob alone (the Ghost floats, the Necromant's robe hides its feet).
CAST = {
    'Warrior': ('legs',), 'Archer': ('legs',), 'Thug': ('legs',), 'Caster': ('legs',),
    'Knight': ('legs',), 'Ranger': ('legs',), 'Paladin': ('legs',), 'Priest': ('legs',),
    'Sniper': ('legs',), 'Berserker': ('legs',), 'Warlock': ('legs',),
    'SkeletonForest': ('legs',), 'Warg': ('legsBack', 'legsFront'), 'BigSkeletonForest': ('legs',),
    'Ghost': (), 'Necromant': (),
}
# The walk's poses, in the order the walk shows them (the passing pose comes back between the strides).
STEPS = (('walk1', 1.0), ('walk2', 0.0), ('walk3', -1.0))


def striding(w, h):
    """The box of a part's walking poses: a swinging leg reaches past the box it stands in, sideways by
    about a third of its length."""
    return w + 0.7 * h, 1.2 * h


def _shown(q):
    """The template parts a figure shows: the body's pictures and an enemy's shadow, not the health
    bar, nor a part the template keeps invisible until a cast (the Necromant's glow)."""
    return (q.skin or q.name == 'shadow') and q.tint[3] > 0


def _stepping(fn, step):
    def draw(c, p):
        with walking(step):
            fn(c, p)
    return draw


_FIGURES = {}


def figure(tag):
    """The figure of a cast tag: side ('Good' or 'Bad'), parts in drawing order, and box, the rect of
    the standing parts around the unit's origin (canvas units, y up: x0, y0, x1, y1). A part has the
    name it has in its template, its sprite and tint, its centre (x, y) from the unit's origin, its size
    (w, h) and its walk: (name, sprite, w, h, step) for each pose of a part the figure steps on."""
    if tag in _FIGURES:
        return _FIGURES[tag]
    found = [t for t in templates() if t[1] == tag]
    if not found:
        raise SystemExit('cutscene cast: no unit template named ' + tag)
    side, _, qs = found[0]
    parts = []
    for q in sorted((q for q in qs if _shown(q)), key=lambda q: (q.order, q.index)):
        if q.sx <= 0 or q.sy <= 0:
            raise SystemExit('cutscene cast: %s/%s is mirrored in its template' % (tag, q.name))
        w, h = q.size[0] * q.sx, q.size[1] * q.sy
        part = SimpleNamespace(
            name=q.name, sprite=FOLDER + tag + '/' + q.name, battle=q, tint=list(q.tint),
            x=(q.x + (0.5 - q.pivot[0]) * w) * SCALE, y=(q.y + (0.5 - q.pivot[1]) * h) * SCALE,
            w=w * SCALE, h=h * SCALE, walk=[])
        if q.name in CAST[tag]:
            ww, wh = striding(q.size[0], q.size[1])
            part.walk = [(part.name + '_' + n, part.sprite + '_' + n, ww * q.sx * SCALE, wh * q.sy * SCALE, s)
                         for n, s in STEPS]
        parts.append(part)
    names = [p.name for p in parts]
    if len(set(names)) != len(names) or set(CAST[tag]) - set(names):
        raise SystemExit('cutscene cast: %s: parts %s, steps on %s' % (tag, names, CAST[tag]))
    box = (min(p.x - p.w / 2 for p in parts), min(p.y - p.h / 2 for p in parts),
           max(p.x + p.w / 2 for p in parts), max(p.y + p.h / 2 for p in parts))
    _FIGURES[tag] = SimpleNamespace(tag=tag, side=side, parts=parts, box=box)
    return _FIGURES[tag]


def bind():
    """Registers the pictures of every figure of the cast."""
    for tag in CAST:
        f = figure(tag)
        for part in f.parts:
            q = part.battle
            if q.path not in ART:
                raise SystemExit('cutscene cast: %s/%s: %s has no drawing' % (tag, part.name, q.path))
            register(part.sprite, ART[q.path][0], (round(q.size[0] * RES), round(q.size[1] * RES)))
            if not part.walk:
                continue
            fn, base = DRAWINGS[(tag, part.name)]
            grown = SimpleNamespace(**vars(q))
            grown.size = striding(*q.size)
            base = (base[0] * grown.size[0] / q.size[0], base[1] * grown.size[1] / q.size[1]) if base else None
            for _, sprite, _, _, step in part.walk:
                register(sprite, part_picture(_stepping(fn, step), base, grown, f.side == 'Bad', KIND_SCALE.get(tag, 1.0)),
                         (round(grown.size[0] * RES), round(grown.size[1] * RES)))
