#!/bin/sh
# Fuzzes every file reader: scripts/fuzz.sh [seconds] [kind...]
#
# Builds the libFuzzer harnesses (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for the given
# time (60 seconds by default), starting from its seeds in fuzz/corpus/<kind>/.
# New inputs the fuzzer keeps go to build-fuzz/corpus/<kind>/, never into the
# repository; crashing, leaking and hanging inputs to
# build-fuzz/findings/<kind>/. Prints, per harness, the executions and the
# findings; fails when any harness has a finding.
#
# TEVRA_FUZZ_BUILD names another build folder. TEVRA_FUZZ_RUNS ends each
# harness after that many executions, when that comes before the time.
# TEVRA_FUZZ_FRAMES=0 leaves out the frames run after each load (see
# fuzz/FuzzSupport.h), for long runs of the readers alone.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
kinds="${*:-sna z80 scr cfg rom tap wav}"
build="${TEVRA_FUZZ_BUILD:-build-fuzz}"

# A folder already configured (the sanitizer build of the unit tests, say)
# only has the fuzzers turned on; its libraries are the ones they need.
if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DTEVRA_FUZZ=ON >/dev/null
else
    launcher=""
    command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_COMPILER=clang++-14 -DTEVRA_FUZZ=ON $launcher >/dev/null
fi
targets=""
for kind in $kinds; do targets="$targets tevra-fuzz-$kind"; done
cmake --build "$build" -j"$(nproc)" --target $targets >/dev/null

status=0
for kind in $kinds; do
    corpus="$build/corpus/$kind"
    findings="$build/findings/$kind"
    log="$build/fuzz-$kind.log"
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    # -timeout: an input that keeps the reader or the machine busy this long
    # counts as a hang.
    began=$(date +%s)
    "$build/fuzz/tevra-fuzz-$kind" -max_total_time="$seconds" ${TEVRA_FUZZ_RUNS:+-runs=$TEVRA_FUZZ_RUNS} \
        -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "fuzz/corpus/$kind" >"$log" 2>&1 || true
    took=$(($(date +%s) - began))
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    # A run that ended on a finding prints no statistics: its last status
    # line tells how far it got.
    [ -n "$executions" ] || executions=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
    found=$(find "$findings" -type f | wc -l)
    line="$kind: ${executions:-?} executions in ${took} s, $found findings"
    echo "$line"
    if [ "$found" -ne 0 ] || ! grep -q '^stat::number_of_executed_units' "$log"; then
        status=1
        echo "  see $log and $findings/"
        tail -n 30 "$log" | sed 's/^/  | /'
    fi
done
exit $status
