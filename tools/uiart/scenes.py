"""The four scenery pictures of the level result (atlas Scene): grassland,
desert, snowfield and volcanic ash, each a small landscape with the board's
towers and props, on a rounded, outlined card."""

import math

from svgkit import (Svg, INK, WHITE, BLUE, GREEN, RED, YELLOW, GREY, shade, rrect, circle, ellipse, path, group,
                    poly, drop_shadow)

W, H = 496, 288
X0, Y0 = 4, 4


def hills(y, amplitude, waves, colour, phase=0.0, seed=0):
    """A filled band of soft hills whose crest runs about y."""
    pts = []
    steps = 24
    for i in range(steps + 1):
        x = W * i / steps
        crest = y - amplitude * (0.6 * math.sin(waves * math.pi * i / steps + phase) +
                                 0.4 * math.sin((waves * 2.3) * math.pi * i / steps + phase * 1.7 + seed))
        pts.append((round(x, 1), round(crest, 1)))
    d = "M0 %g " % H + " ".join("L%g %g" % p for p in pts) + " L%g %g Z" % (W, H)
    return path(d, fill=colour)


def tower(x, base, colour, scale=1.0, stone="#D9DCE4"):
    """A small round tower with a team flag, standing with its foot at (x, base)."""
    s = scale
    parts = [ellipse(0, 0, 26, 7, fill=INK, extra='opacity="0.25"'),
             rrect(-20, -58, 40, 58, 6, fill=stone, stroke=INK, sw=3),
             path("M-24 -58 V-72 H-14 V-64 H-5 V-72 H5 V-64 H14 V-72 H24 V-58 Z", fill=shade(stone, 0.9), stroke=INK,
                  sw=3),
             rrect(-7, -22, 14, 22, 7, fill="#5A4030", stroke=INK, sw=2.5),
             rrect(-14, -48, 28, 10, 3, fill=colour, stroke=INK, sw=2.5),
             path("M0 -72 V-98", stroke=INK, sw=3),
             path("M0 -98 L22 -91 L0 -84 Z", fill=colour, stroke=INK, sw=2.5)]
    return group(parts, transform="translate(%g %g) scale(%g)" % (x, base, s))


def pine(x, base, s=1.0, leaf="#2F8F4E", snow=False):
    parts = [rrect(-4, -14, 8, 16, 2, fill="#7A4E2D", stroke=INK, sw=2.5)]
    for i, (w, y) in enumerate(((26, -14), (21, -32), (15, -48))):
        parts.append(path(poly([(-w, y), (0, y - 30), (w, y)]), fill=shade(leaf, 1 + 0.08 * i), stroke=INK, sw=2.5))
        if snow:
            parts.append(path(poly([(-w * 0.45, y - 16), (0, y - 30), (w * 0.45, y - 16), (0, y - 12)]), fill=WHITE))
    return group(parts, transform="translate(%g %g) scale(%g)" % (x, base, s))


def cactus(x, base, s=1.0):
    green = "#3FA35B"
    parts = [rrect(-9, -56, 18, 58, 9, fill=green, stroke=INK, sw=2.5),
             path("M-9 -26 H-20 V-42", stroke=INK, sw=12), path("M-9 -26 H-20 V-42", stroke=green, sw=6),
             path("M9 -34 H20 V-48", stroke=INK, sw=12), path("M9 -34 H20 V-48", stroke=green, sw=6),
             path("M-2 -48 V-10", stroke=WHITE, sw=2, extra='opacity="0.4"')]
    return group(parts, transform="translate(%g %g) scale(%g)" % (x, base, s))


def palm(x, base, s=1.0):
    parts = [path("M0 0 C2 -20 6 -40 14 -60", stroke=INK, sw=10), path("M0 0 C2 -20 6 -40 14 -60",
                                                                        stroke="#9C6B3E", sw=5)]
    for angle in (-150, -110, -60, -20, 20):
        a = math.radians(angle)
        tip = (14 + 34 * math.cos(a), -60 + 22 * math.sin(a) + 10)
        parts.append(path("M14 -60 Q%g %g %g %g" % (14 + 18 * math.cos(a), -60 + 18 * math.sin(a) - 8, tip[0], tip[1]),
                          stroke=INK, sw=9))
        parts.append(path("M14 -60 Q%g %g %g %g" % (14 + 18 * math.cos(a), -60 + 18 * math.sin(a) - 8, tip[0], tip[1]),
                          stroke="#3FA35B", sw=5))
    return group(parts, transform="translate(%g %g) scale(%g)" % (x, base, s))


