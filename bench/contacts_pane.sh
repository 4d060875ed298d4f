#!/usr/bin/env bash
# The contacts view's benchmark at 10,000 and 90,000 entries: each time and
# the 90,000/10,000 ratio, which stays near 9 when loading is linear and a
# paint lays out only the cards it shows.
exec "$(dirname "$0")/size_ratios.sh" "${1:-build}/bench/ContactsPaneBench"
