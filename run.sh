#!/usr/bin/env bash
# A drawing session: builds the tool and the host stand-in, lays out a demo
# directory from the sample files, and lets you draw. Each completed element
# ends the tool; the host applies it, updates demo/drawing.svg and starts the
# tool again. Close the window without drawing (Ctrl-D, Ctrl-C) to end.
# The demo keeps its drawing, the tool's files and the host's summaries in
# demo/ from one session to the next; rm -rf demo starts afresh.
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

echo "rv52 demo: building the terminal tool and the host stand-in rv52-host (Release, in build-run/) ..."
cmake -S . -B build-run -DRV52_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-run -j"$(nproc 2>/dev/null || echo 2)" --target rv52 rv52-host >/dev/null

fresh=true
[ -d demo ] && fresh=false
mkdir -p demo
cp build-run/app/rv52 demo/rv52
[ -f demo/drawing.txt ] || cp samples/drawing.txt demo/drawing.txt
if $fresh; then
  echo "rv52 demo: a new demo/ from samples/ (drawing.txt, and JWC_TEMP.TXT for the first start)."
else
  echo "rv52 demo: going on with demo/ as the last session left it; rm -rf demo starts afresh."
fi
echo "Type commands such as L (line), C (circle), E (ellipse), ? (help); Ctrl-D on an empty line ends."
echo "The picture is demo/drawing.svg: open it in a browser and reload after each element."
echo "The host's summary of each element shows in the window's status line and is kept in"
echo "demo/host.log (tail -f demo/host.log in a second terminal follows it)."
# The tool's window fills the terminal at once: give the reader time first.
# Started from a script or a pipe, the session begins without waiting.
if [ -t 0 ] && [ -t 1 ]; then
  read -r -p "Press Enter to start drawing (Ctrl-C ends here) " _
fi
first=()
[ -f demo/rv52.dat ] || first=(--first-exchange samples/JWC_TEMP.TXT)
exec build-run/host/rv52-host --tool demo/rv52 --drawing demo/drawing.txt --svg demo/drawing.svg \
  --log demo/host.log "${first[@]}" "$@"
