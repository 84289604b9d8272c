#!/usr/bin/env bash
# A whole scripted drawing session through the host stand-in: a chain of
# three segments, a circle continued twice and an ellipse, then the end.
# Checks the drawing, the picture and the exchange files between runs.
set -euo pipefail
host=$1 tool=$2
work=$(mktemp -d)
touch "$work/drawing.txt"  # a new, empty drawing
trap 'rm -rf "$work"' EXIT
cp "$tool" "$work/rv52"
fail() { echo "FAIL: $*"; exit 1; }

printf 'LC\n5\nLW\n25\nL\n0,0\n100,0\n100,100\n0,100\n\x1b\nC\n10\n50,50\n60,50\n70,50\n\x1b\nE\n20\n10\n30\n0,0\n' |
  "$host" --tool "$work/rv52" --drawing "$work/drawing.txt" --svg "$work/drawing.svg" --trace "$work/trace" \
    >"$work/out" 2>"$work/err"

# The drawing holds exactly the six elements, with the attributes set.
expected=""
for shape in "0 0 100 0" "100 0 100 100" "100 100 0 100" "ci 50 50 10" "ci 60 50 10" "ci 70 50 10" \
             "ci 0 0 20 0 0 0.5 30"; do
  expected+=$(printf 'lg0\nly0\nlc5\nlt1\nlw25\npn1\n%s\nhr' "$shape")$'\n'
done
diff <(tr -d '\r' < "$work/drawing.txt") <(printf '%s' "$expected") || fail "the drawing differs"
[ ! -s "$work/err" ] || { cat "$work/err"; fail "the host reported something"; }
grep -c '^rv52-host: added element' "$work/out" | grep -qx 7 || fail "not seven summaries"

# The picture parses as XML and holds one shape per element.
xmllint --noout "$work/drawing.svg" || fail "the picture is no XML"
[ "$(xmllint --xpath 'count(//*[contains(@class,"element")])' "$work/drawing.svg")" = 7 ] || fail "not seven shapes"
[ "$(xmllint --xpath 'count(//*[local-name()="line"])' "$work/drawing.svg")" = 3 ] || fail "not three lines"
[ "$(xmllint --xpath 'count(//*[local-name()="circle"])' "$work/drawing.svg")" = 3 ] || fail "not three circles"
[ "$(xmllint --xpath 'count(//*[local-name()="ellipse"])' "$work/drawing.svg")" = 1 ] || fail "not one ellipse"

# The exchange files carry what the tool set: the first run's records, and
# the host's settings in every later file it wrote.
cmp -s "$work/trace/001-from-tool.txt" <(printf 'lc5\r\nlw25\r\n0 0 100 0\r\nhr\r\n') || fail "first records"
for run in 002 003 004 005 006 007; do
  grep -q $'^lc5\r$' "$work/trace/$run-to-tool.txt" || fail "run $run lacks lc5"
  grep -q $'^lw25\r$' "$work/trace/$run-to-tool.txt" || fail "run $run lacks lw25"
done
cmp -s "$work/trace/002-from-tool.txt" <(printf '100 0 100 100\r\nhr\r\n') || fail "second records"
cmp -s "$work/trace/008-from-tool.txt" <(printf 'hq\r\n') || fail "the session did not end with hq"
count() { xmllint --xpath "count($1)" "$2"; }
[ "$(count '//*[@class="axis"]' "$work/drawing.svg")" = 1 ] || fail "no axes"
[ "$(count '//*[@class="origin"]' "$work/drawing.svg")" = 1 ] || fail "no origin"
[ "$(count '//*[@class="scale-bar"]' "$work/drawing.svg")" = 1 ] || fail "no scale bar"
[ "$(count '//*[@class="axis-angle"]' "$work/drawing.svg")" = 0 ] || fail "an axis angle of 0 is written"
[ "$(xmllint --xpath 'string(//*[@class="scale-bar-label"])' "$work/drawing.svg")" = 20 ] || fail "the scale bar is not 20 long"

