#!/usr/bin/env bash
# One fuzz target for SECONDS on a copy of its seed corpus (the repository's
# corpus is never written). Fails on any finding; prints the executions.
# Usage: run_fuzz.sh TARGET SEEDS WORK SECONDS
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
cp -r "$seeds"/. "$work/corpus/"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A target's own flags, if it has any, in tests/fuzz/NAME.options.
flags=()
options="$(dirname "$0")/$(basename "$target").options"
[ -f "$options" ] && read -r -a flags <"$options"
status=0
"$target" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/findings/" \
    -rss_limit_mb=4096 "$work/corpus" >"$work/log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
echo "$(basename "$target"): ${runs:-0} executions in ${seconds} s, exit $status"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
    tail -n 40 "$work/log"
    echo "finding kept in $work/findings" >&2
    exit 1
fi
