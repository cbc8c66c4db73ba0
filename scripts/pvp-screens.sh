#!/usr/bin/env bash
# Photographs the PVP screens for docs/: a player at level 18 plays a match from
# the home screen with the automatic player (tests/fixtures/scripts/pvp/match.script)
# and a ranked player loses one without it (defeat.script), under SDL's offscreen driver.
# Writes docs/pvp-<name>.png.
#   scripts/pvp-screens.sh [GAME_BINARY] [SAVETOOL] [WxH]   (default: build/debug, 720x1560)
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/debug/game}")
savetool=$(realpath "${2:-build/debug/savetool}")
size=${3:-720x1560}
fixtures=$(realpath tests/fixtures/scripts/pvp)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

for run in match defeat; do
  # Seed 30 draws one opponent whom the automatic player beats quickly, seed 4
  # three who overrun the idle blue side quickly; nobody closes the house ad
  # between battles when nobody plays, so none fills then.
  record=player.json
  options=(--autoplay --seed 30)
  [[ $run == defeat ]] && record=player-ranked.json && options=(--ads off --seed 4)
  cmake -DSAVETOOL="$savetool" -DRECORD="$fixtures/$record" -DDATA="$work/data" -P tests/support/FreshData.cmake
  # The board behind the screens is drawn at a quarter of the size: the screens stay sharp, the battle goes faster.
  (cd "$work" && "$game" "${options[@]}" --window-size "$size" --render-scale 0.25 \
      --script "$fixtures/$run.script" --data-dir data)
done

# The battle itself is drawn at a quarter of its size here; docs/ has no use for it.
rm -f "$work/pvp-battle.png"
cp "$work"/pvp-*.png docs/
ls docs/pvp-*.png
