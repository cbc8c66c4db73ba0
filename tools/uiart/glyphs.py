"""Icons on the 128 grid, all with the same ink outline. Each returns SVG
parts drawn in the box (0, 0) to (128, 128); place them with a transform."""

import math

from svgkit import (INK, INK_SOFT, WHITE, GOLD, GOLD_SHADE, GOLD_DEEP, RED, BLUE, GREEN, STROKE, shade, circle,
                    rrect, path, group, sticker, poly, rounded_star)


def line_sticker(d, width, colour=WHITE, sw=STROKE):
    """A thick line with the ink outline around it."""
    return (path(d, stroke=INK, sw=width + 2 * sw) + path(d, stroke=colour, sw=width))


def arrow_left(fill=WHITE):
    return [sticker([path(poly([(18, 64), (62, 22), (62, 46), (108, 46), (108, 82), (62, 82), (62, 106)]),
                          fill=fill)])]


def gear(fill=WHITE):
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90 + 360.0 / (teeth * 8))
        r = 54 if (i % 4) in (1, 2) else 42
        pts.append((round(64 + r * math.cos(a), 2), round(64 + r * math.sin(a), 2)))
    hole = "M64 46 a18 18 0 1 0 0.01 0 Z"
    return [sticker([path(poly(pts) + " " + hole, fill=fill, extra='fill-rule="evenodd"')])]


def cross(fill=WHITE):
    d = poly([(30, 18), (64, 52), (98, 18), (110, 30), (76, 64), (110, 98), (98, 110), (64, 76), (30, 110),
              (18, 98), (52, 64), (18, 30)])
    return [sticker([path(d, fill=fill)])]


def check(fill=WHITE):
    return [line_sticker("M26 66 L52 92 L102 38", 20, fill)]


def calendar_check(fill=WHITE):
    return [sticker([rrect(18, 26, 92, 86, 16, fill=fill), path("M18 42 a16 16 0 0 1 16 -16 h60 a16 16 0 0 1 16 16 "
                                                                "v12 h-92 Z", fill=RED)]),
            line_sticker("M44 14 V34", 10, WHITE), line_sticker("M84 14 V34", 10, WHITE),
            path("M42 80 L58 94 L88 66", stroke=GREEN, sw=12)]


def wifi(fill=WHITE):
    arcs = []
    for r, w in ((60, 14), (40, 14), (20, 14)):
        a = math.radians(45)
        x1, y1 = 64 - r * math.sin(a), 100 - r * math.cos(a)
        x2 = 64 + r * math.sin(a)
        arcs.append(line_sticker("M%g %g A%g %g 0 0 1 %g %g" % (x1, y1, r, r, x2, y1), w, fill))
    return arcs + [sticker([circle(64, 100, 10, fill=fill)])]


def wifi_off(fill=WHITE):
    return wifi(fill) + [line_sticker("M22 22 L106 106", 12, RED)]


def bomb(fill=INK_SOFT):
    return [sticker([circle(58, 74, 40, fill=fill), rrect(64, 22, 26, 20, 5, fill=shade(fill, 0.8),
                                                           extra='transform="rotate(40 77 32)"')]),
            circle(44, 60, 10, fill=WHITE, extra='opacity="0.45"'),
            path("M84 22 Q96 6 110 14", stroke=INK, sw=6),
            sticker([path(rounded_star(110, 14, 14, 6, 6), fill=GOLD)], sw=3)]


def lightning(fill=GOLD):
    return [sticker([path(poly([(74, 12), (28, 72), (58, 72), (48, 118), (100, 52), (68, 52), (82, 12)]),
                          fill=fill)])]


def swords(fill=WHITE):
    def sword(angle):
        blade = path("M60 10 L68 10 L70 86 L58 86 Z", fill=fill)
        guard = rrect(40, 84, 48, 12, 6, fill=GOLD)
        grip = rrect(58, 96, 12, 20, 4, fill=shade(GOLD, 0.7))
        pommel = circle(64, 118, 7, fill=GOLD)
        return group([sticker([blade, grip, guard, pommel])], transform="rotate(%g 64 64)" % angle)
    return [sword(-42), sword(42)]


def bag(fill=GOLD):
    return [line_sticker("M44 44 V34 a20 20 0 0 1 40 0 V44", 10, WHITE),
            sticker([path("M22 44 H106 L98 112 H30 Z", fill=fill)]),
            path("M36 58 H92", stroke=WHITE, sw=6, extra='opacity="0.5"')]


def shield(fill=BLUE, emblem=GOLD):
    """The equipment tab: a shield with a star."""
    d = "M64 12 L108 28 V60 C108 90 88 108 64 118 C40 108 20 90 20 60 V28 Z"
    return [sticker([path(d, fill=fill)]), path("M64 22 L100 35 V60 C100 84 84 99 64 108 Z", fill=WHITE,
                                                extra='opacity="0.18"'),
            sticker([path(rounded_star(64, 62, 26, 11), fill=emblem)], sw=4)]


