#!/usr/bin/env bash
# The window soak: plays LEVELS campaign levels one after the other through the
# real screens (home, battle with the automatic player on blue, the house ads,
# the result screen, home again) under SDL's offscreen driver, in one process,
# and samples its resident size. It reports the size after the first level, at
# the end, and the growth per minute between them; after the first level the
# caches have what the game needs, so the size should stay flat (within noise).
# Not part of CI: it runs for minutes.
#
#   scripts/soak.sh [LEVELS] [GAME] [WxH]     (default 10, build/release/game, 360x780)
#
# START_LEVEL (default 41) is the campaign level the record starts at: level 41
# has every kind of tower, unit and effect, and its scenery lasts to level 59,
# so what grows after the first level is growth, not content loaded on its
# first use (from a lower level the size steps up at the levels that bring a
# new kind). SOAK_SAMPLE (seconds, default 5) is the sampling step. The small
# default window lets the software renderer keep up with the game's clock. A
# table of every sample is kept in SOAK_TABLE, and the game's log in SOAK_LOG,
# when they are set.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-10}
game=$(realpath "${2:-build/release/game}")
size=${3:-360x780}
start_level=${START_LEVEL:-41}
step=${SOAK_SAMPLE:-5}
savetool="$(dirname "$game")/savetool"
for program in "$game" "$savetool"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build it first (cmake --build --preset release --target game savetool)" >&2
        exit 2
    fi
done

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A player at the start level with gold to spare.
mkdir -p "$work/data/json"
sed -e "s/^\( *\"levelID\": *\)[0-9-]*/\1$start_level/" -e "s/^\( *\"levelCount\": *\)[0-9-]*/\1$((start_level - 1))/" \
    tests/fixtures/scripts/smoke/level21.json >"$work/start.json"
"$savetool" encode "$work/start.json" "$work/data/json/user.listone" >/dev/null

# The day's sign-in offer comes first; then each level: Start, the battle, the
# result (a victory's Next or a defeat's Again), and a marker picture once home.
{
    echo "wait-until SignPanel/CloseBtn 30"
    echo "click SignPanel/CloseBtn"
    echo "wait 0.5"
    for ((level = 1; level <= levels; ++level)); do
        echo "wait-until GamePanel/StartBtn 120"
        echo "click GamePanel/StartBtn"
        echo "wait-until CelebratePanel/NextBtn|CelebratePanel/AgainBtn 1500"
        echo "wait 2"
        echo "click CelebratePanel/NextBtn|CelebratePanel/AgainBtn"
        echo "wait-until GamePanel/StartBtn 120"
        echo "screenshot level-$level.png"
    done
    # Long enough on the home screen for a sample after the last level.
    echo "wait $((step + 1))"
} >"$work/soak.script"

# The resident size, its anonymous part (the heap, the driver's buffers) and
# its file part (the mapped libraries), in KiB, from /proc.
resident() {
    awk '/^VmRSS:/ { rss = $2 } /^RssAnon:/ { anon = $2 } /^RssFile:/ { file = $2 }
         END { if (rss != "") print rss, anon, file }' "/proc/$1/status" 2>/dev/null
}
mib() { awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1024 }'; }

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$game" --autoplay --seed 1 --window-size "$size" --script soak.script --data-dir data \
    --log-file run.log >/dev/null 2>"$work/stderr.txt") &
pid=$!
began=$(date +%s)
table="$work/samples.txt"
echo "seconds levels rss_kib anon_kib file_kib" >"$table"
first_level_kib= first_level_at= last_kib= last_at= done_levels=0
while kill -0 "$pid" 2>/dev/null; do
    sizes=$(resident "$pid")
    if [ -n "$sizes" ]; then
        kib=${sizes%% *}
        now=$(($(date +%s) - began))
        done_levels=$(find "$work" -maxdepth 1 -name 'level-*.png' | wc -l)
        echo "$now $done_levels $sizes" >>"$table"
        if [ "$done_levels" -ge 1 ] && [ -z "$first_level_at" ]; then
            first_level_kib=$kib first_level_at=$now
            echo "after level 1 ($now s): $(mib "$kib") MiB"
        fi
        if [ "$done_levels" -ge 1 ]; then last_kib=$kib last_at=$now; fi
    fi
    sleep "$step"
done
wait "$pid" && code=0 || code=$?
pid=
if [ -n "${SOAK_TABLE:-}" ]; then cp "$table" "$SOAK_TABLE"; fi
if [ -n "${SOAK_LOG:-}" ]; then cp "$work/stderr.txt" "$SOAK_LOG"; fi

done_levels=$(find "$work" -maxdepth 1 -name 'level-*.png' | wc -l)
if [ "$code" -ne 0 ] || [ "$done_levels" -lt "$levels" ]; then
    echo "the soak stopped after $done_levels of $levels levels (exit code $code):" >&2
    tail -5 "$work/stderr.txt" >&2
    exit 1
fi
if [ -z "$first_level_at" ] || [ "$last_at" -le "$first_level_at" ]; then
    echo "too few samples after the first level to measure a growth" >&2
    exit 1
fi
# The peak after the first level says more than the last sample alone.
peak_kib=$(awk -v from="$first_level_at" 'NR > 1 && $1 >= from && $3 > peak { peak = $3 } END { print peak }' "$table")
minutes=$(awk -v a="$first_level_at" -v b="$last_at" 'BEGIN { printf "%.2f", (b - a) / 60 }')
growth=$(awk -v a="$first_level_kib" -v b="$last_kib" -v m="$minutes" 'BEGIN { printf "%.3f", (b - a) / 1024 / m }')
echo "levels played: $levels in $(($(date +%s) - began)) s"
echo "resident after level 1: $(mib "$first_level_kib") MiB; at the end: $(mib "$last_kib") MiB; peak after level 1: $(mib "$peak_kib") MiB"
echo "growth after level 1: $growth MiB a minute over $minutes minutes"
# The size at the end of each level, to see a trend rather than one difference.
awk 'NR > 1 && $2 != seen { seen = $2; if ($2 > 0) printf "  level %d done at %d s: %.1f MiB (anonymous %.1f, files %.1f)\n", $2, $1, $3 / 1024, $4 / 1024, $5 / 1024 }' "$table"
