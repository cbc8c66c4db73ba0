#!/usr/bin/env bash
# Photographs the home screen and the settings dialog in every shipped language
# under SDL's offscreen driver, as a new player at 720 x 1560 (or the size given),
# into docs/ (or the folder given): languages-home-<code>.png, languages-settings-<code>.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${GAME:-$root/build/release/game}"
out="${1:-$root/docs}"
size="${2:-720x1560}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/shots.script" <<'SCRIPT'
wait-until SignPanel/ClaimBtn 5
wait 0.5
click SignPanel/CloseBtn
wait 0.6
screenshot home.png
click GamePanel/SettingBtn
wait-until SettingPanel/MusicBtn 2
wait 0.6
screenshot settings.png
SCRIPT
for language in en es de; do
  (cd "$work" && rm -rf data && LANGUAGE=$language SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$game" --seed 1 --window-size "$size" --data-dir data --script shots.script >/dev/null 2>&1)
  mv "$work/home.png" "$out/languages-home-$language.png"
  mv "$work/settings.png" "$out/languages-settings-$language.png"
done
echo "Wrote the home and settings screens of en, es and de into $out"
