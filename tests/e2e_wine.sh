#!/usr/bin/env bash
# Drives the Windows window under Wine and Xvfb as a user would: keys typed
# with xdotool, the process awaited, the files compared byte for byte, and
# screenshots kept: the window, a refused entry, the help at each DPI
# (arguments: rv52.exe, the screenshot directory, the probe that looks
# inside the window). Keys typed the moment the window appears and
# closes at any moment are repeated on an idle machine and with every core
# busy. Every wait is bounded: a run that hangs is killed and fails the test.
set -euo pipefail
exe=$1
shots=${2:-$(pwd)/screenshots}
probe_exe=${3:-$(dirname "$exe")/../tests/win_probe.exe}
rounds=${RV52_WINE_ROUNDS:-3}
# RV52_WINE_ONLY=files runs only the cases of files held, named alike or
# shared with a second instance ("held_at_close" and the like: only those).
only=${RV52_WINE_ONLY:-}
mkdir -p "$shots"
work=$(mktemp -d)
app="$work/app"
fail() { echo "FAIL: $*"; for f in "$app"/JWC_TEMP.TXT "$app"/rv52.dat "$app"/rv52.txt "$app"/rv52.his; do echo "-- $f"; od -c "$f" 2>/dev/null | head -5; done; exit 1; }
# shellcheck source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
# shellcheck source=state_lines.sh
source "$(dirname "$0")/state_lines.sh"
wine_test_setup "$exe" "$probe_exe"

start_now() { open_window "$app/rv52.exe"; }

printf 'hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"

# The X window of the form's client area: "x y width height".
client_geometry() {
  xdotool getwindowgeometry "$1" | tr -s ' :,x' ' ' | awk '/Position/ {x=$2; y=$3} /Geometry/ {w=$2; h=$3} END {print x, y, w, h}'
}
# Waits until the form's client area is at "x y width height" ($1), else fails
# (the failure named by $2).
expect_client_area() {
  local got=""
  for _ in $(seq 1 100); do
    got=$(client_geometry "$window")
    [ "$got" = "$1" ] && return 0
    sleep 0.05
  done
  fail "${2:+$2: }the client area is at $got, not $1"
}

# ---- Files that another program holds, names alike, a second instance ----


status_held='JWC_TEMP.TXTを他のプログラムが使用中です ― 待っています…'
status_not_read='JWC_TEMP.TXTを読めませんでした ― 既定の設定で続けます'
status_log_not_kept='ログは保存しません ― ログのファイル名が JWC_TEMP.TXT と重なります'
rotated_line='lt1\r\nlw0\r\n0 0 6.12323399573677E-15 100\r\nhr\r\n'  # axis angle 90, the host's colour 5

# The status bar's text as the probe reads it.
status_shown() { probe status | sed -n 's/^status //p'; }

# A virus scanner's hold on the exchange file (arguments: none or read
# sharing, milliseconds), started in the background; returns once it holds.
hold_exchange() { hold_file JWC_TEMP.TXT "$1" "$2"; }
# Another program's hold on a file of the folder (arguments: the file's
# name, none or read sharing, milliseconds).
hold_file() {
  (cd "$app" && exec timeout 30 "$wine" "$work/win_probe.exe" hold "$1" "$2" "$3") >"$work/hold.out" 2>&1 &
  holder=$!
  for _ in $(seq 1 300); do grep -q '^held' "$work/hold.out" 2>/dev/null && return 0; sleep 0.05; done
  fail "the probe did not hold the file: $(cat "$work/hold.out")"
}
# The hold is over; the status bar showed the given text meanwhile.
expect_seen_while_held() {
  wait "$holder" || fail "the probe's hold failed: $(cat "$work/hold.out")"
  grep -qxF "status $1" <(tr -d '\r' <"$work/hold.out") || { cat "$work/hold.out"; fail "the status bar did not say: $1 ($2)"; }
}

# Held as the tool starts, without sharing for 2.5 s or sharing reading for
# 4 s: the window says why it waits, then reads the host's file whole (the
# axis angle and colour reach the line), and the element reaches the host.
held_at_start() {
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  printf 'hk 90\r\nlc5\r\n' > "$app/JWC_TEMP.TXT"
  hold_exchange "$1" "$2"
  start_now
  sleep 0.5
  import -window root "$shots/rv52-file-held-$1.png"  # the notice in the status bar, for the eye
  expect_seen_while_held "$status_held" "held at start, $1"
  [ "$(status_shown)" = "" ] || fail "the notice stayed after the wait: $(status_shown)"
  type_entry "L"
  type_entry "0,0"
  type_entry "100,0"
  wait_end "held at start, $1"
  expect_file "$rotated_line" "$app/JWC_TEMP.TXT"
  wait_no_window
}

