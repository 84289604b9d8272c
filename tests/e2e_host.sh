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
echo "host session test passed"
