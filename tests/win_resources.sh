#!/usr/bin/env bash
# Reads the resources back out of the Windows program and checks the
# manifest and the version resource (arguments: rv52.exe, windres, the
# project's version).
set -euo pipefail
exe=$1 windres=$2 version=$3
rc=$("$windres" -i "$exe" -O rc)
fail() { echo "FAIL: $*"; exit 1; }
has() { grep -qF -- "$1" <<<"$rc" || fail "no $2 in the resources"; }

# The version resource, from the one project version.
IFS=. read -r major minor patch <<<"$version"
has "FILEVERSION $major, $minor, $patch, 0" "file version number"
has "PRODUCTVERSION $major, $minor, $patch, 0" "product version number"
has "VALUE \"FileVersion\", \"$version\"" "file version text"
has "VALUE \"ProductVersion\", \"$version\"" "product version text"
has 'VALUE "LegalCopyright", "Copyright (c) 2026 the rv52 authors"' "copyright"
# The description Explorer and the task manager show, in Japanese like every
# text the user reads; windres prints it as UTF-16 escapes.
description=$(sed -n 's/^ *VALUE "FileDescription", L"\(.*\)"$/\1/p' <<<"$rc" |
  perl -CS -pe 's/\\x([0-9a-f]{4})/chr(hex $1)/ge')
[ "$description" = "rv52 キーボード作図ツール" ] || fail "the description is \"$description\""

# The icon at the four sizes the taskbar, Explorer and the title bar take:
# 16 in 16 colours, 32, 48 and 256 (written as 0) in 32-bit colour.
icons=$(awk '/RT_GROUP_ICON/ {on = 1} on && /Element no/' <<<"$rc" |
  sed -E 's/^ *"\\([0-7]{3})\\([0-7]{3})[^"]*", *[0-9]+, *([0-9]+),.*/\1 \2 \3/' |
  while read -r width height bits; do echo "$((8#$width))x$((8#$height)):$bits"; done | tr '\n' ' ')
[ "$icons" = "16x16:4 32x32:32 48x48:32 0x0:32 " ] || fail "the icon's sizes are $icons"

# The manifest: windres prints it as quoted rc strings with doubled quotes.
manifest=$(awk '/RT_MANIFEST/ {on = 1; next} on && /^END/ {exit} on' <<<"$rc" |
  sed -n 's/^ *"\(.*\)"$/\1/p' | sed 's/""/"/g; s/\\n$//')
[ -n "$manifest" ] || fail "no manifest"
if command -v xmllint >/dev/null; then
  xmllint --noout - <<<"$manifest" || fail "the manifest is not well-formed XML"
fi
want() { grep -qE -- "$1" <<<"$manifest" || fail "the manifest lacks $2"; }
want 'name="Microsoft.Windows.Common-Controls" version="6\.0\.0\.0"' "Common Controls 6"
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
          1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  want "supportedOS Id=\"\\{$os\\}\"" "the supported OS $os"
done
want '<dpiAware[^>]*>false</dpiAware>' "DPI unawareness"
want '<gdiScaling[^>]*>true</gdiScaling>' "GDI scaling"
want "version=\"$version\.0\"" "the project version"
! grep -q activeCodePage <<<"$manifest" || fail "the manifest changes the process code page"
echo "manifest, icon and version resource of $version found"
