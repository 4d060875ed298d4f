"""Dovecot for IMAP and POP3 on 127.0.0.1 and ::1, everything in a temp folder.
Options: --certs <folder from certs.py> --users "name:password,..."
         --separator <char> --idle-interval <seconds>
         --imap-capability "<list>" (the capabilities announced after login)
Prints: READY name=dovecot imap= imaps= pop3= pop3s= dir= conf= home=
Mail homes are <dir>/home/<user>/Maildir; doveadm -c <conf> serves fixtures."""
import grp
import os
import pwd
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

CONF = """\
base_dir = {dir}/run
state_dir = {dir}/state
log_path = {dir}/dovecot.log
protocols = imap pop3
listen = 127.0.0.1, ::1
ssl = yes
ssl_cert = <{certs}/server.pem
ssl_key = <{certs}/server.key
ssl_min_protocol = TLSv1.2
auth_mechanisms = plain login cram-md5 apop
disable_plaintext_auth = no
mail_location = maildir:~/Maildir
mail_uid = {uid}
mail_gid = {gid}
first_valid_uid = 1
pop3_uidl_format = %08Xu%08Xv
imap_idle_notify_interval = {idle}
{login_users}
namespace inbox {{
  inbox = yes
  separator = {separator}
}}
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {dir}/passwd
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={dir}/home/%u
}}
protocol imap {{
  mail_max_userip_connections = 200
  {capability}
}}
protocol pop3 {{
  mail_max_userip_connections = 200
}}
service imap-login {{
  inet_listener imap {{
    port = {imap}
  }}
  inet_listener imaps {{
    port = {imaps}
    ssl = yes
  }}
}}
service pop3-login {{
  inet_listener pop3 {{
    port = {pop3}
  }}
  inet_listener pop3s {{
    port = {pop3s}
    ssl = yes
  }}
}}
"""


def mail_owner():
    """Dovecot refuses to deliver as root: mail belongs to an unprivileged user."""
    if os.geteuid() != 0:
        return os.getuid(), os.getgid(), pwd.getpwuid(os.getuid()).pw_name
    for name in ("nobody", "dovecot"):
        try:
            entry = pwd.getpwnam(name)
            return entry.pw_uid, entry.pw_gid, name
        except KeyError:
            continue
    raise SystemExit("no unprivileged user for the mail homes")


def start_dovecot(work, settings):
    """Dovecot on fresh ports; a start that fails (a port taken between the
    pick and the bind, or a server that never listens) is tried again on
    others. Answers the process and its ports."""
    conf_path = os.path.join(work, "dovecot.conf")
    failure = None
    for _ in range(3):
        ports = {}
        while len(set(ports.values())) < 4:
            ports = {k: peerlib.free_port() for k in ("imap", "imaps", "pop3", "pop3s")}
        with open(conf_path, "w") as conf:
            conf.write(CONF.format(dir=work, **settings, **ports))
        proc = subprocess.Popen(["/usr/sbin/dovecot", "-F", "-c", conf_path],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=sys.stderr)
        try:
            peerlib.wait_listening(ports.values(), proc=proc)
            peerlib.wait_listening([ports["imap"]], host="::1", proc=proc)
            return proc, ports
        except SystemExit as e:
            failure = e
            stop(proc)
    log = os.path.join(work, "dovecot.log")
    if os.path.exists(log):
        sys.stderr.write(open(log).read())
    raise SystemExit("dovecot did not start: %s" % failure)


def stop(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def main():
    certs = peerlib.arg("certs")
    users = [u.split(":", 1) for u in peerlib.arg("users", "sorla:secret").split(",") if u]
    work = peerlib.make_workdir("dovecot")
    uid, gid, owner = mail_owner()
    login_users = ""
    if os.geteuid() != 0:
        login_users = "default_login_user = %s\ndefault_internal_user = %s" % (owner, owner)
    with open(os.path.join(work, "passwd"), "w") as passwd:
        for name, password in users:
            passwd.write("%s:{PLAIN}%s\n" % (name, password))
    os.chmod(os.path.join(work, "passwd"), 0o644)
    for name, _ in users:
        for sub in ("", "/Maildir", "/Maildir/cur", "/Maildir/new", "/Maildir/tmp"):
            path = os.path.join(work, "home", name) + sub
            os.makedirs(path, exist_ok=True)
            os.chown(path, uid, gid)
    os.chown(os.path.join(work, "home"), uid, gid)
    settings = dict(certs=certs, uid=uid, gid=gid, login_users=login_users,
                    separator=peerlib.arg("separator", "/"), idle=peerlib.arg("idle-interval", "2 mins"),
                    capability=("imap_capability = " + peerlib.arg("imap-capability", ""))
                    if peerlib.arg("imap-capability", "") else "")
    try:
        proc, ports = start_dovecot(work, settings)
    except SystemExit as e:
        # No READY line: the test program reports the failure at once.
        sys.stderr.write("%s\n" % e)
        peerlib.remove_tree(work)
        os._exit(1)

    def cleanup():
        stop(proc)
        peerlib.remove_tree(work)

    peerlib.ready("dovecot", dir=work, conf=os.path.join(work, "dovecot.conf"), home=os.path.join(work, "home"),
                  **ports)
    peerlib.serve_until_stopped(cleanup)

if __name__ == "__main__":
    main()
