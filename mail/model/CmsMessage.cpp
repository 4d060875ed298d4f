/*
 * Implements what mail and news messages share, and the fields, checks and copying each adds. A
 * file is loaded by clearing the message and handing its bytes to the virtual LoadFromStream;
 * saving runs SaveToStream into a replacement file. Header fields are filled from an index over
 * the raw lines, which are then kept beside them. The MIME type is worked out again from encoding,
 * body and parts whenever it is asked for, and stored, so even reading it changes the object.
 */
#include "mail/model/CmsMessage.h"
#include "mail/model/CmsOwnCopy.h"

#include "foundation/CCodePages.h"
#include "foundation/CReadFile.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"

#include <QBuffer>
#include <QFile>

namespace {

// The name part of a path in either separator style, lower-cased.
QString BareLowerName(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so a path with neither kind is returned
    // whole from position 0.
    qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1).toLower();
}

// Keeps the case, unlike BareLowerName, because the result names a file on disk.
QString BareName(const QString& path)
{
    qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// An empty list answers false; otherwise a message without parts would be called
// multipart/alternative.
bool AllAlternative(const TmsAttList& items)
{
    if (items.Count() == 0)
        return false;
    for (int i = 0; i < items.Count(); ++i)
        if (!BareLowerName(items.Items(i)->FileName).startsWith(QLatin1String("_alt.")))
            return false;
    return true;
}

bool AnyContentId(const TmsAttList& items)
{
    for (int i = 0; i < items.Count(); ++i)
        if (!items.Items(i)->ContentID.isEmpty())
            return true;
    return false;
}

// An entry with a display name but no address does not count as a recipient.
bool HasAddress(const TmsAddressList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (!list.Items(i)->Address.isEmpty())
            return true;
    return false;
}

// To, CC and BCC pieces: a piece without "@" is a display name cut at its
// comma and is joined to the next piece.
void ParseAddressField(const TmsHeaderIndex& headers, const QString& name, TmsAddressList& list)
{
    // FieldValues cuts at commas outside quotes, so an unquoted name "Sales, Berlin" arrives as
    // two pieces. "Sales" waits in pending and is put before "Berlin" and its address, joined by a
    // blank. Found addresses are added to whatever list already holds.
    QStringList pieces;
    headers.FieldValues(name, pieces, true);
    QString pending;
    for (const QString& raw : pieces) {
        QString piece = raw.trimmed();
        if (piece.isEmpty())
            continue;
        if (!pending.isEmpty())
            piece = pending + QLatin1Char(' ') + piece;
        if (!piece.contains(QLatin1Char('@'))) {
            pending = piece;
            continue;
        }
        pending.clear();
        auto address = std::make_unique<TmsMailAddress>();
        ParseMailAddress(piece, *address);
        // Ownership is given up only after parsing, so an exception in ParseMailAddress still
        // frees the object.
        list.Add(address.release());
    }
}

TmsPriority PriorityOf(const QString& value)
{
    QString v = value.trimmed();
    if (v.isEmpty())
        return ptNormal;
    // Only the first character is read, so "1 (Highest)" is high. "3", words and anything else
    // count as normal.
    switch (v[0].toLatin1()) {
    case '1':
    case '2':
        return ptHigh;
    case '4':
    case '5':
        return ptLow;
    default:
        return ptNormal;
    }
}

} // namespace

// Sets the code-page fields along with the name, so they agree from the start.
TmsCustomMessage::TmsCustomMessage() { SetRealCharSet(QStringLiteral("iso-8859-1")); }

TmsCustomMessage::~TmsCustomMessage() { DeleteTempFiles(); }

void TmsCustomMessage::DeleteTempFiles()
{
    // The result of remove is ignored: a file that is already gone does not disturb the
    // destructor.
    for (const QString& path : TempFiles)
        QFile::remove(path);
}

void TmsCustomMessage::SetAttachments(const TmsAttList& items)
{
    FAttachments.Assign(items);
    FContentType = FAttachments.Count() > 0 ? QStringLiteral("multipart/mixed") : QStringLiteral("text/plain");
}

