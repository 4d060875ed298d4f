#!/usr/bin/env bash
# The parser's round-trip fuzz target for one minute, as CI runs it after
# ./test.sh: builds only parser_fuzz with clang (build-fuzz/), seeds it with the
# generated corpus and the kept regressions, and fails on any finding (a crash,
# a hang, or a message that changes on a second store cycle). A finding is
# left in build-fuzz/findings/: keep it in mail/model/tests/fuzz/regressions/.
#
#   tools/fuzz_parser.sh [seconds]      (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
source tools/ci_phase.sh
sorla_phase packages sorla_install_packages clang-14 libclang-rt-14-dev
seconds=${1:-60}
jobs=${SORLA_JOBS:-$(nproc)}
# No precompiled headers here: clang's carry a timestamp and the clone's paths,
# so every file using one would miss the compiler cache in the next run.
CC=clang-14 CXX=clang++-14 sorla_phase fuzz-configure cmake -S . -B build-fuzz -G Ninja -DSORLA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
sorla_phase fuzz-build cmake --build build-fuzz -j "$jobs" --target parser_fuzz
corpus=build-fuzz/parser-corpus
findings=build-fuzz/findings
rm -rf "$corpus"
mkdir -p "$corpus" "$findings"
/usr/bin/python3 mail/model/tests/corpus/make_corpus.py "$corpus" >/dev/null
# The same binary walks the same inputs in every run, so a red run is the
# code's doing and can be repeated: a fixed seed, the target's own fixed hash
# and boundary seeds, no corpus reload on a timer, and an input cap that ends
# the run (the time limit is only a guard for a very slow machine, which then
# walks a part of the same road and cannot find more).
sorla_phase fuzz-run build-fuzz/mail/model/parser_fuzz -seed=1 -runs=$((seconds * 100)) -max_total_time=$((seconds * 3)) -reload=0 \
    -timeout=30 -rss_limit_mb=4096 -artifact_prefix="$findings/" -print_final_stats=1 \
    "$corpus" mail/model/tests/fuzz/regressions
