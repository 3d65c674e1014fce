#!/usr/bin/env bash
# Plays SEEDS (default 1 2 3) with the headless runner SIM for HOURS simulated
# hours each, side by side, the autoplayer starting a new world from the
# system menu whenever one is cleared, with the world's rules checked every
# second. Fails on a non-zero exit (a broken rule is exit 3), an error line or
# a sanitizer report, and, in a soak of two hours or more, when the resident
# memory grew by more than 10 % between two readings with the same number of
# people (the first at the first hour's end or later, the two as far apart
# as there are). Each run's output is kept in OUT.
# Usage: soak.sh SIM HOURS OUT [SEED...]
#
# A memory line of the runner (--memory-every) reads
#   memory t=T s: rss R kB, peak P kB, heap H kB, held D kB, world W, people N, objects O
# rss and peak: the process's resident memory now and at most (VmRSS, VmHWM);
# heap: what the program holds allocated; held: what the allocator has taken
# from the system for it. Under the address sanitizer held includes the
# quarantine (freed blocks kept back to catch a use after free: 256 MB by
# default, quarantine_size_mb in ASAN_OPTIONS) and the allocator's free
# blocks, and rss adds the shadow memory; heap is the program's own; objects:
# the nodes, components and tweens alive.
set -euo pipefail
sim=$1 hours=$2 out=$3
shift 3
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)

# The scripted player, playing on after a clear and with the world's rules checked, where the runner has them.
play=(--play)
help=$("$sim" --help)
if grep -q -- '--check-invariants' <<<"$help"; then play=(--autoplay --check-invariants); fi
if grep -q -- '--play-on' <<<"$help"; then play+=(--play-on); fi

seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
# Memory every ten simulated minutes, so that readings far apart find the
# same population; twenty in a short soak.
every=$(awk -v s="$seconds" 'BEGIN { e = s < 12000 ? s / 20 : 600; printf "%g", e }')
mkdir -p "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
for seed in "${seeds[@]}"; do
    rm -rf "$out/data-$seed"
    (
        SECONDS=0
        status=0
        "$sim" --seed "$seed" --seconds "$seconds" "${play[@]}" --memory-every "$every" \
            --data-dir "$out/data-$seed" >"$out/seed-$seed.out" 2>"$out/seed-$seed.err" || status=$?
        echo "$status $SECONDS" >"$out/seed-$seed.status"
    ) &
    pids+=($!)
done

# The memory lines as "t rss peak heap held world people objects".
readings() {
    sed -nE 's/^  memory t=([0-9]+)s: rss ([0-9]+) kB, peak ([0-9]+) kB, heap ([0-9]+) kB, held ([0-9]+) kB, world ([0-9]+), people ([0-9]+), objects ([0-9]+)$/\1 \2 \3 \4 \5 \6 \7 \8/p' "$1"
}

failed=0
for i in "${!seeds[@]}"; do
    seed=${seeds[$i]}
    wait "${pids[$i]}" || true
    read -r status wall <"$out/seed-$seed.status"
    worlds=$(grep -c 'world [0-9]* begins' "$out/seed-$seed.out" || true)
    echo "seed $seed: exit $status after $wall s, $((worlds + 1)) worlds ($worlds cleared and replaced)"
    if [ "$status" -ne 0 ]; then
        echo "  FAILED: exit status $status" && failed=1
        grep -m1 '^  broken at' "$out/seed-$seed.out" || true
    fi
    if grep -qiE 'error|sanitizer|leak' "$out/seed-$seed.err"; then
        echo "  FAILED: error output:" && head -n 20 "$out/seed-$seed.err" && failed=1
    fi
    readings "$out/seed-$seed.out" >"$out/seed-$seed.memory"
    if [ ! -s "$out/seed-$seed.memory" ]; then
        echo "  FAILED: no memory figures" && failed=1
        continue
    fi
    awk '{ printf "%s%s%s", (NR > 1 ? " " : "  people (world) per reading: "), $7, "(" $6 ")" } END { print "" }' \
        "$out/seed-$seed.memory"
    # Each new world starts from nothing: its first reading shows what the
    # program keeps from the worlds before it.
    awk '$6 != world { world = $6; printf "%s%s", (world > 1 ? ", " : "  each world'"'"'s first reading: "), \
        "world " $6 " t=" $1 "s " $7 " people heap " $4 " kB rss " $2 " kB" } END { print "" }' "$out/seed-$seed.memory"
    awk -v h="$hours" 'BEGIN { exit !(h < 2) }' && continue

    # The first hour's reading and the last, then the pair compared:
    # two readings with the same population, the first at the first hour's
    # end or later, as far apart as there are (the population of one hour
    # may come back only in a later world); without any, the nearest in
    # population, and said so.
    awk '$1 >= 3600 && !one { one = 1; print "  at 1 h:  t=" $1 "s, " $7 " people, " $8 " objects: rss " $2 " kB, peak " $3 " kB, heap " $4 " kB, held " $5 " kB" }
        END { print "  at the end: t=" $1 "s, " $7 " people, " $8 " objects: rss " $2 " kB, peak " $3 " kB, heap " $4 " kB, held " $5 " kB" }' \
        "$out/seed-$seed.memory"
    pair=$(awk '{ t[NR] = $1; p[NR] = $7; line[NR] = $0 }
        END {
            found = 0
            for (a = 1; a <= NR; ++a) {
                if (t[a] < 3600) continue
                for (b = NR; b > a; --b) {
                    d = p[a] - p[b]; if (d < 0) d = -d
                    cost = d * 1e9 - (t[b] - t[a])
                    if (!found || cost < best) { found = 1; best = cost; ea = a; eb = b }
                }
            }
            if (found) print line[ea] "|" line[eb]
        }' "$out/seed-$seed.memory")
    if [ -z "$pair" ]; then
        echo "  FAILED: no two readings after the first hour" && failed=1
        continue
    fi
    early=${pair%|*} late=${pair#*|}
    read -r t1 rss1 peak1 heap1 held1 _ people1 objects1 <<<"$early"
    read -r t2 rss2 peak2 heap2 held2 _ people2 objects2 <<<"$late"
    same="same population"
    [ "$people1" = "$people2" ] || same="NOT the same population: the nearest pair"
    echo "  compared ($same):"
    echo "    t=${t1}s, $people1 people, $objects1 objects: rss $rss1 kB, peak $peak1 kB, heap $heap1 kB, held $held1 kB"
    echo "    t=${t2}s, $people2 people, $objects2 objects: rss $rss2 kB, peak $peak2 kB, heap $heap2 kB, held $held2 kB"
    awk -v a="$rss1" -v b="$rss2" -v c="$heap1" -v d="$heap2" \
        'BEGIN { printf "    rss %+.1f %%, heap %+.1f %%\n", (b - a) * 100 / a, (d - c) * 100 / c }'
    # Beside the measure, not instead of it: a later world may hold more
    # objects for as many people; the heap per live object stays put unless
    # something leaks.
    awk -v a="$objects1" -v b="$objects2" -v c="$heap1" -v d="$heap2" \
        'BEGIN { printf "    objects %+.1f %%, heap per object %.0f -> %.0f bytes (%+.1f %%)\n", (b - a) * 100 / a,
                 c * 1024 / a, d * 1024 / b, (d / b - c / a) * 100 / (c / a) }'
    if ! awk -v a="$rss1" -v b="$rss2" 'BEGIN { exit !(b <= a * 1.10) }'; then
        echo "  FAILED: resident memory grew from $rss1 kB to $rss2 kB (more than 10 %)" && failed=1
    fi
done
exit $failed
