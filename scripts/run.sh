#!/bin/sh
# Installs what is needed, builds Tevra and starts it in its working folder
# (run/ in this project), which holds TEVRA.CFG and rom.bin. The ROM is
# ./rom.bin when you provide one, otherwise the free ROM of Debian's
# opense-basic package.
set -eu
# A file to open may be given after the script, named from where it was
# run: it is made absolute before the folder changes.
if [ $# -gt 0 ] && [ -e "$1" ]; then
    set -- "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
fi
cd "$(dirname "$0")/.."
sh scripts/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)" --target tevra

mkdir -p run
if [ -f rom.bin ]; then
    cp rom.bin run/rom.bin
elif [ ! -f run/rom.bin ]; then
    cp /usr/share/spectrum-roms/opense.rom run/rom.bin
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Tevra needs a graphical display, and none is set (DISPLAY is empty)." >&2
    echo "To run it without a screen, under a virtual X server:" >&2
    echo "    apt-get install -y xvfb && xvfb-run -a sh scripts/run.sh" >&2
    exit 1
fi
cd run
exec ../build/tevra "$@"
