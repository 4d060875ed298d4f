# Sourced by the benchmarks that time our clients against a test peer and a
# reference tool: finds the driver, installs packages, starts peers from
# tests/peers/ for the whole run, and times commands.
#
#   bench_setup <driver> <build folder> <package>...   sets $root, $bench, $work
#   bench_start_peer <peer script> [peer args...]      sets $ready (one run per script)
#   bench_field <name>                                 a value of the READY line
#   bench_program_world <sorla> [smtp peer args...]     the long runs: sets $maildirs, $smtp_dir, $data
#   bench_fill_maildir <Maildir> <count> <body lines> [mbox-quoting]
#   start=$(bench_seconds); ...; t=$(bench_elapsed_since "$start")
#   bench_ratio <label> <ours> <theirs>
#   bench_verdict <ours> <theirs> <goal ratio>
#   fetchmail_into_mbox <pop3 port> <mbox> [fetchmail options]   sets $theirs

bench_setup() {
    root=$(cd "$(dirname "${BASH_SOURCE[1]}")/.." && pwd)
    bench="$2/bench/$1"
    [ -x "$bench" ] || { echo "build $bench first (cmake -DSORLA_BENCH=ON)"; exit 1; }
    shift 2
    . "$root/tools/packages.sh"
    sorla_install_packages "$@"
    work=$(mktemp -d)
    peer_pids=()
    trap bench_cleanup EXIT
}

bench_cleanup() {
    local pid
    for pid in "${peer_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}

bench_start_peer() {
    local script=$1 name=${1%.py} hold
    shift
    [ -d "$work/certs" ] || /usr/bin/python3 "$root/tests/peers/certs.py" "$work/certs"
    mkfifo "$work/$name.hold"
    # The peer stops when its stdin closes: hold it open through a fifo.
    /usr/bin/python3 "$root/tests/peers/$script" --certs "$work/certs" "$@" \
        < "$work/$name.hold" > "$work/$name.out" 2> "$work/$name.err" &
    peer_pids+=($!)
    exec {hold}> "$work/$name.hold"
    for _ in $(seq 100); do grep -q '^READY' "$work/$name.out" && break; sleep 0.2; done
    ready=$(grep '^READY' "$work/$name.out") || { echo "$script did not start:"; cat "$work/$name.err"; exit 1; }
}

bench_field() { echo "$ready" | tr ' ' '\n' | sed -n "s/^$1=//p"; }

# Messages of a few kilobytes written straight into cur/ of a peer's Maildir,
# owned like the Maildir; with mbox-quoting the body ends in a "From " line
# and a line that starts with a dot.
bench_fill_maildir() {
    /usr/bin/python3 - "$@" <<'PY'
import os, sys
maildir, count, lines = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
quoting = len(sys.argv) > 4
owner = os.stat(os.path.dirname(maildir))
for path in (maildir,) + tuple(os.path.join(maildir, d) for d in ("cur", "new", "tmp")):
    os.makedirs(path, exist_ok=True)
    os.chown(path, owner.st_uid, owner.st_gid)
for i in range(count):
    body = (b"From: Sender %d <sender%d@example.org>\r\nTo: bench@example.org\r\n"
            b"Subject: Status report number %d\r\nDate: Tue, 3 Jul 2007 10:15:00 +0200\r\n"
            b"Message-ID: <m%d@example.org>\r\n\r\n" % (i, i, i, i)) \
        + b"Line of text in the body of the report, repeated to a few kilobytes.\r\n" * lines
    if quoting:
        body += b"From here on a line that an mbox must quote.\r\n.a line beginning with a dot\r\n"
    name = os.path.join(maildir, "cur", "%d.M%dP1.bench,S=%d:2,S" % (1700000000 + i, i, len(body)))
    with open(name, "wb") as f:
        f.write(body)
    os.chown(name, owner.st_uid, owner.st_gid)
PY
}

bench_seconds() { /usr/bin/python3 -c 'import time; print(time.monotonic())'; }
bench_elapsed_since() { /usr/bin/python3 -c "print(round($(bench_seconds) - $1, 3))"; }
bench_ratio() { /usr/bin/python3 -c "print('$1: %.2f' % ($2 / $3))"; }
# "goal met" when the ratio ours/theirs is at most the goal, else "goal missed".
bench_verdict() { /usr/bin/python3 -c "print('goal met' if $1 / $2 <= $3 else 'goal missed')"; }

# fetchmail fetching every message of the bench user from the POP3 peer on
# port $1 and appending it to the mbox $2 through formail, as a delivering
# mail client would. Sets $theirs (seconds).
fetchmail_into_mbox() {
    cat > "$work/fetchmailrc" <<RC
set no syslog
poll 127.0.0.1 protocol pop3 port $1 auth password
    user "bench" password "secret" is "$(id -un)" here
    sslproto '' no sslcertck
    mda "/usr/bin/formail >> $2"
RC
    chmod 600 "$work/fetchmailrc"
    local start
    start=$(bench_seconds)
    HOME="$work" fetchmail --fetchmailrc "$work/fetchmailrc" --pidfile "$work/fetchmail.pid" "${@:3}" --nosyslog \
        --silent --invisible || [ $? -eq 1 ]
    theirs=$(bench_elapsed_since "$start")
}

# The long runs' world: the Dovecot peer with the users "pop" and "imap", the
# aiosmtpd peer (its arguments given), and the program $1 in a home of its own
# under $work, offscreen and without a session bus (the passwords stay in the
# file), its data folder made by a first run and given the two accounts.
# Sets $maildirs, $smtp_dir and $data; needs bench_setup with soak_tool.
bench_program_world() {
    local program=$1
    shift
    bench_start_peer dovecot_peer.py --users "pop:secret,imap:secret"
    local pop3 imap smtp
    pop3=$(bench_field pop3); imap=$(bench_field imap); maildirs=$(bench_field home)
    bench_start_peer smtp_peer.py "$@"
    smtp=$(bench_field smtp); smtp_dir=$(bench_field dir)
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" QT_QPA_PLATFORM=offscreen
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/sorla-bench-bus
    export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
    unset XDG_DATA_HOME XDG_CONFIG_HOME
    mkdir -p "$HOME/run"
    chmod 700 "$HOME/run"
    data="$HOME/.local/share/Sorla"
    "$program" /nosplash /q > /dev/null 2>&1
    "$bench" prepare "$data" "$pop3" "$imap" "$smtp" secret
}
