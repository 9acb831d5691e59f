# shellcheck shell=bash
# Runs a program's table of console runs and compares every byte that the program writes, and
# its exit status, with the row. A table (a program's windows_test.sh) sources this file, calls
# `start_table` with the command that runs the program, sets `prompt`, calls `row` for each case
# and `transcripts` for each document, and ends with `finish`.
#
# The expected text is written with line feeds, as the documents show it; a Windows program
# writes each line feed as CR LF, and `crlf` is the one place that says so.

# The text of $1 as a Windows program writes it.
crlf() { printf '%s' "${1//$'\n'/$'\r\n'}"; }

# Runs the command given, as the program of the table: an emulator such as wine, then the program.
# The table sets `prompt` after it.
start_table() {
  command=("$@")
  prompt=""
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  rows=0
  failed=0
}

# Runs the program once and checks the row. $1 is the row's name; then come its columns, each
# NAME=VALUE, and each may be left out:
#   input=TEXT   what standard input holds, through a pipe (none)
#   to=WHERE     where standard output goes: pipe, a pipe that the table reads (the default);
#                file, a file that it reads; full, /dev/full; closed, a closed descriptor; gone,
#                a pipe whose reader has gone
#   out=TEXT     all of standard output, with line feeds (none; only a pipe and a file are read)
#   err=TEXT     all of standard error, with line feeds (none)
#   status=N     the exit status (0)
row() {
  local name=$1 input="" to=pipe out="" err="" status=0 column
  shift
  for column; do
    case $column in
      input=*) input=${column#input=} ;;
      to=*) to=${column#to=} ;;
      out=*) out=${column#out=} ;;
      err=*) err=${column#err=} ;;
      status=*) status=${column#status=} ;;
      *) echo "row $name: no column $column" >&2 && exit 2 ;;
    esac
  done
  rows=$((rows + 1))
  local got_status
  : >"$scratch/out"
  case $to in
    pipe)
      printf '%s' "$input" | "${command[@]}" 2>"$scratch/err" | cat >"$scratch/out"
      got_status=${PIPESTATUS[1]}
      ;;
    file)
      printf '%s' "$input" | "${command[@]}" >"$scratch/out" 2>"$scratch/err"
      got_status=${PIPESTATUS[1]}
      ;;
    full)
      printf '%s' "$input" | "${command[@]}" >/dev/full 2>"$scratch/err"
      got_status=${PIPESTATUS[1]}
      ;;
    closed)
      printf '%s' "$input" | "${command[@]}" >&- 2>"$scratch/err"
      got_status=${PIPESTATUS[1]}
      ;;
    gone)
      # A pipe whose only reader is closed before the program starts.
      local reader writer
      rm -f "$scratch/pipe" && mkfifo "$scratch/pipe"
      # shellcheck disable=SC2094 # the named pipe is opened at both ends on purpose
      exec {reader}<>"$scratch/pipe" {writer}>"$scratch/pipe" {reader}<&-
      printf '%s' "$input" | "${command[@]}" 1>&"$writer" 2>"$scratch/err"
      got_status=${PIPESTATUS[1]}
      exec {writer}>&-
      ;;
    *) echo "row $name: no output $to" >&2 && exit 2 ;;
  esac
  crlf "$out" >"$scratch/want_out"
  crlf "$err" >"$scratch/want_err"
  if [[ $got_status == "$status" ]] && cmp -s "$scratch/want_out" "$scratch/out" &&
    cmp -s "$scratch/want_err" "$scratch/err"; then
    echo "ok      $name"
    return
  fi
  failed=$((failed + 1))
  echo "FAILED  $name"
  local stream
  for stream in out err; do
    cmp -s "$scratch/want_$stream" "$scratch/$stream" && continue
    printf '  standard %s as expected, then as written (\\r: CR; $: end of line or text):\n' "$stream"
    sed -n 'l 0' "$scratch/want_$stream" | sed 's/^/    /'
    echo "    --"
    sed -n 'l 0' "$scratch/$stream" | sed 's/^/    /'
  done
  [[ $got_status == "$status" ]] || echo "  exit status: expected $status, got $got_status"
}

# Adds a row for each run of the command $2 that the document $1 shows: a manual page's literal
# displays, or a Markdown file's text blocks, where each run starts with "$ COMMAND". The rest of
# each line that starts with the prompt is input, which a pipe does not show, and every other line
# is output.
transcripts() {
  local document=$1 shown=$2 start end line in_block=false in_run=false runs=0 input out
  if [[ $document == *.md ]]; then
    start='```text' end='```'
  else
    start='.Bd -literal' end='.Ed'
  fi
  while IFS= read -r line; do
    if ! $in_block; then
      [[ $line == "$start"* ]] && in_block=true
      continue
    fi
    if [[ $line == "$end" || $line == '$ '* ]]; then
      $in_run && row "${document##*/} run $runs" input="$input" out="$out"
      in_run=false
      if [[ $line == "$end" ]]; then
        in_block=false
      elif [[ $line == "\$ $shown" ]]; then
        in_run=true input="" out="" runs=$((runs + 1))
      fi
      continue
    fi
    $in_run || continue
    if [[ $document != *.md ]]; then
      line=${line//'\&'/}
      line=${line//'\-'/-}
      if [[ $line == *\\* ]]; then
        echo "an escape the table does not read, in $document: $line" >&2 && exit 2
      fi
    fi
    if [[ $line == "$prompt"* ]]; then
      input+=${line#"$prompt"}$'\n'
      out+=$prompt
    else
      out+=$line$'\n'
    fi
  done <"$document"
  if ((runs == 0)); then
    echo "FAILED  no run of $shown in $document"
    failed=$((failed + 1))
  fi
}

# Says how many rows failed, and exits with 1 if any did.
finish() {
  echo "$rows rows, $failed failed"
  ((failed == 0))
}
