#!/usr/bin/env bash
# A continuation run killed at each system call that touches a file, and at
# random moments while it reads a large log. After every kill:
#   JWC_TEMP.TXT is "hq" or the new output (the host's input only while no
#     prompt was shown yet), never empty or partial;
#   rv52.dat, rv52.txt and rv52.his are the old or the new whole file;
#   the next run ends normally and leaves no temporary file behind.
# The last round kills a run that writes a rectangle, four records at once.
# Every run is bounded by timeout; the whole test takes well under a minute.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v strace >/dev/null || fail "strace is missing"
# The leak checker of a sanitizer build cannot run under ptrace.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

host_input=$'hk 0\r\nlc1\r\nlt1\r\nlw0\r\nci 5 5 1\r\n'
entries=$'100,100\n'

# The previous run drew a segment to 10,20 and left the line command at its
# continuation step.
old_state() {
  printf '%s\r\n' 192 107 443 120 11 3 11 0 0 1 1 0 0,0 10,20
  for _ in $(seq 3 40); do printf '\r\n'; done
}
old_log() {
  local lines=$1
  for i in $(seq 1 "$lines"); do printf 'old line %s\r\n' "$i"; done
}

# A fresh folder with the tool and the previous run's files.
lay_out() {
  local dir=$1 loglines=$2
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$tool" "$dir/rv52"
  cp "$work/old.dat" "$dir/rv52.dat"
  cp "$work/old$loglines.txt" "$dir/rv52.txt"
  cp "$work/old.his" "$dir/rv52.his"
  cp "$work/host" "$dir/JWC_TEMP.TXT"
}

# The files a run without a kill leaves; its exchange file must be the
# expected records.
reference() {
  local loglines=$1 records=$2 dir="$work/ref$1"
  lay_out "$dir" "$loglines"
  (cd "$dir" && timeout 20 ./rv52 <<<"$entries" >out) || fail "the reference run failed"
  cp "$dir/rv52.dat" "$work/new$loglines.dat"
  cp "$dir/rv52.txt" "$work/new$loglines.txt"
  cp "$dir/JWC_TEMP.TXT" "$work/new$loglines.jwc"
  cp "$dir/rv52.his" "$work/new$loglines.his"
  cmp -s "$work/new$loglines.his" "$work/old.his" && fail "the reference run kept no entry"
  cmp -s "$work/new$loglines.jwc" <(printf '%s' "$records") || fail "the reference run wrote $(od -c "$work/new$loglines.jwc")"
}

one_of() {
  local file=$1
  shift
  for candidate in "$@"; do cmp -s "$file" "$candidate" && return 0; done
  return 1
}

# Runs the tool in dir with the entries and sends it a signal after delay
# seconds (at least a millisecond; timeout takes 0 as no limit); sets
# run_status to its exit status. timeout is the tool's own parent, so the
# status is the tool's, even when the machine's pids come round again.
run_signalled() {
  local dir=$1 signal=$2 delay=$3
  set +e
  (cd "$dir" && exec timeout --preserve-status -s "$signal" "$delay" ./rv52 <<<"$entries" >"$dir/out" 2>/dev/null)
  run_status=$?
  set -e
}

# Checks what a killed run left, then runs the next one to its end.
check_after_kill() {
  local dir=$1 loglines=$2 what=$3
  local exchange=$dir/JWC_TEMP.TXT
  [ -e "$exchange" ] || fail "$what: no exchange file"
  if grep -q '≫' "$dir/out" 2>/dev/null; then
    one_of "$exchange" "$work/hq" "$work/new$loglines.jwc" || fail "$what: exchange file is $(od -c "$exchange" | head -3)"
  else
    one_of "$exchange" "$work/hq" "$work/new$loglines.jwc" "$work/host" || fail "$what: exchange file is torn"
  fi
  local closed=()
  [ -z "${4:-}" ] || closed=("$work/closed.dat" "$work/closed$loglines.txt")
  [ ! -e "$dir/rv52.dat" ] || one_of "$dir/rv52.dat" "$work/old.dat" "$work/new$loglines.dat" ${closed[0]:+"${closed[0]}"} ||
    fail "$what: state file is torn"
  [ ! -e "$dir/rv52.txt" ] || one_of "$dir/rv52.txt" "$work/old$loglines.txt" "$work/new$loglines.txt" ${closed[1]:+"${closed[1]}"} ||
    fail "$what: log file is torn"
  [ ! -e "$dir/rv52.his" ] || one_of "$dir/rv52.his" "$work/old.his" "$work/new$loglines.his" ||
    fail "$what: history file is torn"
  (cd "$dir" && timeout 20 ./rv52 </dev/null >/dev/null) || fail "$what: the next run failed"
  [ -z "$(find "$dir" -name '*.tmp')" ] || fail "$what: a temporary file stayed"
}

