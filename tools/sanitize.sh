#!/usr/bin/env bash
# Builds the test binaries with ThreadSanitizer (the workers' tests) and with
# AddressSanitizer plus UndefinedBehaviorSanitizer (every test binary, window
# and program tests included, offscreen) and runs them; any report fails the run.
#
#   tools/sanitize.sh [tsan] [asan] [-R REGEX] [--gtest_filter=PATTERN]
#
# Both runs when none is named. -R keeps the CTest entries (one per binary,
# or per shard: sorla_app_tests_shard3) whose names match, as ctest -R does;
# in the thread run it keeps the runs of the binaries it matches. A filter
# replaces each kept run's own; it names cases, so a binary's shards then
# run as one.
#
# Build folders: build-tsan and build-asan next to build/. SORLA_SANITIZE_JOBS
# sets the build's parallel jobs (default 3), SORLA_SANITIZE_RUNS how many
# test runs go side by side in the address run (default 2). Each entry's
# output is kept in build-asan/sanitize-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${SORLA_SANITIZE_JOBS:-3}
targets=(sorla_foundation_tests sorla_mail_model_tests sorla_shell_tests)
select='.'
filter=''

configure() { # folder option
    # Line tables only: the reports name files and lines, and the build of
    # every test binary takes far less time and disk than with full debug info.
    cmake -S . -B "$1" -G Ninja -D"$2"=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" >/dev/null
}

build() { # folder option [more targets]
    configure "$1" "$2"
    cmake --build "$1" -j "$jobs" --target "${targets[@]}" "${@:3}"
}

