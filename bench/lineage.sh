#!/usr/bin/env bash
# Measures a built lineage against two floors that print the same, once it has checked that they
# print what lineage prints, byte for byte, and exits 1 if they do not: lineage's own menu built
# over bench/least_streams.h, the least stream buffers that keep its behaviour, which it is held
# to, and bench/floor.c, a C program that answers with the same system calls and no streams. It
# reports first what does not depend on the machine: the instructions of one answered pass
# (cachegrind) and the system calls of one pass (strace). Then peak memory, and last the ratio of
# wall times (hyperfine, where it is installed), which depends on the machine. It ends by holding
# lineage to its targets, and exits 1 if it misses one.
# Usage: bench/lineage.sh [--passes N] [--no-wall-time] [--menu DIR] [path to lineage], from any
# directory. --passes sets the passes of the instructions' runs (100000, or at least 1000);
# --no-wall-time leaves hyperfine out; --menu names the folder of the main.cpp, choice.cpp and
# mama.cpp that the floor is built from (lineage/ beside bench/).
set -euo pipefail
SECONDS=0
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
instructionPasses=100000
wallTime=yes
menu=$here/../lineage
while (($# > 0)); do
  case $1 in
    --passes) instructionPasses=${2:?--passes needs a count}; shift 2 ;;
    --no-wall-time) wallTime=no; shift ;;
    --menu) menu=${2:?--menu needs a folder}; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 1 ;;
    *) break ;;
  esac
done
if [[ ! $instructionPasses =~ ^[0-9]+$ ]] || ((instructionPasses < 1000)); then
  echo "--passes takes a whole number from 1000 on, not $instructionPasses" >&2
  exit 1
fi
program=$(realpath -m "${1:-$here/../build/default/lineage/lineage}")
[[ -x $program ]] || {
  echo "no program at $program; build it first: cmake --workflow --preset default" >&2
  exit 1
}
need() { command -v "$1" >/dev/null || { echo "$1 is needed: apt-get install $2" >&2; exit 1; }; }
need cc gcc
need valgrind valgrind
need strace strace
need /usr/bin/time time

# Says on standard error which step is running, and how long the run has taken so far.
progress() { echo "... $* (at ${SECONDS} s)" >&2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
floor=$work/floor
progress "building the C floor from bench/floor.c"
cc -O2 -o "$floor" "$here/floor.c"

# The C++ floor is lineage's own menu and classes over the least buffers, built with the flags of
# lineage's default build and with the compiler that built lineage where its build tree names one,
# else with $CXX, else with c++.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$(dirname "$program")/../CMakeCache.txt" \
  2>/dev/null || true)
compiler=${compiler:-${CXX:-c++}}
need "$compiler" g++
progress "building the C++ floor from bench/least_streams.h and lineage's menu"
mkdir "$work/menu"
cp "$menu"/{main.cpp,choice.cpp,choice.h,mama.cpp,mama.h} "$work/menu"
cp "$here/least_streams.h" "$work/menu/standard_streams.h"
leastFloor=$work/least-floor
"$compiler" -std=c++20 -O2 -g -DNDEBUG -o "$leastFloor" \
  "$work/menu/main.cpp" "$work/menu/choice.cpp" "$work/menu/mama.cpp"

# lineage's targets: instructions per answered pass, at most and at most as a multiple of the C++
# floor's in the same run; writes and all system calls per answered pass; and the growth of peak
# memory from no passes to 10^6, in KiB, that still counts as flat. Peak memory varies by some
# 100 KiB from run to run, while keeping as little as one byte a pass would add 1,000 KiB.
maxInstructions=975
maxOverFloor=1.02
writesPerPass=2
maxCallsPerPass=2.0004
flatKiB=512

# Each input's answered passes cycle through 1 (Child1), 2 (Child2), 7 and x (both "Wrong
# choice!"), then -1 ends it; with no passes the program exits at once, which gives the cost of
# start-up and exit to take out of the other sizes.
sizes=$(printf '%s\n' 0 10000 "$instructionPasses" 100000 1000000 | sort -nu)
for passes in $sizes; do
  awk -v n="$passes" 'BEGIN {
    split("1 2 7 x", choice, " ")
    for (i = 0; i < n; i++) print choice[i % 4 + 1]
    print -1 }' >"$work/input-$passes"
done

# The floors are worth measuring against only while they answer as lineage does, byte for byte.
progress "checking that the floors print what lineage prints, on each input"
for passes in $sizes; do
  cmp -s <("$program" <"$work/input-$passes") <("$floor" <"$work/input-$passes") || {
    echo "the C floor does not print what lineage prints for the input of $passes passes;" \
      "mend bench/floor.c" >&2
    exit 1
  }
  cmp -s <("$program" <"$work/input-$passes") <("$leastFloor" <"$work/input-$passes") || {
    echo "the C++ floor does not print what lineage prints for the input of $passes passes;" \
      "mend bench/least_streams.h" >&2
    exit 1
  }
