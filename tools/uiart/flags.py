"""The opponents' flags (atlas Flag): simplified national flags on one rounded,
outlined card with a soft gloss, 3 : 2, drawn in a 120 x 80 field."""

import math

from svgkit import Svg, INK, WHITE, rrect, circle, path, group, poly, rounded_star, drop_shadow

W, H = 120, 80          # the field
X0, Y0 = 8, 6           # where the field sits in the sprite
RADIUS = 12

NAVY = "#012169"
RED_F = "#D62B30"
BLUE_F = "#0055A4"
GREEN_F = "#009246"
YELLOW_F = "#FFCE00"
BLACK_F = "#222222"


def rect(x, y, w, h, fill):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x, y, w, h, fill)


def vertical(*colours, weights=None):
    weights = weights or [1] * len(colours)
    total = float(sum(weights))
    parts, x = [], 0.0
    for colour, weight in zip(colours, weights):
        w = W * weight / total
        parts.append(rect(x, 0, w + 0.5, H, colour))
        x += w
    return parts


def horizontal(*colours, weights=None):
    weights = weights or [1] * len(colours)
    total = float(sum(weights))
    parts, y = [], 0.0
    for colour, weight in zip(colours, weights):
        h = H * weight / total
        parts.append(rect(0, y, W, h + 0.5, colour))
        y += h
    return parts


def nordic(field, cross, inner=None):
    parts = [rect(0, 0, W, H, field)]
    if inner:
        parts += [rect(30, 0, 24, H, cross), rect(0, 28, W, 24, cross), rect(36, 0, 12, H, inner),
                  rect(0, 34, W, 12, inner)]
    else:
        parts += [rect(34, 0, 16, H, cross), rect(0, 32, W, 16, cross)]
    return parts


def star(cx, cy, r, fill=WHITE, rotation=-90):
    return path(rounded_star(cx, cy, r, r * 0.4, 5, rotation), fill=fill)


def union_jack(w=W, h=H):
    """The Union Flag filling a w x h box at the origin."""
    d1 = "M0 0 L%g %g M%g 0 L0 %g" % (w, h, w, h)
    return [rect(0, 0, w, h, NAVY), path(d1, stroke=WHITE, sw=h * 0.2, extra='stroke-linecap="butt"'),
            path(d1, stroke="#C8102E", sw=h * 0.07, extra='stroke-linecap="butt"'),
            rect(w / 2 - h * 0.17, 0, h * 0.34, h, WHITE), rect(0, h * 0.33, w, h * 0.34, WHITE),
            rect(w / 2 - h * 0.1, 0, h * 0.2, h, "#C8102E"), rect(0, h * 0.4, w, h * 0.2, "#C8102E")]


def crescent(cx, cy, r, fill=WHITE, field=RED_F):
    return [circle(cx, cy, r, fill=fill), circle(cx + r * 0.25, cy, r * 0.8, fill=field)]


def maple_leaf(cx, cy, s, fill=RED_F):
    pts = [(0, -1), (0.14, -0.7), (0.3, -0.78), (0.26, -0.4), (0.52, -0.6), (0.48, -0.44), (0.72, -0.48),
           (0.6, -0.22), (0.7, -0.14), (0.36, 0.12), (0.42, 0.28), (0.06, 0.22), (0.06, 0.6), (-0.06, 0.6),
           (-0.06, 0.22), (-0.42, 0.28), (-0.36, 0.12), (-0.7, -0.14), (-0.6, -0.22), (-0.72, -0.48),
           (-0.48, -0.44), (-0.52, -0.6), (-0.26, -0.4), (-0.3, -0.78), (-0.14, -0.7)]
    return path(poly([(round(cx + x * s, 2), round(cy + y * s, 2)) for x, y in pts]), fill=fill)


