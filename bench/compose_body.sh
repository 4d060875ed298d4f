#!/bin/bash
# The body editor beside the command-line peers, one warm run each, best of
# three: a 1 MB HTML mail through HTMLToBody and BodyToHTML against html2text
# on the file; live-spelling marks over a 100,000-word text against
# "hunspell -l -d en_US"; a 5 MB RTF read and written as HTML against
# "unrtf --html". Prints each time and the ratio ours/peer.
# Usage: bench/compose_body.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
tool="$build/bench/compose_body_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
random.seed(11)
words = ["letter", "garden", "window", "quickly", "teh", "recieve", "mountain", "river", "yesterday", "brwon"]
block = ('<p class="x">Paragraph with <b>bold</b> &amp; <a href="http://example.org/">link</a> text</p>\n'
         '<blockquote type="cite"><div>quoted line<br>another &eacute;l&egrave;ve</div></blockquote>\n'
         '<table><tr><td>cell</td><td>more</td></tr></table>\n')
with open(os.path.join(work, "mail.html"), "w") as f:
    f.write("<html><body>\n" + block * (1048576 // len(block)) + "</body></html>\n")
with open(os.path.join(work, "words.txt"), "w") as f:
    for start in range(0, 100000, 12):
        f.write(" ".join(random.choice(words) for _ in range(12)) + "\n")
para = r"{\pard Some {\b bold} and {\i italic} words, caf\'e9 \u8364? and more text here.\par}" + "\n"
with open(os.path.join(work, "doc.rtf"), "w") as f:
    f.write(r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red255\green0\blue0;}" + "\n")
    f.write(para * (5 * 1048576 // len(para)))
    f.write("}\n")
PY

best_of_three() { # command... → best seconds
    /usr/bin/python3 - "$@" <<'PY'
import subprocess, sys, time
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
best = 1e9
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
    best = min(best, time.perf_counter() - start)
print("%.4f" % best)
PY
}

report() { # label ours peer
    printf '%-52s ours %.3f s, peer %.3f s, ours/peer %.2f\n' "$1" "$2" "$3" "$(echo "$2 / $3" | bc -l)"
}

read -r ours _ < <("$tool" html "$work/mail.html")
peer=$(best_of_three html2text -nobs -utf8 "$work/mail.html")
report "1 MB HTML: HTMLToBody + BodyToHTML vs html2text" "$ours" "$peer"

read -r ours _ < <("$tool" spell "$work/words.txt")
peer=$(best_of_three hunspell -l -d en_US "$work/words.txt")
report "100,000 words: live marks vs hunspell -l" "$ours" "$peer"

read -r ours _ < <("$tool" rtf "$work/doc.rtf")
peer=$(best_of_three unrtf --html "$work/doc.rtf")
report "5 MB RTF: reader + HTML vs unrtf --html" "$ours" "$peer"
