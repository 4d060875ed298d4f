#!/bin/bash
# The long run: the whole program, on a screen of its own (Xvfb and openbox),
# with a POP3 and an IMAP account on the Dovecot peer and sending through the
# aiosmtpd peer, for many cycles. The program starts showing the IMAP
# account's online In folder (the start folder setting), so a session waits
# there in IDLE through the run. Each cycle two new messages arrive for each
# account, a later start hands a check over ("sorla /c"), another opens a
# message file in a message window ("sorla /eml", as the desktop does), which
# is closed with Esc, then a script ("sorla /r") opens Sent, sends a message,
# opens In and the online folder again. The run waits for each step's result
# (the server emptied, the messages in In.mbx, the window shown and destroyed, the
# peer's count and Sent.mbx).
# Prints resident memory (also split into anonymous, mapped-file and shared
# pages, to tell heap growth from code paged in), open descriptors and
# threads of the program every 50 cycles, once they have stayed the same for 2 s, and fails when the
# online folder's session is gone; goal: memory grows under 5 % from cycle 50
# to the last, descriptors and threads (outside the worker pools that size
# themselves to the work) do not grow, and at the end every
# message is filed in In exactly once and every sent one delivered and kept
# in Sent. To tell a leak from the mailboxes' own growth it also prints the
# memory of a new program on copies of the data of cycle 50 and of the last,
# with Sent and In opened.
# Usage: bench/soak.sh [build folder] [cycles]   (configure with -DSORLA_BENCH=ON)
set -eu
# Closing a message window takes a key press on a screen.
[ -n "${DISPLAY:-}" ] || exec "$(dirname "$0")/../app/tests/under_x.sh" "$0" "$@"
. "$(dirname "$0")/peer_bench.sh"
build=${1:-build}
cycles=${2:-500}
[ "$cycles" -ge 50 ] || { echo "at least 50 cycles"; exit 2; }
bench_setup soak_tool "$build" dovecot-imapd dovecot-pop3d python3-aiosmtpd
program="$build/app/sorla"
[ -x "$program" ] || { echo "build $program first"; exit 1; }

bench_program_world "$program"
# Shown on a screen, the question whether to be the default mailer would wait
# for an answer: answered as a user who said not to ask again.
sed -i 's/\\Mail\\Prompt=1\r\?$/\\Mail\\Prompt=0/' "$(find "$HOME" -name registry.ini)"
export QT_QPA_PLATFORM=xcb
imap_port=$(sed -n 's/.* imap=\([0-9]*\).*/\1/p' "$work/dovecot_peer.out")
online='<Accounts>\Imap\INBOX'

cat > "$work/window.eml" <<'EML'
From: Sender <sender@example.org>
To: pop@example.org
Subject: Soak window
Date: Tue, 3 Jul 2007 10:15:00 +0200
Message-ID: <soak-window@example.org>

A message opened in a window of its own in the long run.
EML

cat > "$work/cycle.tav" <<'TAV'
CommandTag "perform/openmailbox/Sent"
CreateMessage %m
SetHeader %m from "Pop <pop@example.org>"
SetHeader %m subject "Sent in the long run"
SetHeader %m X-Account Pop
AddTo %m soak@example.org
Set $b "A message sent in the long run"
AssignBody %m $b
SendMessage %m
CommandTag "perform/openmailbox/In"
CommandTag "perform/openmailbox/<Accounts>/Imap/INBOX"
TAV

cat > "$work/open.tav" <<'TAV'
CommandTag "perform/openmailbox/Sent"
CommandTag "perform/openmailbox/In"
TAV

/usr/bin/python3 - "$root/bench" "$program" "$bench" "$data" "$maildirs" "$smtp_dir" "$cycles" "$work/cycle.tav" \
    "$work/sorla.log" "$work/open.tav" "$imap_port" "$online" "$work/window.eml" <<'PY'
import collections, json, os, re, shutil, signal, subprocess, sys, time

