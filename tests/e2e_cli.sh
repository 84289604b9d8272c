#!/usr/bin/env bash
# The command-line conventions of both programs, run as a user would in a
# host's folder: rv52's own options answer and leave every file beside it as
# it was; rv52-host's option mistakes are named and change nothing.
# Arguments: rv52, rv52-host, the version.
set -euo pipefail
tool=$(realpath "$1") host=$(realpath "$2") version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A host's folder: the exchange file it wrote and a state from an earlier run.
folder="$work/host folder"
mkdir -p "$folder"
cp "$tool" "$folder/rv52"
printf 'hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$folder/JWC_TEMP.TXT"
printf '192\r\n107\r\n443\r\n120\r\n11\r\n3\r\n' > "$folder/rv52.dat"
snapshot() { (cd "$folder" && find . -printf '%p %s %T@\n' | sort && cat JWC_TEMP.TXT rv52.dat | od -c); }
before=$(snapshot)

# args | exit status | a line standard output must hold
cases=(
  "--version|0|rv52 $version"
  "--help|0|usage: rv52 [--help | --version]"
  "-h|0|usage: rv52 [--help | --version]"
)
for case in "${cases[@]}"; do
  IFS='|' read -r args want_status want_line <<< "$case"
  status=0
  (cd "$folder" && timeout 10 ./rv52 $args < /dev/null > "$work/out" 2> "$work/err") || status=$?
  [ "$status" = "$want_status" ] || fail "rv52 $args ended with $status"
  grep -qxF -- "$want_line" "$work/out" || { cat "$work/out"; fail "rv52 $args did not print '$want_line'"; }
  [ ! -s "$work/err" ] || { cat "$work/err"; fail "rv52 $args wrote to standard error"; }
  [ "$(snapshot)" = "$before" ] || fail "rv52 $args touched the folder"
done

# Anything else is a host's own argument: the tool runs as without any.
for args in "--help extra" "--verbose" "/file C:\\a.cad"; do
  printf 'hk 0\r\n' > "$folder/JWC_TEMP.TXT"
  (cd "$folder" && timeout 10 ./rv52 $args < /dev/null > /dev/null 2>&1) || fail "rv52 $args failed"
  cmp -s "$folder/JWC_TEMP.TXT" <(printf 'hq\r\n') || fail "rv52 $args did not run as usual"
done

# rv52-host: args | exit status | standard output holds | standard error holds
touch "$work/drawing.txt"
mkdir "$work/h" && cp "$tool" "$work/h/rv52"
hcases=(
  "--version|0|rv52-host $version|"
  "--help|0|usage: rv52-host [--tool PATH] [--wine] [--drawing FILE] [--svg FILE] [--axis DEGREES]|"
  "--tool $work/h/rv52 --bogus|2||rv52-host: unknown option --bogus"
  "-x|2||rv52-host: unknown option -x"
  "--tool|2||rv52-host: --tool needs a value"
  "--tool $work/h/rv52 --svg|2||rv52-host: --svg needs a value"
  "--tool --wine|2||rv52-host: --tool needs a value"
  "--runs --drawing $work/drawing.txt|2||rv52-host: --runs needs a value"
  "--tool $work/h/rv52 --drawing $work/none.txt|2||rv52-host: no drawing at $work/none.txt"
  "--tool $work/h/rv52 --first-exchange $work/none.txt|2||rv52-host: no first exchange file at $work/none.txt"
  "--tool $work/none|2||rv52-host: no tool at $work/none"
  "--tool $work/h/rv52 --drawing $work|2||rv52-host: no drawing at $work"
)
cd "$work"
for case in "${hcases[@]}"; do
  IFS='|' read -r args want_status want_out want_err <<< "$case"
  rm -f drawing.svg
  status=0
  timeout 10 "$host" $args < /dev/null > out 2> err || status=$?
  [ "$status" = "$want_status" ] || { cat err; fail "rv52-host $args ended with $status"; }
  [ -z "$want_out" ] || grep -qxF -- "$want_out" out || { cat out; fail "rv52-host $args: no '$want_out'"; }
  [ -z "$want_err" ] || grep -qxF -- "$want_err" err || { cat err; fail "rv52-host $args: no '$want_err'"; }
  [ "$want_status" = 0 ] || [ ! -s out ] || { cat out; fail "rv52-host $args printed to standard output"; }
  [ ! -e drawing.svg ] || fail "rv52-host $args wrote a picture"
done
[ ! -s drawing.txt ] || fail "a failed start wrote the drawing"
echo "command-line test passed"
