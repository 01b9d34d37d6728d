#!/bin/sh
# Builds the libraries pinned in scripts/libraries.txt from Debian's source
# packages (scripts/debsource.sh fetches and checks them), as static
# libraries, into the per-user cache, and prints the folders they went to,
# as one CMake path list:
#
#   scripts/libs.sh                      libxml2, ada and gumbo for this
#                                        machine, where the system's are not
#                                        in range
#   scripts/libs.sh TOOLCHAIN NAME...    those, cross-built with that CMake
#                                        toolchain file
#
#   libxml2  holds the page's tree and runs the layout's XPath
#   ada      resolves links by the URL Standard, as browsers do (ada-url)
#   gumbo    builds the page's tree by the HTML Standard, as browsers do
#   curl     the Windows cross-build's, with Windows' TLS (Schannel)
#
# The cache (scripts/pinrules.sh says where): a library is built there
# once for each version, recipe and target (TARGET/SOURCE-VERSION, with the
# recipe in its file built-with), and CMake finds it there by itself.
#
# For this machine, a system whose library is in the range that
# scripts/libraries.txt gives it gets its development package installed
# instead, and nothing is built.
set -eu
cd "$(dirname "$0")/.."
. scripts/pinrules.sh
cache=$pincache
if [ $# -gt 0 ]; then
    toolchain=$(realpath "$1")
    shift
    target=$(basename "$toolchain" .cmake)
    compiler=$(dpkg-query -W gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null | tr '\t\n' '  ')
    names=$*
else
    toolchain=""
    target=native
    compiler="gcc $(gcc -dumpfullversion 2>/dev/null || true)"
    names="libxml2 ada gumbo"
fi
# One run at a time: the native builds of a test run and the Windows
# cross-build beside them share the cache.
mkdir -p "$cache"
exec 9>>"$cache/lock"
if ! flock -n 9; then
    echo "libs: waiting for another scripts/deps.sh (pid $(cat "$cache/lock.pid" 2>/dev/null || echo unknown))" >&2
    flock 9
fi
echo "$$" >"$cache/lock.pid"
jobs=$(nproc 2>/dev/null || echo 2)

# system DEVPACKAGE VERSION RANGE: the system's DEVPACKAGE (installed, or
# else the one its archive offers), installed, when it is in RANGE (the
# last column of scripts/libraries.txt) of the pinned VERSION.
system() {
    have=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)
    [ -n "$have" ] || have=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    case $have in "" | "(none)") return 1 ;; esac
    inrange "$have" "$2" "$3" >/dev/null || return 1
    scripts/apt.sh "$1"
    echo "== $name: the system's $have ($1), in the range the tests were run with; nothing to build" >&2
}

# build NAME CMAKE-ARGS...: NAME's pinned source built with CMake into
# $cache/$target/SOURCE-VERSION, unless it is there already, built the same
# way; adds that folder to $prefixes.
prefixes=""
build() {
    name=$1
    shift
    # shellcheck disable=SC2046 # the pin's fields, split
    set -- $(awk -v n="$name" '$1 == n { print $2, $3, $4, $5, $6 }' scripts/libraries.txt) "$@"
    src=$1 version=$2 patches=$3 sha=$4 range=$5
    shift 5
    if [ "$target" = native ]; then
        case $name in
        libxml2) dev=libxml2-dev ;;
        ada) dev=libada-url-dev ;;
        gumbo) dev=libgumbo-dev ;;
        esac
        if system "$dev" "$version" "$range"; then
            # A build of it from before, which CMake would take, goes.
            rm -rf "$cache/native/$src-"*
            return
        fi
    fi
    # An upstream tree that a CMake file of the project's own builds
    # (scripts/NAME.cmake: gumbo's) has that file in its recipe.
    own=scripts/$name.cmake
    lists=""
    if [ -f "$own" ]; then lists=$(sha256sum "$own" | cut -d' ' -f1); fi
    recipe="$sha $patches $compiler${lists:+ $lists} $*"
    # A version that stood in for the pinned one, once it had left the
    # archive, is recorded beside it.
    instead=$cache/$target/$src-$version.instead
    built=$version
    [ -f "$instead" ] && built=$(cat "$instead")
    prefix=$cache/$target/$src-$built
    if [ -f "$prefix/built-with" ] && [ "$(cat "$prefix/built-with")" = "$recipe" ]; then
        if [ "$built" = "$version" ]; then
            echo "== $name $version ($target): built already" >&2
        else
            echo "libs: warning: $name $built ($target) stands in for $version, pinned in" \
                "scripts/libraries.txt, which has left Debian's archive" >&2
        fi
        prefixes="$prefixes${prefixes:+;}$prefix"
        return
    fi
    skip=""
    [ "$patches" = upstream ] && skip=--skip-patches
    [ "$patches" = orig ] && skip=--orig
    dir=$cache/src/$src-$version
    if ! built=$(scripts/debsource.sh fetch "$src" "$version" "$sha" "$dir" $skip); then
        echo "libs: $name $version could not be fetched (above)" >&2
        exit 1
    fi
    if [ -n "$lists" ]; then cp "$own" "$dir/tree/CMakeLists.txt"; fi
    if [ "$built" = "$version" ]; then
        rm -f "$instead"
    else
        printf '%s\n' "$built" >"$instead"
    fi
    prefix=$cache/$target/$src-$built
    echo "== $name $built ($target): building from Debian's source" >&2
    rm -rf "$prefix" "$dir/build-$target"
    # The system's default compilers, whatever compiler the caller uses.
    env -u CC -u CXX -u CFLAGS -u CXXFLAGS \
        cmake -S "$dir/tree" -B "$dir/build-$target" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >"$dir/build-$target.log" 2>&1 &&
        cmake --build "$dir/build-$target" -j "$jobs" >>"$dir/build-$target.log" 2>&1 &&
        cmake --install "$dir/build-$target" >>"$dir/build-$target.log" 2>&1 || {
        cat "$dir/build-$target.log" >&2
        echo "libs: $name $built ($target) did not build (above)" >&2
        exit 1
    }
    rm -rf "$dir/build-$target"
    printf '%s' "$recipe" >"$prefix/built-with"
    prefixes="$prefixes${prefixes:+;}$prefix"
}