# The host passes its whole drawing as the selection, so the second start
# can refer to the first element; with --select 0 it passes none and the
# reference is refused.
for select in all 0; do
  sel="$work/select-$select"
  mkdir "$sel"
  cp "$tool" "$sel/rv52"
  touch "$sel/drawing.txt"
  option=(); [ "$select" = all ] || option=(--select "$select")
  printf 'L\n0,0\n100,0\n#1S@0,50\n\x1b\n' |
    "$host" --tool "$sel/rv52" --drawing "$sel/drawing.txt" --svg "$sel/d.svg" --trace "$sel/trace" "${option[@]}" \
      >"$sel/out" 2>&1 || { cat "$sel/out"; fail "the session with selection $select failed"; }
  shapes=$(grep -v '^[lph]' "$sel/drawing.txt" | tr -d '\r')
  if [ "$select" = all ]; then
    grep -q $'^0 0 100 0\r$' "$sel/trace/002-to-tool.txt" || fail "the second start got no selection"
    [ "$shapes" = $'0 0 100 0\n100 0 0 50' ] || fail "the reference did not draw: $shapes"
  else
    ! grep -q $'^0 0 100 0\r$' "$sel/trace/002-to-tool.txt" || fail "--select 0 passed a selection"
    [ "$shapes" = '0 0 100 0' ] || fail "a reference without a selection drew: $shapes"
  fi
done

# A construction on what the host passed: two lines drawn in two runs, then
# in the third the circle of radius 20 touching both, in the quarter of the
# near point; the fourth run asks the next circle's first entity.
ttr="$work/ttr"
mkdir "$ttr"
cp "$tool" "$ttr/rv52"
touch "$ttr/drawing.txt"
printf 'L\n0,0\n100,0\n\x1b\nL\n0,0\n0,100\n\x1b\nC\nTTR\n#1\n#2\n20\n30,30\n' |
  "$host" --tool "$ttr/rv52" --drawing "$ttr/drawing.txt" --svg "$ttr/d.svg" --trace "$ttr/trace" \
    >"$ttr/out" 2>&1 || { cat "$ttr/out"; fail "the construction session failed"; }
shapes=$(grep -v '^[lph]' "$ttr/drawing.txt" | tr -d '\r')
[ "$shapes" = $'0 0 100 0\n0 0 0 100\nci 20 20 20' ] || fail "the touching circle was not drawn: $shapes"
[ "$(xmllint --xpath 'count(//*[local-name()="circle"])' "$ttr/d.svg")" = 1 ] || fail "the picture has no circle"
cmp -s "$ttr/trace/004-from-tool.txt" <(printf 'hq\r\n') || fail "the construction session did not end with hq"

# Every marker kind the tool writes, from -7 to 11 and an unknown 0, is a
# shape of its own in the picture, drawn with the host's axes turned by 30°.
markers="$work/markers"
mkdir "$markers"
cp "$tool" "$markers/rv52"
for kind in $(seq -7 11); do
  printf 'lg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\npn1\r\npt %s 0 1 0 %s\r\nhr\r\n' "$((kind * 10))" "$kind"
done > "$markers/drawing.txt"
"$host" --tool "$markers/rv52" --drawing "$markers/drawing.txt" --svg "$markers/drawing.svg" --axis 30 \
  </dev/null >"$markers/out" 2>&1 || { cat "$markers/out"; fail "the marker session failed"; }
svg="$markers/drawing.svg"
xmllint --noout "$svg" || fail "the marker picture is no XML"
[ "$(count '//*[contains(@class,"marker")]' "$svg")" = 19 ] || fail "not nineteen markers"
shapes=$(grep 'class="element marker' "$svg" | sed -E 's/.* d="([^"]*)".* fill="([^"]*)".*/\1|\2/' | sort -u | wc -l)
[ "$shapes" = 19 ] || fail "$shapes marker shapes for nineteen kinds"
[ "$(xmllint --xpath 'string(//*[@class="axis-angle"])' "$svg")" = "axis angle 30°" ] || fail "no axis angle"

# The host's summaries: each start of the tool gets the last one in
# RV52_HOST_NOTE (a stand-in tool records what it got), the log keeps them all.
notes="$work/notes"
mkdir "$notes"
cat > "$notes/rv52" <<'TOOL'
#!/bin/sh
cd "$(dirname "$0")"
printf '%s\n' "${RV52_HOST_NOTE-unset}" >> notes.txt
if [ -e once ]; then printf 'hq\r\n'; else touch once; printf '0 0 5 5\r\nhr\r\n'; fi > JWC_TEMP.TXT
TOOL
chmod +x "$notes/rv52"
printf 'earlier session\n' > "$notes/host.log"
touch "$notes/drawing.txt"
RV52_HOST_NOTE="from outside" "$host" --tool "$notes/rv52" --drawing "$notes/drawing.txt" --svg "$notes/d.svg" \
  --log "$notes/host.log" </dev/null >"$notes/out" 2>&1 || { cat "$notes/out"; fail "the notes session failed"; }