def boulder(x, base, s=1.0, colour="#9C9FAA"):
    return group([ellipse(0, -10, 20, 13, fill=colour, stroke=INK, sw=2.5),
                  ellipse(-6, -15, 7, 4, fill=WHITE, extra='opacity="0.35"')],
                 transform="translate(%g %g) scale(%g)" % (x, base, s))


def crystal(x, base, s=1.0, colour="#7FD8F0"):
    parts = []
    for dx, h, w, tilt in ((-10, 30, 9, -14), (0, 44, 11, 0), (11, 26, 8, 16)):
        d = poly([(dx - w, 0), (dx - w, -h + 10), (dx, -h), (dx + w, -h + 10), (dx + w, 0)])
        parts.append(path(d, fill=colour, stroke=INK, sw=2.5, extra='transform="rotate(%g %g 0)"' % (tilt, dx)))
    parts.append(path("M-2 -30 V-6", stroke=WHITE, sw=2.5, extra='opacity="0.6"'))
    return group(parts, transform="translate(%g %g) scale(%g)" % (x, base, s))


def cloud(x, y, s=1.0, colour=WHITE, opacity=0.95):
    return group([circle(-18, 0, 14, fill=colour), circle(0, -8, 18, fill=colour), circle(20, 0, 13, fill=colour),
                  rrect(-32, 0, 64, 12, 6, fill=colour)],
                 transform="translate(%g %g) scale(%g)" % (x, y, s), extra='opacity="%g"' % opacity)


def road(svg, colour, edge):
    d = "M232 288 C238 250 200 236 214 214 C226 196 262 196 268 178"
    return [path(d, stroke=edge, sw=30), path(d, stroke=colour, sw=22)]


def picture(parts):
    svg = Svg(W + 2 * X0, H + Y0 + 14)
    svg.add(drop_shadow(svg, lambda c: rrect(X0, Y0 + 4, W, H, 24, fill=c), dy=5, deviation=4, opacity=0.4))
    clip = svg.clip(rrect(0, 0, W, H, 24))
    inner = parts(svg) if callable(parts) else parts
    svg.add(group([group(inner, extra='clip-path="%s"' % clip),
                   rrect(2, 2, W - 4, H - 4, 22, fill="none", stroke=WHITE, sw=3, extra='opacity="0.5"'),
                   rrect(0, 0, W, H, 24, fill="none", stroke=INK, sw=5)],
                  transform="translate(%g %g)" % (X0, Y0)))
    return svg


def grassland(svg):
    return [rrect(0, 0, W, H, 0, fill=svg.gradient("#7CC8FF", "#D8F1FF")),
            circle(400, 60, 30, fill="#FFF3B0"), circle(400, 60, 44, fill="#FFF3B0", extra='opacity="0.35"'),
            cloud(96, 58, 1.1), cloud(290, 40, 0.8), cloud(460, 100, 0.7),
            hills(150, 26, 2.2, "#9ED98A", 0.4), hills(190, 20, 3.0, "#6CC45A", 1.7, 1),
            *road(svg, "#E7D3A4", "#C7AE78"),
            hills(252, 14, 2.0, "#4FAE45", 2.9, 2),
            pine(60, 196, 0.9), pine(92, 206, 1.1), pine(430, 200, 1.0), pine(462, 214, 0.8),
            boulder(150, 236), boulder(360, 244, 0.8),
            tower(268, 180, BLUE, 0.95), tower(140, 150, GREY, 0.7), tower(372, 168, GREEN, 0.75),
            ellipse(240, 270, 30, 6, fill="#8AD16F", extra='opacity="0.7"'),
            path("M30 252 q2 -10 -2 -14 M36 252 q0 -12 4 -16 M42 252 q2 -8 6 -10 "
                 "M440 260 q2 -10 -2 -14 M446 260 q0 -12 4 -16 M452 260 q2 -8 6 -10", stroke="#3E8F37", sw=3)]


