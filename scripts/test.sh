#!/bin/sh
# Installs what is needed, builds everything and runs all tests.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
# Warnings are errors here, so that none slips in unseen.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTEVRA_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure
