#!/bin/sh
# Fetches a source package from Debian's archive: the one way the project
# fetches a library's source. apt and /etc/apt are left as they are.
#
#   scripts/debsource.sh fetch SOURCE VERSION SHA256 DIR [--skip-patches]
#       SOURCE at VERSION, whose .dsc has that SHA-256 (scripts/libraries.txt),
#       unpacked into DIR/tree; prints the version it unpacked. Where VERSION
#       has left the archive, takes the newest of the same minor line from
#       the archive's signed package lists, and says so.
#   scripts/debsource.sh fetch SOURCE VERSION SHA256 DIR --orig
#       SOURCE's upstream tarball at VERSION (SOURCE_VERSION.orig.tar.xz),
#       which has that SHA-256, unpacked into DIR/tree; for a source whose
#       .dsc the archive does not serve.
#   scripts/debsource.sh newest SOURCE
#       prints the newest version of SOURCE that the archive lists
#   scripts/debsource.sh get SOURCE VERSION DIR
#       downloads SOURCE at VERSION into DIR, checked against the archive's
#       signed package lists; prints the SHA-256 of its .dsc
#
# The pinned version comes straight from the archive's pool, checked against
# the pinned SHA-256 of its .dsc, and each file the .dsc names against the
# SHA-256 that the .dsc gives it (dpkg-source checks them again). Anything
# else goes through apt with a private sources list and package lists under
# the cache, Debian's signing keys and the suites unstable, testing, stable
# and oldstable (every version of a source that Debian still has).
#
# The archive: NEWSWATCH_DEBIAN_MIRROR if set, else the first Debian archive
# that this machine's apt sources name, else http://deb.debian.org/debian
# (Ubuntu's sources name none). The cache: scripts/pinrules.sh.
set -eu
cd "$(dirname "$0")/.."
. scripts/pinrules.sh
cache=$pincache
mkdir -p "$cache"

die() {
    echo "debsource: $*" >&2
    exit 1
}

