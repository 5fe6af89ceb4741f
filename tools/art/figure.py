"""Painters for people in the battle: legs, a torso with its arms, a head seen three-quarters on,
and the fist that holds a weapon. They draw in a unit's own frame (units.py): origin at the unit's
centre, pixels, y down, facing right; feet on y = 50, the head's centre near (0, -36)."""
from contextlib import contextmanager

from .kit import INK, shaded
from .raster import Linear, Path, Radial, circle, darker, ellipse, lighter, poly, rrect, stroke, with_alpha

SKIN, TAN, DARK_SKIN = '#f2c29b', '#d9a070', '#a86d45'

# The walk the leg painters draw: None the battle's stance; 1 a long stride, 0 the feet passing, -1 the
# stride the other way round. The cutscenes' figures draw their steps with it (cutscene.py).
STEP = None


@contextmanager
def walking(step):
    global STEP
    old, STEP = STEP, step
    try:
        yield
    finally:
        STEP = old


def swing(rest, stride):
    """A leg's angle or reach: `rest` in the battle's stance, `stride` times the step while walking."""
    return rest if STEP is None else stride * STEP


def legs(c, p, trousers, boots, stride=9.0, hip=22.0, cuff=None):
    """Two legs from the hips to the feet, the far one darker, the feet pointing forward."""
    ang0 = swing(stride, 2 * stride)
    for hx, ang, dark in ((-4.0, ang0, 0.25), (4.0, -ang0, 0.0)):
        with c.at(rot=ang, cx=hx, cy=hip):
            c.fill(rrect(hx - 4.3, hip - 6, 8.6, 50 - hip, 3.5), darker(trousers, dark), outline=(INK, p.ol))
            if cuff:
                c.fill(rrect(hx - 4.6, 35, 9.2, 4, 1.5), darker(cuff, dark), outline=(INK, p.ol * 0.8))
            boot = rrect(hx - 4.6, 38.5, 9.2, 8, 2.5) + rrect(hx - 4.6, 42.5, 12.4, 7, (2, 4.5, 2.5, 2))
            c.fill(boot, darker(boots, dark), outline=(INK, p.ol))
            c.fill(rrect(hx - 3.4, 40, 4, 2.2, 1), (1, 1, 1, 0.18))


def arm(c, p, pts, sleeve, width=8.0, hand=None, far=False):
    """A sleeve along pts (shoulder first); a hand of skin colour `hand` closes it when given."""
    col = darker(sleeve, 0.22) if far else sleeve
    c.fill(stroke(pts, width), col, outline=(INK, p.ol))
    if hand:
        x, y = pts[-1]
        c.fill(circle(x, y + 1, width * 0.5), darker(hand, 0.12) if far else hand, outline=(INK, p.ol))


def body_shape(top=-23.0, hem=30.0, shoulder=14.0, waist=11.5, flare=15.0, waist_y=14.0):
    """A torso's outline from the neck to the hem, symmetric about x = 0."""
    b = Path(-shoulder + 5, top).quad(0, top - 2, shoulder - 5, top)
    b.quad(shoulder + 1, top + 1, shoulder, top + 8).to(waist, waist_y).quad(flare, hem - 5, flare, hem)
    b.quad(0, hem + 2, -flare, hem).quad(-flare, hem - 5, -waist, waist_y).to(-shoulder, top + 8)
    b.quad(-shoulder - 1, top + 1, -shoulder + 5, top)
    return b.shape()


def torso(c, p, cloth, skin, *, hem=30.0, shoulder=14.0, waist=11.5, flare=15.0, belt=None, trim=None,
          sleeve=None, grip=(30.0, 10.0), back_hand=True, front_arm=True):
    """The body with both arms: the far arm hangs behind it, the near one reaches towards the
    weapon's fist at `grip`. Returns the body's shape for extra details."""
    sl = sleeve or cloth
    arm(c, p, [(-shoulder + 3, -16), (-shoulder - 2, -4), (-shoulder - 2, 5)], sl, hand=skin if back_hand else None,
        far=True)
    body = body_shape(hem=hem, shoulder=shoulder, waist=waist, flare=flare)
    shaded(c, body, cloth, light=(-0.6, -1), outline=p.ol)
    if trim:
        c.fill(poly((-5, -23), (5, -23), (2.5, -14), (-2.5, -14)), trim, outline=(INK, p.ol * 0.8))
    if belt:
        c.fill(rrect(-waist - 1.5, 12, 2 * waist + 3, 5, 1.5), belt, outline=(INK, p.ol * 0.8))
        c.fill(rrect(3, 11.5, 5, 6, 1.2), '#e9c45a', outline=(INK, p.ol * 0.7))
    if front_arm:
        gx, gy = grip
        elbow = (shoulder + 4, (gy - 16) / 2 - 2)
        arm(c, p, [(shoulder - 3, -16), elbow, (gx - 4, gy)], sl)
    return body


