// The raw form of a message: its header lines, a blank line and its body
// lines, each ended by CR LF. The MIME composer and parser build on this.
#include "mail/model/CmsMessage.h"

#include <QIODevice>

namespace {

void WriteLines(const QByteArrayList& lines, QIODevice& stream)
{
    for (const QByteArray& line : lines) {
        stream.write(line);
        stream.write("\r\n", 2);
    }
}

QByteArrayList SplitLines(const QByteArray& data)
{
    QByteArrayList lines = data.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

void SaveRaw(TmsCustomMessage& message, QIODevice& stream)
{
    stream.seek(0);
    WriteLines(message.Headers, stream);
    stream.write("\r\n", 2);
    WriteLines(message.Body, stream);
}

void LoadRaw(TmsCustomMessage& message, QIODevice& stream)
{
    QByteArrayList lines = SplitLines(stream.readAll());
    qsizetype blank = lines.indexOf(QByteArray());
    QByteArrayList headers = blank < 0 ? lines : lines.mid(0, blank);
    message.ParseHeaders(headers);
    if (blank >= 0)
        message.Body += lines.mid(blank + 1);
}

} // namespace

void TmsMessage::SaveToStream(QIODevice& stream) { SaveRaw(*this, stream); }
void TmsMessage::LoadFromStream(QIODevice& stream) { LoadRaw(*this, stream); }
void TmsArticle::SaveToStream(QIODevice& stream) { SaveRaw(*this, stream); }
void TmsArticle::LoadFromStream(QIODevice& stream) { LoadRaw(*this, stream); }

void EncodeMessageHeaders(TmsMessage& message, QIODevice& stream) { WriteLines(message.Headers, stream); }