# Keys typed the moment the window appears, while the host's file is held:
# they wait for the read and draw with the host's axis angle and colour.
held_keys_at_once() {
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  printf 'hk 90\r\nlc5\r\n' > "$app/JWC_TEMP.TXT"
  hold_exchange none 2500
  start_now
  xdotool key Shift_L
  xdotool type --delay 5 "L"
  xdotool key Return
  xdotool type --delay 5 "0,0"
  xdotool key Return
  xdotool type --delay 5 "100,0"
  xdotool key Return
  expect_seen_while_held "$status_held" "keys at once while held"
  wait_end "keys at once while held"
  expect_file "$rotated_line" "$app/JWC_TEMP.TXT"
  wait_no_window
}

# Held sharing reading for 4 s as the element is written at the close: the
# close waits, saying why, and then writes it.
held_at_close() {
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  printf 'hk 90\r\nlc5\r\n' > "$app/JWC_TEMP.TXT"
  start
  for _ in $(seq 1 100); do cmp -s <(printf 'hq\r\n') "$app/JWC_TEMP.TXT" && break; sleep 0.05; done
  hold_exchange read 4000
  type_entry "L"
  type_entry "0,0"
  type_entry "100,0"
  expect_seen_while_held "$status_held" "held at close"
  wait_end "held at close"
  expect_file "$rotated_line" "$app/JWC_TEMP.TXT"
  wait_no_window
}

# Held without sharing longer than the start waits: the window says that
# the file could not be read; a close after the hold writes "hq".
held_too_long() {
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  printf 'hk 90\r\nlc5\r\n' > "$app/JWC_TEMP.TXT"
  hold_exchange none 7000
  start_now
  expect_seen_while_held "$status_held" "held too long"
  grep -qxF "status $status_not_read" <(tr -d '\r' <"$work/hold.out") || fail "the failed read is not said: $(cat "$work/hold.out")"
  [ "$(status_shown)" = "$status_not_read" ] || fail "the failed read is no longer said: $(status_shown)"
  probe close >/dev/null
  wait_end "held too long"
  expect_file 'hq\r\n' "$app/JWC_TEMP.TXT"
  wait_no_window
}

# The last run left the line command at its continuation from 10,20, its
# log and its history; the host's attributes are the state's.
continuation_state='192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n11\r\n10\r\n20\r\n1\r\n1\r\n0\r\n0\r\n0\r\n10\r\n20\r\n'
for _ in $(seq 1 36); do continuation_state+='\r\n'; done
lay_out_last_run() {
  rm -f "$app/rv52.unsaved"
  printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
  printf '%b' "$continuation_state" > "$app/rv52.dat"
  printf 'old\r\n' > "$app/rv52.txt"
  printf 'L\r\n' > "$app/rv52.his"
}
old_log_and_end_point='old\r\n\x8f\x49\x93\x5f\x81\x46100,100\r\n'  # "終点：100,100" after the old line

# One of the tool's own files held without sharing for 6 s as the tool
# starts (a backup or a sync program): the window waits as long as it is
# held, saying which file, and then goes on from the last run: the line
# continues from 10,20, and the log and the history grow.
own_file_held_at_start() {
  lay_out_last_run
  hold_file "$1" none 6000
  start_now
  expect_seen_while_held "$1を他のプログラムが使用中です ― 待っています…" "$1 held at start"
  type_entry "100,100"
  wait_end "$1 held at start"
  expect_file '10 20 100 100\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  [ "$(tr -d '\r' <"$app/rv52.dat" | sed -n '5,9p' | tr '\n' ' ')" = "11 3 11 100 100 " ] || fail "$1 held at start: the state"
  expect_file "$old_log_and_end_point" "$app/rv52.txt"
  expect_file 'L\r\n100,100\r\n' "$app/rv52.his"
  wait_no_window
}
state_held_at_start() { own_file_held_at_start rv52.dat; }
log_held_at_start() { own_file_held_at_start rv52.txt; }

# A close while the state file is waited for at the start ends the wait:
# none of the tool's own files is written, the host's file is "hq".
close_while_state_held() {
  lay_out_last_run
  hold_file rv52.dat none 6000
  start_now
  for _ in $(seq 1 100); do [ "$(status_shown)" = "rv52.datを他のプログラムが使用中です ― 待っています…" ] && break; sleep 0.05; done
  probe close >/dev/null
  wait_end "closed while the state is held"
  wait "$holder" || true
  expect_file 'hq\r\n' "$app/JWC_TEMP.TXT"
  expect_file "$continuation_state" "$app/rv52.dat"
  expect_file 'old\r\n' "$app/rv52.txt"
  expect_file 'L\r\n' "$app/rv52.his"
  wait_no_window
}

# The state file held for 13 s as the tool closes, longer than the close
# waits: the element reaches the host and the state stays the older one;
# the next start says so on its feedback line and, once it has saved its
# state, says it no more.
state_held_at_close() {
  lay_out_last_run
  start
  for _ in $(seq 1 100); do cmp -s <(printf 'hq\r\n') "$app/JWC_TEMP.TXT" && break; sleep 0.05; done
  hold_file rv52.dat none 13000
  type_entry "100,100"
  expect_seen_while_held "rv52.datを他のプログラムが使用中です ― 待っています…" "state held at close"
  wait_end "state held at close"
  expect_file '10 20 100 100\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  expect_file "$continuation_state" "$app/rv52.dat"
  [ -f "$app/rv52.unsaved" ] || fail "no mark of the unsaved state"
  wait_no_window
  printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
  start
  [ "$(status_shown)" = "前回の状態をrv52.datに保存できなかったため、その前の状態から続けます" ] ||
    fail "the next start does not say that the state was not saved: $(status_shown)"
  probe close >/dev/null
  wait_end "the start after the unsaved state"
  [ ! -e "$app/rv52.unsaved" ] || fail "the mark stayed after a saved state"
  wait_no_window
}

