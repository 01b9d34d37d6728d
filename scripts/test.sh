#!/bin/sh
# Installs what is missing, builds newswatch and runs the whole test suite:
# once as it ships, once under AddressSanitizer and UndefinedBehaviorSanitizer
# (with LeakSanitizer, which checks the soak's long run at its exit); runs
# each fuzz target for a minute; cross-builds the Windows watcher and runs
# its tests under wine. The first build also compiles the benchmarks, so
# that they keep building. CMake settings in NEWSWATCH_CMAKE_ARGS (such as
# -DNEWSWATCH_TEST_PORT=47400) go to every build.
#
# Everything is fetched first (scripts/deps.sh); the plain build is then
# configured, built and tested with the network cut, in a network namespace
# with only loopback, so that a fetch that creeps into configure, build or
# the tests fails it. That needs root (or unprivileged user namespaces);
# without either it runs with the network and says so, except in CI.
#
#   scripts/test.sh          everything above
#   scripts/test.sh plain    only the first build and its tests
#
# The Windows cross-build runs beside the two native builds and their tests,
# whose output is shown as it comes; its own is shown after. Much of the
# native side is waiting on the watchers that the tests run, while the
# cross-build keeps the cores busy. Fuzzing comes after both, so that the
# fuzz targets have the cores that a build would take from them, and the
# tests under wine come last: they serve on the same loopback port as the
# native tests.
set -eu
cd "$(dirname "$0")/.."
case ${1:-} in
"") variants="plain sanitize" ;;
plain) variants=plain ;;
variant) variants="" ;;  # one build, run by this script itself (below)
*) echo "usage: scripts/test.sh [plain]" >&2; exit 2 ;;
esac
if [ -n "$variants" ]; then
    # What every build here needs, installed before the Windows cross-build
    # starts beside them with apt-get of its own.
    scripts/deps.sh libbenchmark-dev chromium iproute2
fi

jobs=$(nproc 2>/dev/null || echo 2)

# variant NAME: the build NAME (plain or sanitize) in build-test-NAME, and
# its tests.
variant() {
    dir=build-test-$1
    sanitize=OFF bench=ON
    [ "$1" = sanitize ] && sanitize=ON bench=OFF
    echo "== $1 build" >&2
    # shellcheck disable=SC2086
    mkdir -p "$dir"
    cmake -S . -B "$dir" -DNEWSWATCH_SANITIZE=$sanitize -DNEWSWATCH_BENCH=$bench \
        -DNEWSWATCH_TESTS=ON ${NEWSWATCH_CMAKE_ARGS:-} >"$dir/configure.log" ||
        { cat "$dir/configure.log" >&2; return 1; }
    grep '^-- newswatch:' "$dir/configure.log" >&2 || true
    cmake --build "$dir" -j "$jobs" || return
    echo "== $1 tests" >&2
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# offline COMMAND...: COMMAND in a network namespace with only loopback up.
offline() {
    if unshare -n true 2>/dev/null; then
        set -- unshare -n env NEWSWATCH_NETNS=1 "$@"
    elif unshare -rn true 2>/dev/null; then
        set -- unshare -rn env NEWSWATCH_NETNS=1 "$@"
    elif [ -n "${CI:-}" ]; then
        echo "test: unshare -n cannot cut the network here" >&2
        return 1
    else
        echo "test: unshare cannot cut the network here (it needs root or user namespaces);" \
            "the plain build runs with it" >&2
        "$@"
        return
    fi
    "$@"
}

if [ "${1:-}" = variant ]; then
    if [ -n "${NEWSWATCH_NETNS:-}" ]; then
        # Inside the namespace: loopback up, and proof that nothing else is.
        PATH=$PATH:/usr/sbin:/sbin ip link set lo up
        echo "== the network is cut: $(PATH=$PATH:/usr/sbin:/sbin ip -brief link | awk '{print $1}' | tr '\n' ' ')" >&2
    fi
    variant "$2"
    exit
fi

if [ "$variants" != plain ]; then
    beside=$(mktemp)
    trap 'rm -f "$beside"' EXIT
    echo "== the Windows cross-build, beside the native builds (shown after them)" >&2
    # A job started with & ignores Ctrl-C; env gives it back, so that Ctrl-C
    # ends both sides.
    env --default-signal=INT scripts/windows.sh build >"$beside" 2>&1 &
    besidepid=$!
fi

status=0
for variant in $variants; do
    if [ "$variant" = plain ]; then
        offline sh scripts/test.sh variant plain || { status=$?; break; }
    else
        variant "$variant" || { status=$?; break; }
    fi
done
[ "$variants" = plain ] && exit "$status"

besidestatus=0
wait "$besidepid" || besidestatus=$?
echo "== the Windows cross-build" >&2
cat "$beside"
if [ "$status" -ne 0 ]; then
    echo "test: the native builds or their tests failed" >&2
fi
if [ "$besidestatus" -ne 0 ]; then
    echo "test: the Windows cross-build failed" >&2
fi
if [ "$status" -ne 0 ] || [ "$besidestatus" -ne 0 ]; then
    exit 1
fi
scripts/fuzz.sh 60
# Builds nothing more, and runs the tests under wine.
scripts/windows.sh
