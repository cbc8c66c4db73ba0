"""The screens' own sprites: buttons, panels, cards, bars, marks and icons of
the atlases Game, Setting, Rate, Equip and PVP."""

import math

import glyphs
from svgkit import (Svg, INK, WHITE, PAPER, PAPER_LINE, BLUE, GREEN, GREY, RED, GOLD, GOLD_SHADE, GO, GO_SHADE, AD,
                    AD_SHADE, shade, rrect, circle, ellipse, path, group, sticker, rounded_star, drop_shadow, raised)


def icon(parts, size=128, pivot=None):
    svg = Svg(size, size, pivot=pivot)
    s = size / 128.0
    svg.add(group(parts, transform="scale(%g)" % s) if s != 1 else "".join(parts))
    return svg


def icon_with(make):
    """An icon sprite whose parts need the sprite's own defs."""
    svg = Svg(128, 128)
    svg.add(*make(svg))
    return svg


# --- buttons ----------------------------------------------------------------------

def pill(colour, base):
    """A pill button, nine-sliced: stretch it sideways; its caps keep their round."""
    svg = Svg(132, 132, border=(58, 72, 58, 58))
    svg.add(*raised(svg, 6, 6, 120, 104, 48, colour, base, lip=10))
    return svg


def round_button(colour, base, glyph, glyph_scale=0.62):
    svg = Svg(136, 144)
    cx, cy, r = 68, 64, 58
    svg.add(drop_shadow(svg, lambda c: circle(cx, cy + 10, r, fill=c), dy=4, deviation=4))
    svg.add(circle(cx, cy + 9, r, fill=base, stroke=INK, sw=5))
    svg.add(circle(cx, cy, r, fill=svg.gradient(shade(colour, 1.15), colour), stroke=INK, sw=5))
    svg.add(ellipse(cx, cy - 28, 36, 18, fill=WHITE, extra='opacity="0.28"'))
    offset = 64 * glyph_scale
    svg.add(group(glyph, transform="translate(%g %g) scale(%g)" % (cx - offset, cy - offset, glyph_scale)))
    return svg


# --- panels, cards, frames ------------------------------------------------------------

def card(fill=WHITE, line=PAPER_LINE, radius=24):
    svg = Svg(96, 104, border=(40, 48, 40, 40))
    svg.add(drop_shadow(svg, lambda c: rrect(8, 12, 80, 80, radius, fill=c), dy=4, deviation=4, opacity=0.3))
    svg.add(rrect(8, 8, 80, 84, radius, fill=shade(fill, 0.86) if fill != WHITE else "#DCE3F2"))
    svg.add(rrect(8, 4, 80, 82, radius, fill=fill, stroke=line, sw=3))
    return svg


def dialog():
    svg = Svg(176, 184, border=(64, 72, 64, 64))
    svg.add(drop_shadow(svg, lambda c: rrect(10, 18, 156, 148, 34, fill=c), dy=6, deviation=6, opacity=0.45))
    svg.add(rrect(10, 14, 156, 150, 34, fill="#C7D1EA", stroke=INK, sw=6))
    svg.add(rrect(10, 8, 156, 146, 34, fill=svg.gradient(WHITE, PAPER), stroke=INK, sw=6))
    svg.add(rrect(20, 18, 136, 126, 26, fill="none", stroke=WHITE, sw=3, extra='opacity="0.9"'))
    return svg


def title_ribbon():
    """The coloured header strip across the top of a dialog."""
    svg = Svg(176, 112, border=(64, 40, 64, 56))
    svg.add(drop_shadow(svg, lambda c: rrect(8, 12, 160, 84, 30, fill=c), dy=4, deviation=4))
    svg.add(rrect(8, 14, 160, 84, 30, fill=shade(BLUE, 0.7), stroke=INK, sw=5))
    svg.add(rrect(8, 6, 160, 84, 30, fill=svg.gradient(shade(BLUE, 1.2), BLUE), stroke=INK, sw=5))
    svg.add(rrect(26, 14, 124, 26, 13, fill=WHITE, extra='opacity="0.25"'))
    return svg