# An executable named like the exchange file, in other letter case: its log
# would be the host's file, so it keeps none and says so; the host's file
# gets the element only.
named_like_exchange() {
  local name
  for name in jwc_temp.exe Jwc_Temp.EXE; do
    rm -f "$app"/jwc_temp.* "$app"/Jwc_Temp.*
    cp "$app/rv52.exe" "$app/$name"
    printf 'hk 90\r\nlc5\r\n' > "$app/JWC_TEMP.TXT"
    start_window "$app/$name"
    [ "$(status_shown)" = "$status_log_not_kept" ] || fail "$name: the status bar says '$(status_shown)'"
    type_entry "L"
    type_entry "0,0"
    type_entry "100,0"
    wait_end "$name"
    expect_file "$rotated_line" "$app/JWC_TEMP.TXT"
    wait_no_window
    rm -f "$app/$name" "$app"/jwc_temp.* "$app"/Jwc_Temp.*
  done
}

# With one window open, the host starts the tool again with a new file: the
# second instance answers exactly "hq", touches no other file, leaves no
# temporary one, and brings the first window back from the task bar; also
# from a folder whose path is longer than the classic limit.
second_instance() {
  local folder=$1 exe_path
  exe_path="$folder/rv52.exe"
  mkdir -p "$folder"
  [ -f "$exe_path" ] || cp "$app/rv52.exe" "$exe_path"
  printf 'hq\r\n' > "$folder/JWC_TEMP.TXT"
  printf 'L\r\n' > "$folder/rv52.his"
  start_window "$exe_path"
  first=$pid
  probe minimize >/dev/null
  wait_shown "form 0 0" "minimised before the second start"
  printf 'hk 0\r\nlc5\r\n' > "$folder/JWC_TEMP.TXT"
  before=$(cd "$folder" && ls -A | sort && md5sum rv52.his)
  (cd "$folder" && exec $wine rv52.exe) &
  pid=$!
  wait_end "the second instance"
  expect_file 'hq\r\n' "$folder/JWC_TEMP.TXT"
  after=$(cd "$folder" && ls -A | sort && md5sum rv52.his)
  [ "$before" = "$after" ] || fail "the second instance changed the folder: $before / $after"
  wait_shown "form 1 0" "brought forward by the second instance"
  pid=$first
  kill -0 "$pid" 2>/dev/null || fail "the first instance ended"
  probe close >/dev/null
  wait_end "the first instance"
  wait_no_window
}

wait_shown() {
  local got=""
  for _ in $(seq 1 50); do got=$(probe shown | grep '^form'); [ "$got" = "$1" ] && return 0; sleep 0.1; done
  fail "form shown/minimised is '$got', not '$1' ($2)"
}

held_unshared_at_start() { held_at_start none 2500; }
held_shared_at_start() { held_at_start read 4000; }
second_instance_short() { second_instance "$app"; }
second_instance_long() {
  local long="$work/long" part
  for part in a b c d e; do long+="/$(printf "$part%.0s" $(seq 1 50))"; done
  second_instance "$long"
}
file_cases() {
  for case in held_unshared_at_start held_shared_at_start held_keys_at_once held_at_close held_too_long \
    state_held_at_start log_held_at_start close_while_state_held state_held_at_close named_like_exchange \
    second_instance_short second_instance_long; do
    $case
  done
  echo "file cases passed: held at start and close (the host's file and the tool's own), named like the exchange file, second instances"
}
# A rectangle typed in the window: its four sides reach the host in one
# run, and the next start asks a new first corner.
rectangle_in_one_run() {
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
  start
  type_entry "REC"
  type_entry "0,0"
  type_entry "@30,20"
  wait_end "rectangle"
  expect_file '0 0 30 0\r\n30 0 30 20\r\n30 20 0 20\r\n0 20 0 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  state_lines "$app/rv52.dat" $state_mode $state_step | cmp -s - <(printf '17\r\n3\r\n') || fail "the rectangle's state"
  wait_no_window
  printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
  start
  type_entry "@10,0"
  type_entry "@5,5"
  wait_end "the next rectangle"
  expect_file '40 20 45 20\r\n45 20 45 25\r\n45 25 40 25\r\n40 25 40 20\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  wait_no_window
}


