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
# libxml2 and ada are built from Debian unstable's source packages (by
# scripts/sidlibs.sh) and libcurl from the system's archive's, all as static
# libraries (curl with Windows' TLS, Schannel), and the C and C++ runtimes are
# linked in: the .exe runs on a clean Windows with nothing beside it. The
# built libraries stay in build-windows/deps (libcurl) and build-deps (the
# others), or in the folders that NEWSWATCH_WINDOWS_DEPS and NEWSWATCH_DEPS
# name (CI keeps them outside its fresh clones), each with the version, the
# settings and the compiler it was built with, so a later run skips them
# until one of those changes.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/deps.sh g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 dpkg-dev

jobs=$(nproc 2>/dev/null || echo 2)
out=$top/build-windows
deps=${NEWSWATCH_WINDOWS_DEPS:-$out/deps}
toolchain=$top/scripts/mingw-toolchain.cmake
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

# apt-get source needs a deb-src entry beside each deb entry of the archive:
# scripts/debsrc.py adds those that are missing, and says what it wrote.
debsrc() {
    apt-get source --print-uris -q "$1" 2>/dev/null | grep -q "\.dsc'" && return
    $sudo python3 scripts/debsrc.py /etc/apt
    $sudo apt-get update -q >&2
}

# builddep NAME CMAKE-ARGS...: Debian's source package NAME built with CMake
# into $deps/NAME-VERSION, unless that is there already, built the same way.
# The newest version the archive lists comes first; when it cannot be fetched
# (an archive between two updates lists a version it no longer has), the
# other versions that apt-cache showsrc lists are tried in turn.
builddep() {
    name=$1
    shift
    debsrc "$name"
    newest=$(apt-get source --print-uris -q "$name" | sed -n "s/.* ${name}_\([^ ]*\)\.dsc .*/\1/p")
    versions=$(printf '%s\n' "$newest" $(apt-cache showsrc "$name" | sed -n 's/^Version: //p') |
        awk 'NF && !seen[$0]++')
    recipe="$* with $(dpkg-query -W gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev | tr '\t\n' '  ')"
    fetched=""
    skipped=""
    for version in $versions; do
        prefix=$deps/$name-$version
        if [ -f "$prefix/built-with" ] && [ "$(cat "$prefix/built-with")" = "$recipe" ]; then
            echo "== $name $version: built already" >&2
            rm -rf "$deps/src/$name"
            eval "$name=\$prefix"
            return
        fi
        rm -rf "$deps/src/$name"
        mkdir -p "$deps/src/$name"
        if (cd "$deps/src/$name" && apt-get source -q "$name=$version" >/dev/null); then
            fetched=$version
            break
        fi
        echo "== $name $version: its source could not be fetched" >&2
        skipped="$skipped $version"
    done
    if [ -z "$fetched" ]; then
        echo "windows: no source of $name could be fetched (tried:$skipped)" >&2
        exit 1
    fi
    echo "== $name $fetched: building from Debian's source${skipped:+ (instead of$skipped)}" >&2
    rm -rf "$prefix"
    srcdir=$(find "$deps/src/$name" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    cmake -S "$srcdir" -B "$deps/src/$name/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        "$@" >/dev/null
    cmake --build "$deps/src/$name/build" -j "$jobs" >/dev/null
    cmake --install "$deps/src/$name/build" >/dev/null
    printf '%s' "$recipe" >"$prefix/built-with"
    rm -rf "$deps/src/$name"
    eval "$name=\$prefix"
}

# libxml2 and ada from Debian unstable's source, as every build of the
# watcher has them (scripts/sidlibs.sh), cross-built.
sidlibs=$(scripts/sidlibs.sh "$toolchain")
# libcurl for http and https with Schannel, which checks certificates against
# the Windows certificate store; zlib for compressed transfer.
builddep curl -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON \
    -DZLIB_USE_STATIC_LIBS=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF \
    -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_DISABLE_LDAP=ON \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DPICKY_COMPILER=OFF

# The watcher, and the watchers that the tests run, pointed at loopback.
echo "== newswatch.exe" >&2
# shellcheck disable=SC2086
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$sidlibs;$curl" -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON \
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
