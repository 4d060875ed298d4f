// Small makers for the junk filter tests: files, messages and databases.
#pragma once
#include "automation/Bayes.h"
#include "mail/model/CmsMessage.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <memory>

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// "headers, empty line, body" (CR LF or LF lines) as the parser leaves a
// message: header lines and body lines.
inline std::unique_ptr<TmsMessage> MessageFromText(const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    auto message = std::make_unique<TmsMessage>();
    const qsizetype blank = lines.indexOf(QByteArray());
    message->Headers = blank < 0 ? lines : lines.mid(0, blank);
    message->Body = blank < 0 ? QByteArrayList() : lines.mid(blank + 1);
    return message;
}

// The tokens of a list with their counts, by spelling.
inline QMap<QByteArray, float> TokensOf(const TBayesBase& list)
{
    QMap<QByteArray, float> tokens;
    for (const TBayesEntry& entry : list.SortedTokens())
        tokens.insert(entry.Token.toByteArray(), entry.Count);
    return tokens;
}

inline QMap<QByteArray, float> BodyTokens(const QByteArray& text)
{
    TBayesDoc doc;
    doc.TokenizeBody(text);
    return TokensOf(doc);
}

inline QMap<QByteArray, float> HeaderTokens(const QByteArrayList& lines)
{
    TBayesDoc doc;
    doc.TokenizeMessage(lines, {});
    return TokensOf(doc);
}