# A construction on the host's selection typed into the window: the circle
# of radius 50 touching both lines, in the quarter of the near point. The
# same line twice is refused with its reason in the status bar, and the
# next entry replaces the refused text.
construction() {
  local said=""
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\n0 0 0 100\r\n' > "$app/JWC_TEMP.TXT"
  start
  type_entry "C"
  type_entry "TTR"
  type_entry "#1"
  type_entry "#1"
  for _ in $(seq 1 50); do said=$(status_shown); [ "$said" = "#1: 同じ図形どうしです" ] && break; sleep 0.1; done
  [ "$said" = "#1: 同じ図形どうしです" ] || fail "the same line twice: the status bar says '$said'"
  type_entry "#2"
  type_entry "50"
  type_entry "#1S@-1,-2"  # the point -1,-2 (a leading minus would be an option to xdotool)
  wait_end "a construction"
  expect_file 'ci -50 -50 50\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  wait_no_window
}
if [ -n "$only" ]; then
  [ "$only" = files ] && file_cases || for case in $only; do $case; echo "$case passed"; done
  exit 0
fi

# 1. A line from 0,0 to 100,0: the window closes itself.
# Keys queue in order; an entry typed before the start-up timer waits for it.
start
read -r x0 y0 w0 h0 < <(client_geometry "$window")
type_entry "L"
type_entry "0,0"
type_entry "100,0"
wait_end
expect_file '0 0 100 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
# Slots 1 to 4 the segment, 8 to 10 the chain's first point and count,
# slot 40 the axis angle the points were typed at.
args=""; for _ in $(seq 1 29); do args+='\r\n'; done
expect_file "192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n0\r\n100\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n100\r\n0\r\n\r\n\r\n\r\n0\r\n0\r\n1\r\n${args}0\r\n" "$app/rv52.dat"
expect_file '\x90\xfc\x95\xaa(LINE)\x8d\xec\x90\x7d\r\n\x8en\x93\x5f\x81\x46\x30,0\r\n\x8fI\x93\x5f\x81\x46\x31\x30\x30,0\r\n' "$app/rv52.txt"

# 2. The next start continues the line: one entry, one record.
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start
type_entry "@0,50"
wait_end
expect_file '100 0 100 50\r\nhr\r\n' "$app/JWC_TEMP.TXT"

# 3. Esc cancels; the close button then saves an idle state and "hq".
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start
xdotool key Escape
type_entry "C"
# The screenshot: Japanese log lines and the circle's prompt. The window is
# drawn once it has the log line typed last; wait for its pixels to settle.
previous=""
for _ in $(seq 1 100); do
  import -window root "$shots/rv52-window.png"
  sum=$(md5sum < "$shots/rv52-window.png")
  [ "$sum" = "$previous" ] && break
  previous=$sum
  sleep 0.1
done
focus_sync
xdotool key alt+F4
wait_end
expect_file 'hq\r\n' "$app/JWC_TEMP.TXT"
state_lines "$app/rv52.dat" $state_left $state_last_mode | cmp -s - <(printf '192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n11\r\n') || {
  od -c "$app/rv52.dat" | head; fail "state not idle with the line as last command"; }
iconv -f CP932 -t UTF-8 "$app/rv52.txt" | tail -n 2 | tr -d '\r' |
  cmp -s - <(printf '%s\n' 'キャンセル' '円(CIRCLE)作図') || fail "log lacks the cancel and circle lines"

# 4. Bounds from the state file place the real window, and are saved back.
state="300\r\n200\r\n500\r\n150\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n"
for _ in $(seq 1 40); do state+='\r\n'; done
printf '%b' "$state" > "$app/rv52.dat"
printf 'hq\r\n' > "$app/JWC_TEMP.TXT"
start
# The client area moves and grows by what the bounds moved and grew from
# the design bounds 192, 107, 443, 120 of the first run.
expect_client_area "$((x0 + 108)) $((y0 + 93)) $((w0 + 57)) $((h0 + 30))"
focus_sync
xdotool key alt+F4
wait_end
state_lines "$app/rv52.dat" $state_left $state_height | cmp -s - <(printf '300\r\n200\r\n500\r\n150\r\n') || { od -c "$app/rv52.dat" | head -3; fail "bounds not saved back"; }

# 5. A rectangle: four segments in one run.
rectangle_in_one_run

# ---- The first second, and what Windows asks beyond the keyboard ----

# A state file of the line command from 0,0 to 100,0 with the given bounds
# (left top width height), waiting for its next segment (mode 11 step 3) or,
# with "0 0" after the bounds, as a user's close leaves it: idle, the rest kept.
line_state() {
  local text="$1\r\n$2\r\n$3\r\n$4\r\n${5:-11}\r\n${6:-3}\r\n11\r\n100\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n100\r\n0\r\n"
  for _ in $(seq 1 36); do text+='\r\n'; done
  printf '%b' "$text"
}
expect_same() { cmp -s "$1" "$2" || { echo "got:"; od -c "$2" | head -20; fail "$2 differs"; }; }
earlier_history='L\r\n0,0\r\n@100,0\r\n'
earlier_log='\x90\xfc\x95\xaa(LINE)\x8d\xec\x90\x7d\r\n\x8en\x93\x5f\x81\x46\x30,0\r\n\x8fI\x93\x5f\x81\x46\x31\x30\x30,0\r\n'
line_state 192 107 443 120 0 0 > "$work/closed.dat"
lay_out_run() {
  line_state 192 107 443 120 > "$app/rv52.dat"
  printf '%b' "$earlier_log" > "$app/rv52.txt"
  printf '%b' "$earlier_history" > "$app/rv52.his"
  printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
}

