#!/bin/sh
# Builds newswatch as it ships (Release) with its benchmarks and runs them:
# each figure is printed beside its baseline from the same run, with the
# ratio and its goal. Arguments go to Google Benchmark (e.g.
# --benchmark_filter=readnews).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DNEWSWATCH_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target benchmarks
exec build-bench/bench/benchmarks "$@"
