#!/usr/bin/env bash
# Times a built lineage against bench/floor.c, a C program that makes the same system calls with
# no streams, on inputs of 10^3 to 10^6 passes with output to /dev/null. It reports the ratio of
# their mean times from one hyperfine run of the two side by side, lineage's write and read calls
# per pass, and the peak memory of each.
# Usage: bench/lineage.sh [path to lineage], from any directory.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$(realpath -m "${1:-$here/../build/default/lineage/lineage}")
[[ -x $program ]] || {
  echo "no program at $program; build it first: cmake --workflow --preset default" >&2
  exit 1
}
need() { command -v "$1" >/dev/null || { echo "$1 is needed: apt-get install $2" >&2; exit 1; }; }
need cc gcc
need hyperfine hyperfine
need strace strace
need /usr/bin/time time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
floor=$work/floor
cc -O2 -o "$floor" "$here/floor.c"

echo "lineage: $program"
echo "machine: $(nproc) cores, $(uname -m), $(date -u +%Y-%m-%d)"
printf '%9s %22s %11s %13s %13s %13s\n' \
  passes 'lineage/floor (±)' writes/pass stdin-reads 'lineage KiB' 'floor KiB'
for passes in 1000 10000 100000 1000000; do
  input=$work/input
  # Each pass is answered: the choices cycle through 1 (Child1), 2 (Child2) and 3 (Wrong choice!).
  awk -v n="$passes" 'BEGIN { for (i = 0; i < n; i++) print i % 3 + 1; print -1 }' >"$input"

  hyperfine --style none --warmup 3 --min-runs 10 --export-csv "$work/times.csv" \
    "'$program' <'$input'" "'$floor' <'$input'" >/dev/null 2>>"$work/warnings"
  # The columns are command, mean, stddev and more; the first row is lineage, the second the floor.
  # The spread combines the two relative deviations, as hyperfine's own summary does.
  ratio=$(awk -F, 'NR == 2 { m1 = $2; s1 = $3 } NR == 3 { m2 = $2; s2 = $3 }
    END { r = m1 / m2; printf "%.2f ± %.2f", r, r * sqrt((s1 / m1) ^ 2 + (s2 / m2) ^ 2) }' \
    "$work/times.csv")

  strace -qq -o "$work/calls" -e trace=read,write "$program" <"$input" >/dev/null
  writes=$(grep -c '^write(' "$work/calls")
  reads=$(grep -c '^read(0,' "$work/calls")
  peak=$(/usr/bin/time -f %M "$program" <"$input" 2>&1 >/dev/null)
  floorPeak=$(/usr/bin/time -f %M "$floor" <"$input" 2>&1 >/dev/null)

  awk -v n="$passes" -v ratio="$ratio" -v w="$writes" -v r="$reads" -v kib="$peak" \
    -v floorKib="$floorPeak" 'BEGIN {
    printf "%9d %22s %11.4f %13d %13d %13d\n", n, ratio, w / n, r, kib, floorKib }'
done
if [[ -s $work/warnings ]]; then
  echo
  echo "hyperfine warned:"
  sort -u "$work/warnings" | grep -v '^ *$'
fi
