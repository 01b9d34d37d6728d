#!/bin/sh
# Runs a command in a fresh Debian system, as a newcomer would on a new
# machine: a minimal system of the given release made with mmdebstrap from
# the package archive this machine uses, a clone of this checkout's HEAD in
# /root/newswatch, and the command run there as root.
#
#   scripts/fresh.sh RELEASE [--timeout SECONDS] [COMMAND [ARG]...]
#
#   RELEASE   12 (bookworm) or 13 (trixie)
#   COMMAND   default: scripts/test.sh, the whole suite
#   --timeout ends the command with Ctrl-C (SIGINT) after that many seconds,
#             counted from its start, set-up included; ending so is success
#
# The minimal system is made once and kept as a tarball under
# $NEWSWATCH_FRESH_CACHE (default ~/.cache/newswatch-fresh, remade when a
# week old), with the packages that runs download, so a second run starts in
# seconds; two runs of one release at a time would share that package cache,
# and the second one's apt-get would find it locked. Every run unpacks a new
# copy and removes it afterwards. /proc, /dev, /dev/pts and /sys are the
# machine's own (the tests use pseudo-terminals and /proc); so is the
# network: ports the command listens on are this machine's loopback ports.
# NEWSWATCH_CMAKE_ARGS is passed on.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

usage() {
    echo "usage: scripts/fresh.sh 12|13 [--timeout SECONDS] [COMMAND [ARG]...]" >&2
    exit 2
}
case ${1:-} in
12 | bookworm) release=12 suite=bookworm ;;
13 | trixie) release=13 suite=trixie ;;
*) usage ;;
esac
shift
timeout=""
if [ "${1:-}" = --timeout ]; then
    [ $# -ge 2 ] || usage
    timeout=$2
    shift 2
fi
[ $# -gt 0 ] || set -- scripts/test.sh

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
scripts/apt.sh mmdebstrap git

# The archive this machine installs from: the URIs of its apt sources, as apt
# reads them (one-line and deb822 alike).
uris=$(apt-get indextargets --no-release-info --format '$(REPO_URI)' | sed 's,/$,,' | awk '!seen[$0]++')
mirror=$(echo "$uris" | grep -m1 '/debian$' || true)
if [ -z "$mirror" ]; then
    echo "fresh: no deb entry for Debian's archive (a URI ending in /debian) in /etc/apt" >&2
    exit 1
fi
# Mirrors keep the security archive beside the main one.
security=$(echo "$uris" | grep -m1 '/debian-security$' || echo "$mirror-security")

cache=${NEWSWATCH_FRESH_CACHE:-${HOME:-/root}/.cache/newswatch-fresh}
base=$cache/debian-$release.tar
debs=$cache/debs-$release
mkdir -p "$cache" "$debs/partial"
if [ -f "$base" ] && [ -n "$(find "$base" -mtime +7)" ]; then
    rm -f "$base"
fi
if [ ! -f "$base" ]; then
    echo "== making a minimal Debian $release ($suite) from $mirror" >&2
    $sudo mmdebstrap --variant=minbase --quiet "$suite" "$cache/new-$release.tar" \
        "deb $mirror $suite main" "deb $mirror $suite-updates main" \
        "deb $security $suite-security main"
    mv "$cache/new-$release.tar" "$base"
fi

root=$(mktemp -d "$cache/debian-$release.XXXXXX")
# Unmounts in the reverse order, and removes the copy only when nothing is
# mounted in it any more.
cleanup() {
    status=$?
    trap - EXIT INT TERM HUP
    for m in sys dev/pts dev proc var/cache/apt/archives; do
        if mountpoint -q "$root/$m"; then
            $sudo umount "$root/$m" || $sudo umount -l "$root/$m" || true
        fi
    done
    if grep -q " $root/" /proc/self/mounts; then
        echo "fresh: still mounted under $root, left in place" >&2
    else
        $sudo rm -rf --one-file-system "$root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

$sudo tar -C "$root" -xpf "$base"
$sudo cp /etc/resolv.conf /etc/hosts "$root/etc/"
# The archive is this machine's, and so is what its apt is told about the
# archive's dates: a mirror that serves an older snapshot of the archive
# needs its Release files' dates left unchecked here and there alike.
apt-config dump | grep -E '^Acquire::Check-(Valid-Until|Date) ' |
    $sudo tee "$root/etc/apt/apt.conf.d/99newswatch-archive-dates" >/dev/null || true
$sudo mount -t proc proc "$root/proc"
$sudo mount --bind /dev "$root/dev"
$sudo mount --bind /dev/pts "$root/dev/pts"
$sudo mount --bind /sys "$root/sys"
$sudo mount --bind "$debs" "$root/var/cache/apt/archives"

head=$(git rev-parse HEAD)
$sudo git clone -q --no-checkout "$top" "$root/root/newswatch"
$sudo git -C "$root/root/newswatch" checkout -q --detach "$head"
echo "== Debian $release: $(git log -1 --format='%h %s' "$head")" >&2
echo "== running: $*" >&2

set -- chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    NEWSWATCH_CMAKE_ARGS="${NEWSWATCH_CMAKE_ARGS:-}" \
    sh -c 'cd /root/newswatch && exec "$@"' sh "$@"
[ -n "$timeout" ] && set -- timeout -s INT -k 15 "$timeout" "$@"
status=0
$sudo "$@" || status=$?
if [ -n "$timeout" ] && [ "$status" -eq 124 ]; then
    echo "== stopped after ${timeout}s, as asked" >&2
    status=0
fi
echo "== Debian $release: exit status $status" >&2
exit "$status"