# Keys typed the moment the form is mapped continue the line: the process
# ends by itself and writes the segment from where the last one ended.
keys_at_once() {
  lay_out_run
  start_now
  xdotool type --delay 5 "@0,50"
  xdotool key Return
  wait_end "keys at once, $1"
  expect_file '100 0 100 50\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  expect_file "$earlier_history@0,50\r\n" "$app/rv52.his"
}

# Alt+F4 the moment the form is mapped: the process ends, "hq" is written,
# and the earlier state, log and history survive with only what a close
# changes.
# With a history file (the second argument), the close comes while it is
# read, and the history keeps its newest entries.
close_at_once() {
  lay_out_run
  [ -z "${2:-}" ] || cp "$2" "$app/rv52.his"
  start_now
  xdotool key alt+F4
  # A close that came before Wine gave the window the keyboard is sent again.
  for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break
    xdotool search --onlyvisible --name '^コマンドライン$' >/dev/null 2>&1 || break
    sleep 0.1; xdotool windowfocus "$window" 2>/dev/null && xdotool key alt+F4 2>/dev/null || true
  done
  wait_end "close at once, $1"
  expect_file 'hq\r\n' "$app/JWC_TEMP.TXT"
  expect_same "$work/closed.dat" "$app/rv52.dat"
  expect_file "$earlier_log" "$app/rv52.txt"
  if [ -n "${2:-}" ]; then expect_same "$work/newest.his" "$app/rv52.his"; else expect_file "$earlier_history" "$app/rv52.his"; fi
}
seq -f '@%g,0' 1 1000000 | sed 's/$/\r/' > "$work/big.his"
tail -n 100 "$work/big.his" > "$work/newest.his"
close_during_history() { close_at_once "$1" "$work/big.his"; }

# A close posted the moment the form exists, before it is even shown: the
# same files as any other close.
close_earliest() {
  lay_out_run
  timeout 20 $wine "$work/win_probe.exe" close-earliest >"$work/probe.out" 2>&1 &
  local closer=$!
  sleep 0.3  # the probe is waiting before the program starts
  (cd "$app" && exec $wine rv52.exe) &
  pid=$!
  wait "$closer" || fail "the probe did not see the form ($1)"
  wait_end "close at creation, $1"
  expect_file 'hq\r\n' "$app/JWC_TEMP.TXT"
  expect_same "$work/closed.dat" "$app/rv52.dat"
  expect_file "$earlier_log" "$app/rv52.txt"
  expect_file "$earlier_history" "$app/rv52.his"
}

# Text typed while the window opens stays whole around the start-up work.
typed_ahead_split() {
  lay_out_run
  start_now
  xdotool type --delay 5 "@0,"
  sleep 1.5  # the start-up timer has fired by now
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool type --delay 5 "50"
  xdotool key Return
  wait_end "typed ahead, $1"
  expect_file '100 0 100 50\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  expect_file "$earlier_history@0,50\r\n" "$app/rv52.his"
}

# Up and Enter the moment the form is mapped recall the newest entry, which
# continues the line after the start-up step; that step's "-" and a repeat
# of the newest entry join no history.
history_at_once() {
  lay_out_run
  start_now
  xdotool key Up Return
  wait_end "history at once, $1"
  expect_file '100 0 200 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  expect_file "$earlier_history" "$app/rv52.his"
}

# A typo typed at once is refused with its text kept (selected: the Right
# key keeps it), corrected, and both entries are kept as typed.
typo_at_once() {
  lay_out_run
  printf 'L\r\n' > "$app/rv52.his"
  start_now
  xdotool type --delay 5 "@5O,0"
  xdotool key Return Right BackSpace BackSpace BackSpace
  xdotool type --delay 5 "0,0"
  xdotool key Return
  wait_end "typo at once, $1"
  expect_file '100 0 150 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
  expect_file 'L\r\n@5O,0\r\n@50,0\r\n' "$app/rv52.his"
}

for load in idle busy; do
  [ "$load" = busy ] && start_busy
  for round in $(seq 1 "$rounds"); do
    cases=(keys_at_once close_at_once close_earliest typed_ahead_split)
    [ "$round" -ne 1 ] || cases+=(history_at_once typo_at_once)
    [ "$round $load" != "1 idle" ] || cases+=(close_during_history)
    for case in "${cases[@]}"; do
      "$case" "$load round $round"
      wait_no_window
    done
  done
  stop_busy
done
echo "timing cases passed: $rounds rounds each, idle and with $(nproc) busy loops"