def sun(cx, cy, r, fill="#F6B40E", rays=16):
    pts = []
    for i in range(rays * 2):
        rr = r if i % 2 == 0 else r * 0.62
        a = math.radians(i * 180.0 / rays)
        pts.append((round(cx + rr * math.cos(a), 2), round(cy + rr * math.sin(a), 2)))
    return [path(poly(pts), fill=fill), circle(cx, cy, r * 0.5, fill=fill, stroke="#85340A", sw=0.8)]


def france(): return vertical(BLUE_F, WHITE, "#EF4135")
def germany(): return horizontal(BLACK_F, "#DD0000", YELLOW_F)
def italy(): return vertical(GREEN_F, WHITE, "#CE2B37")
def ireland(): return vertical("#169B62", WHITE, "#FF883E")
def belgium(): return vertical(BLACK_F, "#FAE042", "#ED2939")
def netherlands(): return horizontal("#AE1C28", WHITE, "#21468B")
def austria(): return horizontal("#ED2939", WHITE, "#ED2939")
def poland(): return horizontal(WHITE, "#DC143C")
def indonesia(): return horizontal("#E70011", WHITE)
def nigeria(): return vertical("#008751", WHITE, "#008751")
def sweden(): return nordic("#006AA7", "#FECC00")
def denmark(): return nordic("#C8102E", WHITE)
def finland(): return nordic(WHITE, "#002F6C")
def norway(): return nordic("#BA0C2F", WHITE, "#00205B")


def spain():
    return horizontal("#AA151B", "#F1BF00", "#AA151B", weights=[1, 2, 1]) + [
        rrect(26, 28, 14, 24, 4, fill="#AA151B", stroke="#F1BF00", sw=2)]


def portugal():
    return vertical("#006600", "#FF0000", weights=[2, 3]) + [
        circle(48, 40, 15, fill="none", stroke="#FFE900", sw=4),
        path("M41 32 H55 V44 C55 50 41 50 41 44 Z", fill="#FF0000", stroke=WHITE, sw=2.5)]


def switzerland():
    return [rect(0, 0, W, H, "#DA291C"), rect(53, 20, 14, 40, WHITE), rect(40, 33, 40, 14, WHITE)]


def greece():
    parts = []
    for i in range(9):
        parts.append(rect(0, i * H / 9.0, W, H / 9.0 + 0.4, "#0D5EAF" if i % 2 == 0 else WHITE))
    c = 5 * H / 9.0
    parts += [rect(0, 0, c, c, "#0D5EAF"), rect(c / 2 - 4.5, 0, 9, c, WHITE), rect(0, c / 2 - 4.5, c, 9, WHITE)]
    return parts


def turkey():
    return [rect(0, 0, W, H, "#E30A17")] + crescent(44, 40, 20, field="#E30A17") + [star(70, 40, 10,
                                                                                          rotation=180)]


def egypt():
    return horizontal("#CE1126", WHITE, BLACK_F) + [
        path("M60 30 L68 34 L66 48 L60 52 L54 48 L52 34 Z", fill="#C09300"),
        path("M52 36 L42 30 M68 36 L78 30", stroke="#C09300", sw=4)]


def kenya():
    parts = horizontal(BLACK_F, WHITE, "#BB0000", WHITE, "#006600", weights=[6, 1, 6, 1, 6])
    parts += [path("M48 14 L72 66 M72 14 L48 66", stroke=WHITE, sw=3),
              path("M60 12 C74 24 74 56 60 68 C46 56 46 24 60 12 Z", fill="#BB0000", stroke=BLACK_F, sw=2),
              path("M60 18 C66 28 66 52 60 62 C54 52 54 28 60 18 Z", fill=BLACK_F),
              path("M57 28 H63 M57 40 H63 M57 52 H63", stroke=WHITE, sw=2)]
    return parts


