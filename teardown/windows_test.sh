#!/usr/bin/env bash
# What a Windows console shows of teardown: each row gives the input on a pipe and where standard
# output goes, then all that the program must write and its exit status, as the runner in
# testsupport/console_table.sh reads them.
# Usage: windows_test.sh README MANUAL_PAGE [EMULATOR...] PROGRAM
set -u
source "$(dirname "$0")/../testsupport/console_table.sh"

readme=$1 manual_page=$2
shift 2
start_table "$@"

prompt='Give 1 for derived; else Base: '
derived=$'Base() called \nDerived() called \ndoing some MORE work\ndoing some BASE work\n'
derived+=$'~Derived() called \n~Base() called \n'
base=$'Base() called \ndoing some BASE work\n~Base() called \n'

row One input=$'1\n' out="$prompt$derived"
row Zero input=$'0\n' out="$prompt$base"
row Word input=$'abc\n' out="$prompt$base"
row EndOfInput out="$prompt$base"
row CarriageReturnLineFeed input=$'1\r\n' out="$prompt$derived"
# Ctrl-Z ends the input of a Windows console program, so the 1 after it is never read.
row CtrlZ input=$'\x1a1\n' out="$prompt$base"
row IntoFile input=$'1\n' to=file out="$prompt$derived"
row FullDevice input=$'1\n' to=full err=$'teardown: write error: No space left on device\n' status=1
row ClosedOutput input=$'1\n' to=closed err=$'teardown: write error: Bad file descriptor\n' status=1
# Windows has no SIGPIPE: the write fails, with the reason that the C runtime gives.
row ReaderGone input=$'1\n' to=gone err=$'teardown: write error: Invalid argument\n' status=1
transcripts "$readme" ./build/default/teardown/teardown
transcripts "$manual_page" teardown

finish