printf 'hq\r\n' >"$work/hq"
printf '%s' "$host_input" >"$work/host"
old_state >"$work/old.dat"
printf 'L\r\n0,0\r\n@10,20\r\n' >"$work/old.his"
old_log 101 >"$work/old101.txt"
seq -f 'old line %g' 1 1000000 | sed 's/$/\r/' >"$work/old1000000.txt"
segment=$'0 0 100 100\r\nhr\r\n'
reference 101 "$segment"
reference 1000000 "$segment"
# The files of a run closed by the user at once.
dir=$work/closed
lay_out "$dir" 101
(cd "$dir" && timeout 20 ./rv52 </dev/null >/dev/null) || fail "the closed run failed"
cp "$dir/rv52.dat" "$work/closed.dat"
cp "$dir/rv52.txt" "$work/closed101.txt"

# Temporary files a killed run left, the history's among them, go with the
# next run.
dir=$work/stale
lay_out "$dir" 101
for name in JWC_TEMP.TXT rv52.dat rv52.txt rv52.his; do printf 'half' >"$dir/$name.tmp"; done
(cd "$dir" && timeout 20 ./rv52 <<<"$entries" >/dev/null) || fail "the run after stale temporaries failed"
[ -z "$(find "$dir" -name '*.tmp')" ] || fail "stale temporaries stayed: $(ls "$dir")"
cmp -s "$dir/rv52.his" "$work/new101.his" || fail "the history beside a stale temporary is wrong"

