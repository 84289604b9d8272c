#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all: first the whole
# process (fresh processes, the file just written, 1/10/50 MB of three
# generators against wc -l, peak memory, the typical start against the start
# floor), then the in-process reader against its from_chars floor and the
# number conversions. PIN=core runs every program on that one core; BUSY=1
# keeps every core busy meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DRV52_BENCH=ON -DRV52_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(( $(nproc 2>/dev/null || echo 2) < 6 ? $(nproc 2>/dev/null || echo 2) : 6 ))" >/dev/null
echo "cores: $(nproc)"
# BUSY=1 keeps every core busy with a loop of its own while the figures are taken.
busy=()
if [[ -n ${BUSY:-} ]]; then
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
  done
  trap 'kill "${busy[@]}"' EXIT
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
# EARLIER=path/to/an/older/rv52 pairs every whole run with that build's.
${PIN:+taskset -c "$PIN"} build-bench/bench/whole_process build-bench/app/rv52 build-bench/bench/start_floor "${RUNS:-7}" "${START_RUNS:-300}" \
  ${EARLIER:+"$EARLIER"}
if [[ -z ${WHOLE_ONLY:-} ]]; then
  ${PIN:+taskset -c "$PIN"} build-bench/bench/reader_bench --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true
  ${PIN:+taskset -c "$PIN"} build-bench/bench/reference_bench --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true
fi
