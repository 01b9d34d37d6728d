#!/bin/sh
# Builds newswatch as it ships (Release) and prints its footprint: memory
# after 10, 100 and 1000 passes beside a program that only loads the same
# libraries, CPU time per pass, CPU used while it waits, stripped size.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh libbenchmark-dev binutils
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DNEWSWATCH_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target resources
exec build-bench/bench/resources
