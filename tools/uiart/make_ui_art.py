#!/usr/bin/env python3
"""Writes the game's UI art as SVG sources, one folder per atlas:

    tools/uiart/make_ui_art.py [OUT_DIR]     (default: content/source/ui)

Every file it owns is rewritten; a file of an atlas folder that it no longer
makes is removed, so the folders always hold exactly the current art. The
atlas packer (tools/atlaspack) turns the folders into atlases in the build."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ui_core  # noqa: E402

MAKERS = {
    "Game": ui_core.game_atlas,
    "Setting": ui_core.setting_atlas,
    "Rate": ui_core.rate_atlas,
    "Equip": ui_core.equip_atlas,
    "PVP": ui_core.pvp_atlas,
}

OPTIONAL = [("Head", "people", "head_atlas"), ("Player", "people", "player_atlas"), ("Flag", "flags", "flag_atlas"),
            ("Scene", "scenes", "scene_atlas")]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "source", "ui")
    makers = dict(MAKERS)
    for atlas, module, function in OPTIONAL:
        try:
            makers[atlas] = getattr(__import__(module), function)
        except ImportError:
            pass
    total = 0
    for atlas, make in sorted(makers.items()):
        sprites = make()
        folder = os.path.join(out, atlas)
        os.makedirs(folder, exist_ok=True)
        for name in sorted(os.listdir(folder)):
            if name.endswith(".svg") and name[:-4] not in sprites:
                os.remove(os.path.join(folder, name))
        for name, svg in sorted(sprites.items()):
            with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
                f.write(svg.text())
        total += len(sprites)
        print("%s: %d sprites" % (atlas, len(sprites)))
    print("%d sprites in %d atlases" % (total, len(makers)))


if __name__ == "__main__":
    main()
