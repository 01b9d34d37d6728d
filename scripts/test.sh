#!/bin/sh
# Installs what is missing, builds newswatch and runs the whole test suite:
# once as it ships, once under AddressSanitizer and UndefinedBehaviorSanitizer
# (with LeakSanitizer, which checks the soak's long run at its exit); then
# runs each fuzz target for a minute; then cross-builds the Windows watcher
# and runs its tests under wine. The first build also compiles the
# benchmarks, so that they keep building. CMake settings in
# NEWSWATCH_CMAKE_ARGS (such as -DNEWSWATCH_TEST_PORT=47400) go to every build.
#
#   scripts/test.sh          everything above
#   scripts/test.sh plain    only the first build and its tests
set -eu
cd "$(dirname "$0")/.."
case ${1:-} in
"") variants="plain sanitize" ;;
plain) variants=plain ;;
*) echo "usage: scripts/test.sh [plain]" >&2; exit 2 ;;
esac
scripts/deps.sh libbenchmark-dev chromium

jobs=$(nproc 2>/dev/null || echo 2)
for variant in $variants; do
    dir=build-test-$variant
    sanitize=OFF bench=ON
    [ "$variant" = sanitize ] && sanitize=ON bench=OFF
    echo "== $variant build" >&2
    # shellcheck disable=SC2086
    cmake -S . -B "$dir" -DNEWSWATCH_SANITIZE=$sanitize -DNEWSWATCH_BENCH=$bench \
        -DNEWSWATCH_TESTS=ON ${NEWSWATCH_CMAKE_ARGS:-} >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "== $variant tests" >&2
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

[ "$variants" = plain ] && exit 0
scripts/fuzz.sh 60
scripts/windows.sh
