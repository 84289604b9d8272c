#!/usr/bin/env bash
# Drives the full-screen terminal window in tmux as a user would: typing,
# Enter, Esc, editing keys, a resize and Ctrl-C, then compares the files.
set -eEuo pipefail
binary=$1
work=$(mktemp -d)
socket="rv52-test-$$"
# A killed session's rv52 may still be writing its files while they are
# removed: retry a few times rather than leave the folder behind.
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  for _ in $(seq 1 40); do rm -rf "$work" 2>/dev/null && return 0; sleep 0.05; done
  rm -rf "$work"
}
trap cleanup EXIT
# A tmux command that fails says where, since set -e alone ends silently.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR
cp "$binary" "$work/rv52"
# A server whose last session is killed exits, and a new-session sent in that
# moment reaches a dying server ("server exited unexpectedly"): a session that
# lives as long as the test keeps the one server up between the runs.
tmux -L "$socket" -f /dev/null new-session -d -s keeper "sleep 3600"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

fail() { echo "FAIL: $*"; echo "--- screen:"; tmux -L "$socket" capture-pane -p -t rv52 2>/dev/null || true; exit 1; }
# shellcheck source=state_lines.sh
source "$(dirname "$0")/state_lines.sh"

# start [VAR=value]: a new run, with an environment variable if given.
start() {
  rm -f "$work/exit"
  tmux -L "$socket" -u new-session -d -s rv52 -x 60 -y 12 \
    "cd '$work' && ${1:-} ./rv52; echo \$? > '$work/exit'; sleep 30"
}

# Waits until the screen shows the text (a fixed string).
wait_screen() {
  for _ in $(seq 1 200); do
    tmux -L "$socket" capture-pane -p -t rv52 | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "screen never showed '$1'"
}

wait_exit() {
  for _ in $(seq 1 200); do
    [ -f "$work/exit" ] && { tmux -L "$socket" kill-session -t rv52 2>/dev/null || true; return 0; }
    sleep 0.05
  done
  fail "the program did not end"
}

keys() { tmux -L "$socket" send-keys -t rv52 "$@"; }

expect_file() {
  local want=$1 file=$2
  cmp -s <(printf '%b' "$want") "$file" || { echo "got:"; od -c "$file" | head; fail "$file differs"; }
}

# 1. A line: start point, end point; the window closes itself.
start
wait_screen "＞"
keys "l" Enter
wait_screen "始点≫"
keys "0,0" Enter
wait_screen "終点≫"
# Editing: type, move left, delete, insert.
keys "100,9" BSpace "0" Home Delete "1" Enter
wait_exit
[ "$(cat "$work/exit")" = 0 ] || fail "exit status"
expect_file 'lc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"

# 2. The next start continues the line at once; Esc cancels; Japanese text
#    stays in the input box; a resize keeps the window; Ctrl-C closes.
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start
wait_screen "終点≫"
wait_screen "終点：100,0"
keys Escape
wait_screen "キャンセル"
wait_screen "＞"
keys "せんぶん" Enter
wait_screen "せんぶん"
tmux -L "$socket" resize-window -t rv52 -x 30 -y 8
wait_screen "キャンセル"
keys C-c
wait_exit
[ "$(cat "$work/exit")" = 0 ] || fail "exit status after Ctrl-C"
expect_file 'hq\r\n' "$work/JWC_TEMP.TXT"
state_lines "$work/rv52.dat" $state_left $state_step | cmp -s - <(printf '192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n') || fail "state not idle"
iconv -f CP932 -t UTF-8 "$work/rv52.txt" | grep -q "キャンセル" || fail "log lacks the cancel line"

# 2b. A rectangle: its four sides in one run; the window closes itself.
rm -f "$work/rv52.dat"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start
wait_screen "＞"
keys "rec" Enter
wait_screen "角点≫"
keys "0,0" Enter
wait_screen "対角点≫"
keys "@30,20" Enter
wait_exit
[ "$(cat "$work/exit")" = 0 ] || fail "exit status after the rectangle"
expect_file '0 0 30 0\r\n30 0 30 20\r\n30 20 0 20\r\n0 20 0 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"
rm -f "$work/rv52.dat"

# 3. Ctrl-D on an empty line closes too.
start
wait_screen "＞"
keys C-d
wait_exit
expect_file 'hq\r\n' "$work/JWC_TEMP.TXT"
# 4. SIGTERM in the middle of a command closes as the user would, once,
#    and gives the terminal back.
start
wait_screen "＞"
keys "C" Enter
wait_screen "半径≫"
keys "5" Enter
wait_screen "中心点≫"
shell=$(tmux -L "$socket" display-message -p -t rv52 '#{pane_pid}')
pid=$(pgrep -P "$shell" -x rv52)
kill -TERM "$pid"
wait_exit
[ "$(cat "$work/exit")" = 0 ] || fail "exit status after SIGTERM"
expect_file 'hq\r\n' "$work/JWC_TEMP.TXT"
state_lines "$work/rv52.dat" $state_left $state_step | cmp -s - <(printf '192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n') || fail "state not idle after SIGTERM"

