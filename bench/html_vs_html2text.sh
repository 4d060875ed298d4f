#!/usr/bin/env bash
# Times our plain-text conversion against html2text on the same 1 MB and 5 MB
# HTML mails and prints our time / html2text time.
set -euo pipefail
build=${1:-build}
exec /usr/bin/python3 - "$build" <<'PY'
import csv, io, subprocess, sys, tempfile, time
build = sys.argv[1]
block = ('<p class="x">Paragraph with <b>bold</b> &amp; <a href="http://example.org/">link</a> text</p>\r\n'
         '<blockquote type="cite"><div>quoted line<br>another &eacute;l&egrave;ve</div></blockquote>\r\n'
         '<table><tr><td>cell</td><td>more</td></tr></table><!-- c -->\r\n')
out = subprocess.run([f"{build}/bench/text_conversions", "--benchmark_filter=HtmlToPlain",
                      "--benchmark_format=csv"], capture_output=True, text=True, check=True).stdout
ours = {}
for row in csv.reader(io.StringIO(out[out.index("name,"):])):
    if row and row[0].startswith("HtmlToPlain/"):
        ours[int(row[0].split("/")[1])] = float(row[3]) # cpu_time in ms
with tempfile.TemporaryDirectory() as work:
    for mb in (1, 5):
        path = f"{work}/mail{mb}.html"
        with open(path, "w") as f:
            f.write("<html><body>" + block * (mb * 1048576 // len(block)) + "</body></html>")
        start = time.perf_counter()
        subprocess.run(["html2text", "-nobs", "-utf8", path], stdout=subprocess.DEVNULL, check=True)
        theirs = (time.perf_counter() - start) * 1000
        mine = ours[mb * 1048576]
        print(f"{mb} MB: ours {mine:.1f} ms, html2text {theirs:.1f} ms, ours/html2text {mine / theirs:.3f}")
PY