done

echo "lineage:   $program"
echo "C++ floor: $compiler -std=c++20 -O2 -g -DNDEBUG, from $(realpath -m "$menu")"
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "machine:   $(nproc) cores, $(uname -m), $cpu, $(date -u +%Y-%m-%d)"
os=$(awk -F= '/^PRETTY_NAME=/ { gsub("\"", "", $2); print $2 }' /etc/os-release)
echo "system:    $os, $(getconf GNU_LIBC_VERSION)"

# Prints the instructions that cachegrind counts in one run of program $1 on the input of $2 passes.
instructions() {
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$1" \
    <"$work/input-$2" 2>&1 >/dev/null | awk '/I +refs:/ { gsub(",", "", $NF); print $NF; found = 1 }
      END { if (!found) { print "cachegrind printed no I refs" >"/dev/stderr"; exit 1 } }'
}

# Prints the instructions per answered pass of program $1 over $passes passes, less those of a run
# that exits at once, and after it the two counts.
perPass() {
  local base run
  base=$(instructions "$1" 0)
  run=$(instructions "$1" "$passes")
  awk -v n="$passes" -v b="$base" -v r="$run" 'BEGIN { printf "%.1f %.0f %.0f\n", (r - b) / n, r, b }'
}

passes=$instructionPasses
progress "cachegrind: lineage and the floors, at 0 and $passes passes"
read -r lineagePerPass lineageRun lineageBase <<<"$(perPass "$program")"
read -r leastPerPass leastRun leastBase <<<"$(perPass "$leastFloor")"
read -r floorPerPass floorRun floorBase <<<"$(perPass "$floor")"
overFloor=$(awk -v l="$lineagePerPass" -v f="$leastPerPass" 'BEGIN { printf "%.3f", l / f }')
echo
echo "Instructions per answered pass, over $passes passes of 1 2 7 x:"
echo "(cachegrind's I refs, less those of a run that exits at once, divided by $passes)"
printf '  %-10s %8.1f   (%.0f in all, %.0f exiting at once)\n' lineage "$lineagePerPass" \
  "$lineageRun" "$lineageBase" 'C++ floor' "$leastPerPass" "$leastRun" "$leastBase" \
  'C floor' "$floorPerPass" "$floorRun" "$floorBase"
echo "  lineage ÷ C++ floor: $overFloor"
echo "  lineage ÷ C floor:   $(awk -v l="$lineagePerPass" -v f="$floorPerPass" \
  'BEGIN { printf "%.1f", l / f }')"

