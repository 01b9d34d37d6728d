#!/bin/sh
# Cross-builds newswatch.exe for 64-bit Windows here on Debian, and runs its
# end-to-end tests under wine.
#
#   scripts/windows.sh          build build-windows/newswatch.exe, run the tests
#   scripts/windows.sh build    only build it
#
# Either way build-windows/newswatch-windows.zip is made too: newswatch.exe,
# stripped of its symbols (build-windows/newswatch.exe keeps them),
# and a short guide for its users, 使用说明.txt.
#
# CMake settings given in NEWSWATCH_CMAKE_ARGS (such as
# -DNEWSWATCH_EDUURL=https://www.example.cn) go to the Windows build and to
# the native build of its tests.
#
# libxml2, ada, gumbo and libcurl are built from Debian's source packages at the
# versions pinned in scripts/libraries.txt (scripts/libs.sh), as static
# libraries (curl with Windows' TLS, Schannel), and the C and C++ runtimes
# are linked in: the .exe runs on a clean Windows with nothing beside it.
# The built libraries stay in the per-user cache (NEWSWATCH_DEPS, default
# ~/.cache/newswatch, under mingw-toolchain/), each with its version, its
# settings and the compiler it was built with, so a later run, in any
# clone, skips them until one of those changes. /etc/apt is never touched.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/deps.sh g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64

jobs=$(nproc 2>/dev/null || echo 2)
out=$top/build-windows
toolchain=$top/scripts/mingw-toolchain.cmake
libs=$(scripts/libs.sh "$toolchain" libxml2 ada gumbo curl)

# The watcher, and the watchers that the tests run, pointed at loopback.
echo "== newswatch.exe" >&2
# shellcheck disable=SC2086
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$libs" -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON \
    -DZLIB_USE_STATIC_LIBS=ON -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DNEWSWATCH_TESTS=ON ${NEWSWATCH_CMAKE_ARGS:-} >/dev/null
cmake --build "$out" -j "$jobs"
echo "built $out/newswatch.exe and $out/newswatch-windows.zip" >&2
[ "${1:-}" = build ] && exit 0

# The tests: a native build of the test program, which runs the Windows
# watchers under wine.
echo "== tests under wine" >&2
# shellcheck disable=SC2086
cmake -S . -B "$out/wine" -DNEWSWATCH_TESTS=ON -DNEWSWATCH_WINDOWS_BUILD="$out" \
    ${NEWSWATCH_CMAKE_ARGS:-} >/dev/null
cmake --build "$out/wine" -j "$jobs" --target winetests
ctest --test-dir "$out/wine" --output-on-failure -L wine
