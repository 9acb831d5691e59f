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

# Runs the program with standard output where $1 says (see `row`), and sets got_status.
run_to() {
  case $1 in
    pipe)
      "${command[@]}" 2>"$scratch/err" | cat >"$scratch/out"
      got_status=${PIPESTATUS[0]}
      ;;
    file)
      "${command[@]}" >"$scratch/out" 2>"$scratch/err"
      got_status=$?
      ;;
    full)
      "${command[@]}" >/dev/full 2>"$scratch/err"
      got_status=$?
      ;;
    closed)
      "${command[@]}" >&- 2>"$scratch/err"
      got_status=$?
      ;;
    gone)
      # A pipe whose only reader is closed before the program starts.
      local reader writer
      rm -f "$scratch/pipe" && mkfifo "$scratch/pipe"
      # shellcheck disable=SC2094 # the named pipe is opened at both ends on purpose
      exec {reader}<>"$scratch/pipe" {writer}>"$scratch/pipe" {reader}<&-
      "${command[@]}" 1>&"$writer" 2>"$scratch/err"
      got_status=$?
      exec {writer}>&-
      ;;
  esac
}

# Runs the program once and checks the row. $1 is the row's name; then come its columns, each
# NAME=VALUE, and each may be left out:
#   input=TEXT   what standard input holds, byte for byte (none)
#   from=WHERE   where standard input comes from: pipe, a pipe that holds the input (the default);
#                file, a file that holds it, which the next reader then reads on from where the
#                program left it; directory, a directory; closed, a closed descriptor
#   next=TEXT    with a file, all that the next reader of the same open file gets, byte for byte
#                (none)
#   to=WHERE     where standard output goes: pipe, a pipe that the table reads (the default);
#                file, a file that it reads; full, /dev/full; closed, a closed descriptor; gone,
#                a pipe whose reader has gone
#   out=TEXT     all of standard output, with line feeds (none; only a pipe and a file are read)
#   err=TEXT     all of standard error, with line feeds (none)
#   status=N     the exit status (0)
row() {
  local name=$1 input="" from=pipe next="" to=pipe out="" err="" status=0 column
  shift
  for column; do
    case $column in
      input=*) input=${column#input=} ;;
      from=*) from=${column#from=} ;;
      next=*) next=${column#next=} ;;
      to=*) to=${column#to=} ;;
      out=*) out=${column#out=} ;;
      err=*) err=${column#err=} ;;
      status=*) status=${column#status=} ;;
      *) echo "row $name: no column $column" >&2 && exit 2 ;;
    esac
  done
  case $to in
    pipe | file | full | closed | gone) ;;
    *) echo "row $name: no output $to" >&2 && exit 2 ;;
  esac
  if [[ $from != file && -n $next ]]; then
    echo "row $name: only a file has a next reader" >&2 && exit 2
  fi
  rows=$((rows + 1))
  local got_status
  : >"$scratch/out"
  : >"$scratch/next"
  case $from in
    pipe) run_to "$to" < <(printf '%s' "$input") ;;
    file)
      printf '%s' "$input" >"$scratch/in"
      # The group's commands share one open file, so cat starts where the program left it.
      { run_to "$to"; cat >"$scratch/next"; } <"$scratch/in"
      ;;
    directory) run_to "$to" <"$scratch" ;;
    closed) run_to "$to" <&- ;;
    *) echo "row $name: no input $from" >&2 && exit 2 ;;
  esac
  crlf "$out" >"$scratch/want_out"
  crlf "$err" >"$scratch/want_err"
  printf '%s' "$next" >"$scratch/want_next"
  if [[ $got_status == "$status" ]] && cmp -s "$scratch/want_out" "$scratch/out" &&
    cmp -s "$scratch/want_err" "$scratch/err" && cmp -s "$scratch/want_next" "$scratch/next"; then
    echo "ok      $name"
    return
  fi
  failed=$((failed + 1))
  echo "FAILED  $name"
  local stream what
  for stream in out err next; do
    cmp -s "$scratch/want_$stream" "$scratch/$stream" && continue
    what="standard $stream"
    [[ $stream == next ]] && what="what the next reader gets"
    printf '  %s as expected, then as it is (\\r: CR; $: end of line or text):\n' "$what"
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