sys.path.insert(0, sys.argv[1])
from longrun import deliver, filed, left_on_server, separators  # noqa: E402

program, tool, data, maildirs, smtp_dir, cycles, script, log, open_script, imap_port, online, window = sys.argv[2:14]
cycles = int(cycles)
users = ("pop", "imap")
per_user = 2
log = open(log, "wb")


def stop(why):
    print("goal missed: " + why)
    with open(log.name, "rb") as f:
        sys.stdout.write(f.read()[-3000:].decode(errors="replace"))
    sys.exit(1)


def put(cycle):
    for user in users:
        for n in range(per_user):
            deliver(maildirs, user, "%d.M%dP%d.soak" % (1700000000 + cycle, n, os.getpid()),
                    b"From: Sender <sender@example.org>\r\nTo: %s@example.org\r\nSubject: Cycle %d\r\n"
                    b"Date: Tue, 3 Jul 2007 10:15:00 +0200\r\nMessage-ID: <soak-%s-%d-%d@example.org>\r\n\r\n"
                    b"A message of the long run.\r\n" % (user.encode(), cycle, user.encode(), cycle, n))


def on_server():
    return len(left_on_server(maildirs, users))


def delivered():
    with open(os.path.join(smtp_dir, "stats.json")) as f:
        return json.load(f)["messages"]


def wait_for(what, done, limit=300):
    deadline = time.monotonic() + limit
    while not done():
        if sorla.poll() is not None:
            stop("the program ended (status %s) while waiting for %s" % (sorla.returncode, what))
        if time.monotonic() > deadline:
            print("left on the server: %s" % left_on_server(maildirs, users))
            print("filed more than once in In: %s" % [id for id, n in mailbox("In").items() if n > 1])
            stop("no %s within %d s (on the server %d, in In %d, delivered %d, in Sent %d)" % (
                what, limit, on_server(), separators(data, "In") - in_before, delivered(), separators(data, "Sent") - sent_before))
        time.sleep(0.05)


def later_start(*arguments):
    subprocess.run([program, *arguments], stdout=log, stderr=log, check=True, timeout=120)


def mailbox(name):
    ids, error = filed(tool, data, name)
    if ids is None:
        stop("%s: %s" % (name, error))
    return ids


def figures(pid):
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return (int(fields["VmRSS"].split()[0]), len(os.listdir("/proc/%d/fd" % pid)),
            int(fields["Threads"]))


def resident_parts(pid):
    """Resident memory by kind: anonymous (the heaps), mapped files (code and
    fonts, paged in as paths are first taken) and shared memory."""
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return tuple(int(fields[name].split()[0]) for name in ("RssAnon", "RssFile", "RssShmem"))


# Worker pools that size themselves to the work at hand (Qt's, and the web
# engine's foreground and background pools): their threads come and go
# between two looks, so growth is judged on the other threads.
POOLS = ("Thread (pooled)", "ThreadPoolForeg", "ThreadPoolBackg")


def thread_names(pid):
    names = collections.Counter()
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                names[f.read().strip()] += 1
        except OSError:
            pass  # a thread that ended while being looked at
    return names


def outside_pools(names):
    return sum(n for name, n in names.items() if name not in POOLS)


def settled(process, what, limit=120):
    """The figures once they have stayed the same for 2 s: a connection still
    closing or a page still loading is not counted as growth."""
    deadline, last, same = time.monotonic() + limit, None, 0
    while same < 10:
        if process.poll() is not None:
            stop("the program ended (status %s) while waiting for %s" % (process.returncode, what))
        if time.monotonic() > deadline:
            stop("%s did not settle within %d s" % (what, limit))
        time.sleep(0.2)
        now = figures(process.pid)
        same = same + 1 if now == last else 0
        last = now
    return last


def keep_home(cycle):
    home = os.environ["HOME"]
    shutil.copytree(home, "%s-%d" % (home, cycle), ignore=shutil.ignore_patterns("run"))


