#!/bin/sh
# Processor use of the real program on the ROM's idle screen, running and
# paused, under a private X server (Xvfb) in the default 1:1 window, with
# SDL's dummy sound driver. Also how evenly the running program shows its
# frames, from the frame log the program writes when TEVRA_FRAME_LOG names a
# file (one line per frame shown, the monotonic clock in microseconds, then
# "drawn", or "same" when the window showed that picture already and the
# frame was not drawn again).
#
#   bench/cpu-use.sh [path/to/tevra]       (default: build/tevra)
#
# The ROM is $TEVRA_TEST_ROM, else ../shared/roms/48.rom beside the source
# folder, else /usr/share/spectrum-roms/opense.rom. TEVRA_CPU_SECONDS sets the
# length of each measurement (default 20). TEVRA_CPU_CONFIG names an options
# file to start with (copied as TEVRA.CFG), e.g. one saved at 2:1. Prints
# "name: value" lines:
#
#   cpu_running_percent       processor time / wall time while running, in % of one core
#   cpu_paused_percent        the same while paused
#   frames_shown              frames shown during the running measurement
#   frames_drawn              of those, the frames that changed the picture
#   frame_interval_median_ms  median interval between presented frames
#   frame_interval_p99_ms     99th percentile of those intervals
#
# Needs Xvfb and xdotool. The program's own threads count (the sound
# device's thread included); the X server's work does not.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$here/build/tevra}")
seconds=${TEVRA_CPU_SECONDS:-20}

rom=${TEVRA_TEST_ROM:-}
if [ -z "$rom" ]; then
    for candidate in "$here/../shared/roms/48.rom" /usr/share/spectrum-roms/opense.rom; do
        if [ -f "$candidate" ]; then rom=$candidate; break; fi
    done
fi
[ -n "$rom" ] && [ -f "$rom" ] || { echo "skipped: no 48K ROM (set TEVRA_TEST_ROM)" >&2; exit 0; }
[ -x "$binary" ] || { echo "no program at $binary" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 0; }
done

folder=$(mktemp -d)
server=
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
    rm -rf "$folder"
}
trap cleanup EXIT INT TERM

# A free display number.
number=150
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
display=":$number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
deadline=$(($(date +%s) + 10))
until [ -e "/tmp/.X11-unix/X$number" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done

cp "$rom" "$folder/rom.bin"
if [ -n "${TEVRA_CPU_CONFIG:-}" ]; then cp "$TEVRA_CPU_CONFIG" "$folder/TEVRA.CFG"; fi
log="$folder/frames.log"
(cd "$folder" && DISPLAY=$display SDL_AUDIODRIVER=dummy TEVRA_FRAME_LOG=$log exec "$binary") &
program=$!
window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Tevra' | head -n 1)
[ -n "$window" ] || { echo "the program's window did not show" >&2; exit 1; }

frames() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }
# The program starts running at its first paint; 250 frames (5 s) take the
# ROM through its start-up to the idle screen.
deadline=$(($(date +%s) + 60))
until [ "$(frames)" -ge 250 ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "the emulation did not run" >&2; exit 1; }
    sleep 0.2
done

ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
hz=$(getconf CLK_TCK)
# Processor use over $seconds seconds, in % of one core.
measure() {
    t0=$(ticks); w0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(ticks); w1=$(date +%s.%N)
    echo "$t0 $t1 $w0 $w1 $hz" | awk '{ printf "%.2f", ($2 - $1) / $5 / ($4 - $3) * 100 }'
}

first=$(frames)
running=$(measure)
last=$(frames)

# A click in the picture pauses; paused, no frame is shown any more.
DISPLAY=$display xdotool mousemove --window "$window" 160 100 click 1
deadline=$(($(date +%s) + 20))
while :; do
    before=$(frames); sleep 0.5
    [ "$(frames)" -eq "$before" ] && break
    [ "$(date +%s)" -lt "$deadline" ] || { echo "the click did not pause the emulation" >&2; exit 1; }
done
paused=$(measure)

echo "cpu_running_percent: $running"
echo "cpu_paused_percent: $paused"
echo "frames_shown: $((last - first))"
echo "frames_drawn: $(sed -n "$((first + 1)),${last}p" "$log" | grep -c drawn || true)"
sed -n "$((first + 1)),${last}p" "$log" | awk '
    NR > 1 { d[++n] = ($1 - previous) / 1000 }
    { previous = $1 }
    END {
        if (n == 0) exit
        # sort (insertion sort is plenty for a thousand values)
        for (i = 2; i <= n; i++) { v = d[i]; j = i - 1; while (j > 0 && d[j] > v) { d[j + 1] = d[j]; j-- } d[j + 1] = v }
        m = int((n + 1) / 2); p = int(n * 0.99 + 0.999999); if (p > n) p = n
        printf "frame_interval_median_ms: %.2f\n", d[m]
        printf "frame_interval_p99_ms: %.2f\n", d[p]
    }'
