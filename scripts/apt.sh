#!/bin/sh
# Installs the Debian or Ubuntu packages it is given, those that are missing,
# with apt-get, as root or through sudo.
#
#   scripts/apt.sh PACKAGE...
set -eu
missing=""
for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "installing:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
if ! { $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends $missing; } >&2; then
    echo "apt.sh: could not install$missing: apt-get says why above (no archive in reach, another apt at work, no sudo); or install them yourself" >&2
    exit 1
fi