def select_frame(colour=GOLD, radius=28):
    svg = Svg(112, 112, border=(44, 44, 44, 44))
    svg.add(rrect(6, 6, 100, 100, radius, fill="none", stroke=INK, sw=16))
    svg.add(rrect(6, 6, 100, 100, radius, fill="none", stroke=colour, sw=8))
    svg.add(rrect(10, 10, 92, 92, radius - 4, fill="none", stroke=WHITE, sw=2, extra='opacity="0.7"'))
    return svg


def chip(fill=INK, opacity=0.6, height=64):
    """A see-through rounded plate for counters and the tip line; its sides stay
    straight in the middle so it stretches both ways."""
    r = height / 2 - 4
    svg = Svg(height + 24, height, border=(r + 4, r + 2, r + 4, r + 2))
    svg.add(rrect(1, 1, height + 22, height - 2, r, fill=fill, extra='fill-opacity="%g"' % opacity))
    svg.add(rrect(3, 3, height + 18, height - 6, r - 2, fill="none", stroke=WHITE, sw=2,
                  extra='stroke-opacity="0.18"'))
    return svg


def nav_bar():
    svg = Svg(64, 176, border=(0, 24, 0, 40))
    svg.add(rrect(0, 12, 64, 164, 0, fill=svg.gradient(shade(INK, 1.25), INK)))
    svg.add(path("M0 14 H64", stroke=shade(BLUE, 1.3), sw=4))
    svg.add(rrect(0, 0, 64, 12, 0, fill=svg.gradient(INK, INK, 0, 0, 0, 1), extra='opacity="0"'))
    svg.add(rrect(0, 4, 64, 10, 0, fill=svg.gradient(INK, INK), extra='opacity="0.25"'))
    return svg


def nav_tab():
    """The raised plate under the selected tab of the navigation bar."""
    svg = Svg(128, 152, border=(40, 56, 40, 64))
    svg.add(*raised(svg, 6, 6, 116, 132, 28, BLUE, shade(BLUE, 0.65), lip=8, gloss=0.22))
    return svg


def bar_frame():
    svg = Svg(96, 56, border=(26, 26, 26, 24))
    svg.add(drop_shadow(svg, lambda c: rrect(4, 6, 88, 44, 18, fill=c), dy=3, deviation=3, opacity=0.3))
    svg.add(rrect(4, 4, 88, 44, 18, fill=INK, extra='fill-opacity="0.75"', stroke=INK, sw=6))
    svg.add(rrect(10, 32, 76, 10, 5, fill=WHITE, extra='opacity="0.08"'))
    return svg


def bar_fill(colour):
    svg = Svg(72, 36, border=(16, 16, 16, 16))
    svg.add(rrect(0, 0, 72, 36, 14, fill=svg.gradient(shade(colour, 1.2), shade(colour, 0.85))))
    svg.add(rrect(6, 4, 60, 9, 4.5, fill=WHITE, extra='opacity="0.4"'))
    return svg


# --- marks --------------------------------------------------------------------------

def road_mark(used):
    """A road slot under a tower's count: a lit dot when a road runs, a hollow ring when free."""
    svg = Svg(32, 32)
    if used:
        svg.add(circle(16, 17, 12, fill=INK, extra='opacity="0.35"'))
        svg.add(circle(16, 16, 12, fill=WHITE, stroke=INK, sw=4))
        svg.add(circle(13, 13, 4, fill=WHITE))
        svg.add(circle(16, 16, 6, fill=GOLD))
    else:
        svg.add(circle(16, 16, 12, fill=INK, extra='fill-opacity="0.45"', stroke=INK, sw=4))
        svg.add(circle(16, 16, 8, fill="none", stroke=WHITE, sw=3, extra='stroke-opacity="0.85"'))
    return svg


