#!/usr/bin/env bash
# Runs a Windows console program under Wine in a prefix of its own, made on
# first use beside the build (RV52_WINEPREFIX overrides where). The first
# argument is the Wine loader the build found.
set -euo pipefail
export WINEPREFIX=${RV52_WINEPREFIX:-${TMPDIR:-/tmp}/rv52-wine-$(id -u)}
wine=$1
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