# The layout at the design bounds, measured inside the window: the panel,
# label, box and status bar as designed, the box above the label's last
# column, no word wrap in the log, the input box focused.
printf 'hq\r\n' > "$app/JWC_TEMP.TXT"
rm -f "$app/rv52.dat" "$app/rv52.txt"
start
sleep 0.5
layout=$(probe layout)
read -r _ cw ch < <(grep '^form-client ' <<<"$layout")
want_layout="form-client $cw $ch
memo 0 0 $cw $((ch - 40))
panel 0 $((ch - 40)) $cw 21
panel-client $cw 21
label 0 0 81 25
edit 80 0 $((cw - 81)) 21
status 0 $((ch - 19)) $cw 19
at-79 label
at-80 edit
memo-wraps 0
memo-hscroll 0"
[ "$layout" = "$want_layout" ] || { diff <(echo "$want_layout") <(echo "$layout") || true; fail "layout"; }
# The form's client area is what the design bounds leave inside the frame.
[ "$cw" -gt 400 ] && [ "$cw" -le 443 ] && [ "$ch" -gt 60 ] && [ "$ch" -le 120 ] || fail "client area $cw x $ch"
focus=$(probe focus)
grep -qx 'focus edit' <<<"$focus" || fail "focus: $focus"
# Wine's input method answers no queries from other processes (2); where it
# does, the input method must be closed.
grep -Eqx 'ime-open (0|2)' <<<"$focus" || fail "the input method is open: $focus"
# A larger window still shows the prompt.
probe grow >/dev/null
sleep 1
read -r _ x y < <(probe panel-screen)
import -window root "$work/grown.png"
# Inside the bevel, where the prompt's glyph is.
shown=$(convert "$work/grown.png" -crop "36x17+$((x + 2))+$((y + 2))" +repage -format '%k' info:)
[ "$shown" -gt 1 ] || fail "the prompt is gone after the window grew"
probe close >/dev/null
wait_end "layout"
wait_no_window

# Long log lines are one line each in the memo, as in the log.
long=$(printf 'x%.0s' $(seq 1 300))
line_state 192 107 443 120 0 0 > "$app/rv52.dat"
printf '%s\r\n' "$long" "short" "$long$long" "$long" > "$app/rv52.txt"
start
sleep 0.3
lines=$(probe lines)
[ "$lines" = "lines 4" ] || fail "the memo shows $lines for 4 log lines"
probe close >/dev/null
wait_end "long lines"
wait_no_window

# Logoff: the end-of-session messages close the window as the user's close
# does, once: "hq", an idle state that keeps the point entered, the log
# and the history.
for how in messages wineboot; do
  printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  start
  type_entry "L"
  type_entry "0,0"
  sleep 0.3
  if [ "$how" = messages ]; then probe endsession >/dev/null; else timeout 20 $wine wineboot --end-session >/dev/null 2>&1 || true; fi
  wait_end "end of session by $how"
  expect_file 'hq\r\n' "$app/JWC_TEMP.TXT"
  state_lines "$app/rv52.dat" $state_left $state_color | cmp -s - <(printf '192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n') || {
    od -c "$app/rv52.dat" | head; fail "end of session by $how: state"; }
  expect_file '\x90\xfc\x95\xaa(LINE)\x8d\xec\x90\x7d\r\n\x8en\x93\x5f\x81\x46\x30,0\r\n' "$app/rv52.txt"
  expect_file 'L\r\n0,0\r\n' "$app/rv52.his"
  wait_no_window
done

# Minimised, then activated as the task bar or Alt+Tab does: the form is
# back. Maximised and minimised, the window saves the bounds it had before.
printf 'hq\r\n' > "$app/JWC_TEMP.TXT"
line_state 300 200 500 150 0 0 > "$app/rv52.dat"
start
sleep 0.5
for how in activate restore; do
  probe minimize >/dev/null
  wait_shown "form 0 0" "minimised with the application"
  probe "$how" >/dev/null
  wait_shown "form 1 0" "$how"
done
probe maximize >/dev/null
sleep 0.5
probe minimize >/dev/null
sleep 0.5
probe close >/dev/null
wait_end "maximised and minimised"
state_lines "$app/rv52.dat" $state_left $state_height | cmp -s - <(printf '300\r\n200\r\n500\r\n150\r\n') || {
  od -c "$app/rv52.dat" | head -3; fail "the restored bounds were not saved"; }
wait_no_window

# Bounds no monitor shows: the window comes up on the screen and saves the
# corrected bounds.
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
for bounds in "-5000 -5000 443 120" "2147483647 2147483647 2147483647 2147483647" "-2147483648 0 0 0"; do
  line_state $bounds 0 0 > "$app/rv52.dat"
  start
  expect_bounds_on_screen "bounds $bounds"
done

# A saved size too small to use or no number gives the design size: the
# client area of the first run, not a bare title bar, saved back as 443 x 120.
for size in "0 150" "500 nan"; do
  line_state 192 107 $size 0 0 > "$app/rv52.dat"
  start
  expect_client_area "$x0 $y0 $w0 $h0" "size $size"
  probe close >/dev/null
  wait_end "size $size"
  state_lines "$app/rv52.dat" $state_left $state_height | cmp -s - <(printf '192\r\n107\r\n443\r\n120\r\n') || {
    od -c "$app/rv52.dat" | head -3; fail "size $size: not saved as the design size"; }
  wait_no_window
