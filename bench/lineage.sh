#!/usr/bin/env bash
# Measures a built lineage against bench/floor.c, a C program that answers the same menu with the
# same system calls and no streams, once it has checked that the two print the same, and exits 1
# if they do not. It reports first what does not depend on the machine: the instructions of one
# answered pass (cachegrind) and the system calls of one pass (strace). Then peak memory, and last
# the ratio of their wall times (hyperfine, where it is installed), which depends on the machine.
# It ends by holding lineage to its targets, and exits 1 if it misses one.
# Usage: bench/lineage.sh [path to lineage], from any directory.
set -euo pipefail
SECONDS=0
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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
progress "building the floor from bench/floor.c"
cc -O2 -o "$floor" "$here/floor.c"

# lineage's targets: instructions per answered pass, writes per answered pass, and the growth of
# peak memory from no passes to 10^6, in KiB, that still counts as flat. Peak memory varies by
# some 100 KiB from run to run, while keeping as little as one byte a pass would add 1,000 KiB.
maxInstructions=1000
writesPerPass=2
flatKiB=512

# Each input's answered passes cycle through 1 (Child1), 2 (Child2), 7 and x (both "Wrong
# choice!"), then -1 ends it; with no passes the program exits at once, which gives the cost of
# start-up and exit to take out of the other sizes.
for passes in 0 10000 100000 1000000; do
  awk -v n="$passes" 'BEGIN {
    split("1 2 7 x", choice, " ")
    for (i = 0; i < n; i++) print choice[i % 4 + 1]
    print -1 }' >"$work/input-$passes"
done

# The floor is worth measuring against only while it answers as lineage does, byte for byte.
progress "checking that the floor prints what lineage prints, on each input"
for passes in 0 10000 100000 1000000; do
  cmp -s <("$program" <"$work/input-$passes") <("$floor" <"$work/input-$passes") || {
    echo "the floor does not print what lineage prints for the input of $passes passes;" \
      "mend bench/floor.c" >&2
    exit 1
  }
done

echo "lineage: $program"
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "machine: $(nproc) cores, $(uname -m), $cpu, $(date -u +%Y-%m-%d)"
os=$(awk -F= '/^PRETTY_NAME=/ { gsub("\"", "", $2); print $2 }' /etc/os-release)
echo "system:  $os, $(getconf GNU_LIBC_VERSION)"

# Prints the instructions that cachegrind counts in one run of program $1 on the input of $2 passes.
instructions() {
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$1" \
    <"$work/input-$2" 2>&1 >/dev/null | awk '/I +refs:/ { gsub(",", "", $NF); print $NF; found = 1 }
      END { if (!found) { print "cachegrind printed no I refs" >"/dev/stderr"; exit 1 } }'
}

passes=100000
progress "cachegrind: lineage and the floor, at 0 and $passes passes"
lineageBase=$(instructions "$program" 0)
lineageRun=$(instructions "$program" $passes)
floorBase=$(instructions "$floor" 0)
floorRun=$(instructions "$floor" $passes)
echo
echo "Instructions per answered pass, over $passes passes of 1 2 7 x:"
echo "(cachegrind's I refs, less those of a run that exits at once, divided by $passes)"
awk -v n=$passes -v lb="$lineageBase" -v lr="$lineageRun" -v fb="$floorBase" -v fr="$floorRun" \
  'BEGIN {
    l = (lr - lb) / n; f = (fr - fb) / n
    printf "  lineage  %8.1f   (%.0f in all, %.0f exiting at once)\n", l, lr, lb
    printf "  floor    %8.1f   (%.0f in all, %.0f exiting at once)\n", f, fr, fb
    printf "  lineage ÷ floor: %.1f\n", l / f }'
lineagePerPass=$(awk -v n=$passes -v lb="$lineageBase" -v lr="$lineageRun" \
  'BEGIN { printf "%.1f", (lr - lb) / n }')

# Prints the writes, the reads of standard input and all the system calls of one run of program $1
# on the input of $2 passes.
calls() {
  strace -qq -o "$work/calls" "$1" <"$work/input-$2" >/dev/null
  awk '/^write\(/ { w++ } /^read\(0,/ { r++ } END { print w + 0, r + 0, NR }' "$work/calls"
}

# Prints the system calls per answered pass of the program named $1 over $passes passes, from
# what calls printed for it at no passes ($2) and at $passes ($3).
callsRow() {
  awk -v name="$1" -v n=$passes -v base="$2" -v run="$3" 'BEGIN {
    split(base, b, " "); split(run, r, " ")
    printf "  %-8s %8.4f %12.4f %10.4f\n", name, (r[1] - b[1]) / n, (r[2] - b[2]) / n,
      (r[3] - b[3]) / n }'
}

