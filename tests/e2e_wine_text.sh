#!/usr/bin/env bash
# The Windows window under Wine and Xvfb, for what it shows and takes:
#   1. the typed texts of codepoints.tsv give the records and reasons line
#      mode gives (e2e_codepoints.sh);
#   2. at 96 and 144 DPI a reason quoting a long entry is shortened in its
#      quote so that its words end before the size grip; after the help
#      grew the window, the old grip is no longer painted; bounds taller
#      than the screen or below it are moved onto it and saved so.
# Arguments: rv52.exe, the screenshot directory, the probe. Screenshots:
# status-<DPI>dpi.png (the bar with the shortened reason) and
# grown-<DPI>dpi.png (the bar after the help grew the window).
set -euo pipefail
exe=$1
shots=${2:-$(pwd)/screenshots}
probe_exe=${3:-$(dirname "$exe")/../tests/win_probe.exe}
mkdir -p "$shots"
work=$(mktemp -d)
app="$work/app"
fail() { echo "FAIL: $*"; for f in "$app"/JWC_TEMP.TXT "$app"/rv52.dat; do echo "-- $f"; od -c "$f" 2>/dev/null | head -5; done; exit 1; }
# shellcheck source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
# shellcheck source=state_lines.sh
source "$(dirname "$0")/state_lines.sh"
wine_test_setup "$exe" "$probe_exe"

# An idle state with the given bounds (left top width height).
idle_state() {
  local text="$1\r\n$2\r\n$3\r\n$4\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n"
  for _ in $(seq 1 40); do text+='\r\n'; done
  printf '%b' "$text"
}

# 1. The typed texts. Wine drops the first remapped key a new process gets:
#    a plain key goes first.
while IFS=$'\t' read -r entry records reason; do
  [[ "$entry" == \#* ]] && continue
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  printf 'hk 0\r\npn1\r\n' > "$app/JWC_TEMP.TXT"
  start
  xdotool key Shift_L
  type_entry "P"
  type_entry "$entry"
  if [ -z "$reason" ]; then
    wait_end "'$entry'"
  else
    wait_probe status status "$reason"
    probe close >/dev/null
    wait_end "'$entry' refused"
  fi
  cmp -s <(printf '%b' "$records") "$app/JWC_TEMP.TXT" || { od -c "$app/JWC_TEMP.TXT" | head -3; fail "'$entry': records"; }
  wait_no_window
done < "$(dirname "$0")/codepoints.tsv"

# 2. At each DPI (the prefix's LogPixels, read when the server starts again).
long_entry="abcdefghijklmnopqrstuvwxyz0123456789"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
for dpi in 96 144; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  timeout 30 "$wineserver" -w || "$wineserver" -k
  printf 'hq\r\n' > "$app/JWC_TEMP.TXT"
  rm -f "$app/rv52.dat" "$app/rv52.txt" "$app/rv52.his"
  start
  # The reason's words whole, after the quote shortened with "…".
  type_entry "$long_entry"
  said=""
  for _ in $(seq 1 50); do
    said=$(probe status | sed -n 's/^status //p')
    [[ "$said" == 「*」はコマンドではありません\ ―\ ?\ で一覧 ]] && break
    sleep 0.1
  done
  [[ "$said" == 「abc*…」はコマンドではありません\ ―\ ?\ で一覧 ]] || fail "at $dpi DPI the status bar says '$said'"
  read -r _ text_end grip_left _ < <(probe status-fit | grep '^status-fit ')
  [ "$text_end" -le "$grip_left" ] || fail "at $dpi DPI the reason ends at $text_end, under the grip from $grip_left"
  echo "$dpi DPI: '$said' ends at $text_end, the grip begins at $grip_left"
  read -r _ sx sy sw sh < <(probe status-fit | grep '^status-screen ')
  import -window root -crop "${sw}x${sh}+${sx}+${sy}" +repage "$shots/status-${dpi}dpi.png"
  # The help grows the window; where the grip was, the bar is plain.
  grip_w=$((sw - grip_left))
  type_entry "?"  # over the refused entry, which stays selected
  grown=""
  for _ in $(seq 1 50); do
    read -r _ _ _ grown _ < <(probe status-fit | grep '^status-screen ')
    [ "$grown" -gt "$sw" ] && break
    sleep 0.1
  done
  [ "$grown" -gt "$sw" ] || fail "at $dpi DPI the help did not grow the window"
  sleep 0.5
  read -r _ gx gy gw gh < <(probe status-fit | grep '^status-screen ')
  import -window root -crop "${gw}x${gh}+${gx}+${gy}" +repage "$shots/grown-${dpi}dpi.png"
  # The old grip's square, its rows inside the bar's top and bottom edge.
  colours=$(convert "$shots/grown-${dpi}dpi.png" -crop "${grip_w}x$((sh - 6))+$((sw - grip_w))+3" +repage \
    -format '%k' info:)
  [ "$colours" = 1 ] || fail "at $dpi DPI the bar shows $colours colours where the grip was: a second grip"
  probe close >/dev/null
  wait_end "the help at $dpi DPI"
  wait_no_window

  # Bounds taller than the screen, or below it: the whole window on the
  # screen, and saved so.
  for bounds in "192 300 443 5000" "192 700 443 300" "900 100 443 120"; do
    idle_state $bounds > "$app/rv52.dat"
    start
    expect_bounds_on_screen "at $dpi DPI bounds $bounds"
  done
done
echo "wine text test passed; screenshots: $shots/status-*dpi.png, grown-*dpi.png"