# The bottom line as the screen shows it.
bottom_line() { tmux -L "$socket" capture-pane -p -t rv52 | tail -n 1 | sed 's/ *$//'; }
expect_bottom() {
  local got=""
  for _ in $(seq 1 100); do got=$(bottom_line); [ "$got" = "$1" ] && return 0; sleep 0.05; done
  fail "the bottom line is '$got', not '$1'"
}

# 5. The history outlives the run: after a segment, the next run recalls its
#    last entry with Up; Ctrl-P and Ctrl-N walk it too. The status line shows
#    the keys and the host's note, or why an entry was refused until one is
#    taken; the refused text stays selected, so that typing replaces it and
#    an arrow key keeps it for correction.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start "RV52_HOST_NOTE='note: 3 lines'"
wait_screen "↑↓:履歴"
wait_screen "note: 3 lines"
hint=$(bottom_line)
keys "lnie" Enter
expect_bottom "「lnie」はコマンドではありません ― ? で一覧"
keys "L"
wait_screen "＞          L"
expect_bottom "「lnie」はコマンドではありません ― ? で一覧"
keys Enter
wait_screen "始点≫"
expect_bottom "$hint"
keys "0,O" Enter
expect_bottom "数値ではありません: 0,O ― 始点を x,y で"
keys Right BSpace "0"
wait_screen "0,0"
keys Enter
wait_screen "終点≫"
expect_bottom "$hint"
keys "@100,0" Enter
wait_exit
expect_file '0 0 100 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"
expect_file 'lnie\r\nL\r\n0,O\r\n0,0\r\n@100,0\r\n' "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start
wait_screen "終点≫"
keys Up
wait_screen "@100,0"
keys C-p C-p C-n Enter
wait_exit
expect_file '100 0 0 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"
expect_file 'lnie\r\nL\r\n0,O\r\n0,0\r\n@100,0\r\n0,0\r\n' "$work/rv52.his"
# 6. Up and Down with nothing to recall leave the caret where it was: the
#    "I" goes between "L" and "NE".
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start
wait_screen "＞"
keys "LNE" Left Left Up Down "I"
wait_screen "LINE"
keys Enter
wait_screen "始点≫"
keys C-c
wait_exit
expect_file 'LINE\r\n' "$work/rv52.his"
# 7. In a narrow window a log line longer than a row is cut at the edge: it
#    neither runs into the rows below nor leaves part of itself behind.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/exit"
tmux -L "$socket" -u new-session -d -s rv52 -x 24 -y 8 "cd '$work' && ./rv52; echo \$? > '$work/exit'; sleep 30"
wait_screen "＞"
keys "?" Enter
wait_screen "軸角"
keys "L" Enter
wait_screen "始点≫"
screen=$(tmux -L "$socket" capture-pane -p -t rv52)
grep -qx "線分(LINE)作図" <<< "$screen" || fail "a long log line ran on"
! grep -q "作図." <<< "$screen" || fail "a long log line left part of itself behind"
keys C-c
wait_exit
# 8. Started with no locale at all (as over ssh or from a launcher), the
#    window still reads and shows UTF-8: full-width entries count, Japanese
#    shows. Bytes that are no character are refused with a reason and stay
#    in the box; so is a character the exchange file cannot hold, which
#    comes back exactly as it was typed.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start "env -i TERM=tmux-256color"
wait_screen "＞"
keys "L" Enter
wait_screen "始点≫"
keys "１００，５" Enter
wait_screen "始点：100,5"
keys "1"
keys -H e9
keys "2" Enter
wait_screen "読めない文字があります"
wait_screen "1�2"
keys BSpace BSpace BSpace "1é2" Enter
wait_screen "使えない文字があります"
screen=$(tmux -L "$socket" capture-pane -p -t rv52)
grep -q "1é2" <<< "$screen" || fail "the refused entry changed"
! grep -q "1?2" <<< "$screen" || fail "the refused entry came back with a question mark"
keys BSpace BSpace BSpace "0,0" Enter
wait_exit
expect_file '100 5 0 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"
expect_file 'L\r\n１００，５\r\n0,0\r\n' <(iconv -f CP932 -t UTF-8 "$work/rv52.his")

