#!/usr/bin/env bash
# Builds the test binaries with ThreadSanitizer (the workers' tests) and with
# AddressSanitizer plus UndefinedBehaviorSanitizer (every CTest entry that
# ./test.sh runs: the test binaries, window and program tests included, the
# program-start scripts, the X-server roads and the tree checks) and runs
# them; any report fails the run.
#
#   tools/sanitize.sh [tsan] [asan] [-R REGEX] [--gtest_filter=PATTERN]
#
# Both runs when none is named. -R keeps the CTest entries (one per binary,
# or per shard: sorla_app_tests_shard3; sorla_signal_close) whose names
# match, as ctest -R does; in the thread run it keeps the runs of the
# binaries it matches. A filter replaces each kept run's own; it names cases,
# so a binary's shards then run as one, and the entries that are not a test
# binary's are left out.
#
# Build folders: build-tsan and build-asan next to build/. SORLA_SANITIZE_JOBS
# sets the build's parallel jobs (default 3), SORLA_SANITIZE_RUNS how many
# test runs go side by side in the address run (default 2). Each entry's
# output, and the reports of every process it started, are kept in
# build-asan/sanitize-logs/.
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
    thread_reports
}

# The thread checker's reports go to files (log_path; the process id is added
# to the name): a test's child process, whose output its parent reads and
# shows only when the test fails, writes its own.
thread_reports() {
    local file
    for file in "$root"/build-tsan/thread-reports.*; do
        [ -e "$file" ] || continue
        cat "$file"
        rm -f "$file"
        failed=1
    done
}

tsan() {
    build build-tsan SORLA_TSAN sorla_mail_transport_tests sorla_mail_ui_tests sorla_automation_tests \
        sorla_compose_tests sorla_app_tests sorla
    local b=$root/build-tsan
    # Some transport tests fork a child of the test binary.
    export TSAN_OPTIONS="suppressions=$root/tools/tsan.supp second_deadlock_stack=1 history_size=4 die_after_fork=0"
    TSAN_OPTIONS+=" log_path=$b/thread-reports"
    rm -f "$b"/thread-reports.*
    # The secret store's tests are left out: their threads are GLib's own
    # D-Bus workers, uninstrumented on both sides of every report.
    run "$b/foundation/sorla_foundation_tests" 'WorkerThread.*:CancelToken.*:MailboxFilesTest.AppendLines*'
    # The index loads and saves side by side; copies, compaction and the
    # server mailboxes. The crash test that kills its child at random moments
    # needs the child's normal speed (in both runs); the batch one runs here.
    run "$b/mail/model/sorla_mail_model_tests" \
        'MailboxCopyTest.*:MailboxCrash.KilledDuringBatch*:ServerMailboxTest.*:ServerPassword.*:IndexFile.*:MailboxIndexTest.*:MailboxFileFit.*'
    run "$b/shell/sorla_shell_tests" 'Close.*:MainNetworkHost.*:SaveAll.*:StartAndEnd.*:MailStore.*'
    run "$b/mail/ui/sorla_mail_ui_tests" 'DisplayJob.*'
    run "$b/automation/sorla_automation_tests" 'SearchStore.*:RawScan.*:FilterActions.*:ScriptMessages.*:JunkMailService.*'
    # The check, send and post threads, the online threads and the scheduler,
    # the mailbox, calendar and image transfers, the remote mail window's
    # thread and the IMAP reader, with the peers they start. A child process
    # starts as a copy in this build (tools/tsan/CloneAsFork.cpp): started in
    # the parent's memory, it wiped the checker's records of the parent.
    run "$b/mail/transport/sorla_mail_transport_tests" \
        'Check*:SendMail.*:SendQueue.*:PostArticle.*:Online*:NetThread.*:PopTransfer*:NewsTransfer.*:CalendarTransfers.*:HttpImageFetch.*:Remote*:IMAPComponent.*'
    # The composer's send and post jobs, to the peers.
    run "$b/compose/sorla_compose_tests" 'SendTest.*:ComposeWindow.CtrlEnterSendsToThePeerAndCloses'
    # The assembled program's roads that run those threads: checks (the
    # whole program's too, which reports into the same files), sends and
    # posts from the composer, the queue and scripts, the online folders,
    # the remote mail window and the secret store's waits.
    run "$b/app/sorla_app_tests" \
        'CheckRoad.*:FilteredCheck.*:*ProgramCheck.*:BoundNetwork.*:BoundOnlineFolders.*:OnlineController.*:ServerFolder*:RemoteWindow.*:SendQueue*:ResendRoad.*:ScriptSendMessageRoad.*:ProgramSendKilled.*:InvitationRoad.*:KeyringHeldRoad.*:ComposerRoad.CtrlNOpensAComposerAndCtrlEnterSendsIt:ComposerRoad.ANewsPost*:ComposerRoad.AMessageSentStraight*'
    # The calendar, contacts, exchange and Ingestor code starts no thread
    # and no timer on one: their work, and their tests', is the main thread's.
    unset TSAN_OPTIONS
}

