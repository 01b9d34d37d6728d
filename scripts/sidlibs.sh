#!/bin/sh
# Builds the two libraries the watcher needs newer than Debian 12 and 13 ship,
# from the source packages of Debian's unstable suite (sid), as static
# libraries, and prints the folders they went to, as one CMake path list:
#
#   libxml2  2.14 and later tokenize HTML as the HTML standard does (comments,
#            script data, character references); Debian 12 and 13 have 2.9.14
#   ada      resolves links by the URL Standard, as browsers do (ada-url)
#
#   scripts/sidlibs.sh                    for this machine
#   scripts/sidlibs.sh TOOLCHAIN-FILE     cross-built with that CMake toolchain
#
# Usage from a build script:
#   cmake -S . -B build -DCMAKE_PREFIX_PATH="$(scripts/sidlibs.sh)" \
#         -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON
#
# The user's apt set-up is left alone: apt reads a private sources list and
# lists folder under the cache, naming the archive that this machine's own
# sources name. Sources and builds are kept under $NEWSWATCH_DEPS (default
# build-deps in the checkout), so every build variant of a run shares one
# build; a library is built again only when its version or recipe changes.
set -eu
toolchain=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/deps.sh g++ cmake make dpkg-dev debian-archive-keyring python3 >&2

deps=${NEWSWATCH_DEPS:-$top/build-deps}
case $toolchain in
"") target=native ;;
*) target=$(basename "$toolchain" .cmake) ;;
esac
apt=$deps/apt
# One run at a time in a folder: the builds of a test run (the native ones and
# the Windows cross-build beside them) share its apt lists and sources.
mkdir -p "$deps"
exec 9>"$deps/lock"
flock 9
jobs=$(nproc 2>/dev/null || echo 2)

# The private apt set-up: Debian's archive as this machine's sources name it,
# its unstable suite, source packages only.
aptget() {
    apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" \
        -o APT::Sandbox::User=root "$@"
}
if [ ! -f "$apt/updated" ] || [ -n "$(find "$apt/updated" -mtime +1)" ]; then
    mirror=$(python3 scripts/debsrc.py --uris /etc/apt | grep -m1 '/debian$' || true)
    if [ -z "$mirror" ]; then
        echo "sidlibs: no entry for Debian's archive (a URI ending in /debian) in /etc/apt" >&2
        exit 1
    fi
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror sid main" \
        >"$apt/sources.list"
    aptget update >&2
    touch "$apt/updated"
fi

# build NAME PATCHES CMAKE-ARGS...: the unstable suite's source package NAME,
# with Debian's patches or without them (PATCHES: patched or upstream), built
# with CMake into $deps/TARGET/NAME-VERSION, unless that is there already,
# built the same way; prints that folder.
build() {
    name=$1
    patches=$2
    shift 2
    version=$(aptget source --print-uris "$name" 2>/dev/null |
        sed -n "s/.* ${name}_\([^ ]*\)\.dsc .*/\1/p")
    if [ -z "$version" ]; then
        echo "sidlibs: Debian's unstable suite lists no source package $name" >&2
        exit 1
    fi
    prefix=$deps/$target/$name-$version
    recipe="$patches $toolchain $*"
    if [ -f "$prefix/built-with" ] && [ "$(cat "$prefix/built-with")" = "$recipe" ]; then
        echo "== $name $version ($target): built already" >&2
        echo "$prefix"
        return
    fi
    src=$deps/src/$name-$version-$patches
    if [ ! -f "$src/fetched" ]; then
        rm -rf "$src"
        mkdir -p "$src"
        (cd "$src" && aptget source --download-only "$name=$version" >/dev/null 2>&1) || {
            echo "sidlibs: the source of $name $version could not be fetched" >&2
            exit 1
        }
        skip=""
        [ "$patches" = upstream ] && skip=--skip-patches
        # apt checked the files against the archive's signed index; dpkg-source
        # would only add that it lacks the uploader's key.
        (cd "$src" && dpkg-source -q $skip -x ./*.dsc tree >/dev/null 2>&1)
        touch "$src/fetched"
    fi
    echo "== $name $version ($target): building from Debian's unstable source" >&2
    tree=$src/tree
    rm -rf "$prefix" "$src/build-$target"
    cmake -S "$tree" -B "$src/build-$target" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >/dev/null
    cmake --build "$src/build-$target" -j "$jobs" >"$src/build.log" 2>&1 || {
        cat "$src/build.log" >&2
        exit 1
    }
    cmake --install "$src/build-$target" >/dev/null
    rm -rf "$src/build-$target"
    printf '%s' "$recipe" >"$prefix/built-with"
    echo "$prefix"
}

# libxml2 for its HTML parser and XPath only: the watcher decodes pages
# itself and hands libxml2 UTF-8, so it needs no iconv, ICU or zlib.
libxml2=$(build libxml2 patched -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
    -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_MODULES=OFF \
    -DLIBXML2_WITH_PYTHON=OFF \
    -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF)
# ada without its tools, tests and benchmarks; it is C++20 inside, and the
# watcher calls it through its C interface. Debian's patches only rename the
# shared library for the package (libada-url.so, a name a static library
# would get too) and drop remote images from the documentation: upstream's
# source as it is.
ada=$(build ada-url upstream -DADA_TOOLS=OFF -DADA_TESTING=OFF -DADA_BENCHMARKS=OFF -DBUILD_TESTING=OFF)
echo "$libxml2;$ada"
