#!/usr/bin/env bash
# Builds the test binaries with ThreadSanitizer (the workers' tests) and with
# AddressSanitizer plus UndefinedBehaviorSanitizer (every test binary, window
# and program tests included, offscreen) and runs them; any report fails the run.
#
#   tools/sanitize.sh [tsan] [asan]      (both when none is named)
#
# Build folders: build-tsan and build-asan next to build/. SORLA_SANITIZE_JOBS
# sets the build's parallel jobs (default 3), SORLA_SANITIZE_RUNS how many
# test binaries run side by side in the address run (default 2). Each
# binary's output is kept in build-asan/sanitize-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${SORLA_SANITIZE_JOBS:-3}
targets=(sorla_foundation_tests sorla_mail_model_tests sorla_shell_tests)

# The shell binary's window tests run inside the uninstrumented Qt GUI and
# WebEngine libraries; only its logic tests run here.
window_suites() {
    grep -ho '^TEST[_FP]*( *[A-Za-z0-9_]*' shell/tests/forms/*.cpp | sed 's/.*( *//; s/$/.*/' | sort -u | paste -sd:
}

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
    echo "== ${1#"$root"/} ${2:-}"
    if ! QT_QPA_PLATFORM=offscreen "$1" --gtest_filter="$2" --gtest_brief=1; then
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
    # The online threads and the scheduler, and the mailbox transfers. The
    # suites that start peers (QProcess, by clone with CLONE_VM | CLONE_VFORK)
    # run apart from the scheduler's, whose test latch the checker otherwise
    # reported as unlocked. The first one or two tests of a run that use the
    # online news or IMAP threads still report hand-overs a std::mutex
    # orders, and name a mutex the thread holds as already destroyed: the
    # checker has lost the mutex's state. The same tests report nothing when
    # others ran before them (the IMAP ones here; alone, their first two
    # report). Not the cause: the peer's start (moved before every test) nor
    # the child process's setup function.
    local alone='OnlineScheduler.*:OnlineTrees.*:OnlineListing.*'
    run "$b/mail/transport/sorla_mail_transport_tests" "$alone"
    run "$b/mail/transport/sorla_mail_transport_tests" "Online*:NetThread.*:PopTransfer*:NewsTransfer.*-$alone"
    unset TSAN_OPTIONS
}

# Every test binary the build makes (sorla_<subsystem>_tests and the program's).
test_binaries() { # folder
    cmake --build "$1" --target help | sed -n 's/^\(sorla_[a-z_]*_tests\): .*/\1/p' | sort -u
}

# One binary under the address checker; its output goes to a log of its own.
# A binary that loads QtWebEngine leaves out the new/delete type check: the
# browser's own classes are freed through a base without a virtual destructor.
asan_run() { # binary log
    local options="detect_leaks=1 detect_stack_use_after_return=1 strict_init_order=1"
    options+=" abort_on_error=0 exitcode=66"
    if [[ $(ldd "$1") == *libQt6WebEngineCore* ]]; then
        options+=" new_delete_type_mismatch=0"
    fi
    local filter='*'
    # The crash test that kills its child at random moments needs the child's normal speed.
    case $1 in */sorla_mail_model_tests) filter='*-MailboxCrash.KilledAtRandomMoments*' ;; esac
    ASAN_OPTIONS="$options" \
        LSAN_OPTIONS="suppressions=$root/tools/lsan.supp print_suppressions=0" \
        UBSAN_OPTIONS="suppressions=$root/tools/ubsan.supp print_stacktrace=1 halt_on_error=0" \
        QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
        SORLA_TEST_ARTIFACTS="$root/build-asan/test-artifacts" \
        "$1" --gtest_filter="$filter" --gtest_brief=1 >"$2" 2>&1
}

asan() {
    local b=$root/build-asan
    configure "$b" SORLA_SANITIZE
    local names
    mapfile -t names < <(test_binaries "$b")
    # The program too: the program's tests start it.
    cmake --build "$b" -j "$jobs" --target "${names[@]}" sorla
    local logs=$b/sanitize-logs
    rm -rf "$logs" && mkdir -p "$logs"
    local runs=${SORLA_SANITIZE_RUNS:-2} name path
    for name in "${names[@]}"; do
        path=$(find "$b" -name "$name" -type f -perm -u+x | head -1)
        while [ "$(jobs -rp | wc -l)" -ge "$runs" ]; do wait -n || true; done
        echo "== ${path#"$root"/}"
        asan_run "$path" "$logs/$name.log" &
    done
    wait
    for name in "${names[@]}"; do
        # A report, a test that failed, or a binary that did not reach its end.
        if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|^\[  FAILED  \]' "$logs/$name.log" ||
            ! grep -q '^\[==========\] .* ran\.' "$logs/$name.log"; then
            echo "FAILED: $name (see ${logs#"$root"/}/$name.log)"
            # An abort (a failed assertion, a pure virtual call) ends the
            # log without a report line: its last lines say why.
            grep -E 'ERROR: (Address|Leak)Sanitizer|SUMMARY: |runtime error:|^\[  FAILED  \]|^ASSERT|pure virtual' \
                "$logs/$name.log" | sort | uniq -c | head -20 || true
            failed=1
        fi
    done
}

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(tsan asan)
for kind in "${kinds[@]}"; do
    case $kind in
        tsan) tsan ;;
        asan) asan ;;
        *) echo "usage: $0 [tsan] [asan]" >&2; exit 2 ;;
    esac
done
exit $failed
