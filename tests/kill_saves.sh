#!/usr/bin/env bash
# Kills the headless runner with SIGKILL at random moments while it saves, KILLS
# times, and checks after each kill that the store file is whole: the file the
# run started from, or one of the files its saves write, byte for byte, and that
# the game loads it.
#
# Every run starts from the same lived-in store and seed, and the runner is
# deterministic on its simulated clock, so the files its saves write are known
# beforehand: reference runs stopped just after each save give them.
#
# Usage: kill_saves.sh SIM KILLS WORK [SEED]
set -euo pipefail
sim=$1 kills=$2 work=$3
RANDOM=${4:-1}

every=0.1 # simulated seconds between saves
saves=40
size=64 # tiles a side
rm -rf "$work"
mkdir -p "$work"

hash_of() { sha256sum "$1" | cut -c1-64; }

# The store every run starts from: a 64 x 64 world with people, villages, animals and weather on
# every continent, played for a minute: busy, so most saves write, and big enough that a
# write takes a while.
"$sim" --seed 11 --size "$size" --seconds 60 --demo --play --save --data-dir "$work/start" >/dev/null
start=$work/start/settings.txt
declare -A version=([$(hash_of "$start")]=0)

# Run N ends half a save after its Nth save, so its file is what the Nth save writes.
play() { # DATA SECONDS
    rm -rf "$1" && mkdir -p "$1" && cp "$start" "$1/settings.txt"
    "$sim" --seed 12 --size "$size" --seconds "$2" --play --save-every "$every" --data-dir "$1" >"$1.out" 2>&1
}
for n in $(seq 0 "$saves"); do
    play "$work/ref" "$(awk -v n="$n" -v e="$every" 'BEGIN { print (n + 0.5) * e }')"
    h=$(hash_of "$work/ref/settings.txt")
    if [ "$n" -eq 0 ]; then
        [ "${version[$h]:-}" = 0 ] || { echo "FAIL: the runner wrote its store before its first save" >&2; exit 1; }
    fi
    # A save that finds nothing changed writes nothing: its file is the one before.
    [ -n "${version[$h]+x}" ] || version[$h]=$n
done

# How long a whole run takes here: kills land anywhere in it, start-up and end included.
full=$(awk -v n="$saves" -v e="$every" 'BEGIN { print (n + 0.5) * e }')
t0=$(date +%s%N)
play "$work/ref" "$full"
# (the timed run is the last reference run again)
span_ms=$((($(date +%s%N) - t0) / 1000000))
last=$(hash_of "$work/ref/settings.txt")
[ -n "${version[$last]+x}" ] ||
    { echo "FAIL: the runner is not deterministic: a whole run did not end with its last save's file" >&2; exit 1; }

# A file the game loads: start-up finds it whole and rebuilds the world without a refusal.
declare -A loads=()
check_loads() { # FILE HASH
    [ -n "${loads[$2]+x}" ] && return "${loads[$2]}"
    rm -rf "$work/load" && mkdir -p "$work/load" && cp "$1" "$work/load/settings.txt"
    local ok=0
    "$sim" --size "$size" --seconds 0 --data-dir "$work/load" >"$work/load.out" 2>"$work/load.err" || ok=1
    grep -q 'world: loaded' "$work/load.out" || ok=1
    grep -q 'error' "$work/load.err" && ok=1
    loads[$2]=$ok
    return $ok
}

declare -A seen=()
# One folder for every run, as a player has: whatever a killed run leaves in it stays.
data=$work/run
rm -rf "$data" && mkdir -p "$data"
# Only a kill that finds the run still going counts; one that comes after its end is tried again.
i=0
late=0
while [ "$i" -lt "$kills" ]; do
    cp "$start" "$data/settings.txt"
    "$sim" --seed 12 --size "$size" --seconds "$full" --play --save-every "$every" --data-dir "$data" >/dev/null 2>&1 &
    pid=$!
    delay_ms=$((span_ms * RANDOM / 32767))
    sleep "$(awk -v ms="$delay_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -KILL "$pid" 2>/dev/null || true
    status=0
    wait "$pid" 2>/dev/null || status=$?
    if [ "$status" -ne 137 ]; then # not killed: it had ended
        late=$((late + 1))
        [ "$late" -le "$kills" ] || { echo "FAIL: the runs end before the kills come" >&2; exit 1; }
        # The timed run was slower than this one (a busy machine speeds up): aim earlier.
        span_ms=$((span_ms * 9 / 10))
        continue
    fi
    i=$((i + 1))
    if [ ! -f "$data/settings.txt" ]; then
        echo "FAIL: kill $i after ${delay_ms} ms: the store file is gone" >&2
        exit 1
    fi
    h=$(hash_of "$data/settings.txt")
    if [ -z "${version[$h]+x}" ]; then
        cp "$data/settings.txt" "$work/torn-$i.txt"
        echo "FAIL: kill $i after ${delay_ms} ms left a file that no save wrote (kept as $work/torn-$i.txt)" >&2
        exit 1
    fi
    if ! check_loads "$data/settings.txt" "$h"; then
        echo "FAIL: kill $i left save ${version[$h]}, which does not load:" >&2
        cat "$work/load.out" "$work/load.err" >&2
        exit 1
    fi
    n=${version[$h]}
    seen[$n]=$((${seen[$n]:-0} + 1))
done

# What the killed runs left behind does not stop the next one from saving.
leftover=$({ compgen -G "$data/settings.txt.*" || true; } | wc -l)
cp "$start" "$data/settings.txt"
"$sim" --seed 12 --size "$size" --seconds "$full" --play --save-every "$every" --data-dir "$data" >/dev/null 2>&1 ||
    { echo "FAIL: a run after the kills failed" >&2; exit 1; }
[ "$(hash_of "$data/settings.txt")" = "$last" ] ||
    { echo "FAIL: after the kills, a whole run in the same folder did not save as before" >&2; exit 1; }

summary=""
for n in $(seq 0 "$saves"); do summary+=" ${seen[$n]:-0}"; done
echo "$kills kills over ${span_ms} ms runs of $saves saves ($((${#version[@]} - 1)) of them wrote a new file): 0 torn, 0 lost, every file loads"
echo "  ($late more came after the run had ended and were tried again)"
echo "  files left, by save (0 = the file the run started from):$summary"
echo "  files the killed runs left beside the store: $leftover; a whole run after them saves as before"