def desert(svg):
    return [rrect(0, 0, W, H, 0, fill=svg.gradient("#FFB86B", "#FFE7B8")),
            circle(110, 74, 36, fill="#FFF1C2"), circle(110, 74, 54, fill="#FFF1C2", extra='opacity="0.3"'),
            path("M300 160 L346 92 L392 160 Z", fill="#E3A95F", stroke=INK, sw=3),
            path("M346 92 L392 160 H360 Z", fill="#C98A45"),
            path("M380 160 L408 122 L436 160 Z", fill="#E3A95F", stroke=INK, sw=3),
            hills(168, 18, 1.6, "#F2C27E", 0.2), hills(206, 22, 2.4, "#EBB268", 1.1, 1),
            *road(svg, "#F6DDAA", "#D6B57A"),
            hills(250, 12, 1.8, "#E0A45A", 2.2, 3),
            ellipse(404, 238, 40, 10, fill="#54B8D8", stroke=INK, sw=2.5), palm(430, 234, 0.9), palm(388, 236, 0.7),
            cactus(70, 230, 0.9), cactus(160, 212, 0.7), cactus(460, 206, 0.6),
            tower(268, 180, BLUE, 0.95, "#F1DDB0"), tower(150, 166, RED, 0.7, "#F1DDB0"),
            boulder(320, 250, 0.8, "#C9925A"),
            path("M40 268 Q60 262 80 268 M300 276 Q320 270 340 276", stroke="#C98A45", sw=3)]


def snowfield(svg):
    flakes = [circle(x, y, r, fill=WHITE, extra='opacity="0.9"') for x, y, r in
              ((40, 40, 3), (120, 90, 2.5), (210, 30, 2), (330, 70, 3), (440, 40, 2.5), (470, 130, 2),
               (80, 150, 2), (380, 150, 2.5), (250, 110, 2))]
    return [rrect(0, 0, W, H, 0, fill=svg.gradient("#9CC9F2", "#E8F4FF")),
            path("M0 200 V170 L90 70 L150 130 L220 50 L310 150 L380 80 L496 170 V200 Z", fill="#B8CBE4"),
            path("M0 170 L90 70 L150 130 L220 50 L310 150 L380 80 L496 170", stroke=INK, sw=3),
            path("M70 92 L90 70 L110 92 L98 88 L90 96 L82 88 Z M198 74 L220 50 L244 78 L230 74 L220 84 L208 74 Z "
                 "M360 100 L380 80 L400 100 L388 96 L380 104 L372 96 Z", fill=WHITE),
            hills(184, 16, 2.0, "#E4EEF9", 0.6), hills(220, 14, 2.8, "#F4F8FD", 2.0, 2),
            *road(svg, "#CFDDEE", "#A9BCD6"),
            hills(258, 10, 1.6, WHITE, 1.2, 1),
            pine(54, 214, 1.0, "#2E7D5B", True), pine(92, 226, 0.8, "#2E7D5B", True),
            pine(440, 218, 1.0, "#2E7D5B", True), pine(404, 234, 0.75, "#2E7D5B", True),
            crystal(150, 250, 0.9), crystal(352, 256, 0.7),
            tower(268, 182, BLUE, 0.95), tower(168, 168, YELLOW, 0.68)] + flakes


def volcanic(svg):
    return [rrect(0, 0, W, H, 0, fill=svg.gradient("#3B2346", "#B0493A")),
            circle(380, 120, 90, fill="#FF7A3A", extra='opacity="0.25"'),
            path("M250 210 V190 L340 70 H410 L496 190 V210 Z", fill="#4A3A48"),
            path("M250 190 L340 70 H410 L496 190", stroke=INK, sw=3),
            path("M340 70 H410 L398 86 L386 78 L374 94 L362 80 L350 88 Z", fill="#FF6A2A"),
            path("M374 94 C370 120 380 140 372 170", stroke="#FF6A2A", sw=6),
            cloud(372, 46, 1.0, "#6B5A6E", 0.9), cloud(420, 24, 0.8, "#7E6C80", 0.8),
            hills(196, 14, 2.0, "#574857", 0.3), hills(226, 12, 2.6, "#3F3340", 1.4, 1),
            *road(svg, "#6E5E6A", "#4E4150"),
            hills(258, 8, 1.4, "#2F2632", 0.9, 2),
            path("M28 258 L44 250 L52 256 L66 248 L80 254 M418 266 L430 256 L442 262 L456 252 L474 258", stroke="#FF7A3A", sw=4),
            crystal(70, 236, 0.9, "#C86BFF"), crystal(440, 240, 0.8, "#C86BFF"),
            boulder(150, 244, 0.9, "#5C5060"), boulder(330, 252, 0.8, "#5C5060"),
            tower(268, 182, BLUE, 0.95, "#B8B2BE"), tower(150, 176, RED, 0.7, "#B8B2BE"),
            circle(210, 40, 2.5, fill="#FFB36B"), circle(120, 70, 2, fill="#FFB36B"), circle(60, 30, 2,
                                                                                         fill="#FFB36B")]


def scene_atlas():
    return {"Scene_001": picture(grassland), "Scene_002": picture(desert), "Scene_003": picture(snowfield),
            "Scene_004": picture(volcanic)}