# 9. A refused entry keeps what was typed, also with a locale: "1é2" does
#    not come back as "1?2".
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start
wait_screen "＞"
keys "L" Enter
wait_screen "始点≫"
keys "1é2" Enter
wait_screen "使えない文字があります"
keys End "3"
wait_screen "1é23"
keys C-c
wait_exit

# 10. The editing keys of xterm, VT220, rxvt and tmux all work, whatever the
#     terminal description says: Home and End as ESC [1~ ESC [4~, ESC [H
#     ESC [F, ESC OH ESC OF and ESC [7~ ESC [8~; arrows in both forms and with
#     a modifier; Delete as ESC [3~. A sequence whose rest comes late is
#     still one key; a lone Esc still cancels.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start "TERM=xterm-256color"
wait_screen "＞"
keys "IN"
keys -l $'\e['
sleep 0.2
keys -l '1~'
keys "L"
keys -l $'\e[4~'
keys "E"
wait_screen "LINE"
keys Enter
wait_screen "始点≫"
keys "9"
keys Escape
wait_screen "キャンセル"
keys "L" Enter
wait_screen "始点≫"
keys ",0"
keys -l $'\e[H'
keys "0"
keys -l $'\e[F'
keys "x"
keys -l $'\eOD'
keys -l $'\e[3~'
keys -l $'\eOH'
keys -l $'\eOF'
keys Enter
wait_screen "終点≫"
keys "00,05"
keys -l $'\e[7~'
keys "1"
keys -l $'\e[8~'
keys -l $'\e[1;5D'
keys -l $'\e[D'
keys -l $'\e[C'
keys -l $'\e[3~'
keys -l $'\eOC'
keys "0"
keys -l $'\e[1;2D'
keys BSpace
keys Enter
wait_exit
expect_file 'LINE\r\nL\r\n0,0\r\n100,0\r\n' "$work/rv52.his"
expect_file '0 0 100 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"

# 11. In a window 10 columns wide the entry shows whole; the prompt gives way.
#     Started so, and narrowed to it.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/exit"
tmux -L "$socket" -u new-session -d -s rv52 -x 10 -y 6 "cd '$work' && ./rv52; echo \$? > '$work/exit'; sleep 30"
wait_screen "＞"
keys "L" Enter
keys "12345"
wait_screen "12345"
keys C-c
wait_exit
rm -f "$work/exit"
tmux -L "$socket" -u new-session -d -s rv52 -x 24 -y 6 "cd '$work' && ./rv52; echo \$? > '$work/exit'; sleep 30"
wait_screen "＞"
tmux -L "$socket" resize-window -t rv52 -x 10 -y 6
keys "LINE"
wait_screen "LINE"
keys Enter "@12,34"
wait_screen "@12,34"
keys C-c
wait_exit

# 11. References to the host's selection: "#" lists it, one to what is not
#     there says why on the status line, one that is draws.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n0 0 100 0\r\nci 50 30 10\r\n' > "$work/JWC_TEMP.TXT"
start
wait_screen "＞"
keys "#" Enter
wait_screen "#2 円 C:50,30 R:10"
keys "L" Enter
wait_screen "始点≫"
keys "#2S" Enter
wait_screen "円にSはありません（使えるのはC F R）"
keys Right BSpace "C" Enter
wait_screen "始点：50,30 (#2C)"
keys "#1E" Enter
wait_exit
expect_file '50 30 100 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"

# 11. A tangent line from a point to a selected circle: a start inside it
#     is refused at the circle, with the reason on the status line.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\nci 0 0 5\r\n' > "$work/JWC_TEMP.TXT"
start
wait_screen "＞"
keys "TAN" Enter
wait_screen "始点≫"
keys "1,1" Enter
wait_screen "接する円≫"
keys "#1" Enter
wait_screen "始点が円の内側か円上にあります"
keys Escape
wait_screen "キャンセル"
keys "TAN" Enter
wait_screen "始点≫"
keys -- "-1,7" Enter  # "--": a leading minus is no option
wait_screen "接する円≫"
keys "#1" Enter
wait_screen "接点の近く≫"
keys "10,10" Enter
wait_exit
expect_file '-1 7 3 4\r\nhr\r\n' "$work/JWC_TEMP.TXT"

# Starts the window and a line from 0,0, up to its end point's prompt.
start_line_at_origin() {
  start
  wait_screen "＞"
  keys "L" Enter
  wait_screen "始点≫"
  keys "0,0" Enter
  wait_screen "終点≫"
}

