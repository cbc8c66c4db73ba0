"""Avatar heads (atlas Head) and the soldier and tank skin icons (atlas Player).
Each is its own silhouette with its own colours, so that they tell apart at a
glance on a phone, and each keeps the same ink outline as the rest of the UI."""

from svgkit import (Svg, INK, INK_SOFT, WHITE, BLUE, GREEN, RED, YELLOW, GOLD, GOLD_SHADE, shade, rrect,
                    circle, ellipse, path, group, sticker, poly, rounded_star, drop_shadow)

SKIN = "#F6C9A0"
SKIN_DARK = "#C98E62"
STEEL = "#C3CCDB"
STEEL_DARK = "#8792A8"

# --- heads -----------------------------------------------------------------------


def badge(svg, colour):
    """The round plate behind every head."""
    svg.add(drop_shadow(svg, lambda c: circle(64, 66, 58, fill=c), dy=3, deviation=3, opacity=0.3))
    svg.add(circle(64, 64, 58, fill=svg.radial(shade(colour, 1.35), colour, 0.5, 0.3, 0.7), stroke=INK, sw=5))


def clipped(svg, parts):
    """Parts kept inside the plate, with the plate's rim drawn again on top."""
    clip = svg.clip(circle(64, 64, 56))
    svg.add(group(parts, extra='clip-path="%s"' % clip))
    svg.add(circle(64, 64, 58, fill="none", stroke=INK, sw=5))


def face(cx=64, cy=70, r=30, skin=SKIN, eyes=True, smile=True):
    parts = [sticker([circle(cx, cy, r, fill=skin)], sw=3),
             circle(cx - r * 0.62, cy + r * 0.28, r * 0.16, fill="#FF9C8A", extra='opacity="0.6"'),
             circle(cx + r * 0.62, cy + r * 0.28, r * 0.16, fill="#FF9C8A", extra='opacity="0.6"')]
    if eyes:
        parts += [ellipse(cx - r * 0.36, cy - r * 0.02, r * 0.11, r * 0.15, fill=INK),
                  ellipse(cx + r * 0.36, cy - r * 0.02, r * 0.11, r * 0.15, fill=INK),
                  circle(cx - r * 0.32, cy - r * 0.08, r * 0.04, fill=WHITE),
                  circle(cx + r * 0.40, cy - r * 0.08, r * 0.04, fill=WHITE)]
    if smile:
        parts.append(path("M%g %g Q%g %g %g %g" % (cx - r * 0.3, cy + r * 0.36, cx, cy + r * 0.62, cx + r * 0.3,
                                                   cy + r * 0.36), stroke=INK, sw=3.5))
    return parts


def shoulders(colour, collar=None):
    parts = [sticker([path("M18 132 C18 104 38 94 64 94 C90 94 110 104 110 132 Z", fill=colour)], sw=3)]
    if collar:
        parts.append(path("M50 96 L64 112 L78 96", stroke=collar, sw=6))
    return parts


def head_rookie():
    svg = Svg(128, 128)
    badge(svg, BLUE)
    hair = sticker([path("M34 66 C30 38 50 30 66 32 C84 32 98 42 94 66 C88 54 80 50 70 52 C60 46 46 52 34 66 Z",
                         fill="#7A4A26")], sw=3)
    clipped(svg, shoulders("#FFFFFF", BLUE) + face() + [hair,
                                                         path("M58 38 C62 34 70 34 74 38", stroke="#A66B3C", sw=4)])
    return svg


def head_girl():
    svg = Svg(128, 128)
    badge(svg, "#FF7FB0")
    tails = sticker([circle(26, 76, 15, fill="#F08A24"), circle(102, 76, 15, fill="#F08A24")], sw=3)
    hair = sticker([path("M34 72 C28 40 48 30 64 30 C80 30 100 40 94 72 C90 58 82 50 64 50 C48 50 40 58 34 72 Z",
                         fill="#F08A24")], sw=3)
    bows = sticker([path(poly([(14, 62), (26, 70), (14, 78)]), fill=RED), path(poly([(114, 62), (102, 70),
                                                                                     (114, 78)]), fill=RED)], sw=2)
    clipped(svg, shoulders("#FFE066") + [tails, bows] + face() + [hair])
    return svg


