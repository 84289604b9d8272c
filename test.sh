#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the native build with warnings as errors (unit, end-to-end, tmux);
#   2. the unit tests again under AddressSanitizer and UBSan;
#   3. the Windows build, its core tests under Wine, its window under Xvfb
#      and its zip package unpacked and run;
#   4. the fuzzers, each for a bounded time, and their regression inputs.
# Exits non-zero when any of them fails.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${RV52_JOBS:-$(nproc 2>/dev/null || echo 2)}

packages=(cmake g++ make libgtest-dev libgmock-dev libncurses-dev tmux procps
          g++-mingw-w64-x86-64-posix wine64 xvfb xdotool imagemagick fonts-ipafont-gothic
          clang libclang-rt-14-dev libbenchmark-dev libxml2-utils unzip python3 strace
          librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  echo "== installing: ${missing[*]}"
  if $sudo true 2>/dev/null; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "cannot install packages (not root, no sudo); going on with what is here"
  fi
fi

status=0
stage() { echo; echo "== $*"; }

stage "native build"
# The benchmarks are built too, so that a change of the interfaces they use
# cannot leave them behind; bench/run.sh runs them.
cmake -S . -B build -DRV52_WERROR=ON -DRV52_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --timeout 900 -j"$jobs") || status=1

stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DRV52_WERROR=ON -DRV52_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --timeout 900 -j"$jobs") || status=1

# The Wine loader is the one cmake/Rv52Tools.cmake finds, unless RV52_WINE
# names another; the build hands it to every Wine test.
wine=""
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DRV52_WERROR=ON \
    ${RV52_WINE:+-DRV52_WINE="$RV52_WINE"} >/dev/null
  wine=$(sed -n 's/^RV52_WINE:[A-Z]*=//p' build-win/CMakeCache.txt)
fi
if [ -n "$wine" ] && [ -x "$wine" ]; then
  stage "Windows build, core tests under Wine, window under Xvfb, the zip package"
  cmake --build build-win -j"$jobs"
  (cd build-win && ctest --output-on-failure --timeout 900) || status=1
else
  echo "== skipped: Windows build (no MinGW-w64 or Wine)"; status=1
fi

if [ -x fuzz/run.sh ] && command -v clang++ >/dev/null; then
  stage "fuzzers"
  fuzz/run.sh "${FUZZ_SECONDS:-30}" || status=1
fi

echo
if [ $status -eq 0 ]; then echo "all test stages passed"; else echo "some test stage FAILED"; fi
exit $status
