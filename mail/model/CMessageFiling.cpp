/*
 * Turns a parsed message, in place, into the form the store keeps. For received and sent mail
 * alike, parts that can stand alone are written to the attachments folder and deleted from the
 * message, and headers naming the files take their place; embedded parts stay. The files of one
 * message share one TUniqueNames and one sync, which comes before the headers are added, so a
 * failed sync leaves no header for them. RenameIncomingPrivateHeaders has to run before
 * PrepareReceivedMessage, whose own private headers it would otherwise rename.
 */
#include "mail/model/CMessageFiling.h"

#include "foundation/CDataPaths.h"
#include "foundation/CDateTime.h"
#include "foundation/CHtmlText.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CUniqueNames.h"
#include "foundation/FProcs.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CmsTextLines.h"
#include "mail/model/CStoreSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace {

bool Contains(const QString& text, QLatin1StringView part) { return text.contains(part, Qt::CaseInsensitive); }
bool StartsWith(const QString& text, QLatin1StringView part) { return text.startsWith(part, Qt::CaseInsensitive); }

// The field name of a header line; empty for a continuation line.
QByteArray FieldName(const QByteArray& line)
{
    if (line.isEmpty() || line[0] == ' ' || line[0] == '\t')
        return {};
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QByteArray() : line.left(colon).trimmed();
}

bool IsPrivateFieldName(const QByteArray& name)
{
    return name.toLower().startsWith("x-tavo-") || name.compare(PrivateHeaders::kEncryptedBy, Qt::CaseInsensitive) == 0;
}

void SetAccountHeader(TmsCustomMessage& message, const TtwAccount* account)
{
    DeleteHeaderField(message.Headers, QLatin1String(PrivateHeaders::kAccount));
    message.Headers.append(QByteArray(PrivateHeaders::kAccount) + ": " + account->Name.toUtf8());
}

