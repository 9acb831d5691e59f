#!/usr/bin/env bash
# Measures a built lineage on long inputs: passes per second, write and read calls per pass, and
# peak memory. Output goes to /dev/null. Usage: bench/lineage.sh [path to lineage]
set -euo pipefail
program=${1:-build/default/lineage/lineage}
[[ -x $program ]] || { echo "no program at $program; build it first" >&2; exit 1; }
for tool in strace /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%9s %12s %12s %12s %13s %10s\n' passes seconds passes/s writes/pass stdin-reads peak-KiB
for passes in 1000 10000 100000 1000000; do
  input=$work/input
  # Each pass is answered: the choices cycle through 1 (Child1), 2 (Child2) and 3 (Wrong choice!).
  awk -v n="$passes" 'BEGIN { for (i = 0; i < n; i++) print i % 3 + 1; print -1 }' >"$input"

  # The best wall time of five runs, in nanoseconds.
  best=
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$program" <"$input" >/dev/null
    elapsed=$(($(date +%s%N) - start))
    if [[ -z $best || $elapsed -lt $best ]]; then best=$elapsed; fi
  done

  strace -f --seccomp-bpf -c -o "$work/writes" -e trace=write "$program" <"$input" >/dev/null
  writes=$(awk '$NF == "write" { print $4 }' "$work/writes")
  strace -f --seccomp-bpf -o "$work/reads" -e trace=read "$program" <"$input" >/dev/null
  reads=$(grep -cE '^([0-9]+ +)?read\(0,' "$work/reads")
  peak=$(/usr/bin/time -f %M "$program" <"$input" 2>&1 >/dev/null)

  awk -v n="$passes" -v ns="$best" -v w="$writes" -v r="$reads" -v kib="$peak" 'BEGIN {
    printf "%9d %12.4f %12.0f %12.4f %13d %10d\n", n, ns / 1e9, n / (ns / 1e9), w / n, r, kib }'
done
