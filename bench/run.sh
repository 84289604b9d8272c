#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all: the reader against
# its from_chars floor on 1, 10 and 100 MB files, peak memory, the number
# conversions, and the whole-process start-up against cat.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DRV52_BENCH=ON -DRV52_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
echo "cores: $(nproc)"
build-bench/bench/reader_bench --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true
bench/startup.sh build-bench/app/rv52 "${RUNS:-300}"