# 12. An element that cannot be written (a directory has taken the exchange
#     file's place): once the screen is restored the reason shows, the exit
#     status is 1, and the state and the log are as they were.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start_line_at_origin
rm "$work/JWC_TEMP.TXT"
mkdir "$work/JWC_TEMP.TXT"
keys "100,0" Enter
wait_screen "rv52: 要素をJWC_TEMP.TXTに書き込めませんでした"
wait_exit
[ "$(cat "$work/exit")" = 1 ] || fail "exit status after a lost element"
[ ! -e "$work/rv52.dat" ] && [ ! -e "$work/rv52.txt" ] || fail "a state or log was written for a lost element"
rmdir "$work/JWC_TEMP.TXT"

# 13. The element arrives but the state cannot be written (a directory has
#     taken its place): the restored screen says so, and the run ends well.
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
mkdir "$work/rv52.dat"
start_line_at_origin
keys "100,0" Enter
wait_screen "rv52: rv52.datに書けませんでした"
wait_exit
[ "$(cat "$work/exit")" = 0 ] || fail "exit status after a state that could not be written"
expect_file '0 0 100 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"
rmdir "$work/rv52.dat"

# 14. A terminal the screen cannot be drawn on (no TERM, an empty one, one
#     this machine does not know, a "dumb" one): the window runs as plain
#     lines, each log line and each prompt on its own line, the reasons
#     shown. The host's elements are answered with "hq" before anything is
#     typed and the new element reaches the host. The state that the last
#     run could not save (13) is said once, by the first of these runs.
unsaved='rv52: 前回の状態をrv52.datに保存'
[ -f "$work/rv52.unsaved" ] || fail "no mark of the unsaved state"
for terminal in "env -u TERM" "TERM=" "TERM=nonexistent" "TERM=dumb"; do
  printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n0 0 1 1\r\n0 0 2 2\r\nci 0 0 5\r\n' > "$work/JWC_TEMP.TXT"
  start "$terminal"
  wait_screen "＞"
  expect_file 'hq\r\n' "$work/JWC_TEMP.TXT"
  if [ -n "$unsaved" ]; then wait_screen "$unsaved"; unsaved=""; fi
  keys "L" Enter
  wait_screen "始点≫"
  keys "0,0" Enter
  wait_screen "終点≫"
  keys "x" Enter
  wait_screen "rv52: 数値ではありません: x"
  screen=$(tmux -L "$socket" capture-pane -p -t rv52)
  grep -qx "線分(LINE)作図" <<<"$screen" && grep -qx "始点≫0,0" <<<"$screen" && grep -qx "始点：0,0" <<<"$screen" ||
    fail "$terminal: the log and the prompts are not plain lines"
  keys "100,0" Enter
  wait_exit
  [ "$(cat "$work/exit")" = 0 ] || fail "$terminal: exit status"
  expect_file '0 0 100 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"
  rm -f "$work/rv52.dat"
done
[ ! -e "$work/rv52.unsaved" ] || fail "the mark of the unsaved state stayed after a saved state"

# 15. Alt with a key (ESC and the key in one write, as xterm sends it)
#     neither cancels the command nor types: the start point stays, no "x"
#     lands in the box. Esc alone still cancels.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his"
printf 'lc1\r\nlt1\r\nlw0\r\n' > "$work/JWC_TEMP.TXT"
start_line_at_origin
keys "1" M-x
keys -l $'\ex'
keys -l $'0\e\xc3\xa90'
keys M-Enter ",0"
wait_screen "100,0"
screen=$(tmux -L "$socket" capture-pane -p -t rv52)
grep -q "終点≫ *100,0$" <<< "$screen" || fail "Alt with a key changed the entry"
! grep -q "キャンセル" <<< "$screen" || fail "Alt with a key cancelled"
keys Enter
wait_exit
expect_file '0 0 100 0\r\nhr\r\n' "$work/JWC_TEMP.TXT"

# 16. The "#" listing at 40 columns: a line it must cut ends in "…", so the
#     number shown is never taken for the whole one; a line that fits is
#     shown as it is.
rm -f "$work/rv52.dat" "$work/rv52.txt" "$work/rv52.his" "$work/exit"
printf 'hk 0\r\nlc1\r\nlt1\r\nlw0\r\n0 0 75770.8161886598 1234.56789012345\r\nci 50 30 10\r\n' > "$work/JWC_TEMP.TXT"
tmux -L "$socket" -u new-session -d -s rv52 -x 40 -y 10 "cd '$work' && ./rv52; echo \$? > '$work/exit'; sleep 30"
wait_screen "＞"
keys "#" Enter
wait_screen "#2 円 C:50,30 R:10"
screen=$(tmux -L "$socket" capture-pane -p -t rv52)
grep -qx "#1 線分 S:0,0 E:75770.8161886598,1234.5…" <<< "$screen" || fail "the cut listing line lacks its mark"
grep -qx "#2 円 C:50,30 R:10" <<< "$screen" || fail "a listing line that fits was changed"
keys C-c
wait_exit
echo "tmux test passed"
