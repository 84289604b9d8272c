# Shell functions for driving a Windows program's window under Wine and
# Xvfb as a user would. Sourced by the Wine tests; every wait is bounded and
# everything started here is ended by its own id or prefix on exit.
#
# The sourcing script sets `work` (a scratch directory of its own), `app`
# (the tool's folder in it) and `fail` (prints and exits) first; CTest passes RV52_WINE and
# RV52_WINESERVER, the loader and server the build found.
wine=${RV52_WINE:?the Wine loader: run through CTest or set RV52_WINE}
wineserver=${RV52_WINESERVER:?the Wine server: run through CTest or set RV52_WINESERVER}
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
export LANG=C.UTF-8
xvfb_pid=""
pid=""
window=""

busy_pids=()

# Every core busy with a loop of its own, ended by stop_busy: some races
# show only on a loaded machine.
start_busy() {
  for _ in $(seq 1 "$(nproc)"); do
    sh -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}
stop_busy() {
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${busy_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  busy_pids=()
}

wine_cleanup() {
  stop_busy
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# A display of our own: Xvfb picks a free number and tells it.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display"
  export DISPLAY=":$(head -n 1 "$work/display")"
  for _ in $(seq 1 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "the display $DISPLAY does not answer"
}

# A test's set-up: a display and a prefix of its own, ended on exit with
# work; the tool (argument 1) in app, its own folder, and the probe that
# looks inside the window (argument 2) in work.
wine_test_setup() {
  trap 'wine_cleanup; rm -rf "$work"' EXIT
  start_display
  start_prefix
  mkdir -p "$app"
  cp "$1" "$app/rv52.exe"
  cp "$2" "$work/win_probe.exe"
}

# The tool's window in app, started as the user starts it.
start() { start_window "$app/rv52.exe"; }
# Waits until no window of an ended run is shown.
wait_no_window() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^コマンドライン$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "a window of an ended run is left"
}

# The probe's answer to one command, without the CR of the Wine console.
probe() { timeout 20 "$wine" "$work/win_probe.exe" "$1" | tr -d '\r'; }
# wait_probe COMMAND NAME VALUE: polls until the probe's line NAME reads VALUE.
wait_probe() {
  local got=""
  for _ in $(seq 1 50); do got=$(probe "$1" | grep "^$2 " || true); [ "$got" = "$2 $3" ] && return 0; sleep 0.1; done
  fail "the probe's line is '$got', not '$2 $3'"
}

# A fresh prefix whose form font shows Japanese.
start_prefix() {
  timeout 120 "$wine" wineboot -i >/dev/null 2>&1 || fail "wineboot did not finish"
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ ゴシック' /d 'IPAGothic' /f >/dev/null 2>&1
}

# Starts the exe (argument: its path) in its own folder and returns the
# moment its form is mapped (polled every 10 ms), focusing it but waiting
# for nothing more: keys sent next arrive while it opens.
open_window() {
  (cd "$(dirname "$1")" && exec "$wine" "$(basename "$1")") &
  pid=$!
  window=""
  for _ in $(seq 1 1500); do
    window=$(xdotool search --onlyvisible --name '^コマンドライン$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.01
  done
  [ -n "$window" ] || fail "the window did not appear"
  xdotool windowfocus "$window" 2>/dev/null || true
}

focus_sync() { timeout 5 xdotool windowfocus --sync "$window" || fail "the window did not take the focus"; }

# Starts the exe as a polite user does: waits until it has the keyboard.
start_window() {
  open_window "$1"
  focus_sync
  # X has given the window the focus; Wine takes a moment more to make it
  # the foreground window, and keys sent before that are lost.
  sleep 0.5
}

# Waits until the process ends (by itself or after a close); Wine takes
# about 4 s to end a process. One that hangs is killed, with its
# wineserver, and fails the test (the argument names the case).
wait_end() {
  for _ in $(seq 1 240); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; pid=""; return 0; }
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  pid=""
  fail "the program did not end within 12 s${1:+ ($1)}"
}

type_entry() {
  focus_sync
  xdotool type --delay 20 "$1"
  xdotool key Return
}

# The file's bytes equal the expected ones (printf %b escapes).
expect_file() {
  cmp -s <(printf '%b' "$1") "$2" || { echo "got:"; od -c "$2" | head -20; fail "$2 differs"; }
}

# The window just started from saved bounds that do not fit the screen
# (screen_w x screen_h) lies wholly on it, and closing it saves the bounds
# it shows. what names the case in a failure.
expect_bounds_on_screen() {
  local what=$1 got="" l t w h
  for _ in $(seq 1 50); do
    got=$(probe bounds)
    read -r _ l t w h <<<"$got"
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ $((l + w)) -le "$screen_w" ] && [ $((t + h)) -le "$screen_h" ] && break
    sleep 0.1
  done
  [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ $((l + w)) -le "$screen_w" ] && [ $((t + h)) -le "$screen_h" ] ||
    fail "$what: the window is at $got"
  probe close >/dev/null
  wait_end "$what"
  state_lines "$app/rv52.dat" $state_left $state_height | tr -d '\r' | tr '\n' ' ' | grep -qx "$l $t $w $h " || {
    od -c "$app/rv52.dat" | head -3; fail "$what: saved other than the window's $got"; }
  wait_no_window
}
