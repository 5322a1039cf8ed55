#!/bin/sh
# Installs the Debian packages that building and testing Tevra need.
# Runs as root on Debian 12; does nothing when everything is present.
set -eu
packages="build-essential cmake pkg-config libgtest-dev libsdl2-dev libimgui-dev libstb-dev fonts-liberation opense-basic xvfb xdotool x11-utils x11-xkb-utils libx11-dev libxfixes-dev imagemagick openbox fuse-emulator-utils zmakebas pasmo sox clang-14 libclang-rt-14-dev libfuzzer-14-dev"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y $missing
fi
