#!/usr/bin/env bash
# Builds the logic test binaries with ThreadSanitizer and with AddressSanitizer
# plus UndefinedBehaviorSanitizer and runs them; any report fails the run.
#
#   tools/sanitize.sh [tsan] [asan]      (both when none is named)
#
# Build folders: build-tsan and build-asan next to build/. SORLA_SANITIZE_JOBS
# sets the build's parallel jobs (default 3).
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

build() { # folder option [more targets]
    cmake -S . -B "$1" -G Ninja -D"$2"=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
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
    build build-tsan SORLA_TSAN sorla_mail_transport_tests
    local b=$root/build-tsan
    # Some transport tests fork a child of the test binary.
    export TSAN_OPTIONS="suppressions=$root/tools/tsan.supp second_deadlock_stack=1 history_size=4 die_after_fork=0"
    run "$b/foundation/sorla_foundation_tests" 'WorkerThread.*:MailboxFilesTest.AppendLines*'
    # The crash test that kills its child at random moments needs the child's
    # normal speed (in both runs); the batch one runs here.
    run "$b/mail/model/sorla_mail_model_tests" 'MailboxCopyTest.*:MailboxCrash.KilledDuringBatch*:ServerMailboxTest.*:ServerPassword.*'
    run "$b/shell/sorla_shell_tests" 'Close.*'
    # The online threads and the scheduler, and the mailbox transfers. The
    # suites that start peers (by fork) run apart from the scheduler's: after
    # a fork in the same process the checker loses its lock records and calls
    # the test latch's locked reads races.
    local alone='OnlineScheduler.*:OnlineTrees.*:OnlineListing.*'
    run "$b/mail/transport/sorla_mail_transport_tests" "$alone"
    run "$b/mail/transport/sorla_mail_transport_tests" "Online*:NetThread.*:PopTransfer*:NewsTransfer.*-$alone"
    unset TSAN_OPTIONS
}

asan() {
    build build-asan SORLA_SANITIZE
    local b=$root/build-asan
    export ASAN_OPTIONS="detect_leaks=1 detect_stack_use_after_return=1 strict_init_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
    run "$b/foundation/sorla_foundation_tests" '*'
    run "$b/mail/model/sorla_mail_model_tests" '*-MailboxCrash.KilledAtRandomMoments*'
    run "$b/shell/sorla_shell_tests" "*-$(window_suites)"
    unset ASAN_OPTIONS UBSAN_OPTIONS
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
