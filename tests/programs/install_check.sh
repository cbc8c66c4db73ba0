#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and plays the installed copy from outside the
# build folder: the menu entry's command wins a battle headless and photographs one under
# the offscreen driver, reading only the installed content. Also validates the menu entry,
# the AppStream metainfo, the icons and the man page.
# Usage: install_check.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
scratch=$2
fail() { echo "install check: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
root="$scratch/root"
DESTDIR="$root" cmake --install "$build" >"$scratch/install.log" || fail "cmake --install failed (see $scratch/install.log)"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
installed="$root$prefix"

desktop=$(ls "$installed"/share/applications/*.desktop) || fail "no desktop entry installed"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
metainfo=$(ls "$installed"/share/metainfo/*.metainfo.xml) || fail "no metainfo installed"
appstreamcli validate --no-net --explain "$metainfo" >"$scratch/appstream.log" 2>&1 \
  || { cat "$scratch/appstream.log"; fail "appstreamcli refused $metainfo"; }

for size in 16 24 32 48 64 128 256 512; do
  [ -s "$installed/share/icons/hicolor/${size}x${size}/apps/towerconquest.png" ] || fail "no ${size}px icon"
done
[ -s "$installed/share/icons/hicolor/scalable/apps/towerconquest.svg" ] || fail "no scalable icon"
grep -q '^Icon=towerconquest$' "$desktop" || fail "the menu entry names another icon"

# The menu entry's command, moved into the scratch root.
command=$(sed -n 's/^Exec=//p' "$desktop")
[ "${command#"$prefix"/}" != "$command" ] || fail "the menu entry runs '$command', not a program of the prefix $prefix"
game="$root$command"
[ -x "$game" ] || fail "the menu entry's program $game is not installed"

# Every option of the game is in the man page.
manual="$installed/share/man/man6/towerconquest.6.gz"
[ -s "$manual" ] || fail "no man page"
# Read into files first: grep -q leaving a pipe early would fail the pipeline under pipefail.
zcat "$manual" | sed 's/\\-/-/g' >"$scratch/manual.txt"
"$game" --help >"$scratch/help.txt"
for option in $(grep -o -E -- '--[a-z][a-z-]*' "$scratch/help.txt" | sort -u); do
  grep -q -- "$option" "$scratch/manual.txt" || fail "the man page does not describe $option"
done

# Played from a folder that is neither the build nor the source.
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
content="$installed/share/games/towerconquest/content"
"$game" --headless --battle 1 --autoplay --seed 1 --data-dir "$scratch/data" >"$scratch/battle.log" 2>&1 \
  || { tail -20 "$scratch/battle.log"; fail "the installed game failed a headless battle"; }
grep -q "content from $content (installed)" "$scratch/battle.log" || { head -5 "$scratch/battle.log"; fail "the installed game did not read its installed content"; }
grep -q "level 1: victory" "$scratch/battle.log" || { tail -20 "$scratch/battle.log"; fail "no victory"; }
if grep -E -q "\[(error|warning)\]" "$scratch/battle.log"; then
  grep -E "\[(error|warning)\]" "$scratch/battle.log" | head -5 || true
  fail "the installed game logged errors or warnings"
fi

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --battle 1 --autoplay --seed 1 --window-size 360x780 \
  --seconds 1 --screenshot "$scratch/shot.png" --data-dir "$scratch/window-data" >"$scratch/window.log" 2>&1 \
  || { tail -20 "$scratch/window.log"; fail "the installed game failed a window run"; }
grep -q "screenshot written to" "$scratch/window.log" || fail "no screenshot"
grep -q "content from $content (installed)" "$scratch/window.log" || fail "the window run did not read its installed content"
if grep -E -q "\[(error|warning)\]" "$scratch/window.log"; then
  grep -E "\[(error|warning)\]" "$scratch/window.log" | head -5 || true
  fail "the installed window run logged errors or warnings"
fi
echo "install check: installed into a scratch root, the menu entry's program won a battle and took a screenshot"