for name in $names; do
    case $name in
    # libxml2 for the tree and XPath only (its HTML module holds the
    # document type). The watcher needs no iconv, ICU or zlib of it; it
    # never validates, serializes, reads XML by the reader or the push
    # parser, or fetches anything through libxml2. Each module left out is
    # code that a hostile page can never reach.
    # gumbo as it is: a C99 library with no dependencies.
    gumbo) build gumbo ;;
    libxml2) build libxml2 -DLIBXML2_WITH_HTML=ON -DLIBXML2_WITH_XPATH=ON \
        -DLIBXML2_WITH_CATALOG=OFF -DLIBXML2_WITH_XINCLUDE=OFF -DLIBXML2_WITH_XPTR=OFF \
        -DLIBXML2_WITH_SCHEMAS=OFF -DLIBXML2_WITH_RELAXNG=OFF -DLIBXML2_WITH_SCHEMATRON=OFF \
        -DLIBXML2_WITH_READER=OFF -DLIBXML2_WITH_WRITER=OFF -DLIBXML2_WITH_HTTP=OFF \
        -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_ZLIB=OFF \
        -DLIBXML2_WITH_ISO8859X=OFF -DLIBXML2_WITH_C14N=OFF -DLIBXML2_WITH_DEBUG=OFF \
        -DLIBXML2_WITH_LEGACY=OFF -DLIBXML2_WITH_MODULES=OFF -DLIBXML2_WITH_OUTPUT=OFF \
        -DLIBXML2_WITH_PATTERN=OFF -DLIBXML2_WITH_PUSH=OFF -DLIBXML2_WITH_REGEXPS=OFF \
        -DLIBXML2_WITH_SAX1=OFF -DLIBXML2_WITH_VALID=OFF -DLIBXML2_WITH_PYTHON=OFF \
        -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_DOCS=OFF ;;
    # ada without its tools, tests and benchmarks; it is C++20 inside, and
    # the watcher calls it through its C interface. Debian's patches only
    # rename the shared library for the package and drop remote images from
    # the documentation: upstream's source as it is.
    ada) build ada -DADA_TOOLS=OFF -DADA_TESTING=OFF -DADA_BENCHMARKS=OFF -DBUILD_TESTING=OFF ;;
    # libcurl for http and https with Schannel, which checks certificates
    # against the Windows certificate store (no CA bundle is compiled in:
    # cross-built, curl looks for none); zlib for compressed transfer. The
    # library alone: no curl tool, tests, examples or manuals.
    curl) build curl -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON \
        -DZLIB_USE_STATIC_LIBS=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF \
        -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_DISABLE_LDAP=ON \
        -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_LIBCURL_DOCS=OFF -DBUILD_MISC_DOCS=OFF \
        -DENABLE_CURL_MANUAL=OFF -DPICKY_COMPILER=OFF ;;
    *) echo "libs: scripts/libraries.txt pins no $name" >&2; exit 2 ;;
    esac
done
echo "$prefixes"
