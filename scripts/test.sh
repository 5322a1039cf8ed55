#!/bin/sh
# Installs what is needed, builds everything and runs all tests; then the
# headless unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), and every file-reader fuzzer for a
# short time.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
# Warnings are errors here, so that none slips in unseen.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTEVRA_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure

# The headless suites with the sanitizers: any report ends the suite with a
# failure (-fno-sanitize-recover, and halt_on_error for the address checks).
# The fuzzers share this build's libraries.
started=$(date +%s)
suites="tevra-z80-vectors tevra-core-tests tevra-machine-tests tevra-audio-tests tevra-files-tests tevra-ui-tests tevra-snapshot-tests tevra-tape-tests tevra-host-tests"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DCMAKE_CXX_COMPILER=clang++-14 -DTEVRA_SANITIZE=ON -DTEVRA_FUZZ=ON -DTEVRA_SDL=OFF
cmake --build build-sanitize -j"$(nproc)" --target $suites
for suite in $suites; do
    echo "== $suite (sanitizers)"
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "build-sanitize/tests/$suite" --gtest_brief=1
done
echo "sanitizer stage: $(($(date +%s) - started)) s"

started=$(date +%s)
TEVRA_FUZZ_BUILD=build-sanitize sh scripts/fuzz.sh 30
echo "fuzz stage: $(($(date +%s) - started)) s"