first="0 elements from $notes/drawing.txt"
added="added element 1: line [0 0 5 5] layer group 0, layer 0, colour 1, line type 1, width 0"
diff "$notes/notes.txt" <(printf '%s\n' "$first" "$added") || fail "the tool did not get the host's last summary"
diff "$notes/host.log" <(printf '%s\n' "earlier session" "$first" "$added" \
  "the session ended with 1 elements; picture: $notes/d.svg") || fail "the host's log differs"
# A run that writes a shape of several records: the host adds every one of
# them, with the one set of attributes before them, and counts them in the
# summary that the next start gets.
shape="$work/shape"
mkdir "$shape"
cat > "$shape/rv52" <<'TOOL'
#!/bin/sh
cd "$(dirname "$0")"
printf '%s\n' "${RV52_HOST_NOTE-unset}" >> notes.txt
if [ -e once ]; then printf 'hq\r\n'
else touch once; printf 'lc3\r\nlw13\r\n0 0 30 0\r\n30 0 30 20\r\n30 20 0 20\r\n0 20 0 0\r\nhr\r\n'; fi > JWC_TEMP.TXT
TOOL
chmod +x "$shape/rv52"
printf 'lg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\npn1\r\n5 5 6 6\r\nhr\r\n' > "$shape/drawing.txt"
"$host" --tool "$shape/rv52" --drawing "$shape/drawing.txt" --svg "$shape/d.svg" </dev/null >"$shape/out" 2>&1 ||
  { cat "$shape/out"; fail "the shape session failed"; }
expected=$(printf 'lg0\nly0\nlc1\nlt1\nlw0\npn1\n5 5 6 6\nhr')$'\n'
for side in "0 0 30 0" "30 0 30 20" "30 20 0 20" "0 20 0 0"; do
  expected+=$(printf 'lg0\nly0\nlc3\nlt1\nlw13\npn1\n%s\nhr' "$side")$'\n'
done
diff <(tr -d '\r' < "$shape/drawing.txt") <(printf '%s' "$expected") || fail "the shape's drawing differs"
[ "$(count '//*[local-name()="line"]' "$shape/d.svg")" = 5 ] || fail "the picture lacks the shape's sides"
[ "$(grep -c '^rv52-host: added element' "$shape/out")" = 4 ] || fail "not four summaries for the shape"
grep -qx 'rv52-host: the run added 4 elements: 2 to 5' "$shape/out" || fail "the shape's elements are not counted"
[ "$(sed -n 2p "$shape/notes.txt")" = "the run added 4 elements: 2 to 5" ] || fail "the next start did not get the count"

# The tool itself draws a rectangle: four elements from one run, then a
# second rectangle from the first one's opposite corner.
rect="$work/rect"
mkdir "$rect"
cp "$tool" "$rect/rv52"
touch "$rect/drawing.txt"
printf 'REC\n0,0\n@30,20\n@10,0\n@5,5\n\x1b\n' |
  "$host" --tool "$rect/rv52" --drawing "$rect/drawing.txt" --svg "$rect/d.svg" >"$rect/out" 2>&1 ||
  { cat "$rect/out"; fail "the rectangle session failed"; }
sides=$(grep -v '^[lph]' "$rect/drawing.txt" | tr -d '\r' | tr '\n' '|')
[ "$sides" = "0 0 30 0|30 0 30 20|30 20 0 20|0 20 0 0|40 20 45 20|45 20 45 25|45 25 40 25|40 25 40 20|" ] ||
  fail "the rectangles' sides are $sides"
grep -qx 'rv52-host: the run added 4 elements: 1 to 4' "$rect/out" || fail "the first rectangle is not counted"
grep -qx 'rv52-host: the run added 4 elements: 5 to 8' "$rect/out" || fail "the second rectangle is not counted"
[ "$(count '//*[local-name()="line"]' "$rect/d.svg")" = 8 ] || fail "the picture lacks the rectangles' sides"

