// A small driver over the transfer coders, timed against base64 and qprint by
// codings_vs_peers.sh: codings_tool b64-encode|b64-decode|qp-encode|qp-decode IN OUT
#include "mail/model/CmsCodings.h"

#include <QFile>

#include <cstdio>

namespace {

// Takes "a\r\nb\r\n" to "a" and "b": the final line feed leaves an empty piece, which is dropped.
// Only one is dropped, so blank lines at the end of the data survive, and empty input gives an
// empty list.
QByteArrayList SplitLines(const QByteArray& data)
{
    QByteArrayList lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s b64-encode|b64-decode|qp-encode|qp-decode IN OUT\n", argv[0]);
        return 2;
    }
    const QByteArray mode = argv[1];
    QFile in(QString::fromLocal8Bit(argv[2]));
    QFile out(QString::fromLocal8Bit(argv[3]));
    // The input is opened first, so when it cannot be read the output file is neither made nor
    // emptied.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot open the files\n");
        return 1;
    }
    if (mode == "b64-encode")
        return Base64EncodeStream(in, out) ? 0 : 1;
    if (mode == "b64-decode")
        return Base64DecodeStream(in, out) ? 0 : 1;
    if (mode == "qp-encode") {
        QByteArrayList lines;
        TQuotedPrintable(&in, &lines).Encode();
        QByteArray text;
        for (const QByteArray& line : lines) {
            text += line;
            text += "\r\n";
            // Collects about 1 MB before each write, so short lines do not cost a write each; the
            // write after the loop takes the rest.
            if (text.size() >= (1 << 20)) {
                out.write(text);
                text.clear();
            }
        }
        out.write(text);
        return 0;
    }
    if (mode == "qp-decode") {
        QByteArrayList lines = SplitLines(in.readAll());
        // Here the stream is the target and the lines are the source, the reverse of encoding.
        TQuotedPrintable(&out, &lines).Decode();
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.constData());
    return 2;
}
