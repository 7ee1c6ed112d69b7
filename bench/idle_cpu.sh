#!/bin/sh
# CPU seconds per wall second of the game left idle on the island map in a
# virtual display (Xvfb, Mesa's software GL, no vertical sync): what a player
# pays for a window that only waits.
#   bench/idle_cpu.sh [SLUICE [SECONDS [SLUICE OPTIONS...]]]
#   bench/idle_cpu.sh build/release/apps/sluice 20 --no-sound
# Counts every thread of the game's process (the drawing of the sounds, the
# GL driver's), from five seconds after it starts (the boot and the first
# frames) to SECONDS later. The game runs on one core (SLUICE_BENCH_CORE,
# default 2), as Mesa's software GL would otherwise spread over all of them;
# SLUICE_BENCH_CORE=all lets it.
set -eu
sluice=${1:-build/release/apps/sluice}
seconds=${2:-20}
[ $# -ge 2 ] && shift 2 || shift $#
core=${SLUICE_BENCH_CORE:-2}
pin="taskset -c $core"
[ "$core" = all ] && pin=
pidfile=$(mktemp)
trap 'rm -f "$pidfile"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '"$@" & echo $! > "'"$pidfile"'"; wait' sh \
    $pin "$sluice" --level Island "$@" >/dev/null 2>&1 &
runner=$!
sleep 5
pid=$(cat "$pidfile")
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(date +%s.%N); c0=$(ticks)
sleep "$seconds"
t1=$(date +%s.%N); c1=$(ticks)
threads=$(ls "/proc/$pid/task" | wc -l)
kill "$pid"
wait "$runner" || true
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v n="$threads" 'BEGIN {
    cpu = (c1 - c0) / hz; wall = t1 - t0
    printf "%.2f s of CPU in %.2f s: %.3f CPU s per wall s (%d threads at the end)\n", cpu, wall, cpu / wall, n
}'
