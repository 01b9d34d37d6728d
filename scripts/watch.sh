#!/bin/sh
# Installs what is missing, builds newswatch and starts it.
#
#   scripts/watch.sh                          watch the sample site that ships here
#   scripts/watch.sh URL [SETTING...]         watch the page at URL (built in for good)
#
# URL is the address of the page that holds the news list: the site root
# (http://www.site.cn) or a list page below it (http://www.site.cn/tzgg.htm).
# Each SETTING is one of the README's CMake settings, written as for cmake,
# such as '-DNEWSWATCH_ITEMS=//ul[@class="list"]/li/a' or
# -DNEWSWATCH_KEYWORDS="高职;专升本": what newswatch-probe suggests can be
# tried as it is. A setting not given is its default, whatever an earlier
# run gave it.
#
# The watcher itself takes no arguments: the site is built into it, so each
# site gets a build folder of its own.
set -eu
cd "$(dirname "$0")/.."

usage="usage: scripts/watch.sh [URL [-DNEWSWATCH_SETTING=VALUE...]]"
if [ $# -gt 0 ]; then
    case $1 in
    -*) echo "watch: the first argument is the address to watch; $usage" >&2; exit 2 ;;
    esac
    site=$1
    shift
    for setting in "$@"; do
        case $setting in
        -DNEWSWATCH_EDUURL=* | -DNEWSWATCH_EDUURL:*)
            echo "watch: the address to watch is the first argument, not $setting" >&2; exit 2 ;;
        -DNEWSWATCH_?*=*) ;;
        *) echo "watch: '$setting' is no -DNEWSWATCH_...=VALUE setting; $usage" >&2; exit 2 ;;
        esac
    done
fi

scripts/deps.sh xdg-utils

jobs=$(nproc 2>/dev/null || echo 2)
if [ -n "${site:-}" ]; then
    dir=build
    # The settings of an earlier run go first, so that those not given
    # again are their defaults.
    set -- -UNEWSWATCH_WAIT -UNEWSWATCH_KEYWORDS -UNEWSWATCH_ITEMS -UNEWSWATCH_TITLE \
        -UNEWSWATCH_DATE -UNEWSWATCH_LINK -DNEWSWATCH_EDUURL="$site" "$@"
else
    port=47380
    site=http://127.0.0.1:$port
    dir=build-sample
    # A short wait, so that the sample site's new items show up quickly.
    set -- -DNEWSWATCH_EDUURL="$site" -DNEWSWATCH_WAIT=10
fi

# Configure's own output is kept back, but for its line on each library:
# which libxml2 and which ada the watcher is built with, and why.
mkdir -p "$dir"
cmake -S . -B "$dir" "$@" >"$dir/configure.log" || { cat "$dir/configure.log" >&2; exit 1; }
grep '^-- newswatch:' "$dir/configure.log" >&2 || true
cmake --build "$dir" -j "$jobs" >/dev/null
# The sample site starts once the watcher is built, so that the item it
# puts up 15 seconds later comes after the watcher's first pass and is
# announced on a later one.
if [ -n "${port:-}" ]; then
    python3 scripts/samplesite.py "$port" &
    samplesite=$!
    trap 'kill $samplesite 2>/dev/null' EXIT INT TERM
    sleep 1
fi
echo "newswatch: watching $site (Ctrl-C to stop)" >&2
"$dir/newswatch"
