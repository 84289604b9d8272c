#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and
# runs each for a bounded time from its seed corpus. A crash is kept under
# fuzz/regressions/<target>/, which CTest replays in every build; the run
# then fails. Usage: fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DRV52_FUZZ=ON -DRV52_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
status=0
for target in reader line numbers state interpreter expr keys; do
  work=$(mktemp -d)
  mkdir -p "fuzz/regressions/$target"
  cp -r "fuzz/corpus/$target/." "$work/" 2>/dev/null || true
  if "$build/fuzz/fuzz_$target" "$work" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="fuzz/regressions/$target/" -print_final_stats=0 >"$work.log" 2>&1; then
    echo "fuzz_$target: $(grep -E '^#[0-9]+' "$work.log" | tail -n 1 | cut -c1-80)"
  else
    echo "fuzz_$target FAILED; the input is kept under fuzz/regressions/$target/"
    tail -n 30 "$work.log"
    status=1
  fi
  rm -rf "$work" "$work.log"
done
(cd "$build" && ctest --output-on-failure) || status=1
exit $status
