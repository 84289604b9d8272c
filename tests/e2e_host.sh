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
echo "host session test passed"
