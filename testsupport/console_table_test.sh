#!/usr/bin/env bash
# Checks the runner of the Windows tables, console_table.sh, against a fake program that writes a
# known text as a Windows program writes it: each table here must pass where its rows say what the
# program does, and fail where a row is off by one byte of an output or by one in the status.
set -u
source "$(dirname "$0")/console_table.sh"

# Asks "Say: ", reads a line, answers it and warns on standard error, each line in CR LF, and exits
# with the status $1.
fake() (
  printf 'Say: '
  IFS= read -r word
  printf 'heard %s\r\n' "${word%$'\r'}"
  printf 'warned\r\n' >&2
  exit "$1"
)

# Like fake, but with nothing on standard error and status 0, as a run of a document shows it.
fake_quiet() (
  printf 'Say: '
  IFS= read -r word
  printf 'heard %s\r\n' "${word%$'\r'}"
)

here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
checks=0
wrong=0

# Runs a table of the command $3..., whose rows and documents come from the function $1, and
# expects it to pass, with no row failed, or to fail, with a row named as failed, as $2 says.
expect() {
  local table=$1 want=$2 got
  shift 2
  checks=$((checks + 1))
  if (start_table "$@" && prompt='Say: ' && "$table" && finish) >"$here/log" 2>&1; then
    got=pass
    grep -q '^FAILED' "$here/log" && got="pass while it named a failed row"
  else
    got=fail
    grep -q '^FAILED' "$here/log" || got="fail without naming a failed row"
  fi
  if [[ $got != "$want" ]]; then
    wrong=$((wrong + 1))
    echo "FAILED  the table of $table should $want, and it did $got:"
    sed 's/^/    /' "$here/log"
  else
    echo "ok      the table of $table does $want"
  fi
}

exact() { row Exact input=$'hi\n' out=$'Say: heard hi\n' err=$'warned\n' status=3; }
output_one_byte_short() { row Short input=$'hi\n' out=$'Say: heard h\n' err=$'warned\n' status=3; }
output_one_byte_long() { row Long input=$'hi\n' out=$'Say: heard hi\n!' err=$'warned\n' status=3; }
error_one_byte_short() { row Short input=$'hi\n' out=$'Say: heard hi\n' err=$'warned' status=3; }
error_one_byte_long() { row Long input=$'hi\n' out=$'Say: heard hi\n' err=$'warned!\n' status=3; }
status_one_less() { row Less input=$'hi\n' out=$'Say: heard hi\n' err=$'warned\n' status=2; }
status_one_more() { row More input=$'hi\n' out=$'Say: heard hi\n' err=$'warned\n' status=4; }
# The fake reads its line, so the next reader of the file starts at the next line.
next_reader_exact() {
  row Next from=file input=$'hi\nrest\n' next=$'rest\n' out=$'Say: heard hi\n' err=$'warned\n' \
    status=3
}
next_reader_one_byte_short() {
  row Next from=file input=$'hi\nrest\n' next=$'rest' out=$'Say: heard hi\n' err=$'warned\n' \
    status=3
}
# One wrong row among right ones fails the table.
wrong_among_right() { exact && status_one_more && exact; }

expect exact pass fake 3
for table in output_one_byte_short output_one_byte_long error_one_byte_short error_one_byte_long \
  status_one_less status_one_more next_reader_one_byte_short wrong_among_right; do
  expect "$table" fail fake 3
done
expect next_reader_exact pass fake 3

# The documents' runs, as the tables replay them: a Markdown page's text blocks and a manual
# page's displays.
printf '%s\n' '```text' '$ fake' 'Say: one' 'heard one' '```' '' '```text' '$ other' 'x' \
  '$ fake' 'Say: two' 'heard two' '```' >"$here/right.md"
printf '%s\n' '```text' '$ fake' 'Say: one' 'heard one' '```' '' '```text' '$ fake' 'Say: two' \
  'heard three' '```' >"$here/second_wrong.md"
printf '%s\n' '```text' '$ other' 'Say: one' '```' >"$here/no_run.md"
printf '%s\n' '.Bd -literal -offset indent' '$ fake' 'Say: \-1\&' 'heard \-1' '.Ed' \
  >"$here/right.1"
# The escapes only on the answer's line, so that the table expects what roff shows there.
printf '%s\n' '.Bd -literal -offset indent' '$ fake' 'Say: -1' 'heard \-1\&' '.Ed' \
  >"$here/answer_escaped.1"
right_page() { transcripts "$here/right.md" fake; }
second_run_wrong() { transcripts "$here/second_wrong.md" fake; }
no_run() { transcripts "$here/no_run.md" fake; }
manual_page() { transcripts "$here/right.1" fake; }
answer_escaped() { transcripts "$here/answer_escaped.1" fake; }
expect right_page pass fake_quiet
expect second_run_wrong fail fake_quiet
expect no_run fail fake_quiet
expect manual_page pass fake_quiet
expect answer_escaped pass fake_quiet
# A document's run expects nothing on standard error and status 0.
expect right_page fail fake 0
fake_quiet_failing() (fake_quiet && exit 1)
expect right_page fail fake_quiet_failing

echo "$checks checks, $wrong wrong"
((wrong == 0))