def fresh_start(cycle):
    """The memory of a new program on the data as it was at the cycle, with
    Sent and In opened: how much of the growth the data's own growth is."""
    home = "%s-%d" % (os.environ["HOME"], cycle)
    os.makedirs(home + "/run", mode=0o700, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home + "/run")
    program_of_copy = subprocess.Popen([program, "/nosplash", "/r", open_script], stdout=log, stderr=log, env=env)
    resident = settled(program_of_copy, "the fresh start on the data of cycle %d" % cycle)[0]
    program_of_copy.send_signal(signal.SIGTERM)
    program_of_copy.wait(timeout=120)
    return resident


def start_folder(path):
    """The folder the next start shows, as the options' start page sets it."""
    name = os.path.join(data, "sorla.ini")
    with open(name, "rb") as f:
        lines = f.read().decode("latin-1").split("\r\n")
    at = lines.index("[Program]") + 1
    end = next((i for i in range(at, len(lines)) if lines[i].startswith("[")), len(lines))
    kept = [line for line in lines[at:end] if not re.match(r"(OpenLastUsed|Opened)=", line)]
    lines[at:end] = ["OpenLastUsed=0", "Opened=" + path] + kept
    with open(name + ".tmp", "wb") as f:
        f.write("\r\n".join(lines).encode("latin-1"))
    os.replace(name + ".tmp", name)


def list_online_folders():
    """A start showing the IMAP account lists its server folders, so its In
    is there to be chosen as the start folder."""
    start_folder(online.rpartition("\\")[0])
    lister = subprocess.Popen([program, "/nosplash"], stdout=log, stderr=log)
    listed = os.path.join(data, "Mail", "Accounts.tavosys", "Imap", "INBOX.mbx")
    deadline = time.monotonic() + 120
    while not os.path.exists(listed):
        if lister.poll() is not None or time.monotonic() > deadline:
            stop("the IMAP account's folders were not listed")
        time.sleep(0.05)
    lister.send_signal(signal.SIGTERM)
    lister.wait(timeout=120)
    start_folder(online)


def online_session(pid):
    """Whether the program holds a connection to the IMAP server: the online
    folder's session waiting in IDLE (the checks log out when done)."""
    sockets = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            sockets.add(os.readlink("/proc/%d/fd/%s" % (pid, fd)))
        except OSError:
            pass
    for table in ("tcp", "tcp6"):
        with open("/proc/%d/net/%s" % (pid, table)) as f:
            for row in f.readlines()[1:]:
                fields = row.split()
                if (int(fields[2].rsplit(":", 1)[1], 16) == int(imap_port) and fields[3] == "01"
                        and "socket:[%s]" % fields[9] in sockets):
                    return True
    return False


def soak_windows(visible):
    """The message windows of the run, shown ones only or every one the X
    server still has. A search that met a window going away as it walked the
    tree (another client's, often) fails with an X error and no list: that
    answer says nothing, so the search is made again."""
    search = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", "^Soak window"]
    for _ in range(100):
        found = subprocess.run(search, capture_output=True, text=True)
        if "X Error" not in found.stderr:
            return found.stdout.split()
    stop("no window search without an X error: %s" % found.stderr.strip())


def message_window(cycle):
    """A message file opened in a window by a later start, closed with Esc.
    Done once the window is destroyed, not only hidden: a window still alive
    holds its backing store and page, which the cycle's figures would count."""
    later_start("/eml", window)
    try:
        wait_for("message window of cycle %d" % cycle, lambda: soak_windows(True))
    except SystemExit:
        names = subprocess.run("for w in $(xdotool search --name .); do xdotool getwindowname $w; done",
                               shell=True, capture_output=True, text=True).stdout.split("\n")
        print("windows: %s" % sorted(set(names)))
        raise
    for _ in range(20):
        if not soak_windows(False):
            return
        shown = soak_windows(True)
        # Esc while the message is still being laid out only stops that, so
        # a window still there after a while is sent another.
        if shown:
            subprocess.run(["xdotool", "windowactivate", "--sync", shown[0], "key", "Escape"], capture_output=True)
        closing = time.monotonic() + 5
        while soak_windows(False) and time.monotonic() < closing:
            time.sleep(0.05)
    stop("the message window of cycle %d was not destroyed after Esc" % cycle)