def head_robot():
    svg = Svg(128, 128)
    badge(svg, "#2BB8B0")
    body = [sticker([rrect(30, 96, 68, 40, 10, fill=STEEL_DARK)], sw=3),
            path("M64 30 V16", stroke=INK, sw=5), sticker([circle(64, 14, 7, fill=RED)], sw=2.5),
            sticker([rrect(32, 32, 64, 62, 14, fill=STEEL), rrect(22, 52, 12, 22, 4, fill=STEEL_DARK),
                     rrect(94, 52, 12, 22, 4, fill=STEEL_DARK)], sw=3),
            rrect(40, 46, 48, 22, 10, fill=INK), circle(53, 57, 6, fill="#6FF2FF"), circle(75, 57, 6, fill="#6FF2FF"),
            rrect(48, 76, 32, 8, 3, fill=INK_SOFT), path("M54 76 V84 M62 76 V84 M70 76 V84", stroke=STEEL, sw=2),
            path("M38 38 H60", stroke=WHITE, sw=4, extra='opacity="0.6"')]
    clipped(svg, body)
    return svg


def head_knight():
    svg = Svg(128, 128)
    badge(svg, "#E8483F")
    plume = sticker([path("M60 30 C60 14 74 6 92 10 C84 16 80 22 80 32 Z", fill="#FFD23F")], sw=3)
    helm = sticker([path("M32 100 V62 C32 38 46 28 64 28 C82 28 96 38 96 62 V100 Z", fill=STEEL)], sw=3)
    parts = shoulders(STEEL_DARK) + [plume, helm,
                                     rrect(40, 58, 48, 10, 5, fill=INK), path("M64 72 V96", stroke=INK, sw=5),
                                     path("M50 80 V92 M78 80 V92", stroke=STEEL_DARK, sw=4),
                                     path("M42 40 C48 34 54 32 60 32", stroke=WHITE, sw=5, extra='opacity="0.7"')]
    clipped(svg, parts)
    return svg


def head_pirate():
    svg = Svg(128, 128)
    badge(svg, "#FFB23F")
    scarf = sticker([path("M32 62 C30 36 48 28 64 28 C84 28 98 38 96 62 Z", fill=RED),
                     path("M92 50 L112 60 L104 70 Z", fill=RED)], sw=3)
    dots = [circle(x, y, 3.5, fill=WHITE) for x, y in ((48, 42), (64, 36), (80, 42), (56, 52), (74, 52))]
    beard = sticker([path("M38 76 C40 100 52 106 64 106 C76 106 88 100 90 76 C82 88 46 88 38 76 Z",
                          fill="#3B2A20")], sw=3)
    patch = [path("M36 56 L92 72", stroke=INK, sw=4), sticker([ellipse(78, 68, 11, 9, fill=INK)], sw=1)]
    parts = shoulders("#2F3C73", WHITE) + face(eyes=False, smile=False) + [
        ellipse(52, 68, 3.5, 5, fill=INK), beard, path("M56 92 Q64 96 72 92", stroke="#F6C9A0", sw=3), scarf] + \
        dots + patch
    clipped(svg, parts)
    return svg


def head_ninja():
    svg = Svg(128, 128)
    badge(svg, "#7A4CE0")
    hood = sticker([path("M30 104 V64 C30 40 46 30 64 30 C82 30 98 40 98 64 V104 Z", fill="#2A2D3E")], sw=3)
    parts = shoulders("#2A2D3E") + [hood, rrect(38, 58, 52, 20, 10, fill=SKIN),
                                    ellipse(52, 68, 5, 4, fill=INK), ellipse(76, 68, 5, 4, fill=INK),
                                    path("M46 62 L58 64 M82 62 L70 64", stroke=INK, sw=3),
                                    rrect(30, 44, 68, 10, 4, fill=RED),
                                    sticker([path("M96 46 Q110 40 118 50 Q108 50 104 56 Z", fill=RED)], sw=2.5),
                                    path("M40 38 C46 34 52 32 58 32", stroke=WHITE, sw=4, extra='opacity="0.35"')]
    clipped(svg, parts)
    return svg


