"""Shared look of the game's UI art: the palette, the outline, the shadow and
the basic shapes every sprite is built from. Sizes are design units of the
720 x 1560 canvas; icons are drawn on a 128 grid."""

import math

# --- palette ------------------------------------------------------------------
INK = "#1F2747"        # outlines and dark text
INK_SOFT = "#3A4573"
WHITE = "#FFFFFF"
PAPER = "#F4F7FD"      # light card and dialog body
PAPER_LINE = "#C9D3EA"

BLUE = "#3373FF"       # team colours, as on the board
GREEN = "#4DC74D"
GREY = "#9EA1AB"
RED = "#EB3D38"
YELLOW = "#FFCC29"

GOLD = "#FFC23D"       # money, everywhere
GOLD_SHADE = "#E58A12"
GOLD_DEEP = "#B35F0C"
GO = "#FF7A29"         # the one accent for "go": start, next, spin
GO_SHADE = "#D14F12"
AD = "#8E5CF7"         # buttons that pay off after a rewarded ad
AD_SHADE = "#6437C9"

STROKE = 8             # the outline of every icon on the 128 grid


def shade(colour, factor):
    """The colour darkened (factor < 1) or lightened (factor > 1)."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    if factor < 1:
        r, g, b = (int(c * factor) for c in (r, g, b))
    else:
        t = factor - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return "#%02X%02X%02X" % tuple(max(0, min(255, c)) for c in (r, g, b))


class Svg:
    """One sprite: its size, its nine-slice border and pivot, defs and body."""

    def __init__(self, width, height, border=None, pivot=None):
        self.width = width
        self.height = height
        self.border = border
        self.pivot = pivot
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def gradient(self, top, bottom, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        self.defs.append(
            '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            % (gid, x1, y1, x2, y2, top, bottom))
        return "url(#%s)" % gid

    def radial(self, inner, outer, cx=0.5, cy=0.5, r=0.5, inner_opacity=1, outer_opacity=1):
        gid = self.uid("r")
        self.defs.append(
            '<radialGradient id="%s" cx="%g" cy="%g" r="%g">'
            '<stop offset="0" stop-color="%s" stop-opacity="%g"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%g"/></radialGradient>'
            % (gid, cx, cy, r, inner, inner_opacity, outer, outer_opacity))
        return "url(#%s)" % gid

    def blur(self, deviation):
        fid = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, deviation))
        return "url(#%s)" % fid

    def clip(self, shape):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape))
        return "url(#%s)" % cid

    def text(self):
        attrs = ['xmlns="http://www.w3.org/2000/svg"', 'width="%g"' % self.width, 'height="%g"' % self.height,
                 'viewBox="0 0 %g %g"' % (self.width, self.height)]
        if self.border:
            attrs.append('data-border="%g %g %g %g"' % tuple(self.border))
        if self.pivot:
            attrs.append('data-pivot="%g %g"' % tuple(self.pivot))
        lines = ["<svg %s>" % " ".join(attrs)]
        if self.defs:
            lines.append("<defs>" + "".join(self.defs) + "</defs>")
        lines.extend(self.body)
        lines.append("</svg>")
        return "\n".join(lines) + "\n"


# --- shapes ---------------------------------------------------------------------

def rrect(x, y, w, h, r, fill="none", stroke=None, sw=0, extra=""):
    s = '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"' % (x, y, w, h, r, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
    return s + (" " + extra if extra else "") + "/>"


def circle(cx, cy, r, fill="none", stroke=None, sw=0, extra=""):
    s = '<circle cx="%g" cy="%g" r="%g" fill="%s"' % (cx, cy, r, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
    return s + (" " + extra if extra else "") + "/>"


def ellipse(cx, cy, rx, ry, fill="none", stroke=None, sw=0, extra=""):
    s = '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"' % (cx, cy, rx, ry, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
    return s + (" " + extra if extra else "") + "/>"


def path(d, fill="none", stroke=None, sw=0, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, sw)
        if "stroke-linejoin" not in extra:
            s += ' stroke-linejoin="round"'
        if "stroke-linecap" not in extra:
            s += ' stroke-linecap="round"'
    return s + (" " + extra if extra else "") + "/>"


def group(parts, transform=None, extra=""):
    head = "<g"
    if transform:
        head += ' transform="%s"' % transform
    if extra:
        head += " " + extra
    return head + ">" + "".join(parts) + "</g>"


def sticker(parts, sw=STROKE):
    """Shapes with an ink outline drawn beneath their fill, as stickers."""
    return group(parts, extra='stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round" '
                              'paint-order="stroke"' % (INK, sw * 2))


def poly(points):
    return "M" + " L".join("%g %g" % p for p in points) + " Z"


def star_points(cx, cy, outer, inner, count=5, rotation=-90):
    pts = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + i * 180.0 / count)
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return pts


def rounded_star(cx, cy, outer, inner, count=5, rotation=-90):
    return poly(star_points(cx, cy, outer, inner, count, rotation))


def drop_shadow(svg, shape_maker, dy=6, deviation=4, opacity=0.35):
    """A soft shadow offset downwards under the shape that shape_maker draws."""
    return group([shape_maker(INK)], transform="translate(0 %g)" % dy,
                 extra='filter="%s" opacity="%g"' % (svg.blur(deviation), opacity))


def raised(svg, x, y, w, h, r, colour, base, outline=INK, sw=4, lip=8, gloss=0.28, shadow=True):
    """A chunky raised shape: soft shadow, a darker lip below, the face with a
    gentle gradient and a gloss band on its upper half."""
    parts = []
    if shadow:
        parts.append(drop_shadow(svg, lambda c: rrect(x, y + lip, w, h, r, fill=c), dy=4, deviation=4))
    parts.append(rrect(x, y + lip, w, h, r, fill=base, stroke=outline, sw=sw))
    parts.append(rrect(x, y, w, h, r, fill=svg.gradient(shade(colour, 1.12), colour), stroke=outline, sw=sw))
    inset = sw / 2 + 4
    gh = max(4, h * 0.42 - inset)
    gr = max(0, min(r - inset, gh / 2))
    parts.append(rrect(x + inset + r * 0.25, y + inset, w - 2 * inset - r * 0.5, gh, gr, fill=WHITE,
                       extra='opacity="%g"' % gloss))
    return parts
