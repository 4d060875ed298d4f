"""What the long runs (soak.sh, close_under_load.sh) do to the peers and read
of the program's data folder."""
import collections
import os
import subprocess


def deliver(maildirs, user, name, text):
    """Delivered as a Maildir delivers: written in tmp/, then moved to new/."""
    maildir = os.path.join(maildirs, user, "Maildir")
    owner = os.stat(maildir)
    path = os.path.join(maildir, "tmp", name)
    with open(path, "wb") as f:
        f.write(text)
    os.chown(path, owner.st_uid, owner.st_gid)
    os.rename(path, os.path.join(maildir, "new", name))


def left_on_server(maildirs, users):
    """The message files still on the server; flagged deleted ("T" in the
    Maildir info) goes at the next expunge."""
    return [os.path.join(maildirs, user, "Maildir", sub, name) for user in users for sub in ("new", "cur")
            for name in os.listdir(os.path.join(maildirs, user, "Maildir", sub))
            if "T" not in name.partition(":2,")[2]]


def separators(data, name):
    """The messages in a mailbox's file, by their "From " lines."""
    try:
        with open(os.path.join(data, "Mail", name + ".mbx"), "rb") as f:
            text = f.read()
    except FileNotFoundError:
        return 0
    return int(text.startswith(b"From ")) + text.count(b"\nFrom ")


def filed(tool, data, name):
    """The Message-IDs of a mailbox's live messages, counted (one without an
    id as ""), and "" - or None and the reason when the index and the file
    disagree."""
    ids = subprocess.run([tool, "ids", data, name], capture_output=True, text=True)
    if ids.returncode != 0:
        return None, ids.stderr.strip()
    return collections.Counter(ids.stdout.splitlines()), ""