QString TmsCustomMessage::ContentType()
{
    // A uuencoded message has no MIME type, so the stored one is emptied as well.
    if (Encoding == meUU) {
        FContentType.clear();
        return FContentType;
    }
    const int count = FAttachments.Count();
    if (count == 0 && FContentType.isEmpty())
        FContentType = BodyContentType;
    // Tested before the body, so parts that are all alternatives decide the type even when there
    // is body text.
    if (AllAlternative(FAttachments)) {
        FContentType = QStringLiteral("multipart/alternative");
    } else if (Body.isEmpty()) {
        // With no body text a single part stands for the whole message: its reserved name gives
        // the type, or else its own ContentType does. Two or more parts make it multipart/mixed.
        QString only = count == 1 ? BareLowerName(FAttachments.Items(0)->FileName) : QString();
        if (only == QLatin1String("_rtfbody.rtf"))
            FContentType = QStringLiteral("text/rtf");
        else if (only == QLatin1String("_htmbody.htm"))
            FContentType = QStringLiteral("text/html");
        else if (count == 1)
            FContentType = FAttachments.Items(0)->ContentType;
        else if (count == 0)
            FContentType = QStringLiteral("text/plain");
        else
            FContentType = QStringLiteral("multipart/mixed");
    } else if (count > 0) {
        // A Content-ID lets the body refer to a part, which is what multipart/related expresses.
        // One such part is enough.
        FContentType = AnyContentId(FAttachments) ? QStringLiteral("multipart/related") : QStringLiteral("multipart/mixed");
    } else if (FContentType.isEmpty()) {
        // Reached with body text, no parts and BodyContentType empty too. A stored type that is
        // not empty is kept here, so SetContentType has effect for a plain body.
        FContentType = QStringLiteral("text/plain");
    }
    return FContentType;
}

void TmsCustomMessage::SetRealCharSet(const QString& name)
{
    // An empty name keeps the charset set before.
    if (name.isEmpty())
        return;
    FRealCharSet = name;
    // Only ASCII letters upper-case to the letters of "UTF-8": an ASCII
    // comparison answers as toUpper did, without a new string per message.
    if (name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) {
        WinCharset = -1;
        CodePage = 65535;
        Utf8 = true;
        return;
    }
    CodePage = static_cast<quint16>(CodePages::CodePageOf(name));
    WinCharset = static_cast<qint16>(CodePages::CharsetIdOf(name));
}

int TmsCustomMessage::DisplayCodePage() const
{
    // Utf8 alone is enough for -1: SetRealCharSet raises it but does not lower it when another
    // charset follows.
    return WinCharset == -1 || Utf8 ? -1 : CodePages::CharsetOfCodePage(CodePage);
}

QString TmsCustomMessage::GetBodyContentType()
{
    // The fallback computes and stores the type of the whole message, which is why this method is
    // not const.
    return BodyContentType.isEmpty() ? ContentType() : BodyContentType;
}

namespace {

QByteArrayList OwnLines(const QByteArrayList& lines, bool own)
{
    QByteArrayList copy = lines;
    if (own) {
        // Copying the list shares the bytes of its lines, so each line must be detached by itself.
        for (QByteArray& line : copy)
            line.detach();
    }
    return copy;
}

} // namespace

void TmsCustomMessage::CopyFrom(const TmsCustomMessage& source, bool own)
{
    if (&source == this)
        return;
    // ContentType() stores what it computes, so copying writes to source. No other thread may use
    // source meanwhile, even for AssignOwn. TempFiles is left out of the copy, since both
    // destructors would delete the same files.
    auto& from = const_cast<TmsCustomMessage&>(source);
    Sender.Assign(source.Sender, own);
    Subject = OwnCopy(source.Subject, own);
    Encoding = source.Encoding;
    CharSet = source.CharSet;
    Headers = OwnLines(source.Headers, own);
    Body = OwnLines(source.Body, own);
    FAttachments.Assign(source.FAttachments, own);
    FContentType = OwnCopy(from.ContentType(), own);
    // An empty BodyContentType is replaced by the computed type, so the copy holds it explicitly.
    BodyContentType = OwnCopy(from.GetBodyContentType(), own);
    SetRealCharSet(OwnCopy(source.FRealCharSet, own));
    DoQP = source.GetDoQP();
    QPHeaders = source.QPHeaders;
    // Must follow SetRealCharSet, which can set Utf8 but not clear it; this line makes the flag
    // equal to the source's in both directions.
    Utf8 = source.Utf8;
    Tag = source.Tag;
}

void TmsCustomMessage::CheckValid() const
{
    if (Sender.Address.isEmpty())
        throw EMessageError(57100, QStringLiteral("The address of sender is required"));
}

// Charset fields, Tag and TempFiles keep their values. The emptied FContentType lets ContentType()
// start again from BodyContentType once there is body text.
void TmsCustomMessage::Clear()
{
    Body.clear();
    FAttachments.Clear();
    Sender.Clear();
    Headers.clear();
    Subject.clear();
    Encoding = meMIME;
    CharSet = csISO8859;
    FContentType.clear();
}

void TmsCustomMessage::ParseCommonHeaders(const TmsHeaderIndex& headers)
{
    ParseMailAddress(headers.Field(QStringLiteral("FROM")), Sender);
    QString subject = headers.Field(QStringLiteral("Subject"));
    // A missing or empty subject leaves the present one in place.
    if (!subject.isEmpty())
        Subject = subject;
}

// A message file is replaced whole, never truncated in place: a failed save
// leaves the old file as it was.
void TmsCustomMessage::SaveToFile(const QString& fileName)
{
    QString error;
    bool saved = ReplaceFileWith(
        fileName,
        [this](QFileDevice& file) {
            // SaveToStream returns nothing, so a failed write shows only in the file's error
            // state, which decides whether the new file counts as saved.
            SaveToStream(file);
            return file.error() == QFileDevice::NoError;
        },
        &error);
    if (!saved)
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, error));
}