def shield_check(fill=GREEN):
    d = "M64 12 L108 28 V60 C108 90 88 108 64 118 C40 108 20 90 20 60 V28 Z"
    return [sticker([path(d, fill=fill)]), path("M42 64 L58 80 L88 48", stroke=WHITE, sw=12)]


def trophy(fill=GOLD):
    return [line_sticker("M34 34 H18 C18 58 30 66 42 66", 8, fill), line_sticker("M94 34 H110 C110 58 98 66 86 66",
                                                                                  8, fill),
            sticker([path("M32 16 H96 V42 C96 64 82 78 64 78 C46 78 32 64 32 42 Z", fill=fill),
                     rrect(56, 76, 16, 18, 2, fill=GOLD_SHADE), rrect(36, 92, 56, 20, 6, fill=GOLD_SHADE)]),
            path("M46 26 V44", stroke=WHITE, sw=8, extra='opacity="0.6"'),
            path(rounded_star(64, 44, 12, 5), fill=GOLD_DEEP, extra='opacity="0.55"')]


def lock(fill=GOLD):
    return [line_sticker("M40 58 V40 a24 24 0 0 1 48 0 V58", 12, shade(GOLD, 0.85) if fill == GOLD else WHITE),
            sticker([rrect(24, 54, 80, 62, 14, fill=fill)]),
            path("M64 74 V92", stroke=INK, sw=12), circle(64, 76, 9, fill=INK)]


def coin(fill=GOLD):
    return [sticker([circle(64, 68, 50, fill=GOLD_SHADE)]), circle(64, 62, 50, fill=fill, stroke=INK, sw=STROKE),
            circle(64, 62, 36, fill="none", stroke=GOLD_SHADE, sw=6),
            path(rounded_star(64, 62, 22, 10), fill=GOLD_SHADE),
            path("M34 44 A36 36 0 0 1 60 28", stroke=WHITE, sw=8, extra='opacity="0.7"')]


def film(fill=WHITE):
    body = rrect(10, 28, 108, 76, 20, fill=fill)
    return [sticker([body]), path(poly([(52, 44), (88, 66), (52, 88)]), fill=RED, stroke=RED, sw=8)]


def play(fill=WHITE):
    return [sticker([path(poly([(38, 20), (104, 64), (38, 108)]), fill=fill)])]


def heart(fill=RED):
    d = "M64 112 C20 82 8 60 8 42 C8 22 24 10 40 10 C52 10 60 18 64 26 C68 18 76 10 88 10 C104 10 120 22 120 42 " \
        "C120 60 108 82 64 112 Z"
    return [sticker([path(d, fill=fill)]), path("M28 34 C30 26 36 22 42 22", stroke=WHITE, sw=8,
                                                extra='opacity="0.6"')]


def star(fill=GOLD, hollow=False):
    d = rounded_star(64, 68, 58, 26)
    if hollow:
        return [sticker([path(d, fill=fill)])]
    return [sticker([path(d, fill=fill)]), path(rounded_star(64, 68, 38, 17), fill=WHITE,
                                                extra='opacity="0.25"')]


def note(fill=WHITE):
    return [sticker([path("M44 26 L104 12 V84 a16 13 0 1 1 -12 -13 V36 L56 44 V96 a16 13 0 1 1 -12 -13 Z",
                          fill=fill)])]


def team_emblem(shape, fill=WHITE):
    """A team's emblem, the shape that tells the team without its colour: circle
    (blue), triangle (green), bar (grey), square (red), star (yellow)."""
    if shape == "Circle":
        parts = [circle(64, 64, 44, fill=fill)]
    elif shape == "Triangle":
        parts = [path("M64 14 L116 106 H12 Z", fill=fill)]
    elif shape == "Bar":
        parts = [rrect(14, 46, 100, 36, 8, fill=fill)]
    elif shape == "Square":
        parts = [rrect(22, 22, 84, 84, 8, fill=fill)]
    else:
        parts = [path(rounded_star(64, 68, 56, 24), fill=fill)]
    return [sticker(parts)]


def team_shapes(fill=WHITE):
    """Four emblems in a square: the colour-blind switch."""
    return [sticker([circle(36, 36, 24, fill=fill), path("M92 10 L120 60 H64 Z", fill=fill),
                     rrect(14, 70, 46, 46, 6, fill=fill), path(rounded_star(92, 95, 31, 13), fill=fill)])]


def speaker(fill=WHITE, waves=True):
    parts = [sticker([path("M14 46 H38 L68 20 V108 L38 82 H14 Z", fill=fill)])]
    if waves:
        parts.append(line_sticker("M84 46 A24 24 0 0 1 84 82", 10, fill))
        parts.append(line_sticker("M98 30 A44 44 0 0 1 98 98", 10, fill))
    return parts


def phone_vibrate(fill=WHITE):
    return [sticker([rrect(40, 14, 48, 100, 12, fill=fill)]), rrect(50, 26, 28, 64, 4, fill=INK_SOFT),
            line_sticker("M24 44 L16 54 L24 64 L16 74 L24 84", 6, fill),
            line_sticker("M104 44 L112 54 L104 64 L112 74 L104 84", 6, fill)]


