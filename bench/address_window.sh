#!/usr/bin/env bash
# The address window's benchmark at 10,000 and 90,000 entries: each time and
# the 90,000/10,000 ratio, which stays near 9 when rows are measured once per
# change, not per paint.
exec "$(dirname "$0")/size_ratios.sh" "${1:-build}/bench/AddressWindowBench"