void TmsCustomMessage::LoadFromFile(const QString& fileName)
{
    // LoadFromStream does not clear, so it is done here. It comes before reading, so the message
    // is empty if the file cannot be opened.
    Clear();
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, bytes, &error))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, error));
    // The parser shares a buffer's bytes rather than copying them.
    QBuffer buffer(&bytes);
    // The buffer works on bytes itself, which must stay alive and unchanged until LoadFromStream
    // returns.
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TmsCustomMessage::SaveAttachment(int index, const QString& folder, bool synced)
{
    // A null item is how an index outside the list shows, and it becomes EListError.
    const TmsAttItem* item = FAttachments.Items(index);
    if (!item)
        throw EListError(index);
    // A part's name comes from outside: only a plain name inside the folder.
    QString path = AppendBackslash(folder) + CleanedFileName(BareName(item->FileName));
    QString error;
    if (!(synced ? ReplaceFile(path, item->Data, &error) : ReplaceFileUnsynced(path, item->Data, &error)))
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, error));
}

// --- TmsMessage ---

TmsMessage::TmsMessage() = default;

void TmsMessage::CopyFrom(const TmsCustomMessage& source, bool own)
{
    // From a news article only the common fields are taken, and this message's recipients stay.
    // The test against this keeps the lists from being assigned to themselves.
    if (auto* mail = dynamic_cast<const TmsMessage*>(&source); mail && mail != this) {
        Recipients.Assign(mail->Recipients, own);
        CC.Assign(mail->CC, own);
        BCC.Assign(mail->BCC, own);
        Priority = mail->Priority;
        ReturnReceipt = mail->ReturnReceipt;
    }
    TmsCustomMessage::CopyFrom(source, own);
}

void TmsMessage::CheckValid() const
{
    // The sender is checked first, so its error is the one raised when recipients are missing as
    // well.
    TmsCustomMessage::CheckValid();
    if (!HasAddress(Recipients) && !HasAddress(CC) && !HasAddress(BCC))
        throw EMessageError(57101, QStringLiteral("At least one Recipient, CC or BCC must be entered"));
}

void TmsMessage::Clear()
{
    CC.Clear();
    BCC.Clear();
    Recipients.Clear();
    // Set before the base Clear, which leaves BodyContentType alone.
    BodyContentType = QStringLiteral("text/plain");
    ReturnReceipt = false;
    TmsCustomMessage::Clear();
}

void TmsMessage::ParseHeaders(const QByteArrayList& lines, const TmsHeaderIndex& headers)
{
    // Expects a cleared message: addresses are added to the lists, and ReturnReceipt is raised
    // here but not lowered.
    ParseCommonHeaders(headers);
    ParseAddressField(headers, QStringLiteral("TO"), Recipients);
    ParseAddressField(headers, QStringLiteral("CC"), CC);
    ParseAddressField(headers, QStringLiteral("BCC"), BCC);
    Priority = PriorityOf(headers.Field(QStringLiteral("X-Priority")));
    if (!headers.Field(QStringLiteral("Return-receipt-to")).isEmpty()
        || !headers.Field(QStringLiteral("Disposition-Notification-To")).isEmpty())
        ReturnReceipt = true;
    Headers = lines;
}

// --- TmsArticle ---

void TmsArticle::CopyFrom(const TmsCustomMessage& source, bool own)
{
    // Of the news fields only NewsGroups is taken; MessageId and NewsPath stay as they are in this
    // object.
    if (auto* article = dynamic_cast<const TmsArticle*>(&source))
        NewsGroups = OwnCopy(article->NewsGroups, own);
    TmsCustomMessage::CopyFrom(source, own);
}

void TmsArticle::CheckValid() const
{
    TmsCustomMessage::CheckValid();
    if (NewsGroups.isEmpty())
        throw EMessageError(57115, QStringLiteral("Newsgroup header is required"));
    if (Subject.isEmpty())
        throw EMessageError(57116, QStringLiteral("Subject header is required"));
}

void TmsArticle::Clear()
{
    NewsGroups.clear();
    BodyContentType = QStringLiteral("text/plain");
    TmsCustomMessage::Clear();
}

void TmsArticle::ParseHeaders(const QByteArrayList& lines, const TmsHeaderIndex& headers)
{
    ParseCommonHeaders(headers);
    // These three are assigned even when the field is absent, so values of an earlier message do
    // not survive, unlike Subject.
    NewsPath = headers.Field(QStringLiteral("PATH"));
    NewsGroups = headers.Field(QStringLiteral("NEWSGROUPS"));
    MessageId = headers.Field(QStringLiteral("MESSAGE-ID"));
    Headers = lines;
}
