#!/bin/sh
# Installs what is missing, builds newswatch and starts it.
#
#   scripts/watch.sh                       watch the sample site that ships here
#   scripts/watch.sh http://www.site.cn    watch that site (built in for good)
#
# The watcher itself takes no arguments: the site is built into it, so each
# site gets a build folder of its own.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh xdg-utils

jobs=$(nproc 2>/dev/null || echo 2)
if [ $# -gt 0 ]; then
    site=$1
    dir=build
    set -- -DNEWSWATCH_EDUURL="$site"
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
