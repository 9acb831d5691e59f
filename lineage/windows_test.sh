#!/usr/bin/env bash
# What a Windows console shows of lineage: each row gives the input on a pipe and where standard
# output goes, then all that the program must write and its exit status, as the runner in
# testsupport/console_table.sh reads them.
# Usage: windows_test.sh README MANUAL_PAGE [EMULATOR...] PROGRAM
set -u
source "$(dirname "$0")/../testsupport/console_table.sh"

readme=$1 manual_page=$2
shift 2
start_table "$@"

prompt='Give 1 (child1), 2(child2), -1(to exit): '
child1=$'Child1\n'
child2=$'Child2\n'
wrong=$'Wrong choice!\n'

row EachAnswer input=$'1\n2\n7\n-1\n' out="$prompt$child1$prompt$child2$prompt$wrong$prompt"
row InputAfterExitIsNotRead input=$'-1\n1\n' out="$prompt"
row Words input=$'abc 1x\n-1\n' out="$prompt$wrong$prompt$child1$prompt$wrong$prompt"
row EndOfInput input=$'2\n' out="$prompt$child2$prompt"
row Empty out="$prompt"
row CarriageReturnLineFeed input=$'1\r\nabc\r\n2\r\n-1\r\n' \
  out="$prompt$child1$prompt$wrong$prompt$child2$prompt"
# Ctrl-Z ends the input of a Windows console program, so the 2 after it is never read.
row CtrlZ input=$'1\n\x1a2\n' out="$prompt$child1$prompt"
row IntoFile input=$'1\n-1\n' to=file out="$prompt$child1$prompt"
row FullDevice input=$'1\n' to=full err=$'lineage: write error: No space left on device\n' status=1
row ClosedOutput input=$'1\n' to=closed err=$'lineage: write error: Bad file descriptor\n' status=1
# Windows has no SIGPIPE: the write fails, with the reason that the C runtime gives.
row ReaderGone input=$'1\n' to=gone err=$'lineage: write error: Invalid argument\n' status=1
transcripts "$readme" ./build/default/lineage/lineage
transcripts "$manual_page" lineage

finish
