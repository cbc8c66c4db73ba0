#!/usr/bin/env bash
# Photographs the colour-blind mode for docs/ under SDL's offscreen driver: the
# settings screen with its switch pressed on, and a five-colour board (level 36)
# with the mode on and off, each also in grey and as a red-green blind eye
# (deuteranopia) sees it. Writes docs/colour-blind-*.png.
#   scripts/colour-blind-screens.sh [GAME_BINARY] [WxH]     (default: build/debug/game, 720x1560)
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/debug/game}")
view="$(dirname "$game")/colourview"
size=${2:-720x1560}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

cat > "$work/settings.script" <<'SCRIPT'
wait-until SignPanel/CloseBtn 5
wait 0.5
click SignPanel/CloseBtn
wait 0.4
click GamePanel/SettingBtn
wait-until SettingPanel/ColourBlindBtn 2
wait 0.5
expect-sprite SettingPanel/ColourBlindBtn ColourBlind_001b
click SettingPanel/ColourBlindBtn
wait 0.3
expect-sprite SettingPanel/ColourBlindBtn ColourBlind_001a
screenshot colour-blind-settings.png
SCRIPT
(cd "$work" && "$game" --seed 1 --window-size "$size" --script settings.script --data-dir data)

for mode in on off; do
  "$game" --battle 36 --autoplay --seed 1 --window-size "$size" --seconds 5 --colour-blind "$mode" \
    --screenshot "$work/board-$mode.png" --data-dir "$work/board-$mode"
done
cp "$work/board-on.png" "$work/colour-blind-board.png"
"$view" --view grey "$work/board-on.png" "$work/colour-blind-board-grey.png"
"$view" --view deuteranopia "$work/board-on.png" "$work/colour-blind-board-deuteranopia.png"
"$view" --view grey "$work/board-off.png" "$work/colour-blind-standard-grey.png"
"$view" --view deuteranopia "$work/board-off.png" "$work/colour-blind-standard-deuteranopia.png"

cp "$work"/colour-blind-*.png docs/
ls docs/colour-blind-*.png