def fist(c, p, x, y, skin, r=4.0):
    """The hand around a weapon's grip (drawn over the handle)."""
    c.fill(ellipse(x, y, r, r * 1.05), skin, outline=(INK, p.ol))
    c.fill(rrect(x - r * 0.8, y - r * 0.35, r * 1.2, 1.0, 0.5), darker(skin, 0.25))
    c.fill(rrect(x - r * 0.8, y + r * 0.3, r * 1.2, 1.0, 0.5), darker(skin, 0.25))


def head(c, p, skin, cx=0.0, cy=-36.0, r=11.8, eyes=True, eye=INK, brows=0.0, mouth='line', ear=True):
    """A round head turned a little to the right: both eyes forward, the ear behind the middle.
    Returns the head's shape (for clipping hair or masks)."""
    if ear:
        c.fill(ellipse(cx - 2.5, cy + 1.5, 2.6, 3.4), darker(skin, 0.08), outline=(INK, p.ol))
    hd = ellipse(cx, cy, r, r * 0.98)
    shaded(c, hd, skin, light=(-0.5, -1), outline=p.ol, depth=0.18)
    c.fill(ellipse(cx + r * 0.98, cy + 2, 2.2, 2.6), skin, outline=(INK, p.ol * 0.8))  # nose
    c.fill(ellipse(cx + r * 0.92, cy + 2, 1.6, 2.2), skin)
    c.fill(ellipse(cx - 2.5, cy + 1.5, 1.3, 2.0), darker(skin, 0.2))
    if eyes:
        for ex in (cx + 3.4, cx + 8.4):
            c.fill(ellipse(ex, cy - 0.5, 1.35, 1.9), eye)
            c.fill(circle(ex - 0.4, cy - 1.2, 0.5), (1, 1, 1, 0.85))
            if brows is not None:
                with c.at(rot=brows, cx=ex, cy=cy - 3.6):
                    c.fill(rrect(ex - 2.0, cy - 4.3, 4.0, 1.2, 0.6), INK)
    if mouth == 'line':
        c.fill(rrect(cx + 4.5, cy + 6.2, 4.2, 1.1, 0.55), darker(skin, 0.55))
    elif mouth == 'smile':
        m = Path(cx + 4, cy + 5.6).quad(cx + 6.5, cy + 8, cx + 9, cy + 5.6)
        c.fill(stroke(m.line(), 1.2), darker(skin, 0.55))
    elif mouth == 'shout':
        c.fill(ellipse(cx + 6.6, cy + 6.6, 2.4, 1.8), '#5a1f1f', outline=(INK, p.ol * 0.6))
    return hd


def hair(c, p, colour, cx=0.0, cy=-36.0, r=11.8, fringe=0.0, back=0.0):
    """Hair over the top and the back of the head; fringe drops it over the brow, back down the nape."""
    h = Path(cx + r * 0.85, cy - r * 0.5 + fringe).quad(cx + r * 0.2, cy - r * 1.3, cx - r * 0.6, cy - r * 0.95)
    h.quad(cx - r * 1.25, cy - r * 0.4, cx - r * 0.95, cy + r * 0.45 + back).quad(cx - r * 0.5, cy + back * 0.3,
                                                                                      cx - r * 0.35, cy - r * 0.2)
    h.quad(cx + r * 0.2, cy - r * 0.45 + fringe * 0.5, cx + r * 0.85, cy - r * 0.5 + fringe)
    shaded(c, h.shape(), colour, outline=p.ol * 0.9)


def orb(c, p, x, y, r, halo, core=None):
    """A glowing orb: a soft halo of colour `halo` round a bright ball."""
    c.fill(circle(x, y, r * 1.9), Radial(x, y, r * 1.9, [(0, with_alpha(halo, 0.72)), (1, with_alpha(halo, 0))]))
    c.fill(circle(x, y, r), Radial(x - r * 0.3, y - r * 0.35, r * 1.2, ['#ffffff', core or halo]),
           outline=(INK, p.ol * 0.8))


def wood(x0, x1):
    return Linear(x0, 0, x1, 0, ['#b07a44', '#8a5a2e', '#6a4220'])


def metal(x0, x1, colour='#c7d0dc'):
    return Linear(x0, 0, x1, 0, [lighter(colour, 0.5), colour, darker(colour, 0.3)])
