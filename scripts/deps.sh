#!/bin/sh
# Installs what building and testing newswatch needs, on Debian or Ubuntu.
# Only packages that are missing are installed; runs apt-get as root or
# through sudo.
set -eu

need="g++ cmake make pkg-config libxml2-dev libcurl4-openssl-dev libssl-dev ca-certificates zlib1g-dev libgtest-dev python3 openssl $*"

missing=""
for p in $need; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "installing:$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q >&2
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing >&2