def wait_mark():
    """Twelve rounded dashes fading round the circle; it spins clockwise."""
    svg = Svg(128, 128)
    for i in range(12):
        angle = i * 30
        opacity = 0.18 + 0.82 * (i / 11.0)
        svg.add(group([rrect(57, 6, 14, 34, 7, fill=WHITE, stroke=INK, sw=4)],
                      transform="rotate(%g 64 64)" % angle, extra='opacity="%g"' % round(opacity, 3)))
    return svg


def banner(victory):
    """The result ribbon: gold and arched with stars for a win, slate and drooping for a loss."""
    svg = Svg(560, 200)
    face = GOLD if victory else "#8089A8"
    edge = GOLD_SHADE if victory else "#555E7E"
    tail = shade(GO, 0.85) if victory else "#4A5271"
    sag = -24 if victory else 22  # how far the middle rises (or sinks)
    svg.add(drop_shadow(svg, lambda c: path("M80 70 Q280 %g 480 70 L470 150 Q280 %g 90 150 Z" % (70 + sag, 150 + sag),
                                            fill=c), dy=10, deviation=6))
    for mirror in (False, True):
        d = "M100 92 H18 L46 124 L12 160 H124 Z"
        svg.add(group([sticker([path(d, fill=tail)]), path("M100 92 L124 160", stroke=INK, sw=4,
                                                            extra='opacity="0.35"')],
                      transform="translate(560 0) scale(-1 1)" if mirror else None))
    svg.add(sticker([path("M72 48 Q280 %g 488 48 L470 152 Q280 %g 90 152 Z" % (48 + sag, 152 + sag), fill=edge)]))
    svg.add(path("M82 40 Q280 %g 478 40 L462 140 Q280 %g 98 140 Z" % (40 + sag, 140 + sag),
                 fill=svg.gradient(shade(face, 1.2), face), stroke=INK, sw=6))
    svg.add(path("M104 56 Q280 %g 456 56" % (56 + sag), stroke=WHITE, sw=8, extra='opacity="0.45"'))
    if victory:
        for x, y, s in ((280, 20, 28), (196, 30, 19), (364, 30, 19)):
            svg.add(sticker([path(rounded_star(x, y, s, s * 0.45), fill=shade(GOLD, 1.1))], sw=4))
    return svg


def sunburst():
    svg = Svg(256, 256)
    fill = svg.radial(shade(GOLD, 1.5), GOLD, inner_opacity=0.9, outer_opacity=0)
    rays = []
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        rays.append("M128 128 L%g %g L%g %g Z" % (128 + 128 * math.cos(a0), 128 + 128 * math.sin(a0),
                                                   128 + 128 * math.cos(a1), 128 + 128 * math.sin(a1)))
    svg.add(path(" ".join(rays), fill=fill))
    svg.add(circle(128, 128, 60, fill=svg.radial(WHITE, GOLD, inner_opacity=0.8, outer_opacity=0)))
    return svg


def tower_label():
    """The plate under a tower's troop count over the board."""
    svg = Svg(72, 56, border=(24, 24, 24, 24))
    svg.add(rrect(2, 4, 68, 48, 20, fill=INK, extra='fill-opacity="0.55"'))
    return svg


def white():
    svg = Svg(16, 16, border=(4, 4, 4, 4))
    svg.add(rrect(0, 0, 16, 16, 0, fill=WHITE))
    return svg


def white_rounded(radius=24):
    """A plain colour area with the cards' round corners (24, as the level
    result's scenery pictures have): a cover laid over such a picture stays
    inside its frame. Nine-sliced; its corners keep their round as it fills."""
    size = 2 * radius + 16
    edge = radius + 4
    svg = Svg(size, size, border=(edge, edge, edge, edge))
    svg.add(rrect(0, 0, size, size, radius, fill=WHITE))
    return svg