def south_africa():
    return [rect(0, 0, W, H / 2, "#E03C31"), rect(0, H / 2, W, H / 2, "#001489"),
            path("M0 0 L52 40 L0 80 Z", fill=WHITE, stroke=WHITE, sw=0),
            path("M-4 0 L48 40 L-4 80", stroke=WHITE, sw=28, extra='stroke-linecap="butt"'),
            path("M48 40 H124", stroke=WHITE, sw=28, extra='stroke-linecap="butt"'),
            path("M-4 0 L48 40 L-4 80", stroke="#007749", sw=16, extra='stroke-linecap="butt" stroke-linejoin="miter"'),
            path("M48 40 H124", stroke="#007749", sw=16, extra='stroke-linecap="butt"'),
            path("M0 8 L40 40 L0 72 Z", fill="#FFB81C"), path("M0 16 L30 40 L0 64 Z", fill=BLACK_F)]


def brazil():
    return [rect(0, 0, W, H, "#009C3B"), path(poly([(60, 8), (112, 40), (60, 72), (8, 40)]), fill="#FFDF00"),
            circle(60, 40, 18, fill="#002776"),
            path("M43 36 C54 32 68 34 77 42", stroke=WHITE, sw=4, extra='stroke-linecap="butt"'),
            circle(54, 46, 1.6, fill=WHITE), circle(62, 50, 1.6, fill=WHITE), circle(68, 46, 1.4, fill=WHITE)]


def argentina():
    return horizontal("#74ACDF", WHITE, "#74ACDF") + sun(60, 40, 11)


def mexico():
    return vertical("#006847", WHITE, "#CE1126") + [
        path("M50 48 Q60 56 70 48", stroke="#3F8F3F", sw=3),
        path("M52 42 C52 30 62 26 68 32 C64 34 64 40 68 44 C62 48 56 48 52 42 Z", fill="#8C5A2B"),
        circle(64, 30, 3, fill="#8C5A2B")]


def canada():
    return vertical("#D80621", WHITE, "#D80621", weights=[1, 2, 1]) + [maple_leaf(60, 42, 22, "#D80621")]


def united_states():
    parts = []
    for i in range(13):
        parts.append(rect(0, i * H / 13.0, W, H / 13.0 + 0.4, "#B22234" if i % 2 == 0 else WHITE))
    cw, ch = 52, 7 * H / 13.0
    parts.append(rect(0, 0, cw, ch, "#3C3B6E"))
    for row in range(5):
        for col in range(6 if row % 2 == 0 else 5):
            x = 5 + col * 8.4 + (4.2 if row % 2 else 0)
            parts.append(star(x, 5 + row * 8, 2.6))
    return parts


def united_kingdom():
    return union_jack()


def japan():
    return [rect(0, 0, W, H, WHITE), circle(60, 40, 24, fill="#BC002D")]


def south_korea():
    def trigram(cx, cy, angle, pattern):
        bars = []
        for i, broken in enumerate(pattern):
            y = -8 + i * 8
            if broken:
                bars += [rect(-9, y - 2.5, 8, 5, BLACK_F), rect(1, y - 2.5, 8, 5, BLACK_F)]
            else:
                bars.append(rect(-9, y - 2.5, 18, 5, BLACK_F))
        return group(bars, transform="translate(%g %g) rotate(%g)" % (cx, cy, angle))
    return [rect(0, 0, W, H, WHITE),
            path("M42 40 A18 18 0 0 1 78 40 A9 9 0 0 1 60 40 A9 9 0 0 0 42 40 Z", fill="#CD2E3A",
                 extra='transform="rotate(34 60 40)"'),
            path("M42 40 A18 18 0 0 0 78 40 A9 9 0 0 1 60 40 A9 9 0 0 0 42 40 Z", fill="#0047A0",
                 extra='transform="rotate(34 60 40)"'),
            trigram(26, 16, -56, (0, 0, 0)), trigram(94, 64, -56, (1, 1, 1)),
            trigram(94, 16, 56, (1, 0, 1)), trigram(26, 64, 56, (0, 1, 0))]


