#!/bin/sh
# Checks the folders' dependency rules on the sources' #include lines:
#   - only host/sdl (and the tests of the SDL host) include SDL or Dear ImGui;
#   - core/ includes only itself and, of the platform, the clock and the
#     speaker gate;
#   - files/ includes only core/ and host/; audio/ only core/ and host/;
#     tape/ only core/, audio/, files/ and host/; machine/ nothing of ui/;
#   - files/, tape/, audio/ and machine/ show no message box, file chooser
#     or dialog of their own: they do not include host/Dialogs.h.
# Prints each breach and fails when there is one.
set -u
cd "$(dirname "$0")/.."
status=0
breach() {
    echo "$1"
    status=1
}
sources() { find "$@" \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null; }

for f in $(sources core files tape audio machine ui host/test host/*.h host/*.cpp bench fuzz tests/core tests/files \
                   tests/tape tests/audio tests/machine tests/ui tests/support); do
    grep -Hn '#include *[<"]\(SDL\|imgui\)' "$f" | while read -r line; do echo "SDL or ImGui outside host/sdl: $line"; done
done | grep . && status=1

# allowed <folder> <pattern of the includes it may have>
allowed() {
    folder=$1
    pattern=$2
    for f in $(sources "$folder"); do
        grep -Hn '^#include "' "$f" | grep -v "#include \"\($pattern\)" | while read -r line; do
            echo "$folder includes what it may not: $line"
        done
    done | grep . && status=1
}
allowed core 'core/\|host/Time.h\|host/Speaker.h'
# Every platform service but the dialogs.
services='host/\(Input\|Resources\|Sound\|Speaker\|Time\|Window\)\.h'
allowed files "files/\|core/\|$services"
allowed audio "audio/\|core/\|$services"
allowed tape "tape/\|audio/\|files/\|core/\|$services"
allowed machine "machine/\|tape/\|audio/\|files/\|core/\|$services"

[ "$status" -eq 0 ] && echo "the folders' dependency rules hold"
exit "$status"