def game_atlas():
    a = {}
    a["White"] = white()
    a["White_Rounded"] = white_rounded()
    a["Mark_a"] = road_mark(True)
    a["Mark_b"] = road_mark(False)
    for shape in ("Circle", "Triangle", "Bar", "Square", "Star"):
        a["Emblem_" + shape] = icon(glyphs.team_emblem(shape), size=64)
    a["Btn_Go"] = pill(GO, GO_SHADE)
    a["Btn_Blue"] = pill(BLUE, shade(BLUE, 0.65))
    a["Btn_Gold"] = pill(GOLD, GOLD_SHADE)
    a["Btn_Ad"] = pill(AD, AD_SHADE)
    a["Btn_Grey"] = pill("#B8BDCC", "#7D8399")
    a["Btn_Back"] = round_button(BLUE, shade(BLUE, 0.65), glyphs.arrow_left())
    a["Btn_Setting"] = round_button(BLUE, shade(BLUE, 0.65), glyphs.gear())
    a["Btn_Close"] = round_button(RED, shade(RED, 0.65), glyphs.cross(), 0.56)
    a["Btn_Sign"] = round_button(GO, GO_SHADE, glyphs.calendar_check())
    a["Btn_Wifi"] = round_button(GREY, shade(GREY, 0.65), glyphs.wifi_off())
    a["Btn_Bomb"] = round_button(RED, shade(RED, 0.65), glyphs.bomb(), 0.66)
    a["Btn_Boost"] = round_button(AD, AD_SHADE, glyphs.lightning(), 0.66)
    a["Btn_PVP"] = round_button(RED, shade(RED, 0.65), glyphs.swords(), 0.7)
    a["Panel_Bg"] = dialog()
    a["Panel_Title"] = title_ribbon()
    a["Card_Bg"] = card()
    a["Card_Blue"] = card(shade(BLUE, 1.0), shade(BLUE, 0.7))
    a["Frame_Select"] = select_frame()
    a["Chip_Dark"] = chip()
    a["Tip_Bg"] = chip(INK, 0.85, 80)
    a["Label_Tower"] = tower_label()
    a["NavBar_Bg"] = nav_bar()
    a["NavTab_On"] = nav_tab()
    a["Bar_Frame"] = bar_frame()
    a["Bar_Fill_Blue"] = bar_fill(BLUE)
    a["Bar_Fill_Red"] = bar_fill(RED)
    a["Bar_Fill_Gold"] = bar_fill(GOLD)
    a["Hand"] = icon(glyphs.hand(), pivot=(56 / 128.0, 1 - 6 / 128.0))
    a["Wait"] = wait_mark()
    a["Icon_Lock"] = icon(glyphs.lock())
    a["Icon_Coin"] = icon(glyphs.coin())
    a["Icon_Film"] = icon(glyphs.film())
    a["Icon_Swords"] = icon(glyphs.swords())
    a["Icon_Shop"] = icon(glyphs.bag())
    a["Icon_Battle"] = icon(glyphs.tower())
    a["Icon_Equip"] = icon(glyphs.shield())
    a["Icon_Check"] = icon(glyphs.check())
    a["Icon_Star"] = icon(glyphs.star())
    a["Banner_Victory"] = banner(True)
    a["Banner_Defeat"] = banner(False)
    a["Sunburst"] = sunburst()
    a["Dot_Alert"] = alert_dot()
    return a


def alert_dot():
    """The red dot on a button that has something waiting: a claim, a reward."""
    svg = Svg(48, 48)
    svg.add(circle(24, 24, 20, fill=RED, stroke=WHITE, sw=6))
    svg.add(circle(24, 24, 23, fill="none", stroke=INK, sw=2))
    return svg


# --- settings -------------------------------------------------------------------------

