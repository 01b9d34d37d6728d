#!/bin/sh
# Moves a library pinned in scripts/libraries.txt to a newer version: finds
# the newest version of its source that Debian's archive lists (or takes the
# one given), downloads it, checked against the archive's signed package
# lists, writes its version and the SHA-256 of its .dsc into the file, and
# prints the old and the new version.
#
#   scripts/bumplib.sh NAME [VERSION]     NAME: gumbo, libxml2, ada or curl
#
# Commit the change on its own, once the whole suite (scripts/test.sh) has
# passed with it: the browser check's list of known differences and the
# tests that depend on libxml2's version say what the new version changed.
set -eu
cd "$(dirname "$0")/.."
pins=scripts/libraries.txt
name=${1:?usage: scripts/bumplib.sh NAME [VERSION]}
# shellcheck disable=SC2046 # the pin's fields, split
set -- $(awk -v n="$name" '$1 == n { print $2, $3 }' "$pins") ${2:-}
[ $# -ge 2 ] || { echo "bumplib: $pins pins no $name" >&2; exit 2; }
src=$1 old=$2
new=${3:-$(scripts/debsource.sh newest "$src")}
if [ "$new" = "$old" ]; then
    echo "$name: $old, the newest there is; nothing changed" >&2
    exit 0
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sha=$(scripts/debsource.sh get "$src" "$new" "$dir")
# The line keeps its columns: name, source, version, patches, sha256.
awk -v n="$name" -v v="$new" -v s="$sha" '
    $1 == n { printf "%-10s%-14s%-21s%-10s%-66s%s\n", $1, $2, v, $4, s, $6; next }
    { print }' "$pins" >"$pins.new"
mv "$pins.new" "$pins"
echo "$name: $old -> $new (scripts/libraries.txt)"
