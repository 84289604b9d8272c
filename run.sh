#!/usr/bin/env bash
# A drawing session: builds the tool and the host stand-in, lays out a demo
# directory from the sample files, and lets you draw. Each completed element
# ends the tool; the host applies it, updates demo/drawing.svg and starts the
# tool again. Close the window without drawing (Ctrl-D, Ctrl-C) to end.
set -euo pipefail
cd "$(dirname "$0")"

missing=()
for p in cmake g++ make libncurses-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S . -B build-run -DRV52_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-run -j"$(nproc 2>/dev/null || echo 2)" --target rv52 rv52-host >/dev/null

mkdir -p demo
cp build-run/app/rv52 demo/rv52
[ -f demo/drawing.txt ] || cp samples/drawing.txt demo/drawing.txt
echo "rv52 demo: type commands such as L (line), C (circle), E (ellipse), ? (help)."
echo "The picture is demo/drawing.svg; open it in a browser and reload after each element."
first=()
[ -f demo/rv52.dat ] || first=(--first-exchange samples/JWC_TEMP.TXT)
exec build-run/host/rv52-host --tool demo/rv52 --drawing demo/drawing.txt --svg demo/drawing.svg "${first[@]}" "$@"
