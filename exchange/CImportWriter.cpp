/*
 * Puts imported messages into one mailbox, either appended straight to its file or filed through
 * the mailbox itself; the constructor settles which, once for the whole import. The first direct
 * Append runs Start, which records how far the index reaches before anything is added.
 * IndexWritten later indexes from that point on. Messages that take the other way touch none of
 * this state, so Written() stays false for them.
 */
#include "exchange/CImportWriter.h"

#include "foundation/FMailboxFiles.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxFormat.h"
#include "mail/model/CMessageFiling.h"

#include <QBuffer>
#include <QFileInfo>
#include <cctype>
#include <exception>

namespace {

// Every private field name begins "X-": a header whose lines have no "x" at
// their start, past blanks, holds none, and most mail is left as it came.
bool MayHoldPrivateField(const QByteArray& line)
{
    // The first character that is not blank decides. A folded line such as "  xyz" also counts,
    // which costs a needless parse but misses no field.
    for (const char c : line) {
        if (c == 'x' || c == 'X')
            return true;
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return false;
}

} // namespace

void RenamePrivateHeaderLines(QByteArrayList& lines, TmsMessage& scratch)
{
    const qsizetype first = !lines.isEmpty() && IsSeparatorLine(lines.first()) ? 1 : 0;
    qsizetype end = first;
    bool candidate = false;
    // The loop runs on to the first empty line even once a candidate is found, because end must
    // mark the whole header block. Body lines are not examined.
    for (; end < lines.size() && !lines[end].isEmpty(); ++end)
        candidate = candidate || MayHoldPrivateField(lines[end]);
    if (!candidate)
        return;
    scratch.Headers = TmsHeaders(lines.mid(first, end - first));
    RenameIncomingPrivateHeaders(scratch, nullptr);
    const QByteArrayList renamed = scratch.Headers;
    // The renamed list may differ in length, so the old block is taken out whole. With a separator
    // and five header lines, first is 1 and end is 6: five lines go and the new ones enter from
    // index 1.
    lines.remove(first, end - first);
    for (qsizetype i = 0; i < renamed.size(); ++i)
        lines.insert(first + i, renamed[i]);
}

TImportWriter::TImportWriter(TtwMailbox* mailbox)
    : Mailbox(mailbox),
      Direct(!mailbox->EmlStore && mailbox->StorageFormat == 0 && mailbox->EncryptionPassword.isEmpty()
             && !mailbox->Virtual),
      Appender(mailbox->GetPath(true) + MailboxFileExtension())
{
}

void TImportWriter::Start()
{
    Started = true;
    // Must be read before the load below, or IndexWritten could not tell whether the index was in
    // memory beforehand.
    WasLoaded = Mailbox->IndexLoaded;
    // A file only compaction can index is left to it, after the import.
    const bool loaded = Mailbox->LoadIndexWithoutCompaction();
    Size = QFileInfo(Mailbox->GetPath(true) + MailboxFileExtension()).size();
    int numbered = 0;
    // Only an index that ends exactly at the file's end can be extended; otherwise IndexedEnd
    // stays -1 and IndexWritten returns false.
    if (loaded && Mailbox->IndexedFileEnd(numbered) == Size)
        IndexedEnd = Size;
}

bool TImportWriter::Append(const QByteArrayList& lines, bool escape, QString* error)
{
    if (!Direct)
        return AddThroughStore(lines, error);
    if (!Started)
        Start();
    qint64 bytes = 0;
    // Two bytes per line stand for its line end: lines of 10 and 0 bytes count as 14.
    for (const QByteArray& line : lines)
        bytes += line.size() + 2;
    // Tested before writing, so a refused message adds nothing to the file. Reaching the limit
    // exactly is still allowed.
    if (Size + bytes > TtwMailbox::MaxMailboxFileSize) {
        if (error)
            *error = QStringLiteral("The folder file would grow past 2 GB.");
        return false;
    }
    if (!Appender.Append(lines, escape, false, error))
        return false;
    Size += bytes;
    FWritten = true;
    return true;
}

bool TImportWriter::Finish(QString* error) { return Appender.Finish(error); }

bool TImportWriter::IndexWritten()
{
    if (IndexedEnd < 0 || !Mailbox->IndexLoaded || !Mailbox->IndexAppended(IndexedEnd))
        return false;
    if (!WasLoaded)
        Mailbox->UnloadIndex();
    return true;
}

bool TImportWriter::AddThroughStore(const QByteArrayList& lines, QString* error)
{
    const qsizetype first = !lines.isEmpty() && IsSeparatorLine(lines.first()) ? 1 : 0;
    QBuffer buffer;
    buffer.setData(lines.mid(first).join("\r\n") + "\r\n");
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    // A parse failure becomes an ordinary false with its text, as the direct path reports its
    // errors.
    try {
        message.LoadFromStream(buffer);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    if (Mailbox->AddMessage(&message, false, false))
        return true;
    if (error)
        *error = Mailbox->LastError;
    return false;
}
