#!/usr/bin/env bash
# Runs each fuzz target of a build folder for a bounded time, on a copy of its seed corpus that
# keeps what it finds for the next run. Fails when any target crashes, hangs (10 s on one
# input), runs out of memory (2 GB) or gets a sanitizer report; every target always runs. The
# window's target needs an X server (make fuzz starts one where there is no display).
# The full log of a run is <build>/fuzz_<target>.log: only its summary is shown, and the
# whole report when it fails.
#
#     fuzz/run.sh BUILD_FOLDER SECONDS [RUNS SEED]
#
# With RUNS and SEED, each target runs exactly RUNS inputs drawn from SEED instead of for
# SECONDS: the same inputs on every machine, so that a run that passed once passes again.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
seconds=$2
# The window's target runs a whole window per input, some thousand times slower than the
# readers: it gets a five-hundredth of the inputs, and short ones.
if [[ $# -ge 4 && -n $3 && -n $4 ]]; then
    budget=(-runs="$3" -seed="$4")
    window_budget=(-runs="$(( ($3 + 499) / 500 ))" -seed="$4")
else
    budget=(-max_total_time="$seconds")
    window_budget=("${budget[@]}")
fi
targets=(curve_text state theme_file window)

mkdir -p "$build/corpus" "$build/crashes"
cp -R fuzz/corpus/. "$build/corpus/"

failed=()
for name in "${targets[@]}"; do
    # Inputs too large to fuzz from, of shapes that once made a reader slow, run once each
    # under the same limits.
    if [[ -d fuzz/replay/$name ]]; then
        echo "fuzz_$name: replaying fuzz/replay/$name"
        log="$build/replay_$name.log"

        if ! "$build/fuzz/fuzz_$name" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$build/crashes/$name-" fuzz/replay/"$name"/* >"$log" 2>&1; then
            grep -vE '^(#[0-9]+|[[:space:]]NEW_FUNC)' "$log" || true
            failed+=("fuzz_$name")
            continue
        fi
    fi

    limits=("${budget[@]}")
    if [[ $name == window ]]; then
        limits=("${window_budget[@]}" -max_len=256)
    fi

    echo "fuzz_$name: ${limits[*]}"
    log="$build/fuzz_$name.log"

    if "$build/fuzz/fuzz_$name" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -dict="fuzz/$name.dict" -artifact_prefix="$build/crashes/$name-" \
        "$build/corpus/$name" >"$log" 2>&1; then
        grep -E '^(Done|stat::)' "$log"
    else
        # Everything but the progress lines: the report, the stack and the input's file.
        grep -vE '^(#[0-9]+|[[:space:]]NEW_FUNC)' "$log" || true
        failed+=("fuzz_$name")
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Failed: ${failed[*]} (inputs in $build/crashes/)"
    exit 1
fi
