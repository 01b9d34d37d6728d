#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each one for a while
# from its seeds: the test fixtures and tests/fuzz/corpus. Exits non-zero if
# any target finds an input that crashes, leaks or breaks one of its checks;
# the input and the target's log are kept in build-fuzz/findings.
#
#   scripts/fuzz.sh [seconds per target, default 60]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
# libFuzzer and the sanitizers' runtime come in a package of their own, named
# for the clang release (clang 14 on Debian 12, 19 on Debian 13).
scripts/deps.sh clang
clang=$(clang++ -dumpversion | cut -d. -f1)
scripts/deps.sh "libclang-rt-$clang-dev"

dir=build-fuzz
CXX=clang++ cmake -S . -B "$dir" -DNEWSWATCH_FUZZ=ON >/dev/null
cmake --build "$dir" --target fuzzers -j "$(nproc 2>/dev/null || echo 2)"

# What the fuzzers add to their corpus goes to a scratch folder, never into
# the tree. The decoder's seeds are the fixtures as they are sent: in UTF-8
# and in GBK, with a charset in the Content-Type, without one, and with no
# Content-Type at all.
targets="readnews decodepage announcenew"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in $targets; do
    mkdir -p "$scratch/$target"
done
for fixture in tests/fixtures/*.html; do
    name=$(basename "$fixture" .html)
    cp "$fixture" "$scratch/readnews/"
    { echo "text/html; charset=utf-8"; cat "$fixture"; } >"$scratch/decodepage/$name-utf8"
    { echo "text/html; charset=gb2312"; iconv -f UTF-8 -t GBK "$fixture"; } >"$scratch/decodepage/$name-gbk"
    { echo "text/html"; iconv -f UTF-8 -t GBK "$fixture"; } >"$scratch/decodepage/$name-gbk-meta"
    iconv -f UTF-8 -t GBK "$fixture" | tr -d '\n' >"$scratch/decodepage/$name-no-content-type"
done

rm -rf "$dir/findings"
mkdir -p "$dir/findings"
passed=0
failed=""
for target in $targets; do
    echo "== fuzz $target for ${seconds}s" >&2
    log="$dir/findings/$target.log"
    if UBSAN_OPTIONS=print_stacktrace=1 "$dir/tests/fuzz/${target}_fuzz" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="tests/fuzz/$target.dict" -artifact_prefix="$dir/findings/$target-" \
        "$scratch/$target" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^(Done|stat::average_exec_per_sec)' "$log" >&2 || true
        passed=$((passed + 1))
    else
        tail -n 80 "$log" >&2
        failed="$failed $target"
    fi
done
echo "fuzz: $passed passed, $(echo $failed | wc -w) failed"
if [ -n "$failed" ]; then
    echo "fuzzing found inputs that break:$failed (see $dir/findings)" >&2
    exit 1
fi
