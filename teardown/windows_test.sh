#!/usr/bin/env bash
# What a Windows console shows of teardown: each row gives the input, where it comes from and where
# standard output goes, then all that the program must write and its exit status, as the runner in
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
row NoFinalLineFeed input=1 out="$prompt$derived"
# The input is read in its own bytes, so the next reader of the file starts just after the 0,
# however many CRs lie beyond it.
printf -v lines 'line\r\n%.0s' {1..200}
row FileGivesBackTheRest from=file input=$'0\r\n'"$lines" out="$prompt$base" \
  next=$'\r\n'"$lines"
# Exactly one byte follows what the program used, and the next reader gets it.
row OneByteLeftInFile from=file input=$'1\n' out="$prompt$derived" next=$'\n'
# Ctrl-Z ends the input, and the next reader starts at the Ctrl-Z: after a number, at a block's
# last byte too, and as the input's first byte.
row CtrlZInFile from=file input=$'1\x1a0\r\n' out="$prompt$derived" next=$'\x1a0\r\n'
printf -v blanks '%4094s' ''
row CtrlZLastOfABlock from=file input="${blanks}1"$'\x1a0\r\n' out="$prompt$derived" \
  next=$'\x1a0\r\n'
row CtrlZFirstInFile from=file input=$'\x1a1\r\n' out="$prompt$base" next=$'\x1a1\r\n'
# A standard input that cannot be read fails with the reason that the C runtime gives.
unreadable=$'teardown: read error: Invalid argument\n'
row DirectoryInput from=directory out="$prompt$base" err="$unreadable" status=1
row ClosedInput from=closed out="$prompt$base" err="$unreadable" status=1
row IntoFile input=$'1\n' to=file out="$prompt$derived"
row FullDevice input=$'1\n' to=full err=$'teardown: write error: No space left on device\n' status=1
row ClosedOutput input=$'1\n' to=closed err=$'teardown: write error: Bad file descriptor\n' status=1
# Windows has no SIGPIPE: the write fails, with the reason that the C runtime gives.
row ReaderGone input=$'1\n' to=gone err=$'teardown: write error: Invalid argument\n' status=1
transcripts "$readme" ./build/default/teardown/teardown
transcripts "$manual_page" teardown

finish