# Every CTest entry, one line each. A test binary's entry (one binary, or one
# shard of it): "gtest", entry, binary, shard index and shard count (0 and 1
# for an unsplit binary). Any other entry (the program-start scripts, the
# X-server roads, the tree checks): "command", entry, the built programs it
# names (their paths, comma-separated; "-" for none), and its command as a shell line
# that enters its folder and sets its environment.
test_entries() { # folder
    (cd "$1" && ctest --show-only=json-v1) | /usr/bin/python3 -c '
import json, re, shlex, sys
folder = sys.argv[1]
for test in json.load(sys.stdin)["tests"]:
    name = test["name"]
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = props.get("ENVIRONMENT", [])
    match = re.fullmatch(r"(sorla_[a-z_]*_tests)(?:_shard[0-9]+)?", name)
    if match:
        env = dict(e.split("=", 1) for e in env)
        print("gtest", name, match.group(1), env.get("GTEST_SHARD_INDEX", 0), env.get("GTEST_TOTAL_SHARDS", 1))
        continue
    command = test["command"]
    built = [a for a in command if a.startswith(folder + "/")]
    line = "cd " + shlex.quote(props.get("WORKING_DIRECTORY", folder)) + " && exec env -- "
    line += " ".join(shlex.quote(e) for e in env + command)
    print("command", name, ",".join(built) or "-", line)' "$1"
}

# Runs a command under the address checker's settings. Reports also go to
# files of their own (log_path; the process id is added to the name): a
# script may throw away the standard error of the program it starts, and a
# test's child may write its own. A binary that loads QtWebEngine leaves out
# the new/delete type check: the browser's own classes are freed through a
# base without a virtual destructor.
with_checkers() { # report-path web-engine(0|1) command...
    local options="detect_leaks=1 detect_stack_use_after_return=1 strict_init_order=1"
    options+=" abort_on_error=0 exitcode=66 log_path=$1"
    [ "$2" = 0 ] || options+=" new_delete_type_mismatch=0"
    ASAN_OPTIONS="$options" \
        LSAN_OPTIONS="suppressions=$root/tools/lsan.supp print_suppressions=0" \
        UBSAN_OPTIONS="suppressions=$root/tools/ubsan.supp print_stacktrace=1 halt_on_error=0 log_path=$1" \
        QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
        SORLA_TEST_ARTIFACTS="$root/build-asan/test-artifacts" \
        "${@:3}"
}

loads_web_engine() { # programs...
    local program
    for program in "$@"; do
        [[ $(ldd "$program" 2>/dev/null) != *libQt6WebEngineCore* ]] || { echo 1; return; }
    done
    echo 0
}

