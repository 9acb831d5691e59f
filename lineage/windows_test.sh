#!/usr/bin/env bash
# What a Windows console shows of lineage: each row gives the input, where it comes from and where
# standard output goes, then all that the program must write and its exit status, as the runner in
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
# Ctrl-Z ends the input of a Windows console program, so the 2 after it is never read, even where
# the Ctrl-Z is the input's first byte.
row CtrlZ input=$'1\n\x1a2\n' out="$prompt$child1$prompt"
row CtrlZFirst input=$'\x1a2\n' out="$prompt"
row NoFinalLineFeed input=$'1\r\n2' out="$prompt$child1$prompt$child2$prompt"
# The input is read in its own bytes, so the next reader of the file starts just after the -1.
row FileGivesBackTheRest from=file input=$'1\r\n-1\r\nalpha\r\nbeta\r\n' \
  out="$prompt$child1$prompt" next=$'\r\nalpha\r\nbeta\r\n'
# Exactly one byte follows what the program used, and the next reader gets it.
row OneByteLeftInFile from=file input=$'-1\n' out="$prompt" next=$'\n'
# Ctrl-Z ends the input, and the next reader starts at the Ctrl-Z.
row CtrlZInFile from=file input=$'1\r\n\x1a2\r\n' out="$prompt$child1$prompt" next=$'\x1a2\r\n'
# A Ctrl-Z that is a block's last byte ends the input there too.
printf -v blanks '%4092s' ''
row CtrlZLastOfABlock from=file input=$'1\r\n'"$blanks"$'\x1a2\r\n' out="$prompt$child1$prompt" \
  next=$'\x1a2\r\n'
# The input stays ended after a Ctrl-Z, though more than a block follows it.
printf -v blanks '%5000s' ''
row CtrlZThenMoreThanABlock from=file input=$'1\r\n\x1a'"$blanks"$'2\r\n' \
  out="$prompt$child1$prompt" next=$'\x1a'"$blanks"$'2\r\n'
# 1400 answers: the input and the output each pass a block, all of the output arrives, and the
# next reader starts just after the -1.
printf -v answers '1\r\n%.0s' {1..1400}
shown=""
for _ in {1..1400}; do shown+=$prompt$child1; done
row LongFile from=file input="$answers"$'-1\r\nrest\r\n' out="$shown$prompt" next=$'\r\nrest\r\n'
# A standard input that cannot be read fails with the reason that the C runtime gives.
unreadable=$'lineage: read error: Invalid argument\n'
row DirectoryInput from=directory out="$prompt" err="$unreadable" status=1
row ClosedInput from=closed out="$prompt" err="$unreadable" status=1
row IntoFile input=$'1\n-1\n' to=file out="$prompt$child1$prompt"
row FullDevice input=$'1\n' to=full err=$'lineage: write error: No space left on device\n' status=1
row ClosedOutput input=$'1\n' to=closed err=$'lineage: write error: Bad file descriptor\n' status=1
# Windows has no SIGPIPE: the write fails, with the reason that the C runtime gives.
row ReaderGone input=$'1\n' to=gone err=$'lineage: write error: Invalid argument\n' status=1
transcripts "$readme" ./build/default/lineage/lineage
transcripts "$manual_page" lineage

finish