def head_viking():
    svg = Svg(128, 128)
    badge(svg, "#3FAE5A")
    horns = sticker([path("M36 50 C22 46 16 30 20 16 C26 30 34 34 42 36 Z", fill="#F4E7C8"),
                     path("M92 50 C106 46 112 30 108 16 C102 30 94 34 86 36 Z", fill="#F4E7C8")], sw=3)
    helm = sticker([path("M34 58 C34 38 48 30 64 30 C80 30 94 38 94 58 Z", fill=STEEL),
                    rrect(30, 52, 68, 10, 4, fill="#A0703E")], sw=3)
    beard = sticker([path("M36 70 C36 100 50 116 64 118 C78 116 92 100 92 70 C84 84 44 84 36 70 Z",
                          fill="#E0782A")], sw=3)
    parts = shoulders("#8A5A32") + face(cy=72, smile=False) + [beard, path("M52 86 Q64 80 76 86", stroke="#B5561A",
                                                                          sw=5), horns, helm,
                                                              path("M64 32 V52", stroke=STEEL_DARK, sw=4)]
    clipped(svg, parts)
    return svg


def head_astronaut():
    svg = Svg(128, 128)
    badge(svg, "#27336B")
    stars = [circle(x, y, r, fill=WHITE) for x, y, r in ((24, 36, 2.5), (100, 28, 2), (106, 56, 1.5), (30, 60, 1.5))]
    helmet = [sticker([circle(64, 66, 36, fill=WHITE)], sw=3),
              rrect(38, 48, 52, 36, 18, fill=svg.gradient("#2C3E80", "#101633")),
              path("M46 58 C50 52 58 50 66 50", stroke="#8FD3FF", sw=5, extra='opacity="0.9"'),
              circle(80, 74, 4, fill="#8FD3FF", extra='opacity="0.7"'), rrect(92, 58, 10, 18, 4, fill=RED)]
    parts = stars + shoulders(WHITE, "#8FD3FF") + helmet
    clipped(svg, parts)
    return svg


def head_cat():
    svg = Svg(128, 128)
    badge(svg, "#6FD6C0")
    ears = sticker([path(poly([(34, 62), (36, 26), (60, 44)]), fill="#F5963A"),
                    path(poly([(94, 62), (92, 26), (68, 44)]), fill="#F5963A")], sw=3)
    inner = [path(poly([(40, 52), (41, 36), (52, 45)]), fill="#FFB7C5"),
             path(poly([(88, 52), (87, 36), (76, 45)]), fill="#FFB7C5")]
    head = sticker([ellipse(64, 74, 36, 32, fill="#F5963A")], sw=3)
    stripes = path("M56 44 L58 54 M64 42 V54 M72 44 L70 54", stroke="#C8681E", sw=4)
    muzzle = [ellipse(64, 86, 16, 11, fill="#FFF3E6"), path(poly([(59, 80), (69, 80), (64, 86)]), fill="#FF7A8A"),
              ellipse(50, 72, 5, 7, fill=INK), ellipse(78, 72, 5, 7, fill=INK),
              circle(51, 70, 1.8, fill=WHITE), circle(79, 70, 1.8, fill=WHITE),
              path("M30 84 L46 86 M30 94 L46 90 M98 84 L82 86 M98 94 L82 90", stroke=INK, sw=2.5)]
    clipped(svg, shoulders("#F5963A", WHITE) + [ears] + inner + [head, stripes] + muzzle)
    return svg


def head_wizard():
    svg = Svg(128, 128)
    badge(svg, "#A05BE8")
    hat = sticker([path("M28 56 L70 6 L96 56 Z", fill="#3057D9"), ellipse(64, 56, 40, 9, fill="#2444B0")], sw=3)
    hat_stars = [path(rounded_star(62, 34, 6, 2.6), fill=GOLD), path(rounded_star(76, 46, 4, 1.8), fill=GOLD)]
    beard = sticker([path("M38 72 C38 104 54 122 64 124 C74 122 90 104 90 72 C80 86 48 86 38 72 Z",
                          fill="#F2F4FA")], sw=3)
    parts = shoulders("#3057D9") + face(cy=72, smile=False) + [beard, path("M52 84 Q58 80 64 84 Q70 80 76 84",
                                                                          stroke="#C9CFE0", sw=5), hat] + hat_stars
    clipped(svg, parts)
    return svg