done

# One instance per folder: a second start brings the first to the front and
# ends at once, touching no file.
# Temporary files a killed run left go with the next run, which holds the
# lock; one that appears while it runs may be its own, and the second
# instance leaves it alone.
printf 'hq\r\n' > "$app/JWC_TEMP.TXT"
printf 'L\r\n' > "$app/rv52.his"
for name in JWC_TEMP.TXT rv52.dat rv52.txt rv52.his; do printf 'half' > "$app/$name.tmp"; done
start
first=$pid
for _ in $(seq 1 40); do [ -n "$(ls "$app" | grep '\.tmp$')" ] || break; sleep 0.05; done
[ -z "$(ls "$app" | grep '\.tmp$')" ] || fail "stale temporaries stayed: $(ls "$app")"
printf 'half' > "$app/rv52.his.tmp"
before=$(cd "$app" && md5sum JWC_TEMP.TXT rv52.dat rv52.txt rv52.his rv52.his.tmp)
(cd "$app" && exec $wine rv52.exe) &
pid=$!
wait_end "the second instance"
after=$(cd "$app" && md5sum JWC_TEMP.TXT rv52.dat rv52.txt rv52.his rv52.his.tmp)
[ "$before" = "$after" ] || fail "the second instance changed a file"
rm -f "$app/rv52.his.tmp"
[ -z "$(ls "$app" | grep -vxE 'JWC_TEMP.TXT|rv52.(exe|dat|txt|his|lock)')" ] || fail "stray files: $(ls "$app")"
pid=$first
kill -0 "$pid" 2>/dev/null || fail "the first instance ended"
xdotool search --onlyvisible --name '^コマンドライン$' >/dev/null || fail "the first instance's window is gone"
probe close >/dev/null
wait_end "the first instance"
wait_no_window

# 5. Entries as typed: the history outlives the run and Up recalls from it;
#    a typo is refused (the window beeps, nothing changes, the text stays to
#    be corrected after the Right key) and the corrected entry draws.
rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start
type_entry "L"
type_entry "0,0"
type_entry "@100,0"
wait_end
expect_file '0 0 100 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
expect_file 'L\r\n0,0\r\n@100,0\r\n' "$app/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start
xdotool key Up Return
wait_end
expect_file '100 0 200 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start
type_entry "@5O,0"
xdotool key Right BackSpace BackSpace BackSpace
type_entry "0,0"
wait_end
expect_file '200 0 250 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
expect_file 'L\r\n0,0\r\n@100,0\r\n@5O,0\r\n@50,0\r\n' "$app/rv52.his"

# 6. Up and Down with nothing to recall leave the caret where it was: the
#    "I" goes between "L" and "NE", and the line draws.
rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start
xdotool type --delay 20 "LNE"
xdotool key Left Left Up Down
type_entry "I"
type_entry "0,0"
type_entry "1,0"
wait_end
expect_file '0 0 1 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
expect_file 'LINE\r\n0,0\r\n1,0\r\n' "$app/rv52.his"
wait_no_window

# 7. The feedback line: the status bar says why an entry was refused,
#    quoting it as typed, until an entry is taken (read with WM_GETTEXT, as
#    a screen reader does). The refused text stays selected: typing
#    replaces it, an arrow key keeps it. The log and the files never see the
#    refused entries.
rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start
wait_probe status status ""
wait_probe status status-parts "1 simple 0"
type_entry "lnie"
wait_probe status status "「lnie」はコマンドではありません ― ? で一覧"
wait_probe input selection "0 4"
xdotool type --delay 20 "L"
wait_probe input input "L"
wait_probe status status "「lnie」はコマンドではありません ― ? で一覧"
xdotool key Return
wait_probe status status ""
type_entry "0,O"
wait_probe status status "数値ではありません: 0,O ― 始点を x,y で"
wait_probe input selection "0 3"
import -window root "$shots/rv52-refused.png"
xdotool key Right BackSpace
xdotool type --delay 20 "0"
wait_probe input input "0,0"
xdotool key Return
wait_probe status status ""
type_entry "100,0"
wait_end "the feedback line"
expect_file '0 0 100 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
expect_file '\x90\xfc\x95\xaa(LINE)\x8d\xec\x90\x7d\r\n\x8en\x93\x5f\x81\x46\x30,0\r\n\x8fI\x93\x5f\x81\x46\x31\x30\x30,0\r\n' "$app/rv52.txt"
expect_file 'lnie\r\nL\r\n0,O\r\n0,0\r\n100,0\r\n' "$app/rv52.his"
convert "$shots/rv52-refused.png" -crop 460x140+185+95 +repage "$shots/rv52-refused-crop.png"
wait_no_window

