/*
 * Keeps a message's junk score in one header line, as text with a sign. Writing formats the number
 * and replaces the header; reading parses the text back, so the two forms must stay in step.
 */
#include "automation/CJunkScore.h"

#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

namespace {
const QString kScoreHeader = QStringLiteral("X-Tavo-Score");
}

int ParseScoreText(const QString& text)
{
    QString digits = text.trimmed();
    int sign = 1;
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        sign = digits.startsWith(u'-') ? -1 : 1;
        digits.remove(0, 1);
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    // toInt takes a sign of its own, so without these tests "--5" would come out as 5; it gives 0.
    return ok && !digits.startsWith(u'+') && !digits.startsWith(u'-') ? sign * value : 0;
}

QString FormatScoreText(int score) { return score >= 0 ? u'+' + QString::number(score) : QString::number(score); }

int JunkScoreOf(const TmsMessage& message) { return ParseScoreText(GetHeaderField(message.Headers, kScoreHeader)); }

void SetJunkScore(TmsMessage& message, int score)
{
    ReplaceHeaderLine(message.Headers, kScoreHeader, FormatScoreText(score));
}

void AddHeaderLine(QByteArrayList& headers, const QString& name, const QString& value)
{
    QByteArray bytes = (name + QStringLiteral(": ") + value).toUtf8();
    // A break left in the value would begin a header line of its own.
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    headers.append(bytes);
}

void ReplaceHeaderLine(QByteArrayList& headers, const QString& name, const QString& value)
{
    // Deleting comes first, or the new line would go with the old ones.
    DeleteAllHeaderFields(headers, name);
    AddHeaderLine(headers, name, value);
}