def head_alien():
    svg = Svg(128, 128)
    badge(svg, "#C2407F")
    antennae = [path("M50 36 L40 14 M78 36 L88 14", stroke=INK, sw=4),
                sticker([circle(40, 14, 6, fill="#FFE14D"), circle(88, 14, 6, fill="#FFE14D")], sw=2.5)]
    head = sticker([path("M64 30 C92 30 104 50 100 70 C96 92 80 106 64 106 C48 106 32 92 28 70 C24 50 36 30 64 30 Z",
                         fill="#7DDB4B")], sw=3)
    eyes = [ellipse(48, 68, 12, 16, fill=INK, extra='transform="rotate(-20 48 68)"'),
            ellipse(80, 68, 12, 16, fill=INK, extra='transform="rotate(20 80 68)"'),
            circle(44, 62, 4, fill=WHITE), circle(76, 62, 4, fill=WHITE),
            path("M56 92 Q64 98 72 92", stroke=INK, sw=3.5),
            path("M44 40 C50 36 56 34 62 34", stroke=WHITE, sw=4, extra='opacity="0.5"')]
    clipped(svg, shoulders("#5B3FA8") + antennae + [head] + eyes)
    return svg


def head_king():
    svg = Svg(128, 128)
    badge(svg, "#D8392B")
    hair = sticker([path("M32 76 C26 48 42 40 64 40 C86 40 102 48 96 76 C92 62 36 62 32 76 Z", fill="#5A3420")], sw=3)
    crown = sticker([path("M36 50 L34 20 L50 34 L64 14 L78 34 L94 20 L92 50 Z", fill=GOLD)], sw=3)
    gems = [circle(64, 40, 5, fill=RED), circle(48, 42, 3.5, fill=BLUE), circle(80, 42, 3.5, fill=GREEN)]
    mustache = path("M50 84 C56 78 62 82 64 84 C66 82 72 78 78 84", stroke="#5A3420", sw=6)
    cape = shoulders("#7A1F8F") + [path("M26 116 C40 108 88 108 102 116", stroke=WHITE, sw=10),
                                   path("M34 112 V120 M50 108 V116 M78 108 V116 M94 112 V120", stroke=INK, sw=3)]
    clipped(svg, cape + face(cy=74, smile=False) + [mustache, hair, crown] + gems)
    return svg


def head_atlas():
    makers = [head_rookie, head_girl, head_robot, head_knight, head_pirate, head_ninja, head_viking, head_astronaut,
              head_cat, head_wizard, head_alien, head_king]
    return {"Head_%03d" % (i + 1): make() for i, make in enumerate(makers)}


# --- soldier skins ----------------------------------------------------------------------
# A chibi figure on a 160 box, standing on a soft shadow, facing the viewer a little
# to the right.


def figure_base(svg):
    svg.add(ellipse(80, 148, 44, 8, fill=INK, extra='opacity="0.22"'))


def legs(colour, boots=INK_SOFT):
    return [sticker([rrect(58, 118, 18, 28, 7, fill=colour), rrect(84, 118, 18, 28, 7, fill=colour),
                     rrect(54, 136, 24, 12, 6, fill=boots), rrect(82, 136, 24, 12, 6, fill=boots)], sw=3)]


def torso(colour, belt=None):
    parts = [sticker([rrect(50, 86, 60, 42, 16, fill=colour)], sw=3)]
    if belt:
        parts.append(rrect(52, 112, 56, 8, 3, fill=belt))
    return parts


def chibi_face(cx=80, cy=60, r=26, skin=SKIN, mouth=True):
    parts = [sticker([circle(cx, cy, r, fill=skin)], sw=3),
             ellipse(cx - 9, cy + 2, 3.5, 5, fill=INK), ellipse(cx + 11, cy + 2, 3.5, 5, fill=INK),
             circle(cx - 16, cy + 11, 4, fill="#FF9C8A", extra='opacity="0.55"'),
             circle(cx + 18, cy + 11, 4, fill="#FF9C8A", extra='opacity="0.55"')]
    if mouth:
        parts.append(path("M%g %g Q%g %g %g %g" % (cx - 5, cy + 13, cx + 1, cy + 18, cx + 7, cy + 13), stroke=INK,
                          sw=3))
    return parts