def china():
    parts = [rect(0, 0, W, H, "#EE1C25"), star(22, 22, 13, "#FFFF00")]
    for x, y, a in ((42, 9, -60), (50, 18, -80), (50, 30, -100), (42, 38, -120)):
        parts.append(star(x, y, 4.4, "#FFFF00", a))
    return parts


def india():
    spokes = " ".join("M60 40 L%g %g" % (60 + 10 * math.cos(math.radians(i * 15)),
                                         40 + 10 * math.sin(math.radians(i * 15))) for i in range(24))
    return horizontal("#FF9933", WHITE, "#138808") + [circle(60, 40, 10, fill="none", stroke="#000080", sw=2),
                                                       path(spokes, stroke="#000080", sw=0.9),
                                                       circle(60, 40, 2.5, fill="#000080")]


def southern_cross(stars, colour, edge=None):
    parts = []
    for x, y, r in stars:
        if edge:
            parts.append(path(rounded_star(x, y, r + 1.6, (r + 1.6) * 0.42), fill=edge))
        parts.append(path(rounded_star(x, y, r, r * 0.42), fill=colour))
    return parts


def australia():
    return [rect(0, 0, W, H, NAVY)] + [group(union_jack(60, 40))] + [
        path(rounded_star(30, 62, 9, 4.2, 7), fill=WHITE)] + southern_cross(
        [(92, 16, 4.5), (80, 36, 4.5), (104, 32, 4.5), (92, 66, 5), (98, 46, 2.6)], WHITE)


def new_zealand():
    return [rect(0, 0, W, H, NAVY)] + [group(union_jack(60, 40))] + southern_cross(
        [(92, 18, 4.5), (80, 38, 4.5), (104, 34, 4), (92, 64, 5)], "#CC142B", WHITE)


def vietnam():
    return [rect(0, 0, W, H, "#DA251D"), star(60, 42, 22, "#FFFF00")]


FLAGS = [("France", france), ("Germany", germany), ("Italy", italy), ("Spain", spain), ("Portugal", portugal),
         ("UnitedKingdom", united_kingdom), ("Ireland", ireland), ("Netherlands", netherlands),
         ("Belgium", belgium), ("Switzerland", switzerland), ("Austria", austria), ("Sweden", sweden),
         ("Norway", norway), ("Denmark", denmark), ("Finland", finland), ("Poland", poland), ("Greece", greece),
         ("Turkey", turkey), ("Egypt", egypt), ("Nigeria", nigeria), ("Kenya", kenya),
         ("SouthAfrica", south_africa), ("Brazil", brazil), ("Argentina", argentina), ("Mexico", mexico),
         ("Canada", canada), ("UnitedStates", united_states), ("Japan", japan), ("SouthKorea", south_korea),
         ("China", china), ("India", india), ("Australia", australia), ("NewZealand", new_zealand),
         ("Indonesia", indonesia), ("Vietnam", vietnam)]


def flag_card(parts):
    svg = Svg(W + 2 * X0, H + Y0 + 12)
    svg.add(drop_shadow(svg, lambda c: rrect(X0, Y0 + 2, W, H, RADIUS, fill=c), dy=4, deviation=3, opacity=0.35))
    clip = svg.clip(rrect(0, 0, W, H, RADIUS))
    gloss = svg.gradient(WHITE, WHITE)
    svg.add(group([group(parts, extra='clip-path="%s"' % clip),
                   path("M0 %g V12 A12 12 0 0 1 12 0 H%g C%g 18 40 30 0 %g Z" % (H * 0.5, W - 12, W * 0.6,
                                                                                 H * 0.5),
                        fill=gloss, extra='opacity="0.18"'),
                   rrect(0, 0, W, H, RADIUS, fill="none", stroke=INK, sw=4)],
                  transform="translate(%g %g)" % (X0, Y0)))
    return svg


def flag_atlas():
    return {"Flag_" + name: flag_card(make()) for name, make in FLAGS}
