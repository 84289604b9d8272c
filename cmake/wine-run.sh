#!/usr/bin/env bash
# Runs a Windows console program under Wine in a prefix of its own, made on
# first use beside the build (RV52_WINEPREFIX overrides where).
set -euo pipefail
export WINEPREFIX=${RV52_WINEPREFIX:-${TMPDIR:-/tmp}/rv52-wine-$(id -u)}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
fi
exec /usr/lib/wine/wine64 "$@"