def arm(x, y, colour, angle=0, hand=SKIN):
    return group([sticker([rrect(-7, 0, 14, 26, 7, fill=colour), circle(0, 28, 8, fill=hand)], sw=3)],
                 transform="translate(%g %g) rotate(%g)" % (x, y, angle))


def soldier_recruit():
    svg = Svg(160, 160)
    figure_base(svg)
    sword = group([sticker([rrect(-5, -56, 10, 56, 3, fill=STEEL), rrect(-14, -4, 28, 8, 4, fill=GOLD_SHADE),
                            rrect(-4, 4, 8, 14, 3, fill="#8A5A32")], sw=3)],
                  transform="translate(124 100) rotate(20)")
    helmet = sticker([path("M52 54 C52 30 64 24 80 24 C96 24 108 30 108 54 Z", fill="#7E9A55"),
                      rrect(46, 50, 68, 10, 5, fill="#5F7A3E")], sw=3)
    svg.add(*legs("#4A5A8C"), *torso(BLUE, "#8A5A32"), arm(50, 92, BLUE, 20), sword, arm(110, 92, BLUE, -30),
            *chibi_face(), helmet, path("M62 34 C68 28 76 27 84 28", stroke=WHITE, sw=4, extra='opacity="0.45"'))
    return svg


def soldier_ranger():
    svg = Svg(160, 160)
    figure_base(svg)
    bow = group([path("M0 -44 Q26 0 0 44", stroke="#8A5A32", sw=14), path("M0 -44 Q26 0 0 44", stroke="#C08A4E",
                                                                           sw=7),
                 path("M0 -44 L0 44", stroke=WHITE, sw=2)], transform="translate(30 98)")
    quiver = sticker([rrect(96, 66, 16, 40, 6, fill="#8A5A32", extra='transform="rotate(25 104 86)"')], sw=3)
    feathers = [path("M112 62 L118 52 M118 66 L126 58", stroke=RED, sw=5)]
    cape = sticker([path("M52 84 L40 130 H120 L108 84 Z", fill="#2E7D3A")], sw=3)
    hood = sticker([path("M48 66 C44 32 62 24 80 24 C98 24 116 32 112 66 C106 50 96 44 80 44 C64 44 54 50 48 66 Z",
                         fill="#3FA34D"), path("M80 24 L98 10 L94 30 Z", fill="#3FA34D")], sw=3)
    svg.add(cape, quiver, *feathers, *legs("#5C4630"), *torso("#3FA34D", "#8A5A32"), bow,
            arm(50, 92, "#3FA34D", 40), arm(110, 92, "#3FA34D", -25), *chibi_face(), hood)
    return svg


def soldier_knight():
    svg = Svg(160, 160)
    figure_base(svg)
    shield = group([sticker([path("M0 -30 L26 -22 V4 C26 22 12 32 0 38 C-12 32 -26 22 -26 4 V-22 Z", fill=BLUE)],
                            sw=3),
                    path("M0 -20 V26 M-16 -2 H16", stroke=GOLD, sw=7)], transform="translate(44 104)")
    sword = group([sticker([rrect(-5, -60, 10, 60, 3, fill=STEEL), rrect(-16, -4, 32, 8, 4, fill=GOLD),
                            rrect(-4, 4, 8, 14, 3, fill=INK_SOFT)], sw=3)], transform="translate(122 98) rotate(12)")
    helm = sticker([path("M52 78 V54 C52 32 64 24 80 24 C96 24 108 32 108 54 V78 Z", fill=STEEL)], sw=3)
    plume = sticker([path("M76 26 C74 10 88 2 104 6 C96 12 92 18 92 28 Z", fill=RED)], sw=3)
    svg.add(*legs(STEEL_DARK, INK_SOFT), *torso(STEEL, GOLD_SHADE), arm(110, 92, STEEL, -30, STEEL_DARK), sword,
            plume, helm, rrect(60, 52, 40, 8, 4, fill=INK), path("M80 62 V76", stroke=INK, sw=4),
            path("M60 34 C66 28 72 27 78 27", stroke=WHITE, sw=5, extra='opacity="0.7"'), shield)
    return svg


