#!/usr/bin/env bash
# Photographs every screen for docs/: plays the first level from start-up through
# the screens (the smoke script of tests/fixtures/scripts/smoke, with the
# automatic player) under SDL's offscreen driver, and opens the dialogs nothing
# in the flow opens. Writes docs/screens-<name>.png.
#   scripts/screens.sh [GAME_BINARY] [WxH]     (default: build/debug/game, 720x1560)
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/debug/game}")
size=${2:-720x1560}
scripts=tests/fixtures/scripts/smoke
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

cat "$scripts/home.script" > "$work/smoke.script"
if [[ -f content/Resources/UI/CelebratePanel.prefab ]]; then
  cat "$scripts/result.script" >> "$work/smoke.script"
else
  cat "$scripts/no-result.script" >> "$work/smoke.script"
fi
(cd "$work" && "$game" --autoplay --seed 1 --window-size "$size" --script smoke.script --data-dir data)

for panel in RatePanel LackPanel; do
  name=$(echo "${panel%Panel}" | tr '[:upper:]' '[:lower:]')
  printf 'wait-until SignPanel/CloseBtn 5\nwait 0.5\nclick SignPanel/CloseBtn\nwait 0.5\nscreenshot screens-%s.png\n' \
    "$name" > "$work/$name.script"
  rm -rf "$work/data"
  (cd "$work" && "$game" --panel "$panel" --seed 1 --window-size "$size" --script "$name.script" --data-dir data)
done

# The equipment and character screens and the shop need a player at level 21: a record written by savetool.
rm -rf "$work/data" && mkdir -p "$work/data/json"
"$(dirname "$game")/savetool" encode "$scripts/level21.json" "$work/data/json/user.listone"
cp "$scripts/equip.script" "$work/equip.script"
(cd "$work" && "$game" --seed 1 --window-size "$size" --script equip.script --data-dir data)

# The shop of the same player, from the record again (its script buys a skin).
rm -rf "$work/data" && mkdir -p "$work/data/json"
"$(dirname "$game")/savetool" encode "$scripts/level21.json" "$work/data/json/user.listone"
cp "$scripts/shop.script" "$work/shop.script"
(cd "$work" && "$game" --seed 1 --window-size "$size" --script shop.script --data-dir data)

# The sign-in on its fourth day: three days claimed, one a day, then today's offer.
rm -rf "$work/data"
printf 'wait-until SignPanel/ClaimBtn 5\nwait 0.5\nclick SignPanel/ClaimBtn\nwait 0.3\n' > "$work/claim.script"
for day in 01 02 03; do
  (cd "$work" && "$game" --date "2026-12-${day}T10:00" --seed 1 --window-size "$size" --script claim.script --data-dir data)
done
printf 'wait-until SignPanel/ClaimBtn 5\nwait 0.8\nscreenshot screens-sign-day-4.png\n' > "$work/day4.script"
(cd "$work" && "$game" --date 2026-12-04T10:00 --seed 1 --window-size "$size" --script day4.script --data-dir data)

cp "$work"/screens-*.png docs/
ls docs/screens-*.png
