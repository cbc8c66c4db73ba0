#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of trial battles and of campaign
# play, again and again, and checks after each kill that the save holds the level
# it should: a trial never changes it; campaign play moves it only by the battles
# actually won (the last level the run reported, or one more when a win was saved
# in the instant before the kill). It also checks that every saved level came with
# its reward: the gold is the gold before plus the reward of each level reached
# (a trial changes neither). Not part of CI: it runs for minutes.
#
#   scripts/kill_loop.sh [KILLS] [BUILD_DIR] [SEED] [START_LEVEL]
#
# BUILD_DIR holds the playloop and savetool executables (default build/debug).
# START_LEVEL (default 6) is the campaign level the record is set to, with 150
# gold, before the kills start. KILL_WINDOW (seconds, default 2) is the longest
# a run lives before its kill; a debug build wants 4 or more to see wins.

set -u
kills=${1:-300}
build=${2:-build/debug}
seed=${3:-1}
start_level=${4:-6}
window=${KILL_WINDOW:-2}
playloop="$build/playloop"
savetool="$build/savetool"
for program in "$playloop" "$savetool"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build it first (cmake --build --preset debug --target playloop savetool)" >&2
        exit 2
    fi
done

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
RANDOM=$seed

# "LEVEL GOLD" as the save holds them, or "unreadable".
saved_state() {
    local json level gold
    if ! json=$("$savetool" decode "$data/json/user.listone" 2>/dev/null); then
        echo unreadable
        return
    fi
    level=$(echo "$json" | sed -n 's/^ *"levelID": *\([0-9-]*\),*$/\1/p')
    gold=$(echo "$json" | sed -n 's/^ *"totalGold": *\([0-9-]*\),*$/\1/p')
    echo "$level $gold"
}

# The reward of a win that makes the campaign level $1.
reward() { echo $(($1 / 20 * 10 + 30)); }

# Whether gold $4 at level $3 is what gold $2 at level $1 becomes by the wins
# between: each level reached paid its reward; wins at the last level (100) pay
# its reward again without moving the level.
rewarded() {
    local from=$1 from_gold=$2 to=$3 to_gold=$4 expected=$2 l
    for ((l = from + 1; l <= to; ++l)); do expected=$((expected + $(reward "$l"))); done
    if ((to_gold == expected)); then return 0; fi
    ((to == 100 && to_gold > expected && (to_gold - expected) % $(reward 100) == 0))
}

# A battle played first, so that the data folder is the game's own; then the
# record is moved to the start level with 150 gold, so that trials have a level
# to disturb and campaign wins pay.
"$playloop" --data-dir "$data" --mode campaign --battles 1 --seed "$seed" >/dev/null
"$savetool" decode "$data/json/user.listone" |
    sed -e "s/^\( *\"levelID\": *\)[0-9-]*/\1$start_level/" -e 's/^\( *"totalGold": *\)[0-9-]*/\1150/' >"$data/start.json"
"$savetool" encode "$data/start.json" "$data/json/user.listone" >/dev/null
read -r level gold <<<"$(saved_state)"

trial_kills=0 campaign_kills=0 wrong=0 lost=0 invented=0 unreadable=0 unrewarded=0 trial_paid=0
for ((kill = 1; kill <= kills; ++kill)); do
    if ((RANDOM % 2)); then mode=trial; else mode=campaign; fi
    log="$data/run.log"
    "$playloop" --data-dir "$data" --mode "$mode" --seed "$((seed * 100000 + kill))" >"$log" 2>/dev/null &
    pid=$!
    # 50 ms to the window: through start-up, the table fetches, the battles and their saves.
    sleep "$(printf '%d.%03d' $((RANDOM % window)) $((RANDOM % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    state=$(saved_state)
    if [ "$state" = unreadable ]; then
        unreadable=$((unreadable + 1))
        echo "kill $kill ($mode): the save cannot be read" >&2
        continue
    fi
    read -r now now_gold <<<"$state"
    reported=$(sed -n 's/^saved \([0-9-]*\) gold [0-9-]*$/\1/p' "$log" | tail -n 1)
    reported=${reported:-$level}
    if [ "$mode" = trial ]; then
        trial_kills=$((trial_kills + 1))
        if [ "$now" != "$level" ]; then
            wrong=$((wrong + 1))
            if ((now < level)); then lost=$((lost + 1)); else invented=$((invented + 1)); fi
            echo "kill $kill (trial): saved level $now, the player's level is $level" >&2
        fi
        if [ "$now_gold" != "$gold" ]; then
            trial_paid=$((trial_paid + 1))
            echo "kill $kill (trial): saved gold $now_gold, the player had $gold" >&2
        fi
    else
        campaign_kills=$((campaign_kills + 1))
        if ((now < reported || now > reported + 1)); then
            wrong=$((wrong + 1))
            if ((now < reported)); then lost=$((lost + 1)); else invented=$((invented + 1)); fi
            echo "kill $kill (campaign): saved level $now, the run had reached $reported" >&2
        fi
        if ((now >= level)) && ! rewarded "$level" "$gold" "$now" "$now_gold"; then
            unrewarded=$((unrewarded + 1))
            echo "kill $kill (campaign): level $level with $gold gold became level $now with $now_gold gold" >&2
        fi
    fi
    # The next run starts from what the save holds, right or wrong.
    level=$now gold=$now_gold
done

echo "kills: $kills ($trial_kills during trials, $campaign_kills during campaign play)"
echo "saves at a wrong level: $wrong (lost progress: $lost, invented progress: $invented)"
echo "unreadable saves: $unreadable"
echo "levels saved without their reward: $unrewarded"
echo "trials that changed the gold: $trial_paid"
echo "saved level at the end: $level, gold $gold"
[ "$wrong" -eq 0 ] && [ "$unreadable" -eq 0 ] && [ "$unrewarded" -eq 0 ] && [ "$trial_paid" -eq 0 ]
