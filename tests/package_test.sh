#!/usr/bin/env bash
# The Windows package as a user gets it: made by its target in a new build
# folder (which builds no test), unpacked into a folder whose path holds
# blanks and Japanese, checked for its files, its DLL imports and its debug
# sections, then its rv52.exe run under Wine through one line segment,
# typed as a user would.
# Arguments: cmake, its generator, the source tree, the toolchain file,
# the GoogleTest sources, the version, objdump.
set -euo pipefail
cmake=$1 generator=$2 source=$3 toolchain=$4 gtest=$5 version=$6 objdump=$7
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
fail() {
  echo "FAIL: $*"
  for f in "$app"/JWC_TEMP.TXT "$app"/rv52.dat "$app"/rv52.txt; do echo "-- $f"; od -c "$f" 2>/dev/null | head -5; done
  exit 1
}
app=""
# shellcheck source=wine_lib.sh
source "$here/wine_lib.sh"
trap 'wine_cleanup; rm -rf "$work"' EXIT

tree="$work/build"
timeout 300 "$cmake" -S "$source" -B "$tree" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DRV52_GTEST_SOURCE="$gtest" -DRV52_WERROR=ON >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "configure failed"; }
timeout 400 "$cmake" --build "$tree" --target package -j4 >>"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "the package target failed"; }
tests=$(cd "$tree" && find . -name '*_test.exe' -o -name 'win_probe.exe' -o -name 'libg[mt]*.a' | sort | tr '\n' ' ')
[ -z "$tests" ] || fail "the package target built $tests"
zip="$tree/rv52-$version-win64.zip"
[ -f "$zip" ] || { ls "$tree"; fail "no rv52-$version-win64.zip"; }

# Exactly one folder rv52/ with the exe, the guide, the licence and the changes.
diff <(unzip -Z1 "$zip" | sort) <(printf '%s\n' rv52/ rv52/CHANGELOG.md rv52/LICENSE rv52/README.ja.md rv52/rv52.exe) ||
  fail "the zip holds other files"
target="$work/配布 テスト/C ドライブ"
mkdir -p "$target"
unzip -q "$zip" -d "$target"
app="$target/rv52"
exe="$app/rv52.exe"

# Standalone: system DLLs only; stripped: no debug sections.
imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
[ -n "$imports" ] || fail "no imports read"
system='^(KERNEL32|USER32|GDI32|COMCTL32|IMM32|COMDLG32|ADVAPI32|SHELL32|OLE32|MSVCRT|UCRTBASE|API-MS-WIN-[A-Z0-9-]+)\.DLL$'
others=$(grep -vE "$system" <<< "$imports" || true)
[ -z "$others" ] || fail "the exe needs DLLs that Windows does not have: $others"
! "$objdump" -h "$exe" | grep -q '\.debug' || fail "the exe keeps debug sections"

# One element, typed into the unpacked exe; its files appear beside it.
start_display
start_prefix
printf 'hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nlw0\r\n' > "$app/JWC_TEMP.TXT"
start_window "$exe"
type_entry "L"
type_entry "0,0"
type_entry "100,0"
wait_end
expect_file '0 0 100 0\r\nhr\r\n' "$app/JWC_TEMP.TXT"
expect_file '\x90\xfc\x95\xaa(LINE)\x8d\xec\x90\x7d\r\n\x8en\x93\x5f\x81\x46\x30,0\r\n\x8fI\x93\x5f\x81\x46\x31\x30\x30,0\r\n' "$app/rv52.txt"
[ -s "$app/rv52.dat" ] || fail "no state file beside the exe"
echo "package test passed: $(basename "$zip"), $(stat -c %s "$exe") bytes, imports: $(tr '\n' ' ' <<< "$imports")"
