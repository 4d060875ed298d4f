/*
 * Keeps a message's flags as letters in its "Status" header. The Has functions look for a letter
 * in the value; the setters and clearers read the value, change its letters and hand it to
 * RewriteStatus, which replaces the field. Letters are matched in any case but added as capitals.
 */
#include "mail/model/CStatusHeaders.h"

#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

namespace {

const QString kStatus = QString::fromLatin1(PrivateHeaders::kStatus);

QString StatusValue(const TmsMessage* msg)
{
    return GetHeaderField(msg->Headers, kStatus);
}

bool HasLetter(const TmsMessage* msg, QChar letter)
{
    return msg && StatusValue(msg).contains(letter, Qt::CaseInsensitive);
}

// The old field is deleted before the new one is appended, so callers read its value first. An
// empty value still leaves a "Status: " line.
void RewriteStatus(TmsMessage* msg, const QString& value, int removeCount)
{
    for (int i = 0; i < removeCount; ++i)
        DeleteHeaderField(msg->Headers, kStatus);
    msg->Headers.append(("Status: " + value).toUtf8());
}

// Adding D to "RL" gives "RLD"; a letter already present leaves the headers untouched.
void AddLetter(TmsMessage* msg, QChar letter, int removeCount)
{
    if (!msg)
        return;
    const QString value = StatusValue(msg);
    if (!value.contains(letter, Qt::CaseInsensitive))
        RewriteStatus(msg, value + letter, removeCount);
}

// Marking "RL" unread drops R and gives "LU". Unlike AddLetter this rewrites the field even when
// its value stays the same.
void SwapReadLetter(TmsMessage* msg, QChar removed, QChar added)
{
    if (!msg)
        return;
    QString value = StatusValue(msg);
    value.remove(removed, Qt::CaseInsensitive);
    if (!value.contains(added, Qt::CaseInsensitive))
        value += added;
    RewriteStatus(msg, value, 1);
}

void ClearLetters(TmsMessage* msg, const QString& letters)
{
    if (!msg)
        return;
    QString value = StatusValue(msg);
    bool found = false;
    for (QChar c : letters)
        found = value.contains(c, Qt::CaseInsensitive) || found;
    // With none of the letters present the headers stay as they are, so a message without the
    // field does not gain an empty one. Clearing "dgl" from "RDL" leaves "R".
    if (!found)
        return;
    for (QChar c : letters)
        value.remove(c, Qt::CaseInsensitive);
    RewriteStatus(msg, value, 1);
}

} // namespace

bool HasDeleteFlag(const TmsMessage* msg) { return HasLetter(msg, u'd'); }
bool HasDownloadFlag(const TmsMessage* msg) { return HasLetter(msg, u'g'); }
bool HasLeaveFlag(const TmsMessage* msg) { return HasLetter(msg, u'l'); }
bool HasUnreadFlag(const TmsMessage* msg) { return HasLetter(msg, u'u'); }

void SetDeleteFlag(TmsMessage* msg) { AddLetter(msg, u'D', 2); }
void SetDownloadFlag(TmsMessage* msg) { AddLetter(msg, u'G', 1); }
void SetLeaveFlag(TmsMessage* msg) { AddLetter(msg, u'L', 1); }

void MarkStatusUnread(TmsMessage* msg) { SwapReadLetter(msg, u'r', u'U'); }
void MarkStatusRead(TmsMessage* msg) { SwapReadLetter(msg, u'u', u'R'); }

void ClearDeleteFlag(TmsMessage* msg) { ClearLetters(msg, QStringLiteral("d")); }
void ClearServerFlags(TmsMessage* msg) { ClearLetters(msg, QStringLiteral("dgl")); }

// Nothing is appended in place of the removed field, and the other score fields stay.
void RemoveJunkScoreHeader(TmsMessage* msg)
{
    if (!msg)
        return;
    const QString name = QString::fromLatin1(PrivateHeaders::kTavoScore);
    DeleteHeaderField(msg->Headers, name);
    DeleteHeaderField(msg->Headers, name);
}
