#!/usr/bin/env bash
# Drives the Windows window under Wine and Xvfb as a user would: keys typed
# with xdotool, the process awaited, the files compared byte for byte, and a
# screenshot kept (arguments: rv52.exe, the screenshot directory).
set -euo pipefail
exe=$1
shots=${2:-$(pwd)/screenshots}
mkdir -p "$shots"
work=$(mktemp -d)
app="$work/app"
fail() { echo "FAIL: $*"; for f in "$app"/JWC_TEMP.TXT "$app"/rv52.dat "$app"/rv52.txt; do echo "-- $f"; od -c "$f" 2>/dev/null | head -5; done; exit 1; }
# shellcheck source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
trap 'wine_cleanup; rm -rf "$work"' EXIT
start_display
start_prefix

mkdir -p "$app"
cp "$exe" "$app/rv52.exe"

start() { start_window "$app/rv52.exe"; }

printf 'hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"

# The X window of the form's client area: "x y width height".
client_geometry() {
  xdotool getwindowgeometry "$1" | tr -s ' :,x' ' ' | awk '/Position/ {x=$2; y=$3} /Geometry/ {w=$2; h=$3} END {print x, y, w, h}'
}

# 1. A line from 0,0 to 100,0: the window closes itself.
# Keys queue in order; an entry typed before the start-up timer waits for it.
start
read -r x0 y0 w0 h0 < <(client_geometry "$window")
type_entry "L"
type_entry "0,0"
type_entry "100,0"
wait_end
expect_file '0 0 100 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
args=""; for _ in $(seq 1 36); do args+='\r\n'; done
expect_file "192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n0\r\n100\r\n0\r\n1\r\n1\r\n0\r\n0\r\n0\r\n100\r\n0\r\n$args" "$app/rv52.dat"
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
xdotool windowfocus --sync "$window"
xdotool key alt+F4
wait_end
expect_file 'hq\r\n' "$app/JWC_TEMP.TXT"
head -c 30 "$app/rv52.dat" | cmp -s - <(printf '192\r\n107\r\n443\r\n120\r\n0\r\n0\r\n11\r\n') || {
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
want="$((x0 + 108)) $((y0 + 93)) $((w0 + 57)) $((h0 + 30))"
got=""
for _ in $(seq 1 100); do
  got=$(client_geometry "$window")
  [ "$got" = "$want" ] && break
  sleep 0.05
done
[ "$got" = "$want" ] || fail "the client area is at $got, not $want"
xdotool windowfocus --sync "$window"
xdotool key alt+F4
wait_end
head -c 20 "$app/rv52.dat" | cmp -s - <(printf '300\r\n200\r\n500\r\n150\r\n') || { od -c "$app/rv52.dat" | head -3; fail "bounds not saved back"; }

# The screenshot shows the window: more than a couple of colours.
colours=$(convert "$shots/rv52-window.png" -crop 443x120+192+107 +repage -format '%k' info:)
[ "$colours" -gt 8 ] || fail "the screenshot looks blank ($colours colours)"
convert "$shots/rv52-window.png" -crop 460x140+185+95 +repage "$shots/rv52-window-crop.png"
echo "wine test passed; screenshot: $shots/rv52-window-crop.png"

# 5. Entries as typed: the history outlives the run and Up recalls from it;
#    a typo is refused (the window beeps, nothing changes, the text stays to
#    be corrected) and the corrected entry draws.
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
xdotool key BackSpace BackSpace BackSpace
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
echo "wine entry test passed"