def soldier_ninja():
    svg = Svg(160, 160)
    figure_base(svg)
    katana = group([sticker([rrect(-4, -70, 8, 74, 3, fill=STEEL), rrect(-10, 2, 20, 6, 3, fill=GOLD),
                             rrect(-4, 8, 8, 22, 3, fill=RED)], sw=3)], transform="translate(112 88) rotate(-35)")
    hood = sticker([path("M52 80 V56 C52 32 64 26 80 26 C96 26 108 32 108 56 V80 Z", fill="#2A2D3E")], sw=3)
    tails = sticker([path("M106 44 Q124 36 136 48 Q124 48 120 56 Q128 60 132 72 Q116 62 106 56 Z", fill=RED)], sw=3)
    svg.add(katana, *legs("#2A2D3E", "#1A1C28"), *torso("#2A2D3E", RED), arm(50, 92, "#2A2D3E", 25, "#2A2D3E"),
            arm(110, 92, "#2A2D3E", -20, "#2A2D3E"), tails, hood, rrect(58, 50, 44, 18, 9, fill=SKIN),
            ellipse(70, 59, 4, 3.5, fill=INK), ellipse(90, 59, 4, 3.5, fill=INK),
            path("M64 53 L74 55 M96 53 L86 55", stroke=INK, sw=3), rrect(52, 40, 56, 8, 3, fill=RED))
    return svg


def soldier_viking():
    svg = Svg(160, 160)
    figure_base(svg)
    axe = group([sticker([rrect(-4, -50, 8, 70, 3, fill="#8A5A32"),
                          path("M4 -48 C22 -50 30 -34 28 -20 C20 -26 12 -28 4 -26 Z", fill=STEEL)], sw=3)],
                transform="translate(122 100) rotate(10)")
    shield = group([sticker([circle(0, 0, 28, fill="#B5793E")], sw=3), path("M-28 0 H28 M0 -28 V28", stroke="#7A4A22",
                                                                             sw=4),
                    sticker([circle(0, 0, 8, fill=STEEL)], sw=2.5)], transform="translate(42 108)")
    horns = sticker([path("M56 40 C40 36 34 22 38 8 C44 22 52 26 60 28 Z", fill="#F4E7C8"),
                     path("M104 40 C120 36 126 22 122 8 C116 22 108 26 100 28 Z", fill="#F4E7C8")], sw=3)
    helm = sticker([path("M54 48 C54 30 66 24 80 24 C94 24 106 30 106 48 Z", fill=STEEL),
                    rrect(50, 44, 60, 8, 4, fill="#8A5A32")], sw=3)
    beard = sticker([path("M56 62 C56 90 70 100 80 100 C90 100 104 90 104 62 C96 74 64 74 56 62 Z",
                          fill="#E0782A")], sw=3)
    svg.add(*legs("#6B4A2C"), *torso("#8A5A32", INK_SOFT), arm(110, 92, "#8A5A32", -25), axe,
            *chibi_face(mouth=False), beard, horns, helm, shield)
    return svg


def soldier_astronaut():
    svg = Svg(160, 160)
    figure_base(svg)
    pack = sticker([rrect(48, 80, 64, 44, 12, fill=STEEL_DARK)], sw=3)
    helmet = [sticker([circle(80, 56, 32, fill=svg.radial("#FFFFFF", "#D8E6F5", 0.4, 0.35, 0.7))], sw=3),
              rrect(58, 42, 44, 30, 15, fill=svg.gradient("#2C3E80", "#101633")),
              path("M64 50 C68 45 74 44 80 44", stroke="#8FD3FF", sw=4),
              path("M104 34 L118 18", stroke=INK, sw=4), sticker([circle(118, 18, 5, fill=RED)], sw=2.5)]
    flag = group([path("M0 0 V-40", stroke=INK_SOFT, sw=4), sticker([rrect(0, -40, 26, 16, 3, fill=BLUE)], sw=2.5)],
                 transform="translate(132 120)")
    svg.add(pack, *legs(WHITE, STEEL_DARK), *torso(WHITE, STEEL), rrect(70, 94, 20, 12, 3, fill=BLUE),
            circle(76, 100, 2.5, fill=RED), circle(84, 100, 2.5, fill=GOLD), arm(50, 92, WHITE, 20, STEEL),
            arm(112, 92, WHITE, -40, STEEL), flag, *helmet)
    return svg