passes=10000
progress "strace: lineage and the floor, at 0 and $passes passes"
echo
echo "System calls per answered pass, over $passes passes (strace, less a run that exits at once):"
printf '  %-8s %8s %12s %10s\n' '' writes 'stdin reads' 'all calls'
lineageCalls0=$(calls "$program" 0)
lineageCalls=$(calls "$program" $passes)
callsRow lineage "$lineageCalls0" "$lineageCalls"
callsRow floor "$(calls "$floor" 0)" "$(calls "$floor" $passes)"
read -r lineageWrites0 _ <<<"$lineageCalls0"
read -r lineageWrites lineageReads _ <<<"$lineageCalls"
callPasses=$passes
inputBytes=$(wc -c <"$work/input-$passes")

# Prints the peak resident memory of program $1, in KiB, on the input of $2 passes.
peakMemory() { /usr/bin/time -f %M "$1" <"$work/input-$2" 2>&1 >/dev/null; }

progress "peak memory: lineage and the floor, at 0 and 1000000 passes"
echo
echo "Peak resident memory, KiB (GNU time):"
printf '  %-8s %13s %16s\n' '' 'exits at once' '1000000 passes'
lineageMemory0=$(peakMemory "$program" 0)
lineageMemory=$(peakMemory "$program" 1000000)
printf '  %-8s %13d %16d\n' lineage "$lineageMemory0" "$lineageMemory"
printf '  %-8s %13d %16d\n' floor "$(peakMemory "$floor" 0)" "$(peakMemory "$floor" 1000000)"

# hyperfine 1.15 gives a command run without a shell (-N) /dev/null as standard input, so the
# input is redirected by the shell, and hyperfine takes the shell's own start-up out. That is
# accurate only for runs longer than 5 ms, so the timing starts at 10^4 passes, not 10^3.
echo
if ! command -v hyperfine >/dev/null; then
  echo "Wall time: not measured, because hyperfine is not installed (apt-get install hyperfine)."
else
  echo "Wall time, output to /dev/null (hyperfine; mean, user and system times in ms):"
  printf '  %8s %18s %13s %7s %7s %11s %7s %7s\n' \
    passes 'lineage/floor (±)' 'lineage mean' user system 'floor mean' user system
  for passes in 10000 100000 1000000; do
    progress "hyperfine: lineage and the floor, at $passes passes"
    input=$work/input-$passes
    hyperfine --style none --warmup 2 --min-runs 10 --export-csv "$work/times.csv" \
      "'$program' <'$input' >/dev/null" "'$floor' <'$input' >/dev/null" \
      >/dev/null 2>>"$work/warnings"
    # The columns are command, mean, stddev, median, user, system, min and max, in seconds; the
    # first row is lineage, the second the floor. The spread combines the two relative deviations,
    # as hyperfine's own summary does.
    awk -F, -v n=$passes 'NR == 2 { m1 = $2; s1 = $3; u1 = $5; y1 = $6 }
      NR == 3 { m2 = $2; s2 = $3; u2 = $5; y2 = $6 }
      END {
        r = m1 / m2
        printf "  %8d %11.2f ± %4.2f %13.1f %7.1f %7.1f %11.1f %7.1f %7.1f\n", n, r,
          r * sqrt((s1 / m1) ^ 2 + (s2 / m2) ^ 2), m1 * 1e3, u1 * 1e3, y1 * 1e3, m2 * 1e3,
          u2 * 1e3, y2 * 1e3 }' "$work/times.csv"
  done
  if [[ -s $work/warnings ]]; then
    echo
    echo "hyperfine warned:"
    sort -u "$work/warnings" | grep -v '^ *$'
  fi
fi

# Says whether lineage meets target $1, described by $2, and counts the misses.
missed=0
target() {
  if (($1)); then echo "  met:    $2"; else echo "  MISSED: $2"; missed=$((missed + 1)); fi
}
echo
echo "lineage's targets:"
target "$(awk -v v="$lineagePerPass" -v m=$maxInstructions 'BEGIN { print (v <= m) }')" \
  "at most $maxInstructions instructions per answered pass ($lineagePerPass)"
target "lineageWrites - lineageWrites0 == writesPerPass * callPasses" \
  "exactly $writesPerPass writes per answered pass ($((lineageWrites - lineageWrites0)) over $callPasses)"
target "lineageReads <= (inputBytes + 4095) / 4096 + 1" \
  "at most one read per 4 KiB of input, and one that meets its end ($lineageReads for $inputBytes bytes)"
target "lineageMemory <= lineageMemory0 + flatKiB" \
  "flat peak memory: at most $flatKiB KiB more after 10^6 passes ($lineageMemory0, then $lineageMemory KiB)"

echo
echo "The whole run took ${SECONDS} s."
((missed == 0))