def question_bubble(fill=WHITE):
    return [sticker([path("M64 12 C98 12 118 32 118 58 C118 84 98 102 64 102 C56 102 50 101 44 99 L18 114 L26 90 "
                          "C14 81 10 70 10 58 C10 32 30 12 64 12 Z", fill=fill)]),
            path("M50 44 C50 34 57 28 65 28 C74 28 80 34 80 42 C80 52 66 54 66 66", stroke=BLUE, sw=11),
            circle(66, 82, 7, fill=BLUE)]


def boot(fill=BLUE):
    return [line_sticker("M10 60 H34", 8, WHITE), line_sticker("M4 80 H30", 8, WHITE),
            line_sticker("M14 100 H34", 8, WHITE),
            sticker([path("M48 18 H84 V66 C96 68 116 76 118 96 V106 H44 Z", fill=fill),
                     path("M44 106 H118 V114 H44 Z", fill=WHITE)]),
            path("M56 30 H80", stroke=WHITE, sw=6, extra='opacity="0.5"'),
            path("M92 70 L100 58 M104 76 L112 66", stroke=WHITE, sw=6)]


def troops(fill=BLUE):
    """Three soldiers, shoulder to shoulder: the icon of a bigger troop."""
    def soldier(cx, cy, s, colour):
        return group([sticker([path("M-36 52 C-36 24 36 24 36 52 Z", fill=colour),
                               circle(0, 4, 22, fill="#F6C9A0"),
                               path("M-27 2 C-27 -32 27 -32 27 2 Z", fill=shade(colour, 0.8))]),
                      circle(-8, 13, 3.5, fill=INK), circle(8, 13, 3.5, fill=INK),
                      path("M-15 -12 C-11 -18 -5 -20 1 -20", stroke=WHITE, sw=5, extra='opacity="0.5"')],
                     transform="translate(%g %g) scale(%g)" % (cx, cy, s))
    return [soldier(30, 52, 0.74, shade(fill, 0.85)), soldier(98, 52, 0.74, shade(fill, 0.85)),
            soldier(64, 62, 0.95, fill)]


def magnifier(fill=WHITE):
    return [line_sticker("M80 80 L110 110", 18, shade(GOLD, 0.8)), sticker([circle(54, 54, 38, fill=fill)]),
            circle(54, 54, 26, fill="#BFE3FF"), path("M38 44 A18 18 0 0 1 52 32", stroke=WHITE, sw=7)]


def medal(fill=GOLD):
    return [sticker([path(poly([(36, 8), (60, 8), (74, 52), (50, 52)]), fill=BLUE),
                     path(poly([(92, 8), (68, 8), (54, 52), (78, 52)]), fill=RED)]),
            sticker([circle(64, 82, 36, fill=fill)]), path(rounded_star(64, 82, 20, 9), fill=GOLD_SHADE)]


def hand(fill="#FFD8B5"):
    """A pointing hand, index finger up; the fingertip sits at (56, 6)."""
    d = ("M48 18 C48 8 64 8 64 18 V62 C66 54 80 54 80 64 V68 C82 60 96 60 96 70 V74 C98 66 112 68 112 78 V98 "
         "C112 116 98 124 82 124 H66 C54 124 46 118 38 108 L18 82 C12 74 22 64 30 70 L48 86 Z")
    return [sticker([path(d, fill=fill)]), path("M64 62 V80 M80 68 V82 M96 74 V86", stroke=shade(fill, 0.75), sw=4),
            path("M52 20 C52 16 56 14 58 16", stroke=WHITE, sw=4, extra='opacity="0.7"')]


def tank(fill=WHITE):
    """A tank seen from the side, facing right."""
    return [sticker([rrect(14, 80, 100, 30, 15, fill=fill), path("M20 84 L30 62 H100 L110 84 Z", fill=fill),
                     path("M40 64 C40 44 52 38 64 38 C78 38 88 44 88 64 Z", fill=fill),
                     rrect(80, 46, 40, 10, 5, fill=fill)]),
            circle(32, 95, 7, fill=INK), circle(54, 95, 7, fill=INK), circle(76, 95, 7, fill=INK),
            circle(98, 95, 7, fill=INK)]


def tower(fill=BLUE):
    """A round battle tower with a flag: the battle tab."""
    return [line_sticker("M64 30 V8", 6, WHITE), sticker([path("M66 6 L96 15 L66 24 Z", fill=RED)], sw=6),
            sticker([path("M30 118 V58 H98 V118 Z", fill=shade(fill, 1.1)),
                     path("M22 62 V36 H38 V46 H54 V36 H74 V46 H90 V36 H106 V62 Z", fill=fill)]),
            path("M52 118 V96 a12 12 0 0 1 24 0 V118 Z", fill=INK),
            rrect(44, 70, 40, 10, 5, fill=WHITE, extra='opacity="0.8"'),
            path("M36 66 V110", stroke=WHITE, sw=5, extra='opacity="0.35"')]
