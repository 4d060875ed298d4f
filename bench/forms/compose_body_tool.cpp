// The body editor's conversions and speller timed by compose_body.sh:
//   compose_body_tool html FILE   HTMLToBody then BodyToHTML of an HTML mail
//   compose_body_tool spell FILE  live-spelling marks over a text (en_US)
//   compose_body_tool rtf FILE    our RTF reader into a document, written as HTML
// Warm (one run first), best of three; prints the seconds and a count (lines
// of HTML, marked words, HTML characters) that shows the work was done.
#include "compose/forms/WPBody.h"
#include "foundation/CSpeller.h"
#include "shell/forms/FRichTextDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <functional>

namespace {

double BestOfThree(const std::function<qsizetype()>& run, qsizetype* count)
{
    *count = run();
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        *count = run();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

qsizetype HtmlTrip(const QByteArray& data)
{
    TWPBody body;
    body.HTMLToBody(QString::fromUtf8(data).split(u'\n'), false);
    QStringList lines;
    body.BodyToHTML(lines);
    return lines.size();
}

qsizetype Marked(const TSpeller& speller, const QByteArray& data)
{
    qsizetype marked = 0;
    for (const QString& line : QString::fromUtf8(data).split(u'\n'))
        marked += speller.Misspelled(line, QStringLiteral(">")).size();
    return marked;
}

qsizetype RtfToHtml(const QByteArray& data)
{
    QTextDocument doc;
    QString error;
    LoadRtf(&doc, data, &error);
    return doc.toHtml().size();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: compose_body_tool html|spell|rtf FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray data = file.readAll();
    qsizetype count = 0;
    double seconds = 0;
    if (mode == u"html") {
        seconds = BestOfThree([&] { return HtmlTrip(data); }, &count);
    } else if (mode == u"spell") {
        QTemporaryDir dir;
        TSpeller speller;
        QString error;
        if (!speller.Open(TSpellOptions(), TSpeller::DictionaryFolders(), dir.filePath(QStringLiteral("custom.dic")),
                          &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        seconds = BestOfThree([&] { return Marked(speller, data); }, &count);
    } else if (mode == u"rtf") {
        seconds = BestOfThree([&] { return RtfToHtml(data); }, &count);
    } else {
        return 2;
    }
    std::printf("%.4f %lld\n", seconds, static_cast<long long>(count));
    return 0;
}