mirror=${NEWSWATCH_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
    mirror=$(apt-get indextargets --no-release-info --format '$(REPO_URI)' 2>/dev/null |
        grep -m1 -E '/debian/?$' || true)
fi
mirror=${mirror:-http://deb.debian.org/debian}
mirror=${mirror%/}

# download URL FILE SHA256: apt's own downloader, which checks the hash and
# honours apt's proxy settings.
download() {
    /usr/lib/apt/apt-helper -o APT::Sandbox::User="$(id -un)" -o Acquire::Retries=0 \
        download-file "$1" "$2" "SHA256:$3"
}

# The private apt set-up, for what the pins do not name.
apt=$cache/apt
private() {
    cmd=$1
    shift
    $cmd -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" \
        -o Dir::State::Status=/dev/null -o APT::Sandbox::User="$(id -un)" "$@"
}
aptget() { private apt-get "$@"; }
aptupdate() {
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    [ -f "$keyring" ] || scripts/apt.sh debian-archive-keyring
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    for suite in unstable testing stable oldstable; do
        echo "deb-src [signed-by=$keyring] $mirror $suite main"
    done >"$apt/sources.list"
    if ! aptget -o Acquire::Retries=0 update >"$apt/update.log" 2>&1 ||
        grep -q '^\(W\|E\): Failed to fetch' "$apt/update.log"; then
        die "Debian's archive at $mirror cannot be reached (what apt said: $apt/update.log)." \
            "Set NEWSWATCH_DEBIAN_MIRROR to a Debian mirror that this machine reaches and run" \
            "scripts/deps.sh again; or install libraries that stand in for the pinned ones" \
            "(scripts/libraries.txt) and configure with -DNEWSWATCH_PINNED_LIBS=OFF"
    fi
}
versions() { private apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u; }
# newestfirst VERSION...: the versions, newest first, by Debian's rules.
newestfirst() {
    for v in "$@"; do
        n=0
        for w in "$@"; do
            if dpkg --compare-versions "$w" gt "$v"; then n=$((n + 1)); fi
        done
        echo "$n $v"
    done | sort -n | cut -d' ' -f2
}
# get SOURCE VERSION DIR: through apt, checked against the signed lists.
get() {
    mkdir -p "$3"
    (cd "$3" && aptget source --download-only "$1=$2" >"$3/get.log" 2>&1) || {
        cat "$3/get.log" >&2
        die "the source of $1 $2 could not be downloaded (apt-get source, above)"
    }
    sha256sum "$3/$1_$(echo "$2" | sed 's/^[0-9]*://').dsc" | cut -d' ' -f1
}

# unpack DIR [--skip-patches]: the .dsc in DIR into DIR/tree.
unpack() {
    dir=$1
    shift
    rm -rf "$dir/tree"
    (cd "$dir" && dpkg-source "$@" -x ./*.dsc tree >"$dir/unpack.log" 2>&1) || {
        cat "$dir/unpack.log" >&2
        die "dpkg-source could not unpack $(ls "$dir"/*.dsc) (above)"
    }
}

fetch() {
    src=$1 version=$2 sha=$3 dir=$4
    shift 4
    case $src in
    lib*) pool=pool/main/$(echo "$src" | cut -c1-4)/$src ;;
    *) pool=pool/main/$(echo "$src" | cut -c1)/$src ;;
    esac
    bare=$(echo "$version" | sed 's/^[0-9]*://')
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "${1:-}" = --orig ]; then
        orig=${src}_$bare.orig.tar.xz
        download "$mirror/$pool/$orig" "$dir/$orig" "$sha" >"$dir/download.log" 2>&1 || {
            cat "$dir/download.log" >&2
            die "$orig could not be downloaded from $mirror/$pool, or is not the one pinned" \
                "in scripts/libraries.txt (SHA-256 $sha)"
        }
        mkdir "$dir/tree"
        tar -xJf "$dir/$orig" -C "$dir/tree" --strip-components=1 ||
            die "$orig could not be unpacked"
        echo "$version"
        return
    fi
    dsc=${src}_$bare.dsc
    if download "$mirror/$pool/$dsc" "$dir/$dsc" "$sha" >"$dir/download.log" 2>&1; then
        # The files the .dsc names, each with the SHA-256 it gives.
        sed -n '/^Checksums-Sha256:/,/^[^ ]/ s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)$/\1 \2/p' \
            "$dir/$dsc" >"$dir/files"
        [ -s "$dir/files" ] || die "$dsc names no files with their SHA-256"
        while read -r filesha file; do
            download "$mirror/$pool/$file" "$dir/$file" "$filesha" >>"$dir/download.log" 2>&1 || {
                cat "$dir/download.log" >&2
                die "$file could not be downloaded from $mirror/$pool, or is not what $dsc says (above)"
            }
        done <"$dir/files"
        unpack "$dir" "$@"
        echo "$version"
        return
    fi
    if grep -q 'Hash Sum mismatch\|Hashes of expected file' "$dir/download.log"; then
        cat "$dir/download.log" >&2
        die "$dsc from $mirror is not the one pinned in scripts/libraries.txt (SHA-256 $sha)"
    fi
    # Gone from the pool (or the pool unreachable: aptupdate says so). The
    # versions of the same minor line that the signed lists name, newest
    # first, until one can be downloaded (a mirror between two updates can
    # list a version it does not have yet).
    aptupdate
    instead=""
    tried=""
    # shellcheck disable=SC2046 # the versions, a word each
    for v in $(newestfirst $(versions "$src")); do
        [ "$(line "$v")" = "$(line "$version")" ] || continue
        rm -rf "$dir"
        if (get "$src" "$v" "$dir" >/dev/null 2>&1); then
            instead=$v
            break
        fi
        tried="$tried $v"
    done
    if [ -z "$instead" ]; then
        cat "$dir/download.log" "$dir/get.log" 2>/dev/null >&2 || true
        die "Debian's archive ($mirror) has neither $src $version, pinned in" \
            "scripts/libraries.txt, nor another $(line "$version").x${tried:+ that downloads (tried:$tried)};" \
            "move the pin with scripts/bumplib.sh $src, in a commit of its own whose tests pass"
    fi
    echo "debsource: warning: $src $version, pinned in scripts/libraries.txt, has left" \
        "Debian's archive; taking $instead, the newest $(line "$version").x there" \
        "(scripts/bumplib.sh $src moves the pin)" >&2
    unpack "$dir" "$@"
    echo "$instead"
}

case ${1:-} in
fetch) [ $# -ge 5 ] || die "usage: debsource.sh fetch SOURCE VERSION SHA256 DIR [--skip-patches|--orig]"
    shift
    fetch "$@" ;;
newest) [ $# -eq 2 ] || die "usage: debsource.sh newest SOURCE"
    aptupdate
    # shellcheck disable=SC2046 # the versions, a word each
    v=$(newestfirst $(versions "$2") | head -n 1)
    [ -n "$v" ] || die "Debian's archive lists no source package $2"
    echo "$v" ;;
get) [ $# -eq 4 ] || die "usage: debsource.sh get SOURCE VERSION DIR"
    aptupdate
    get "$2" "$3" "$4" ;;
*) die "usage: debsource.sh fetch|newest|get ..." ;;
esac