# One entry; its output, and then the reports' files, go to its log. A test
# binary's filter goes by the environment: a --gtest_filter argument switches
# the shards off (tests/support/TestMain.h). Any other entry runs its CTest
# command with that entry's environment, its exit status the log's last line.
asan_run() { # log gtest binary shard-index shard-count | log command programs shell-line
    local log=$1 report=${1%.log}.report
    rm -f "$report".*
    if [ "$2" = gtest ]; then
        local cases='*'
        # The crash test that kills its child at random moments needs the child's normal speed.
        case $3 in */sorla_mail_model_tests) cases='*-MailboxCrash.KilledAtRandomMoments*' ;; esac
        GTEST_FILTER="${filter:-$cases}" GTEST_SHARD_INDEX="$4" GTEST_TOTAL_SHARDS="$5" \
            with_checkers "$report" "$(loads_web_engine "$3")" "$3" --gtest_brief=1 >"$log" 2>&1
    else
        local programs=()
        [ "$3" = - ] || IFS=, read -ra programs <<<"$3"
        local status=0
        with_checkers "$report" "$(loads_web_engine "${programs[@]}")" \
            bash -c "$4" >"$log" 2>&1 || status=$?
        echo "== exit status $status" >>"$log"
    fi
    local file
    for file in "$report".*; do
        [ -e "$file" ] || continue
        cat "$file" >>"$log"
        rm -f "$file"
    done
}

# A report, a test that failed, or a run that did not reach its end.
entry_failed() { # kind log
    grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|^\[  FAILED  \]' "$2" && return 0
    if [ "$1" = gtest ]; then
        ! grep -q '^\[==========\] .* ran\.' "$2"
    else
        ! grep -q '^== exit status 0$' "$2"
    fi
}

asan() {
    local b=$root/build-asan
    configure "$b" SORLA_SANITIZE
    local entries=() binaries=() kind entry binary index count rest
    while read -r kind entry binary rest; do
        [[ $entry =~ $select ]] || continue
        if [ "$kind" = command ]; then
            # A filter names cases, which such an entry does not have.
            [ -z "$filter" ] || continue
            entries+=("$kind $entry $binary $rest")
            if [ "$binary" != - ]; then
                local built
                IFS=, read -ra built <<<"$binary"
                binaries+=("${built[@]##*/}")
            fi
            continue
        fi
        read -r index count <<<"$rest"
        if [ -n "$filter" ]; then
            # A filter names cases: the binary runs them once, whatever its shards.
            [[ " ${binaries[*]} " != *" $binary "* ]] || continue
            entry=$binary index=0 count=1
        fi
        entries+=("$kind $entry $binary $index $count")
        binaries+=("$binary")
    done < <(test_entries "$b")
    if [ ${#entries[@]} -eq 0 ]; then
        echo "no test entry matches $select" >&2
        exit 2
    fi
    # The program too when its tests run: they start it.
    [[ " ${binaries[*]} " != *" sorla_app_tests "* ]] || binaries+=(sorla)
    if [ ${#binaries[@]} -gt 0 ]; then
        cmake --build "$b" -j "$jobs" --target $(printf '%s\n' "${binaries[@]}" | sort -u)
    fi
    local logs=$b/sanitize-logs
    mkdir -p "$logs"
    local runs=${SORLA_SANITIZE_RUNS:-2} path line
    for line in "${entries[@]}"; do
        read -r kind entry binary rest <<<"$line"
        while [ "$(jobs -rp | wc -l)" -ge "$runs" ]; do wait -n || true; done
        if [ "$kind" = gtest ]; then
            path=$(find "$b" -name "$binary" -type f -perm -u+x | head -1)
            echo "== ${path#"$root"/} ($entry)"
            read -r index count <<<"$rest"
            asan_run "$logs/$entry.log" gtest "$path" "$index" "$count" &
        else
            echo "== $entry"
            asan_run "$logs/$entry.log" command "$binary" "$rest" &
        fi
    done
    wait
    for line in "${entries[@]}"; do
        read -r kind entry _ <<<"$line"
        if entry_failed "$kind" "$logs/$entry.log"; then
            echo "FAILED: $entry (see ${logs#"$root"/}/$entry.log)"
            # An abort (a failed assertion, a pure virtual call) ends the
            # log without a report line: its last lines say why.
            grep -E 'ERROR: (Address|Leak)Sanitizer|SUMMARY: |runtime error:|^\[  FAILED  \]|^ASSERT|pure virtual|^FAIL|^== exit' \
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