def switch(glyph, on):
    """A settings switch: the tile is lit when on; off it greys out and is struck through."""
    colour = BLUE if on else "#AEB4C6"
    base = shade(BLUE, 0.62) if on else "#7A8199"
    svg = Svg(160, 168)
    svg.add(*raised(svg, 8, 8, 144, 136, 32, colour, base, lip=10, gloss=0.24))
    svg.add(group(glyph, transform="translate(28 24) scale(0.8)"))
    if not on:
        svg.add(path("M36 36 L124 124", stroke=INK, sw=22))
        svg.add(path("M36 36 L124 124", stroke=RED, sw=10))
    # the state dot in the corner: a green tick or an empty ring
    if on:
        svg.add(circle(134, 30, 20, fill=GREEN, stroke=INK, sw=5))
        svg.add(path("M124 30 L131 37 L144 23", stroke=WHITE, sw=6))
    else:
        svg.add(circle(134, 30, 20, fill="#5D647D", stroke=INK, sw=5))
        svg.add(circle(134, 30, 8, fill="none", stroke=WHITE, sw=4, extra='stroke-opacity="0.7"'))
    return svg


def setting_row():
    svg = Svg(112, 104, border=(40, 48, 40, 40))
    svg.add(drop_shadow(svg, lambda c: rrect(6, 10, 100, 80, 24, fill=c), dy=3, deviation=3, opacity=0.25))
    svg.add(rrect(6, 8, 100, 84, 24, fill="#D6DEEF"))
    svg.add(rrect(6, 4, 100, 82, 24, fill=WHITE, stroke=PAPER_LINE, sw=3))
    return svg


def setting_atlas():
    a = {}
    for name, glyph in (("Music", glyphs.note), ("Sound", glyphs.speaker), ("Vibrate", glyphs.phone_vibrate),
                        ("ColourBlind", glyphs.team_shapes)):
        a[name + "_001a"] = switch(glyph(), True)
        a[name + "_001b"] = switch(glyph(), False)
    a["Icon_Privacy"] = icon(glyphs.shield_check())
    a["Icon_Support"] = icon(glyphs.question_bubble())
    a["Row_Bg"] = setting_row()
    return a


# --- rating -------------------------------------------------------------------------------

def rate_star(lit):
    svg = Svg(136, 136)
    if lit:
        svg.add(drop_shadow(svg, lambda c: path(rounded_star(68, 74, 60, 27), fill=c), dy=4, deviation=3))
        svg.add(sticker([path(rounded_star(68, 72, 60, 27), fill=svg.gradient(shade(GOLD, 1.25), GOLD_SHADE))]))
        svg.add(path(rounded_star(68, 72, 40, 18), fill=WHITE, extra='opacity="0.22"'))
        svg.add(path("M52 46 L60 34", stroke=WHITE, sw=7, extra='opacity="0.8"'))
    else:
        svg.add(sticker([path(rounded_star(68, 72, 60, 27), fill="#C9CEDC")]))
        svg.add(path(rounded_star(68, 72, 36, 16), fill="#B3B9CB"))
    return svg


def rate_atlas():
    a = {"Star_001a": rate_star(True), "Star_001b": rate_star(False)}
    heart = Svg(192, 192)
    heart.add(circle(96, 96, 92, fill=heart.radial(shade(GOLD, 1.6), GOLD, inner_opacity=1, outer_opacity=0)))
    heart.add(group(glyphs.heart(), transform="translate(32 34) scale(1)"))
    heart.add(circle(78, 64, 6, fill=INK))
    heart.add(circle(114, 64, 6, fill=INK))
    heart.add(path("M80 80 Q96 96 112 80", stroke=INK, sw=6))
    a["Rate_Heart"] = heart
    return a


# --- equipment ------------------------------------------------------------------------------

def tab(on):
    colour = GO if on else "#B9C2DA"
    base = GO_SHADE if on else "#8791AF"
    svg = Svg(136, 128, border=(44, 56, 44, 56))
    svg.add(*raised(svg, 6, 6, 124, 104, 30, colour, base, lip=8, gloss=0.25 if on else 0.18))
    return svg


