#!/bin/bash
# Builds the mail-folder fixture of the tree scan in the folder given.
set -eu
root="$1"
mkdir -p "$root"
cd "$root"
: > A.mbx
mkdir -p A/B
: > A/B.mbx
: > A/B/D.mbx
printf 'not a mailbox\r\n' > A/B/notes.txt
mkdir C
: > NewMail.tavosys.mbx
mkdir -p System.tavosys
: > System.tavosys/Search.tavosys.mbx
: > Work.mbx
: > work.mbx
: > Z.MBX
: > Trash.mbx
mkdir Draft
printf 'From: a@b\r\n\r\nx\r\n' > Draft/12345678.eml
