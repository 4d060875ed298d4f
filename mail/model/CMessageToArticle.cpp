/*
 * Turns a mail message into an article by saving it to a memory buffer, loading the article from
 * those bytes and then cutting its headers down to a short list.
 */
#include "mail/model/CMessageToArticle.h"

#include "mail/model/CmsMessage.h"
#include "platform/CVersion.h"

#include <QBuffer>

void MessageToArticle(TmsMessage& message, TmsArticle& article)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    // Saving leaves the position at the end, where loading would find nothing to read.
    buffer.seek(0);
    article.LoadFromStream(buffer);

    auto value = [&](const char* name) { return GetHeaderField(article.Headers, QLatin1String(name)); };
    // This and the values in the list below must be read before the headers are cleared.
    const QString newsGroups = value("Newsgroups");
    const QList<std::pair<QString, QString>> kept = {
        {QStringLiteral("Message-Id"), value("Message-Id")},
        {QStringLiteral("Date"), value("Date")},
        {QStringLiteral("X-Newsreader"), QStringLiteral("Sorla/") + QLatin1String(SorlaVersion::kVersion)},
        {QStringLiteral("References"), value("References")},
        {QStringLiteral("Reply-To"), value("Reply-To")},
    };
    article.Headers.clear();
    for (const auto& [name, text] : kept)
        if (!text.isEmpty())
            article.Headers.append((name + QStringLiteral(": ") + text).toUtf8());
    article.NewsGroups = newsGroups;
}