failed=0
run() { # binary filter
    [[ ${1##*/} =~ $select ]] || return 0
    local cases=${filter:-$2}
    echo "== ${1#"$root"/} $cases"
    if ! QT_QPA_PLATFORM=offscreen "$1" --gtest_filter="$cases" --gtest_brief=1; then
        echo "FAILED: ${1#"$root"/}"
        failed=1
    fi
}

tsan() {
    build build-tsan SORLA_TSAN sorla_mail_transport_tests sorla_mail_ui_tests sorla_automation_tests
    local b=$root/build-tsan
    # Some transport tests fork a child of the test binary.
    export TSAN_OPTIONS="suppressions=$root/tools/tsan.supp second_deadlock_stack=1 history_size=4 die_after_fork=0"
    # The secret store's tests are left out: their threads are GLib's own
    # D-Bus workers, uninstrumented on both sides of every report.
    run "$b/foundation/sorla_foundation_tests" 'WorkerThread.*:MailboxFilesTest.AppendLines*'
    # The index loads and saves side by side; copies, compaction and the
    # server mailboxes. The crash test that kills its child at random moments
    # needs the child's normal speed (in both runs); the batch one runs here.
    run "$b/mail/model/sorla_mail_model_tests" \
        'MailboxCopyTest.*:MailboxCrash.KilledDuringBatch*:ServerMailboxTest.*:ServerPassword.*:IndexFile.*:MailboxIndexTest.*:MailboxFileFit.*'
    run "$b/shell/sorla_shell_tests" 'Close.*:MainNetworkHost.*:SaveAll.*:StartAndEnd.*:MailStore.*'
    run "$b/mail/ui/sorla_mail_ui_tests" 'DisplayJob.*'
    run "$b/automation/sorla_automation_tests" 'SearchStore.*:RawScan.*:FilterActions.*:ScriptMessages.*:JunkMailService.*'
    # The online threads and the scheduler, and the mailbox transfers, with
    # the peers they start. A child process starts as a copy in this build
    # (tools/tsan/CloneAsFork.cpp): started in the parent's memory, it wiped
    # the checker's records of the parent.
    run "$b/mail/transport/sorla_mail_transport_tests" 'Online*:NetThread.*:PopTransfer*:NewsTransfer.*'
    unset TSAN_OPTIONS
}

# The CTest entries of the test binaries, one line each: entry, binary,
# shard index and shard count (0 and 1 for an unsplit binary).
test_entries() { # folder
    (cd "$1" && ctest --show-only=json-v1) | /usr/bin/python3 -c '
import json, re, sys
for test in json.load(sys.stdin)["tests"]:
    name = test["name"]
    match = re.fullmatch(r"(sorla_[a-z_]*_tests)(?:_shard[0-9]+)?", name)
    if not match:
        continue
    env = dict(e.split("=", 1) for p in test.get("properties", []) if p["name"] == "ENVIRONMENT" for e in p["value"])
    print(name, match.group(1), env.get("GTEST_SHARD_INDEX", 0), env.get("GTEST_TOTAL_SHARDS", 1))'
}

# One entry under the address checker; its output goes to a log of its own.
# A binary that loads QtWebEngine leaves out the new/delete type check: the
# browser's own classes are freed through a base without a virtual destructor.
# The filter goes by the environment: a --gtest_filter argument switches the
# shards off (tests/support/TestMain.h).
asan_run() { # binary shard-index shard-count log
    local options="detect_leaks=1 detect_stack_use_after_return=1 strict_init_order=1"
    options+=" abort_on_error=0 exitcode=66"
    if [[ $(ldd "$1") == *libQt6WebEngineCore* ]]; then
        options+=" new_delete_type_mismatch=0"
    fi
    local cases='*'
    # The crash test that kills its child at random moments needs the child's normal speed.
    case $1 in */sorla_mail_model_tests) cases='*-MailboxCrash.KilledAtRandomMoments*' ;; esac
    ASAN_OPTIONS="$options" \
        LSAN_OPTIONS="suppressions=$root/tools/lsan.supp print_suppressions=0" \
        UBSAN_OPTIONS="suppressions=$root/tools/ubsan.supp print_stacktrace=1 halt_on_error=0" \
        QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
        SORLA_TEST_ARTIFACTS="$root/build-asan/test-artifacts" \
        GTEST_FILTER="${filter:-$cases}" GTEST_SHARD_INDEX="$2" GTEST_TOTAL_SHARDS="$3" \
        "$1" --gtest_brief=1 >"$4" 2>&1
}

asan() {
    local b=$root/build-asan
    configure "$b" SORLA_SANITIZE
    local entries=() binaries=() entry binary index count
    while read -r entry binary index count; do
        [[ $entry =~ $select ]] || continue
        if [ -n "$filter" ]; then
            # A filter names cases: the binary runs them once, whatever its shards.
            [[ " ${binaries[*]} " != *" $binary "* ]] || continue
            entry=$binary index=0 count=1
        fi
        entries+=("$entry $binary $index $count")
        [[ " ${binaries[*]} " == *" $binary "* ]] || binaries+=("$binary")
    done < <(test_entries "$b")
    if [ ${#entries[@]} -eq 0 ]; then
        echo "no test entry matches $select" >&2
        exit 2
    fi
    # The program too when its tests run: they start it.
    [[ " ${binaries[*]} " != *" sorla_app_tests "* ]] || binaries+=(sorla)
    cmake --build "$b" -j "$jobs" --target "${binaries[@]}"
    local logs=$b/sanitize-logs
    mkdir -p "$logs"
    local runs=${SORLA_SANITIZE_RUNS:-2} path line
    for line in "${entries[@]}"; do
        read -r entry binary index count <<<"$line"
        path=$(find "$b" -name "$binary" -type f -perm -u+x | head -1)
        rm -f "$logs/$entry.log"
        while [ "$(jobs -rp | wc -l)" -ge "$runs" ]; do wait -n || true; done
        echo "== ${path#"$root"/} ($entry)"
        asan_run "$path" "$index" "$count" "$logs/$entry.log" &
    done
    wait
    for line in "${entries[@]}"; do
        read -r entry _ <<<"$line"
        # A report, a test that failed, or a binary that did not reach its end.
        if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|^\[  FAILED  \]' "$logs/$entry.log" ||
            ! grep -q '^\[==========\] .* ran\.' "$logs/$entry.log"; then
            echo "FAILED: $entry (see ${logs#"$root"/}/$entry.log)"
            # An abort (a failed assertion, a pure virtual call) ends the
            # log without a report line: its last lines say why.
            grep -E 'ERROR: (Address|Leak)Sanitizer|SUMMARY: |runtime error:|^\[  FAILED  \]|^ASSERT|pure virtual' \
                "$logs/$entry.log" | sort | uniq -c | head -20 || true
            failed=1
        else
            echo "clean: $entry"
        fi
    done
}

usage() {
    echo "usage: $0 [tsan] [asan] [-R REGEX] [--gtest_filter=PATTERN]" >&2
    exit 2
}

kinds=()
while [ $# -gt 0 ]; do
    case $1 in
        tsan | asan) kinds+=("$1") ;;
        -R) [ $# -ge 2 ] || usage; select=$2; shift ;;
        --gtest_filter=*) filter=${1#--gtest_filter=} ;;
        *) usage ;;
    esac
    shift
done
[ ${#kinds[@]} -gt 0 ] || kinds=(tsan asan)
for kind in "${kinds[@]}"; do
    case $kind in
        tsan) tsan ;;
        asan) asan ;;
    esac
done
exit $failed