# 8. A drawing of 6 MB, read while keys are typed at once: the line takes
#    the file's first attributes, and since its last ones differ, the
#    colour and type are written before it.
rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
{
  printf 'lc1\r\nlt1\r\nlw0\r\n'
  awk 'BEGIN { for (i = 0; i < 300000; i++) printf "%d.5 -%d 12.25 %d\r\n", i, i % 977, i % 31 }'
  printf 'lc4\r\nlt2\r\n'
} > "$app/JWC_TEMP.TXT"
[ "$(stat -c %s "$app/JWC_TEMP.TXT")" -gt 6000000 ] || fail "the large drawing is too small"
start_now
type_entry "L"
type_entry "0,0"
type_entry "100,0"
wait_end "a large drawing"
expect_file 'lc1\r\nlt1\r\n0 0 100 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
wait_no_window

# 8. A reference to the host's selection: the selected line's end starts
#    the new line, and the log names the reference after the numbers.
rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\n' > "$app/JWC_TEMP.TXT"
start
type_entry "L"
type_entry "#1E"
type_entry "@0,50"
wait_end "a reference"
expect_file '100 0 100 50\r\nhr\r\n' "$app/JWC_TEMP.TXT"
iconv -f CP932 -t UTF-8 "$app/rv52.txt" | tr -d '\r' |
  cmp -s - <(printf '%s\n' '線分(LINE)作図' '始点：100,0 (#1E)' '終点：100,50') || fail "the log lacks the reference"
wait_no_window

# 8. A circle touching two lines of the selection (see construction).
construction

# The screenshot shows the window: more than a couple of colours.
colours=$(convert "$shots/rv52-window.png" -crop 443x120+192+107 +repage -format '%k' info:)
[ "$colours" -gt 8 ] || fail "the screenshot looks blank ($colours colours)"
convert "$shots/rv52-window.png" -crop 460x140+185+95 +repage "$shots/rv52-window-crop.png"
# 9. The help in the default window at 96, 144 and 192 DPI (the prefix's
#    LogPixels, read when the server starts again): the window grows until
#    the help's lines show whole and is back at its bounds with the next
#    entry, which are saved; the design sizes scale with the DPI, so that at
#    least as many log lines show as at 96. The screen is 1024 wide, too
#    narrow for the help at 192 DPI: there only the lines are counted.
#    Screenshots: help-<DPI>dpi.png.
# The help's lines, the log's last four, show whole: each starts and (the
# three long ones; the last line's end has no position to ask for) ends
# inside the log's text area, and no line is cut at the top or bottom.
help_shows_whole() {
  local fit count left top right bottom height n x y end
  fit=$(probe fit)
  read -r _ left top right bottom _ height < <(grep '^text ' <<<"$fit")
  count=$(grep -c '^line ' <<<"$fit")
  for n in $((count - 4)) $((count - 3)) $((count - 2)) $((count - 1)); do
    read -r _ _ x y end < <(grep "^line $n " <<<"$fit")
    [ "$x" -ge "$left" ] && [ "$y" -ge "$top" ] && [ $((y + height)) -le "$bottom" ] || return 1
    [ "$n" -eq $((count - 1)) ] || { [ "$end" -gt "$x" ] && [ "$end" -le "$right" ]; } || return 1
  done
}
declare -A whole_lines
for dpi in 96 144 192; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  timeout 30 "$wineserver" -w || "$wineserver" -k
  printf 'hq\r\n' > "$app/JWC_TEMP.TXT"
  line_state 192 107 443 120 0 0 > "$app/rv52.dat"
  printf 'log %s\r\n' 1 2 3 4 5 6 7 8 9 10 > "$app/rv52.txt"
  start
  sleep 0.5
  whole_lines[$dpi]=$(probe fit | sed -n 's/^whole-lines //p')
  before=$(probe bounds)
  type_entry "?"
  if [ "$dpi" != 192 ]; then
    for _ in $(seq 1 50); do help_shows_whole && break; sleep 0.1; done
    help_shows_whole || { probe fit | tail -6; fail "the help is cut at $dpi DPI"; }
  fi
  sleep 0.3
  import -window root "$shots/help-${dpi}dpi.png"
  focus_sync
  xdotool key Escape
  got=""
  for _ in $(seq 1 50); do got=$(probe bounds); [ "$got" = "$before" ] && break; sleep 0.1; done
  [ "$got" = "$before" ] || fail "after the help at $dpi DPI the window is at $got, not $before"
  probe close >/dev/null
  wait_end "the help at $dpi DPI"
  read -r _ l t w h <<<"$before"
  state_lines "$app/rv52.dat" $state_left $state_height | tr -d '\r' | tr '\n' ' ' | grep -qx "$l $t $w $h " || {
    od -c "$app/rv52.dat" | head -3; fail "at $dpi DPI the bounds saved are not $before"; }
  wait_no_window
done
for dpi in 144 192; do
  [ "${whole_lines[$dpi]}" -ge "${whole_lines[96]}" ] ||
    fail "$dpi DPI shows ${whole_lines[$dpi]} log lines, 96 DPI ${whole_lines[96]}"
done
echo "log lines shown at 96, 144 and 192 DPI: ${whole_lines[96]} ${whole_lines[144]} ${whole_lines[192]}"

echo "wine test passed; screenshots: $shots/rv52-window-crop.png, rv52-refused-crop.png, help-*dpi.png"
