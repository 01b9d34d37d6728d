#!/bin/sh
# Builds newswatch as it ships (Release) and prints what hostile servers can
# make it take: peak memory and time to its diagnostic for an endless body, a
# gzip bomb, an announced 10 GiB, dense mark-up at the size limit, and a
# real-shaped page of 30,000 items, which it must still read.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh libbenchmark-dev time
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DNEWSWATCH_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target limits
exec build-bench/bench/limits
