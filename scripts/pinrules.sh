#!/bin/sh
# The install step's rules, stated once: where the pinned libraries are
# built, and which versions of a system's library stand in for a pin.
# Sourced by scripts/libs.sh and scripts/debsource.sh; run by CMake
# (src/libraries.cmake):
#
#   sh scripts/pinrules.sh cache                      prints the cache folder
#   sh scripts/pinrules.sh inrange HAVE PIN RANGE     succeeds when version
#       HAVE stands in for the pinned version PIN, by RANGE, the last column
#       of scripts/libraries.txt; prints the range in words either way
#
# The cache: NEWSWATCH_DEPS, default ${XDG_CACHE_HOME:-~/.cache}/newswatch,
# shared by every build folder and every clone.
pincache=${NEWSWATCH_DEPS:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/newswatch}

# The upstream version in a Debian version (2.15.4 in 2.15.4+dfsg-1, 2.9.14
# in 2.12.7+dfsg+really2.9.14-2) and its minor line (2.15).
upstream() {
    echo "$1" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' -e 's/.*really//' -e 's/^\([0-9.]*\).*/\1/'
}
line() { upstream "$1" | cut -d. -f1,2; }

# inrange HAVE PIN RANGE: "line", PIN's minor line and no older than PIN;
# "from-X", X or later. Prints the range in words.
inrange() {
    case $3 in
    from-*) least=${3#from-}
        echo "$least or later" ;;
    *) least=$(upstream "$2")
        echo "$least to $(line "$2").x"
        [ "$(line "$1")" = "$(line "$2")" ] || return 1 ;;
    esac
    [ "$(printf '%s\n%s\n' "$least" "$(upstream "$1")" | sort -V | head -n 1)" = "$least" ]
}

case ${0##*/} in
pinrules.sh)
    case ${1:-} in
    cache) echo "$pincache" ;;
    inrange) [ $# -eq 4 ] || exit 2
        inrange "$2" "$3" "$4" ;;
    *) echo "usage: scripts/pinrules.sh cache | inrange HAVE PIN RANGE" >&2
        exit 2 ;;
    esac ;;
esac
