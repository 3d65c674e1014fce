#!/usr/bin/env bash
# Plays SEEDS (default 1 2 3) with the headless runner SIM for HOURS simulated
# hours each, side by side, and fails on a non-zero exit, an error line or a
# sanitizer report, and, in a soak of two hours or more, when the resident
# memory at the end is more than 10 % above the memory at an earlier hour
# (the first hour's end or later) with the same number of people. Each run's
# output is kept in OUT.
# Usage: soak.sh SIM HOURS OUT [SEED...]
set -euo pipefail
sim=$1 hours=$2 out=$3
shift 3
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)

# The scripted player with the world's invariants checked, where the runner has them.
play=(--play)
if "$sim" --help | grep -q -- '--check-invariants'; then play=(--autoplay --check-invariants); fi

seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
# Memory is read once a simulated hour, or ten times in a shorter soak.
every=$(awk -v s="$seconds" 'BEGIN { e = s < 36000 ? s / 10 : 3600; printf "%g", e }')
mkdir -p "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
for seed in "${seeds[@]}"; do
    rm -rf "$out/data-$seed"
    "$sim" --seed "$seed" --seconds "$seconds" "${play[@]}" --memory-every "$every" \
        --data-dir "$out/data-$seed" >"$out/seed-$seed.out" 2>"$out/seed-$seed.err" &
    pids+=($!)
done

failed=0
for i in "${!seeds[@]}"; do
    seed=${seeds[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    first=$(grep -m1 '^  memory ' "$out/seed-$seed.out" || true)
    last=$(grep '^  memory ' "$out/seed-$seed.out" | tail -n1 || true)
    echo "seed $seed: exit $status"
    echo "  first: ${first#  }"
    echo "  last:  ${last#  }"
    if [ "$status" -ne 0 ]; then
        echo "  FAILED: exit status $status" && failed=1
    fi
    if grep -qiE 'error|sanitizer|leak' "$out/seed-$seed.err"; then
        echo "  FAILED: error output:" && head -n 20 "$out/seed-$seed.err" && failed=1
    fi
    if [ -z "$first" ] || [ -z "$last" ]; then
        echo "  FAILED: no memory figures" && failed=1
        continue
    fi
    # Memory is compared at the same population: the first reading after the first hour (the
    # sanitizer's quarantine of freed memory fills during it) with the people the last one has.
    awk -v h="$hours" 'BEGIN { exit !(h < 2) }' && continue
    people=$(sed -E 's/.*people ([0-9]+).*/\1/' <<<"$last")
    rssN=$(sed -E 's/.*rss ([0-9]+) kB.*/\1/' <<<"$last")
    same=$(awk -v p="$people" '/^  memory / { t = $2; sub(/^t=/, "", t); sub(/s:$/, "", t) }
        /^  memory / && t + 0 >= 3600 && $NF == p { print; exit }' "$out/seed-$seed.out")
    if [ "$same" = "$last" ] || [ -z "$same" ]; then
        echo "  memory: the population was still changing (${first##*people } after the first reading," \
            "$people at the end), so no reading at the same population to compare with"
        continue
    fi
    rss1=$(sed -E 's/.*rss ([0-9]+) kB.*/\1/' <<<"$same")
    echo "  same population: ${same#  }"
    if ! awk -v a="$rss1" -v b="$rssN" 'BEGIN { exit !(b <= a * 1.10) }'; then
        echo "  FAILED: memory grew from $rss1 kB to $rssN kB at $people people (more than 10 %)" && failed=1
    fi
done
exit $failed
