#!/bin/sh
# Compiler launcher: runs the compile through ccache. A precompiled header is
# compiled with its own earlier output removed first: ccache would otherwise
# hash that stale file as an input and miss, and the new header (never
# byte-identical to the old) would then make every file that uses it miss too.
prev=
for arg in "$@"; do
    if [ "$prev" = -o ]; then
        case $arg in *.gch) rm -f "$arg" ;; esac
    fi
    prev=$arg
done
exec "$@"