in_before, sent_before = separators(data, "In"), separators(data, "Sent")
list_online_folders()
put(1)
sorla = subprocess.Popen([program, "/nosplash", "/c"], stdout=log, stderr=log)
seen, names, parts = {}, {}, {}
for cycle in range(1, cycles + 1):
    if cycle > 1:
        put(cycle)
        later_start("/c")
    wait_for("check of cycle %d" % cycle,
             lambda: on_server() == 0 and separators(data, "In") - in_before >= cycle * per_user * len(users))
    message_window(cycle)
    later_start("/r", script)
    wait_for("send of cycle %d" % cycle,
             lambda: delivered() >= cycle and separators(data, "Sent") - sent_before >= cycle)
    if cycle % 50 == 0:
        seen[cycle] = settled(sorla, "the figures of cycle %d" % cycle)
        names[cycle] = thread_names(sorla.pid)
        parts[cycle] = resident_parts(sorla.pid)
        if not online_session(sorla.pid):
            stop("no session of the online folder at cycle %d" % cycle)
        print("cycle %d: resident %d KB, descriptors %d, threads %d; resident anonymous %d KB, files %d KB, "
              "shared %d KB" % ((cycle,) + seen[cycle] + parts[cycle]), flush=True)
        if cycle == 50 or cycle + 50 > cycles:
            keep_home(cycle)


sorla.send_signal(signal.SIGTERM)
sorla.wait(timeout=120)
if sorla.returncode != 0:
    stop("the program ended with status %d after SIGTERM" % sorla.returncode)
last_cycle = cycles - cycles % 50
first, last = seen[50], seen[last_cycle]
growth = 100.0 * (last[0] - first[0]) / first[0]
print("memory growth from cycle 50 to %d: %.1f %% (goal under 5 %%); anonymous %+d KB, files %+d KB, shared %+d KB" % (
    (last_cycle, growth) + tuple(b - a for a, b in zip(parts[50], parts[last_cycle]))))
first_kept, last_kept = outside_pools(names[50]), outside_pools(names[last_cycle])
print("descriptors %d -> %d, threads %d -> %d, outside the worker pools %d -> %d (goal: no growth)" % (
    first[1], last[1], first[2], last[2], first_kept, last_kept))
moved = (names[last_cycle] - names[50]) + (names[50] - names[last_cycle])
print("threads by name that differ: " + (", ".join("%s %d -> %d" % (name, names[50][name], names[last_cycle][name])
                                                  for name in sorted(moved)) or "none"))
expected = {"soak-%s-%d-%d@example.org" % (user, cycle, n) for user in users for cycle in range(1, cycles + 1)
            for n in range(per_user)}
inbox, sent = mailbox("In"), mailbox("Sent")
once = sum(1 for id in expected if inbox[id] == 1)
print("arrived %d: filed once in In %d, lost %d, filed twice %d; sent %d: delivered %d, in Sent %d" % (
    len(expected), once, sum(1 for id in expected if inbox[id] == 0), sum(1 for id in expected if inbox[id] > 1),
    cycles, delivered(), sum(sent.values())))
if once != len(expected) or delivered() != cycles or sum(sent.values()) != cycles:
    stop("messages lost or filed twice")
fresh_first, fresh_last = fresh_start(50), fresh_start(last_cycle)
print("a new program on the data of cycle 50: resident %d KB, of cycle %d: %d KB (%.1f %% from the data alone)" % (
    fresh_first, last_cycle, fresh_last, 100.0 * (fresh_last - fresh_first) / fresh_first))
print("goal met" if growth < 5.0 and last[1] <= first[1] and last_kept <= first_kept else "goal missed")
PY