// The file-name part of a name from outside: after the last "\" or "/".
QString NamePart(QString name)
{
    // Separators at the end go first, or "docs/" would give an empty name instead of "docs".
    // Without any separator cut is -1 and the whole name is returned.
    while (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

// The extension without its dot, lower-cased.
QString ExtensionOf(const QString& fileName)
{
    // Taken from the name part, so a dot in a folder name does not count: "a.b/readme" has no
    // extension, "x.tar.GZ" has "gz".
    const QString name = NamePart(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool IsGeneratedPartName(const QString& name)
{
    return StartsWith(name, QLatin1StringView("att__")) || StartsWith(name, QLatin1StringView("_alt."));
}

// Writes part index of message into folder under name (cleaned, and made unique
// unless an earlier file of that name may be overwritten); the path written.
QString SaveDetachedPart(TmsCustomMessage& message, int index, const QString& name, const QString& folder,
                         TUniqueNames& names, bool addDate = false)
{
    const QString cleaned = CleanedFileName(name);
    const QString unique = KeepAttachmentName(cleaned) ? cleaned : names.Take(cleaned, addDate);
    // SaveAttachment is given only the index and the folder, so the part must carry its new name
    // before the call.
    message.Attachments().Items(index)->FileName = unique;
    message.SaveAttachment(index, folder, false);
    return AppendBackslash(folder) + unique;
}

// A message's files are made durable together, before the message is filed:
// one sync, not one per file.
void SyncSavedParts(const QString& folder, const QStringList& files)
{
    if (!files.isEmpty() && !SyncFileSystem(folder))
        throw EInOutError(QStringLiteral("Cannot write the attachments to \"%1\".").arg(folder));
}

// Parsed lines of one part as a message of its own.
std::unique_ptr<TmsMessage> ParseLines(const QByteArrayList& lines)
{
    QByteArray raw = lines.join("\r\n");
    raw.append("\r\n");
    // The buffer reads raw itself, not a copy, so raw must stay unchanged until LoadFromStream is
    // done.
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

// The text of a related part's body; plain text is escaped once the collected
// text is HTML, and HTML text makes it so.
QByteArrayList RelatedBodyLines(TmsCustomMessage& part, bool& html)
{
    QByteArrayList lines = part.Body;
    const QString type = part.GetBodyContentType();
    // html is both read and set: once it is true, a plain "a<b" is added in escaped form; an HTML
    // part sets it for the parts that follow.
    if (Contains(type, QLatin1StringView("text/plain")) && html) {
        for (QByteArray& line : lines) {
            // Latin-1 maps every byte to one character and back, so bytes of another code page
            // pass through the conversion unchanged.
            const QString text = part.Utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line);
            line = part.Utf8 ? HtmlEscaped(text).toUtf8() : HtmlEscaped(text).toLatin1();
        }
    } else if (Contains(type, QLatin1StringView("text/html")) && !html) {
        html = true;
    }
    return lines;
}

// The nested document's "<html" and "<body" lose their effect inside ours.
void DefuseNestedDocument(QByteArrayList& lines)
{
    const int count = std::min<int>(6, lines.size());
    for (int i = 0; i < count; ++i) {
        for (const char* tag : {"<html", "<body"}) {
            // Lower-casing the bytes keeps their positions, so the index fits the original line. A
            // "t" is inserted after the "<": "<html>" becomes "<thtml>" and "<body>" becomes
            // "<tbody>".
            const qsizetype at = lines[i].toLower().indexOf(tag);
            if (at >= 0)
                lines[i].insert(at + 1, 't');
        }
    }
}

bool FirstLinesContain(const QByteArrayList& lines, int count, const char* text)
{
    // The lines are lower-cased for the search, so text has to be given in lower case.
    for (int i = 0; i < std::min<int>(count, lines.size()); ++i)
        if (lines[i].toLower().contains(text))
            return true;
    return false;
}

void ProtectFromLines(QByteArrayList& body)
{
    // "=46rom " is "From " in quoted-printable, 46 being the hex code of "F". The blank in front
    // keeps a mailbox reader from taking the line as the start of the next message.
    for (QByteArray& line : body)
        if (line.startsWith("From ") || line.startsWith("=46rom "))
            line.prepend(' ');
}

void SetReceivedStatus(TmsCustomMessage& message)
{
    // Read before the fields are deleted. Of the incoming status only an X survives: "ROX" gives
    // "UX", while "RO" or no status gives "U".
    const QString status = GetHeaderField(message.Headers, QLatin1String(PrivateHeaders::kStatus));
    const QString value = status.contains(QLatin1Char('x'), Qt::CaseInsensitive) ? QStringLiteral("UX") : QStringLiteral("U");
    DeleteHeaderField(message.Headers, QLatin1String(PrivateHeaders::kStatus));
    DeleteHeaderField(message.Headers, QLatin1String(PrivateHeaders::kStatus));
    message.Headers.append(QByteArray(PrivateHeaders::kStatus) + ": " + value.toLatin1());
}

// The body is HTML, alone or beside the parts that are left.
void SetHtmlBodyType(TmsCustomMessage& message)
{
    message.SetContentType(QStringLiteral("text/html"));
    message.BodyContentType = QStringLiteral("text/html");
}

bool HasUsableDate(const TmsCustomMessage& message)
{
    const QString text = GetHeaderField(message.Headers, QStringLiteral("Date"));
    if (text.isEmpty())
        return false;
    TDateTime date = 0;
    QString zone;
    ParseMailDate(text, date, zone);
    return date != 0;
}

void ReplaceDate(TmsCustomMessage& message, const QString& value)
{
    DeleteAllHeaderFields(message.Headers, QStringLiteral("Date"));
    message.Headers.append("Date: " + value.toLatin1());
}

// Unpacks one multipart/related part: its text goes to bodyLines (html tells
// whether the collected text is HTML), its files into folder and files.
void SaveRelatedParts(const QByteArrayList& partLines, QByteArrayList& bodyLines, QStringList& files, bool& html,
                      const QString& folder, TUniqueNames& names)
{
    std::unique_ptr<TmsMessage> part = ParseLines(partLines);
    TmsAttList& parts = part->Attachments();
    if (parts.Count() == 0) {
        bodyLines.append(RelatedBodyLines(*part, html));
        return;
    }
    int first = 0;
    const TmsAttItem* alternative = parts.Items(0);
    // An HTML alternative in first place is used as the text instead of the part's own body; first
    // = 1 then keeps it from being saved as a file as well.
    if (StartsWith(alternative->FileName, QLatin1StringView("_alt."))
        && Contains(alternative->ContentType, QLatin1StringView("text/html"))) {
        QByteArrayList lines = SplitTextLines(alternative->Data);
        DefuseNestedDocument(lines);
        // Put in after the defusing, which looks only at the first six lines and so spends them
        // all on the document itself.
        lines.prepend("<hr><br>");
        html = true;
        bodyLines.append(lines);
        first = 1;
    } else {
        bodyLines.append(RelatedBodyLines(*part, html));
    }
    for (int i = first; i < parts.Count(); ++i)
        files.append(SaveDetachedPart(*part, i, NamePart(parts.Items(i)->FileName), folder, names));
}

// Step 7 of filing: every attachment that is not embedded becomes a file.
void DetachReceivedParts(TmsCustomMessage& message, const QString& folder, TUniqueNames& names, QStringList& files,
                         QByteArrayList& related, bool& html)
{
    TmsAttList& parts = message.Attachments();
    // i moves on only for a part that stays; after a Delete the next part has the same index.
    for (int i = 0; i < parts.Count();) {
        TmsAttItem* part = parts.Items(i);
        const bool generated = IsGeneratedPartName(part->FileName);
        // A part with a Content-ID stays because an HTML body can refer to it by that ID. Text
        // parts named "att__..." stay as well.
        if (!part->ContentID.isEmpty()
            || (StartsWith(part->ContentType, QLatin1StringView("text")) && StartsWith(part->FileName, QLatin1StringView("att__")))) {
            ++i;
            continue;
        }
        // An attached message gets a fixed file name whatever the sender called it; the last
        // argument passes addDate to the choice of a unique name.
        if (StartsWith(part->ContentType, QLatin1StringView("message/rfc822")))
            files.append(SaveDetachedPart(message, i, QStringLiteral("Attached message.eml"), folder, names, true));
        // An invitation often comes as the calendar alternative of its text
        // (RFC 6047): it is the message's calendar data, kept as a file.
        else if (generated && StartsWith(part->ContentType, QLatin1StringView("text/calendar")))
            files.append(SaveDetachedPart(message, i, QStringLiteral("invite.ics"), folder, names));
        else if (generated && StartsWith(part->ContentType, QLatin1StringView("multipart/related")))
            SaveRelatedParts(SplitTextLines(part->Data), related, files, html, folder, names);
        else if (!(generated && StartsWith(part->ContentType, QLatin1StringView("text"))))
            files.append(SaveDetachedPart(message, i, NamePart(part->FileName), folder, names));
        // A text part named "_alt...." that is no calendar matched no branch above and is dropped
        // here without a file.
        parts.Delete(i);
    }
}

// Where a sent part is kept: the file it was attached from when that lies in
// the attachments folder already, else a copy of what was sent written there.
QString KeepSentPart(TmsCustomMessage& message, int index, const QString& folder, TUniqueNames& names)
{
    const TmsAttItem* part = message.Attachments().Items(index);
    // A file already in the folder is referred to where it is, so no second copy is made.
    if (IsInsideAttachmentFolder(part->FileName, folder))
        return QFileInfo(part->FileName).canonicalFilePath();
    return SaveDetachedPart(message, index, NamePart(part->FileName), folder, names);
}

} // namespace

void RenameIncomingPrivateHeaders(TmsCustomMessage& message, const TtwAccount* account)
{
    QByteArrayList& headers = message.Headers;
    // The parser reports a broken message in the last header line; a sender's
    // copy of that line anywhere else is renamed with the rest.
    const qsizetype parserLine =
        !headers.isEmpty() && FieldName(headers.last()).compare(PrivateHeaders::kTavoDecodeError, Qt::CaseInsensitive) == 0
            ? headers.size() - 1
            : -1;
    for (qsizetype i = 0; i < headers.size(); ++i) {
        // Continuation lines have no field name and are left alone. mid(2) drops the "X-", so
        // "X-Tavo-Foo: 1" becomes "X-Orig-Tavo-Foo: 1".
        if (i != parserLine && IsPrivateFieldName(FieldName(headers[i])))
            headers[i] = "X-Orig-" + headers[i].mid(2);
    }
    // "X-Account" is deleted, not renamed: IsPrivateFieldName does not cover it.
    DeleteAllHeaderFields(headers, QLatin1String(PrivateHeaders::kAccount));
    if (account)
        SetAccountHeader(message, account);
}

QString GetAttachmentsFolder()
{
    const QString configured = DataPaths::ResolveDataPath(StoreSettings().AttachPath);
    if (!configured.isEmpty() && QFileInfo(configured).isDir())
        return configured;
    return DataPaths::DataRoot();
}

void PrepareReceivedMessage(TmsCustomMessage& message, const TtwAccount* account, bool& scan, bool& detached,
                            const QString& scanExtensions)
{
    const QString folder = GetAttachmentsFolder();
    // "-0000": the time is UTC and the sender's zone unknown.
    if (GetHeaderFields(message.Headers, QStringLiteral("Date")).isEmpty())
        message.Headers.append("Date: " + FormatMailDate(QStringLiteral("-0000"), DateTimeUtil::UtcNow()).toLatin1());
    // With this setting the parts stay inside the message and nothing but a missing Date is added.
    // scan and detached keep the caller's values, so the caller must initialise both.
    if (StoreSettings().EncodeAttIn)
        return;

    if (Contains(GetHeaderField(message.Headers, QStringLiteral("Content-Type")), QLatin1StringView("text/html"))
        && message.ContentType() == QLatin1String("text/plain"))
        SetHtmlBodyType(message);
    detached = false;
    RemoveAttachmentHeaders(message);

    // Done before the parts are detached, as that deletes them and changes their names. A blank
    // list sets scan for a message with at least one attachment; without attachments scan is left
    // alone.
    const QString extensions = scanExtensions.toLower();
    for (int i = 0; i < message.Attachments().Count(); ++i) {
        const QString extension = ExtensionOf(message.Attachments().Items(i)->FileName);
        // An empty extension is ruled out first because a search for empty text succeeds in any
        // string.
        if (extensions.trimmed().isEmpty() || (!extension.isEmpty() && extensions.contains(extension)))
            scan = true;
    }

    QStringList files;
    QByteArrayList related;
    bool html = false;
    // The folder is listed once for all the message's files.
    TUniqueNames names(folder);
    DetachReceivedParts(message, folder, names, files, related, html);
    SyncSavedParts(folder, files);
    if (html)
        SetHtmlBodyType(message);
    if (message.Attachments().Count() == 0)
        message.Attachments().Clear();
    // Added before the "From " protection and the HTML test below, so that both cover the unpacked
    // text too.
    message.Body.append(related);
    if (!files.isEmpty()) {
        AddAttachmentHeaders(message, files, names.Renamed());
        detached = true;
    }

    ProtectFromLines(message.Body);
    // An "<html", "<body" or "<!--" in the first five lines outweighs a plain text type; one that
    // first appears in line six does not count.
    if (Contains(message.ContentType(), QLatin1StringView("text/plain"))
        && (FirstLinesContain(message.Body, 5, "<html") || FirstLinesContain(message.Body, 5, "<!--")
            || FirstLinesContain(message.Body, 5, "<body")))
        SetHtmlBodyType(message);
    if (account)
        SetAccountHeader(message, account);
    SetReceivedStatus(message);
    // A missing Date was filled in at the top, so this is for one that is there but empty or
    // unreadable.
    if (!HasUsableDate(message))
        RebuildDateFromReceived(message);
}

void PrepareSentMessage(TmsCustomMessage& message, const TtwAccount* account)
{
    TmsAttList& parts = message.Attachments();
    if (parts.Count() > 0 && !StoreSettings().EncodeAttOut) {
        const QString folder = GetAttachmentsFolder();
        TUniqueNames names(folder);
        QStringList files;
        for (int i = 0; i < parts.Count();) {
            const TmsAttItem* part = parts.Items(i);
            // HTML alternatives, embedded parts and .eml files stay in the message. NamePart is
            // needed because a sent part may carry the full path of the file it came from.
            if (StartsWith(NamePart(part->FileName), QLatin1StringView("_alt.")) || !part->ContentID.isEmpty()
                || ExtensionOf(part->FileName) == QLatin1String("eml")) {
                ++i;
                continue;
            }
            files.append(KeepSentPart(message, i, folder, names));
            parts.Delete(i);
        }
        SyncSavedParts(folder, files);
        AddAttachmentHeaders(message, files, names.Renamed());
        // With no parts left the message is no longer a multipart one, so its type is chosen anew
        // from the first two body lines.
        if (parts.Count() == 0) {
            parts.Clear();
            message.SetContentType(FirstLinesContain(message.Body, 2, "<html>") ? QStringLiteral("text/html")
                                                                                 : QStringLiteral("text/plain"));
        }
    }
    if (account)
        SetAccountHeader(message, account);
}

void MarkForAutoEncrypt(TmsCustomMessage& message)
{
    DeleteAllHeaderFields(message.Headers, QLatin1String(PrivateHeaders::kTavoEncryptAuto));
    message.Headers.append(QByteArray(PrivateHeaders::kTavoEncryptAuto) + ": 1");
}

bool KeepAttachmentName(const QString& fileName)
{
    const TStoreSettings& settings = StoreSettings();
    if (!settings.OverwriteAttach)
        return false;
    const QString list = settings.OverwriteExt.toLower();
    if (list.isEmpty())
        return true;
    const QString extension = ExtensionOf(fileName);
    // With the list "pdf,txt", "a.PDF" may overwrite, while "a.doc" and "readme" may not; with an
    // empty list every name may.
    return !extension.isEmpty() && list.contains(extension);
}

void SaveRelatedPart(const QByteArrayList& partLines, QByteArrayList& bodyLines, QStringList& files, bool& html,
                     const QString& folder)
{
    // These names serve this call alone. PrepareReceivedMessage goes through SaveRelatedParts
    // instead, to keep one name list and one sync for the whole message.
    TUniqueNames names(folder);
    SaveRelatedParts(partLines, bodyLines, files, html, folder, names);
    SyncSavedParts(folder, files);
}

void RebuildDateFromReceived(TmsCustomMessage& message)
{
    const QString received = GetHeaderField(message.Headers, QStringLiteral("Received"));
    // In a Received field the date follows the last semicolon; an earlier one may belong to a
    // comment.
    const qsizetype semicolon = received.lastIndexOf(QLatin1Char(';'));
    if (semicolon < 0) {
        // Without a Received header, or a semicolon in it, the present local time is used.
        ReplaceDate(message, FormatMailDate(GetLocalZoneText(), DateTimeUtil::Now()));
        return;
    }
    TDateTime date = 0;
    QString zone;
    ParseMailDate(received.mid(semicolon + 1).trimmed(), date, zone);
    // An unreadable date keeps its zone: now, as a clock in that zone shows it.
    if (date == 0)
        date = DateTimeUtil::UtcNow() + ZoneToTime(zone);
    // date is the clock time of zone, not UTC: with an unreadable date and zone "+0200", 10:00 UTC
    // is written as 12:00 +0200.
    ReplaceDate(message, FormatMailDate(zone, date));
}
