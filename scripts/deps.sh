#!/bin/sh
# The install step: everything that building and testing newswatch fetches
# is fetched here, so that configuring and building need no network, no
# apt-get and no sudo.
#
#   scripts/deps.sh [PACKAGE...]    also installs those packages
#
# Installs the Debian or Ubuntu packages that are missing (scripts/apt.sh),
# then, where the system's libxml2 and ada are not in the range the tests
# were run with, builds the pinned ones (scripts/libs.sh) into the per-user
# cache, where CMake finds them.
set -eu
cd "$(dirname "$0")/.."
scripts/apt.sh g++ cmake make pkg-config libcurl4-openssl-dev libssl-dev ca-certificates \
    zlib1g-dev libgtest-dev python3 openssl dpkg-dev xz-utils "$@"
scripts/libs.sh >/dev/null