# --- tank skins --------------------------------------------------------------------------
# Side views facing right, on a 192 x 160 box.


def treads(x, y, w, h=30, colour=INK_SOFT, wheels=4):
    parts = [sticker([rrect(x, y, w, h, h / 2, fill=colour)], sw=3)]
    step = (w - h) / max(1, wheels - 1)
    for i in range(wheels):
        cx = x + h / 2 + i * step
        parts.append(circle(cx, y + h / 2, h / 2 - 6, fill=STEEL_DARK, stroke=INK, sw=2.5))
        parts.append(circle(cx, y + h / 2, 3.5, fill=INK))
    return parts


def tank_shadow(svg, w=80):
    svg.add(ellipse(96, 148, w, 8, fill=INK, extra='opacity="0.22"'))


def tank_scout():
    svg = Svg(192, 160)
    tank_shadow(svg, 62)
    svg.add(*treads(44, 112, 104, 28, wheels=4))
    svg.add(sticker([path("M40 116 L52 94 H142 L154 116 Z", fill=BLUE)], sw=3))
    svg.add(sticker([rrect(110, 80, 62, 9, 4, fill=STEEL_DARK)], sw=3))
    svg.add(sticker([path("M70 96 C70 76 80 70 96 70 C112 70 122 76 122 96 Z", fill=shade(BLUE, 1.15))], sw=3))
    svg.add(path("M84 70 L76 34", stroke=INK, sw=4), circle(76, 32, 4, fill=RED, stroke=INK, sw=2))
    svg.add(path("M78 78 C84 74 90 73 96 73", stroke=WHITE, sw=4, extra='opacity="0.5"'))
    svg.add(path("M56 104 H138", stroke=WHITE, sw=3, extra='opacity="0.35"'))
    return svg


def tank_hornet():
    svg = Svg(192, 160)
    tank_shadow(svg, 70)
    svg.add(*treads(36, 112, 120, 30, wheels=5))
    hull = sticker([path("M30 116 L44 88 H148 L164 116 Z", fill=YELLOW)], sw=3)
    svg.add(hull)
    svg.add(group([path("M%g 88 L%g 116" % (x, x - 12), stroke=INK, sw=10) for x in (66, 94, 122, 150)],
                  extra='clip-path="%s"' % svg.clip(path("M30 116 L44 88 H148 L164 116 Z"))))
    svg.add(sticker([path("M40 70 L16 52 L52 62 Z", fill=shade(BLUE, 1.1)), path("M40 84 L10 78 L48 74 Z",
                                                                               fill=BLUE)], sw=3))
    svg.add(sticker([rrect(64, 58, 70, 32, 14, fill=YELLOW)], sw=3))
    for y in (50, 66):
        svg.add(sticker([rrect(100, y, 62, 12, 6, fill=STEEL), circle(162, y + 6, 6, fill=RED)], sw=3))
    svg.add(path("M74 66 H110", stroke=WHITE, sw=4, extra='opacity="0.5"'))
    return svg


def tank_rhino():
    svg = Svg(192, 160)
    tank_shadow(svg, 78)
    svg.add(*treads(30, 112, 132, 30, wheels=5))
    svg.add(sticker([path("M24 124 V98 L40 84 H150 L172 104 V124 Z", fill="#B8895A")], sw=3))
    svg.add(sticker([path("M166 100 L188 92 L174 112 Z", fill=STEEL)], sw=3))
    svg.add(sticker([path("M150 84 C164 70 176 66 186 70 C176 76 170 86 168 98 Z", fill="#EDE3CF")], sw=3))
    svg.add(*[rrect(x, 104, 18, 14, 3, fill="#8F6437", stroke=INK, sw=2.5) for x in (34, 58, 82, 106, 130)])
    svg.add(sticker([path("M60 86 C60 62 74 54 96 54 C118 54 130 62 130 86 Z", fill=BLUE)], sw=3))
    svg.add(sticker([rrect(120, 66, 46, 12, 5, fill=STEEL_DARK)], sw=3))
    svg.add(path("M70 68 C78 62 86 60 94 60", stroke=WHITE, sw=5, extra='opacity="0.45"'))
    return svg