# A kill at the N-th call of each system call named, N = 1, 2, ... until a
# run ends without one.
kill_at_every_call() {
  local kills=0 per_call="" call n status dir=$work/run
  for call in "$@"; do
    for n in $(seq 1 400); do
      lay_out "$dir" 101
      set +e
      (cd "$dir" && timeout 20 strace -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$n" \
        ./rv52 <<<"$entries" >"$dir/out" 2>/dev/null) 2>/dev/null
      status=$?
      set -e
      if [ $status -eq 0 ]; then
        cmp -s "$dir/JWC_TEMP.TXT" "$work/new101.jwc" || fail "$call: an unkilled run wrote other output"
        break
      fi
      [ $status -eq 137 ] || fail "$call #$n: exit status $status"
      kills=$((kills + 1))
      check_after_kill "$dir" 101 "$call #$n"
    done
    per_call+=" $call:$((n - 1))"
  done
  echo "checked $kills kills at system calls:$per_call"
}
kill_at_every_call openat read write writev close rename unlink flock fstat newfstatat lseek

# Kills at random moments of a run that reads and writes a large log.
hits=0
for round in $(seq 1 40); do
  dir=$work/run
  lay_out "$dir" 1000000
  printf -v delay '0.%03d' $((RANDOM % 60 + 1))
  run_signalled "$dir" KILL "$delay"
  [ $run_status -ne 137 ] || hits=$((hits + 1))
  check_after_kill "$dir" 1000000 "random kill $round"
done
echo "checked 40 random kills, $hits of them while the tool ran"

# A close signal at any moment from the start: the run ends as the user
# closes it (exit 0, "hq"), or, when the signal came before main installed
# its handlers, dies before it showed a prompt or touched a file. Half the
# rounds run with every core busy.
busy=()
start_load() { for _ in 1 2 3 4; do (while :; do :; done) & busy+=($!); done; }
stop_load() { for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done; busy=(); }
trap 'stop_load; rm -rf "$work"' EXIT
closes=0 early=0
for round in $(seq 1 60); do
  [ "$round" -ne 31 ] || start_load
  signal=$(( (round % 3 == 0) ? 15 : (round % 3 == 1) ? 1 : 2 ))
  dir=$work/run
  lay_out "$dir" 101
  run_signalled "$dir" "$signal" "0.00$((RANDOM % 9 + 1))"
  status=$run_status
  if [ $status -eq 0 ]; then
    closes=$((closes + 1))
    one_of "$dir/JWC_TEMP.TXT" "$work/hq" "$work/new101.jwc" || fail "signal $signal round $round: no hq"
  else
    [ $status -eq $((128 + signal)) ] || fail "signal $signal round $round: exit status $status"
    early=$((early + 1))
    ! grep -q '≫' "$dir/out" || fail "signal $signal round $round: killed after its prompt"
    cmp -s "$dir/JWC_TEMP.TXT" "$work/host" || fail "signal $signal round $round: killed after a write"
  fi
  check_after_kill "$dir" 101 "signal $signal round $round" closed
done
stop_load
echo "checked 60 close signals: $closes closed, $early before main"
# A close signal while a large file is read (at the second block read from
# it): the run ends as a user close, "hq" is the output, and the log or
# history read so far stays the whole old file.
seq -f '@%g,0' 1 300000 | sed 's/$/\r/' >"$work/big.his"
{ printf '%s' "$host_input"; seq -f 'pt %g 0' 1 300000 | sed 's/$/\r/'; } >"$work/big.jwc"
for file in JWC_TEMP.TXT rv52.txt rv52.his; do
  dir=$work/run
  lay_out "$dir" 1000000
  cp "$work/big.his" "$dir/rv52.his"
  cp "$work/big.jwc" "$dir/JWC_TEMP.TXT"
  cp "$dir/$file" "$work/before"
  set +e
  (cd "$dir" && timeout 20 strace -o /dev/null -P "$dir/$file" -e trace=read -e inject=read:signal=TERM:when=2 \
    ./rv52 <<<"$entries" >"$dir/out" 2>/dev/null) 2>/dev/null
  status=$?
  set -e
  [ $status -eq 0 ] || fail "close while $file is read: exit status $status"
  cmp -s "$dir/JWC_TEMP.TXT" "$work/hq" || fail "close while $file is read: no hq"
  [ "$file" = JWC_TEMP.TXT ] || cmp -s "$dir/$file" "$work/before" || fail "close while $file is read: it changed"
done
echo "checked close signals while each large file is read"

# Two instances started at once in one folder, idle and under load: each
# either runs whole or ends at once with status 1 touching nothing; the
# files are always whole.
refused=0
for round in $(seq 1 40); do
  [ "$round" -ne 21 ] || start_load
  dir=$work/run
  lay_out "$dir" 101
  (cd "$dir" && exec ./rv52 <<<"$entries" >"$dir/out" 2>/dev/null) &
  first=$!
  (cd "$dir" && exec ./rv52 <<<"$entries" >"$dir/out2" 2>/dev/null) &
  second=$!
  set +e
  wait "$first"
  s1=$?
  wait "$second"
  s2=$?
  set -e
  [ $s1 -le 1 ] && [ $s2 -le 1 ] && [ $((s1 + s2)) -le 1 ] || fail "pair $round: exit statuses $s1 $s2"
  refused=$((refused + s1 + s2))
  # The second of two whole runs continues the first: its output is another
  # whole segment; the state and log are whole files of 52 and some lines.
  grep -q $'^hr\r$' "$dir/JWC_TEMP.TXT" || fail "pair $round: exchange file $(od -c "$dir/JWC_TEMP.TXT" | head -2)"
  [ "$(grep -c $'\r$' "$dir/rv52.dat")" = 52 ] && [ "$(wc -l <"$dir/rv52.dat")" = 52 ] || fail "pair $round: torn state file"
  cmp -s "$dir/rv52.his" "$work/new101.his" || fail "pair $round: history $(od -c "$dir/rv52.his" | head -3)"
  [ -z "$(find "$dir" -name '*.tmp')" ] || fail "pair $round: a temporary file stayed"
done
stop_load
echo "checked 40 pairs of instances: $refused second instances refused"
# A run whose element is several records, a rectangle's four sides: at a
# kill at any file call the host gets all of them or "hq", never part.
idle_state() {
  printf '%s\r\n' 192 107 443 120 0 0 0 0 0 1 1 0
  for _ in $(seq 1 40); do printf '\r\n'; done
}
idle_state >"$work/old.dat"
entries=$'REC\n0,0\n@30,20\n'
reference 101 $'0 0 30 0\r\n30 0 30 20\r\n30 20 0 20\r\n0 20 0 0\r\nhr\r\n'
kill_at_every_call openat write writev close rename unlink
echo "1 passed, 0 failed"