# The picture as a renderer without vector-effect draws it (librsvg): every
# stroke as thin as the pen, a line of width 0 one pixel, of width 100 four;
# the scale bar and its label apart from the origin mark and the axes.
rsvg=${RV52_RSVG:-rsvg-convert}
[[ $rsvg != *NOTFOUND ]] && command -v "$rsvg" >/dev/null || fail "no rsvg-convert (package librsvg2-bin) to render the picture"
pictures="$work/pictures"
mkdir "$pictures"
cp "$tool" "$pictures/rv52"
picture() {  # the records of a drawing -> $pictures/drawing.svg
  printf 'lg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\npn1\r\n' > "$pictures/drawing.txt"
  printf '%s\r\nhr\r\n' "$@" >> "$pictures/drawing.txt"
  "$host" --tool "$pictures/rv52" --drawing "$pictures/drawing.txt" --svg "$pictures/drawing.svg" \
    </dev/null >"$pictures/out" 2>&1 || { cat "$pictures/out"; fail "the picture session failed"; }
}
render() {  # the picture with only the shapes whose class matches $1 -> $2 (PNG)
  { grep -v -e 'class=' -e '</svg>' "$pictures/drawing.svg"; grep -E "class=\"($1)\"" "$pictures/drawing.svg"
    echo '</svg>'; } | "$rsvg" -o "$2" || fail "rsvg-convert failed"
}
inked_runs() {  # the lengths of the runs of inked pixels down column $2 of PNG $1
  convert "$1" -background white -alpha remove -crop "1x100000+$2+0" -depth 8 txt:- | awk -F'[(,)]' '
    NR > 1 { ink = $3 < 250 || $4 < 250 || $5 < 250
             if (ink) run++; else if (run) { print run; run = 0 } }
    END { if (run) print run }' | tr '\n' ' '
}
# x = 50 is column 400: it crosses the x axis, a line of width 0 at y = 50,
# one of width 100 at y = 25 and the ring of a circle marker about (50, 80);
# a short line at the top keeps the ring in view.
picture 'lw100' '0 25 100 25' 'lw0' '0 50 100 50' 'pt 50 80 10 0 3' '0 100 10 100'
render 'axis|element.*' "$pictures/strokes.png"
runs=$(inked_runs "$pictures/strokes.png" 400)
[[ $runs =~ ^[12]\ [12]\ [12]\ [45]\ [12]\ $ ]] ||
  fail "the strokes down the picture are $runs pixels wide, not 1 (marker), 1 (marker), 1, 4, 1 (axis)"

box() { convert "$1" -background white -alpha remove -format '%@' info: | tr 'x+' '  '; }  # w h x y of what is drawn
apart() {  # the boxes "w h x y" $1 and $2 have a gap between them
  local a=($1) b=($2)
  (( a[2] + a[0] < b[2] || b[2] + b[0] < a[2] || a[3] + a[1] < b[3] || b[3] + b[1] < a[3] ))
}
# The origin in each corner of the view, in its middle and far from the
# elements, in wide, tall and flat drawings.
for records in '0 0 100 50' '-100 0 0 50' '0 0 100 -50' '-100 0 0 -50' '-50 -50 50 50' '1000 1000 1010 1010' \
               '0 0 10 300' '0 0 300 10' '0 0 100 0' '0 0 0 100'; do
  picture "$records"
  render 'origin' "$pictures/origin.png"
  render 'scale-bar|scale-bar-label' "$pictures/scale.png"
  origin=$(box "$pictures/origin.png") scale=$(box "$pictures/scale.png")
  apart "$origin" "$scale" || fail "[$records]: the scale bar ($scale) meets the origin mark ($origin)"
  read -r w h x y <<<"$origin"
  centre_x=$((x + w / 2)) centre_y=$((y + h / 2))
  apart "1 100000 $centre_x 0" "$scale" || fail "[$records]: the scale bar ($scale) meets the y axis at $centre_x"
  apart "100000 1 0 $centre_y" "$scale" || fail "[$records]: the scale bar ($scale) meets the x axis at $centre_y"
done

# The first start takes the host's axis angle too: --axis 30 with the
# sample file (hk 0) gives the tool "hk 30" in its place, once, and the
# first point is turned; without --axis the file goes as it is.
sample="$(dirname "$0")/../samples/JWC_TEMP.TXT"
for axis in 30 none; do
  first="$work/first-$axis"
  mkdir "$first"
  cp "$tool" "$first/rv52"
  touch "$first/drawing.txt"
  option=(); [ "$axis" = none ] || option=(--axis "$axis")
  printf 'P\n10,0\n\x1b\n' |
    "$host" --tool "$first/rv52" --drawing "$first/drawing.txt" --svg "$first/d.svg" --trace "$first/trace" \
      --first-exchange "$sample" "${option[@]}" >/dev/null
  if [ "$axis" = none ]; then
    cmp -s "$sample" "$first/trace/001-to-tool.txt" || fail "the first exchange file was changed without --axis"
    grep -q $'^pt 10 0\r$' "$first/trace/001-from-tool.txt" || fail "the point at the sample's axis angle"
  else
    diff <(sed 's/^hk 0\r$/hk 30\r/' "$sample") "$first/trace/001-to-tool.txt" >/dev/null ||
      fail "the first exchange file does not carry --axis 30 in place of the sample's angle"
    grep -q $'^pt 8.66025403784439 5\r$' "$first/trace/001-from-tool.txt" || fail "the first point was not turned by 30"
  fi
done

echo "host session test passed"