def tank_thunder():
    svg = Svg(192, 160)
    tank_shadow(svg, 70)
    svg.add(*treads(38, 112, 116, 30, wheels=4))
    svg.add(sticker([path("M32 116 L46 90 H146 L160 116 Z", fill=BLUE)], sw=3))
    svg.add(sticker([rrect(62, 72, 68, 22, 10, fill="#5B3FA8")], sw=3))
    coil = [sticker([rrect(88, 34, 16, 40, 4, fill=STEEL)], sw=3)]
    coil += [rrect(84, y, 24, 6, 3, fill="#B98CFF", stroke=INK, sw=2) for y in (40, 50, 60)]
    coil.append(sticker([circle(96, 28, 13, fill=svg.radial("#FFFFFF", "#B98CFF", 0.4, 0.4, 0.6))], sw=3))
    svg.add(*coil)
    svg.add(sticker([path(poly([(120, 8), (108, 28), (118, 28), (110, 46), (132, 20), (120, 20), (128, 8)]),
                          fill=GOLD)], sw=2.5))
    svg.add(sticker([path(poly([(70, 8), (80, 24), (72, 24), (82, 40), (62, 20), (70, 20), (64, 8)]),
                          fill=GOLD)], sw=2.5))
    svg.add(path("M52 102 H140", stroke="#B98CFF", sw=4))
    return svg


def tank_mammoth():
    svg = Svg(192, 160)
    tank_shadow(svg, 86)
    svg.add(*treads(18, 108, 156, 36, wheels=5))
    svg.add(sticker([path("M12 114 V90 L28 74 H164 L180 90 V114 Z", fill="#5E7A45")], sw=3))
    svg.add(sticker([rrect(100, 46, 86, 12, 5, fill=STEEL_DARK), rrect(100, 64, 86, 12, 5, fill=STEEL_DARK)], sw=3))
    svg.add(sticker([path("M44 80 C44 50 62 40 94 40 C124 40 138 50 138 80 Z", fill=BLUE)], sw=3))
    svg.add(sticker([path("M176 92 C188 100 190 116 180 126 C182 114 176 106 168 102 Z", fill="#F4E7C8")], sw=3))
    svg.add(path("M56 58 C66 50 78 47 90 47", stroke=WHITE, sw=5, extra='opacity="0.45"'))
    svg.add(path("M24 98 H170", stroke=INK, sw=3, extra='opacity="0.35"'))
    return svg


def tank_titan():
    svg = Svg(192, 160)
    tank_shadow(svg, 88)
    svg.add(*treads(14, 110, 164, 34, wheels=6))
    svg.add(sticker([path("M8 116 V84 L24 70 H170 L184 86 V116 Z", fill="#C7372F")], sw=3))
    svg.add(*[path("M%g 72 V114" % x, stroke=INK, sw=3, extra='opacity="0.35"') for x in (52, 96, 140)])
    svg.add(sticker([rrect(104, 42, 84, 14, 6, fill=STEEL)], sw=3), sticker([rrect(178, 38, 12, 22, 4,
                                                                                  fill=STEEL_DARK)], sw=3))
    svg.add(sticker([path("M36 74 V44 L52 30 H120 L132 44 V74 Z", fill=BLUE)], sw=3))
    svg.add(sticker([rrect(58, 14, 34, 18, 6, fill=STEEL_DARK), rrect(88, 18, 32, 7, 3, fill=STEEL)], sw=3))
    svg.add(path("M48 40 H116", stroke=WHITE, sw=4, extra='opacity="0.45"'))
    svg.add(path(rounded_star(84, 56, 11, 5), fill=GOLD, stroke=INK, sw=2))
    return svg


def player_atlas():
    soldiers = [soldier_recruit, soldier_ranger, soldier_knight, soldier_ninja, soldier_viking, soldier_astronaut]
    tanks = [tank_scout, tank_hornet, tank_rhino, tank_thunder, tank_mammoth, tank_titan]
    atlas = {"Soldier_%03d" % (i + 1): make() for i, make in enumerate(soldiers)}
    atlas.update({"Tank_%03d" % (i + 1): make() for i, make in enumerate(tanks)})
    return atlas