# Prints the writes, the reads of standard input and all the system calls of one run of program $1
# on the input of $2 passes, each less those of a run of it that exits at once, divided by $2.
callsPerPass() {
  local count
  for count in 0 "$2"; do
    strace -qq -o "$work/calls-$count" "$1" <"$work/input-$count" >/dev/null
  done
  awk -v n="$2" 'FNR == 1 { run++ }
    /^write\(/ { w[run]++ } /^read\(0,/ { r[run]++ } { all[run]++ }
    END { printf "%.4f %.4f %.4f\n", (w[2] - w[1]) / n, (r[2] - r[1]) / n, (all[2] - all[1]) / n }' \
    "$work/calls-0" "$work/calls-$2"
}

passes=10000
progress "strace: lineage and the floors, at 0 and $passes passes"
echo
echo "System calls per answered pass, over $passes passes (strace, less a run that exits at once):"
printf '  %-10s %8s %12s %10s\n' '' writes 'stdin reads' 'all calls'
read -r lineageWrites lineageReads lineageCalls <<<"$(callsPerPass "$program" $passes)"
printf '  %-10s %8.4f %12.4f %10.4f\n' lineage "$lineageWrites" "$lineageReads" "$lineageCalls"
lineageReadsInAll=$(grep -c '^read(0,' "$work/calls-$passes" || true)
for row in "C++ floor:$leastFloor" "C floor:$floor"; do
  read -r writes reads calls <<<"$(callsPerPass "${row#*:}" $passes)"
  printf '  %-10s %8.4f %12.4f %10.4f\n' "${row%%:*}" "$writes" "$reads" "$calls"
done
callPasses=$passes
inputBytes=$(wc -c <"$work/input-$passes")

# Prints the peak resident memory of program $1, in KiB, on the input of $2 passes.
peakMemory() { /usr/bin/time -f %M "$1" <"$work/input-$2" 2>&1 >/dev/null; }

progress "peak memory: lineage and the floors, at 0 and 1000000 passes"
echo
echo "Peak resident memory, KiB (GNU time):"
printf '  %-10s %13s %16s\n' '' 'exits at once' '1000000 passes'
lineageMemory0=$(peakMemory "$program" 0)
lineageMemory=$(peakMemory "$program" 1000000)
printf '  %-10s %13d %16d\n' lineage "$lineageMemory0" "$lineageMemory"
for row in "C++ floor:$leastFloor" "C floor:$floor"; do
  printf '  %-10s %13d %16d\n' "${row%%:*}" "$(peakMemory "${row#*:}" 0)" \
    "$(peakMemory "${row#*:}" 1000000)"
done

# hyperfine 1.15 gives a command run without a shell (-N) /dev/null as standard input, so the
# input is redirected by the shell, and hyperfine takes the shell's own start-up out. That is
# accurate only for runs longer than 5 ms, and a run of 10^4 passes is not, so the timing starts at
# 10^5 passes.
echo
if [[ $wallTime == no ]]; then
  echo "Wall time: not measured, as --no-wall-time asks."
elif ! command -v hyperfine >/dev/null; then
  echo "Wall time: not measured, because hyperfine is not installed (apt-get install hyperfine)."
else
  echo "Wall time, output to /dev/null (hyperfine; mean, user and system times in ms):"
  printf '  %8s %19s %13s %7s %7s %11s %7s %7s\n' \
    passes 'lineage/C floor (±)' 'lineage mean' user system 'floor mean' user system
  for passes in 100000 1000000; do
    progress "hyperfine: lineage and the C floor, at $passes passes"
    input=$work/input-$passes
    hyperfine --style none --warmup 2 --min-runs 10 --export-csv "$work/times.csv" \
      "'$program' <'$input' >/dev/null" "'$floor' <'$input' >/dev/null" \
      >/dev/null 2>>"$work/warnings"
    # The columns are command, mean, stddev, median, user, system, min and max, in seconds; the
    # first row is lineage, the second the C floor. The spread combines the two relative deviations,
    # as hyperfine's own summary does.
    awk -F, -v n=$passes 'NR == 2 { m1 = $2; s1 = $3; u1 = $5; y1 = $6 }
      NR == 3 { m2 = $2; s2 = $3; u2 = $5; y2 = $6 }
      END {
        r = m1 / m2
        printf "  %8d %12.2f ± %4.2f %13.1f %7.1f %7.1f %11.1f %7.1f %7.1f\n", n, r,
          r * sqrt((s1 / m1) ^ 2 + (s2 / m2) ^ 2), m1 * 1e3, u1 * 1e3, y1 * 1e3, m2 * 1e3,
          u2 * 1e3, y2 * 1e3 }' "$work/times.csv"
  done
  if [[ -s $work/warnings ]]; then
    echo
    echo "hyperfine warned:"
    sort -u "$work/warnings" | grep -v '^ *$'
  fi
fi

# Says whether lineage meets target $1, 1 or 0, described by $2, and counts the misses.
missed=0
target() {
  if (($1)); then echo "  met:    $2"; else echo "  MISSED: $2"; missed=$((missed + 1)); fi
}
# Prints 1 if the awk condition $1 holds, else 0.
holds() { awk "BEGIN { print ($1) ? 1 : 0 }"; }
echo
echo "lineage's targets:"
target "$(holds "$lineagePerPass <= $maxInstructions")" \
  "at most $maxInstructions instructions per answered pass ($lineagePerPass)"
target "$(holds "$lineagePerPass <= $maxOverFloor * $leastPerPass")" \
  "at most $maxOverFloor times the C++ floor's instructions per answered pass ($overFloor)"
target "$(holds "$lineageWrites == $writesPerPass")" \
  "exactly $writesPerPass writes per answered pass ($lineageWrites over $callPasses)"
target "$(holds "$lineageCalls <= $maxCallsPerPass")" \
  "at most $maxCallsPerPass system calls of any kind per answered pass ($lineageCalls over $callPasses)"
target "$((lineageReadsInAll <= (inputBytes + 4095) / 4096 + 1))" \
  "at most one read per 4 KiB of input, and one that meets its end ($lineageReadsInAll for $inputBytes bytes)"
target "$((lineageMemory <= lineageMemory0 + flatKiB))" \
  "flat peak memory: at most $flatKiB KiB more after 10^6 passes ($lineageMemory0, then $lineageMemory KiB)"

echo
echo "The whole run took ${SECONDS} s."
((missed == 0))
