#!/bin/sh
# Installs what is needed, builds Tevra and starts it.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
echo "Tevra's processor core is built. The emulator window arrives with the application shell;"
echo "until then, try the benchmark: build/bench/tevra-bench core rom-boot"