def skin_card(selected):
    svg = Svg(120, 136, border=(48, 60, 48, 48))
    svg.add(drop_shadow(svg, lambda c: rrect(8, 14, 104, 104, 24, fill=c), dy=5, deviation=4, opacity=0.3))
    svg.add(rrect(8, 12, 104, 110, 24, fill="#C9D3EA" if not selected else GOLD_SHADE, stroke=INK, sw=4))
    svg.add(rrect(8, 6, 104, 108, 24, fill=svg.gradient(WHITE, "#E7EDF9" if not selected else "#FFF3D6"),
                  stroke=INK, sw=4))
    if selected:
        svg.add(rrect(14, 12, 92, 96, 19, fill="none", stroke=GOLD, sw=6))
    return svg


def equipped_badge():
    svg = Svg(96, 96)
    svg.add(drop_shadow(svg, lambda c: circle(48, 50, 40, fill=c), dy=3, deviation=3))
    svg.add(circle(48, 46, 40, fill=svg.gradient(shade(GREEN, 1.2), shade(GREEN, 0.85)), stroke=INK, sw=6))
    svg.add(path("M28 48 L42 62 L68 32", stroke=INK, sw=18))
    svg.add(path("M28 48 L42 62 L68 32", stroke=WHITE, sw=9))
    return svg


def level_chip():
    svg = Svg(88, 56, border=(26, 26, 26, 26))
    svg.add(rrect(2, 6, 84, 46, 23, fill=shade(BLUE, 0.6), stroke=INK, sw=4))
    svg.add(rrect(2, 2, 84, 46, 23, fill=BLUE, stroke=INK, sw=4))
    svg.add(rrect(12, 8, 64, 12, 6, fill=WHITE, extra='opacity="0.3"'))
    return svg


def stage():
    svg = Svg(320, 120)
    svg.add(ellipse(160, 74, 150, 40, fill=INK, extra='opacity="0.25"'))
    svg.add(ellipse(160, 64, 148, 40, fill=shade(BLUE, 0.55), stroke=INK, sw=5))
    svg.add(ellipse(160, 52, 148, 40, fill=svg.gradient(shade(BLUE, 1.35), shade(BLUE, 0.95)), stroke=INK, sw=5))
    svg.add(ellipse(160, 50, 110, 24, fill="none", stroke=WHITE, sw=4, extra='opacity="0.45"'))
    return svg


def power_icon():
    return icon(glyphs.lightning(GO))


def equip_atlas():
    a = {}
    a["Bg_001c"] = tab(True)
    a["Bg_001d"] = tab(False)
    a["Bg_007a"] = skin_card(True)
    a["Bg_007b"] = skin_card(False)
    a["Movespeed_001"] = icon(glyphs.boot())
    a["Soldiers_001"] = icon(glyphs.troops())
    a["Equip_Badge"] = equipped_badge()
    a["Icon_Power"] = power_icon()
    a["Level_Bg"] = level_chip()
    a["Stage"] = stage()
    a["Icon_SoldierTab"] = icon(glyphs.troops(WHITE))
    a["Icon_TankTab"] = icon(glyphs.tank())
    return a


# --- PVP -------------------------------------------------------------------------------------

def wheel_slot(lit):
    svg = Svg(144, 160, border=(52, 64, 52, 52))
    face = svg.gradient("#FFF6DC", GOLD) if lit else svg.gradient(shade(BLUE, 1.3), BLUE)
    svg.add(drop_shadow(svg, lambda c: rrect(8, 14, 128, 128, 24, fill=c), dy=5, deviation=4))
    svg.add(rrect(8, 14, 128, 132, 24, fill=GOLD_SHADE if lit else shade(BLUE, 0.6), stroke=INK, sw=5))
    svg.add(rrect(8, 6, 128, 132, 24, fill=face, stroke=INK, sw=5))
    svg.add(rrect(20, 14, 104, 30, 15, fill=WHITE, extra='opacity="%g"' % (0.45 if lit else 0.25)))
    return svg


def rank_row(self_row):
    colour = GOLD if self_row else WHITE
    svg = Svg(128, 104, border=(44, 48, 44, 44))
    svg.add(drop_shadow(svg, lambda c: rrect(6, 10, 116, 80, 22, fill=c), dy=3, deviation=3, opacity=0.25))
    svg.add(rrect(6, 8, 116, 84, 22, fill=GOLD_SHADE if self_row else "#CBD4EA", stroke=INK, sw=4))
    svg.add(rrect(6, 4, 116, 82, 22, fill=svg.gradient(shade(colour, 1.1), colour), stroke=INK, sw=4))
    return svg


def mate_row():
    svg = Svg(128, 112, border=(48, 52, 48, 48))
    svg.add(drop_shadow(svg, lambda c: rrect(6, 10, 116, 88, 26, fill=c), dy=4, deviation=4))
    svg.add(rrect(6, 10, 116, 92, 26, fill=shade(BLUE, 0.55), stroke=INK, sw=5))
    svg.add(rrect(6, 4, 116, 90, 26, fill=svg.gradient(shade(BLUE, 1.25), shade(BLUE, 0.95)), stroke=INK, sw=5))
    svg.add(rrect(18, 12, 92, 20, 10, fill=WHITE, extra='opacity="0.22"'))
    return svg


def battle_banner():
    """The banner that drops in when the search ends: crossed swords on a red shield-ribbon."""
    svg = Svg(480, 240)
    svg.add(drop_shadow(svg, lambda c: path("M40 70 H440 L420 190 H60 Z", fill=c), dy=8, deviation=6))
    svg.add(sticker([path("M30 80 H450 L424 132 L450 184 H30 L56 132 Z", fill=shade(RED, 0.75))]))
    svg.add(path("M52 70 H428 L410 120 L428 170 H52 L70 120 Z", fill=svg.gradient(shade(RED, 1.2), RED),
                 stroke=INK, sw=6))
    svg.add(path("M80 84 H400", stroke=WHITE, sw=8, extra='opacity="0.35"'))
    svg.add(circle(240, 120, 92, fill=INK))
    svg.add(circle(240, 120, 84, fill=svg.gradient(shade(BLUE, 1.3), shade(BLUE, 0.8)), stroke=GOLD, sw=8))
    svg.add(group(glyphs.swords(), transform="translate(176 56)"))
    return svg


def coin_pile(count):
    svg = Svg(160, 128)
    # (centre x, centre y, scale) of each coin, back row first
    coins = {1: [(80, 66, 0.8)], 2: [(54, 76, 0.6), (106, 76, 0.6), (80, 50, 0.6)],
             3: [(38, 90, 0.46), (80, 90, 0.46), (122, 90, 0.46), (59, 62, 0.46), (101, 62, 0.46),
                 (80, 34, 0.46)]}[count]
    for x, y, scale in coins:
        svg.add(group(glyphs.coin(), transform="translate(%g %g) scale(%g)" % (x - 64 * scale, y - 64 * scale,
                                                                              scale)))
    return svg


def pvp_atlas():
    a = {}
    a["Card_Bg_001"] = wheel_slot(False)
    a["Card_Bg_002"] = wheel_slot(True)
    a["Frame_Wheel"] = select_frame(GO, 30)
    a["Rank_Bg"] = rank_row(False)
    a["Rank_Bg_Self"] = rank_row(True)
    a["Mate_Bg"] = mate_row()
    a["Battle_Banner"] = battle_banner()
    a["Icon_Trophy"] = icon(glyphs.trophy())
    a["Icon_Medal"] = icon(glyphs.medal())
    a["Icon_Search"] = icon(glyphs.magnifier())
    a["Coin_Pile_1"] = coin_pile(1)
    a["Coin_Pile_2"] = coin_pile(2)
    a["Coin_Pile_3"] = coin_pile(3)
    return a
