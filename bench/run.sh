#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all: first the whole
# process (fresh processes, first read, 1/10/50 MB of two generators against
# cat and the number floor, peak memory, the typical start against cat),
# then the in-process reader against its from_chars floor and the number
# conversions.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DRV52_BENCH=ON -DRV52_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(( $(nproc 2>/dev/null || echo 2) < 6 ? $(nproc 2>/dev/null || echo 2) : 6 ))" >/dev/null
echo "cores: $(nproc)"
# EARLIER=path/to/an/older/rv52 pairs every whole run with that build's.
build-bench/bench/whole_process build-bench/app/rv52 build-bench/bench/number_floor "${RUNS:-7}" "${START_RUNS:-300}" \
  ${EARLIER:+"$EARLIER"}
if [[ -z ${WHOLE_ONLY:-} ]]; then
  build-bench/bench/reader_bench --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true
  build-bench/bench/reference_bench --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true
fi
