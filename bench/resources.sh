#!/bin/sh
# Builds newswatch as it ships (Release) and prints its footprint: memory
# after 10, 100 and 1000 passes beside a program that only loads the same
# libraries, CPU time per pass, CPU used while it waits, stripped size. Then
# what hostile servers can make it take: peak memory and time to its
# diagnostic for an endless body, a gzip bomb, an announced 10 GiB, dense
# mark-up at the size limit, and a real-shaped page of 30,000 items, which it
# must still read; a body that trickles in for ever, and redirects that come
# slowly, which the fetch's 60 seconds end; a redirect with an endless body;
# a date shared by thousands of links, bytes that do not decode, tags of
# absurdly many attributes, and news columns by the ten thousand; mark-up
# nested hundreds of thousands deep under stray end tags, news columns each
# inside the date of the item before, and a list with an id of megabytes
# beside the column (each row with the watcher's CPU time;
# build-bench/bench/limits NAME... runs only the rows whose names hold one
# of the NAMEs). Last, what
# a pass keeps when every pass brings 20,000 new titles of 600 bytes, and the
# openers that one pass over 3,000 or 20,000 new matching items starts.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh libbenchmark-dev binutils time gdb
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DNEWSWATCH_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target resources limits
status=0
build-bench/bench/resources || status=$?
echo
build-bench/bench/limits || status=$?
exit "$status"
