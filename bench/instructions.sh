#!/usr/bin/env bash
# The reading's instruction counts and peak memory, figures that a busy
# machine does not move: read_peak (JwwReadFile alone) on the 50 MB files of
# the three generators, under callgrind, and its peak resident set per byte
# of the file. EARLIER=path/to/an/older/build-bench adds that build's
# figures beside. MB=10 takes files of 10 MB instead.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DRV52_BENCH=ON -DRV52_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j2 --target read_peak generate_exchange >/dev/null
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
megabytes=${MB:-50}
builds=(build-bench ${EARLIER:+"$EARLIER"})
printf '| file | build | instructions | peak / file |\n|---|---|---|---|\n'
for mix in project host texts; do
  file="$files/$mix.txt"
  build-bench/bench/generate_exchange "$mix" "$((megabytes * 1000000))" >"$file"
  bytes=$(stat -c %s "$file")
  for build in "${builds[@]}"; do
    read -r peak _ < <("$build/bench/read_peak" "$file")
    instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/read_peak" "$file" 2>&1 |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    printf '| %s %s MB | %s | %s | %s |\n' "$mix" "$megabytes" "$build" "$instructions" \
      "$(awk -v kb="$peak" -v b="$bytes" 'BEGIN { printf "%.3f", kb * 1024 / b }')"
  done
done
