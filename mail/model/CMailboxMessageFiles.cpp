// Messages kept one file each (the ".eml" store of Out and Draft), rewriting a
// stored message, and the enciphered stored form.
#include "foundation/CCryptError.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CTranslate.h"
#include "foundation/FProcs.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxFormat.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageCipher.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace PrivateHeaders;

namespace {

QString H(const char* name) { return QString::fromLatin1(name); }

// The whole message as bytes, written through a buffer in memory; empty when SaveToStream writes
// nothing.
QByteArray Serialise(TmsCustomMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    return buffer.data();
}

// Replaces the content of message by parsing text. The buffer reads from a local copy because
// QBuffer needs an array it may change, and that copy is declared first so that it outlives the
// buffer.
void Reload(TmsCustomMessage& message, const QByteArray& text)
{
    message.Clear();
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
}

// Lines ended by CR LF, a lone CR or a lone LF, each ended by CR LF again.
QByteArray CrLfText(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is skipped, so the pair gives one line end: "a\r\n\nb"
            // becomes "a\r\n\r\nb", with its empty line kept.
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The text inside was stored while its entry asked for the cipher; once
// deciphered it is stored in clear and must not claim otherwise.
void DropCipherLetter(TmsHeaders& headers)
{
    for (const char* name : {kTavoStatus, kStatus}) {
        const QString value = GetHeaderField(headers, H(name));
        // Only a value holding the letter is written back, with one blank in front: "RXO" becomes
        // " RO". Other status letters stay as they are.
        if (value.contains(u'X'))
            SetHeaderField(headers, H(name), u' ' + QString(value).remove(u'X'));
    }
}

bool HasField(const TmsHeaders& headers, const char* name) { return !GetHeaderFields(headers, H(name)).isEmpty(); }

TtwAccount* AccountNamed(const QString& name)
{
    TtwAccounts* accounts = MailStoreHost().Accounts();
    return accounts && !name.isEmpty() ? accounts->FindAccount(name) : nullptr;
}

} // namespace

// Brings the message to the form asked for, in place. Clear text is enciphered when encrypt is set
// or the message carries the automatic field; an enciphered text is deciphered when encrypt is not
// set; in the remaining cases nothing is converted and the result is true. False means that the
// password was missing or the text could not be opened.
bool TtwMailbox::CryptMessage(TmsMessage* message, bool encrypt)
{
    if (!message)
        return false;
    const bool enciphered = IsEncipheredByThisProgram(GetHeaderField(message->Headers, H(kEncryptedBy)));
    const bool automatic = HasField(message->Headers, kTavoEncryptAuto);
    // The field is a one-time request and must not be stored with the message. Its presence is
    // noted above before it goes, and the loop takes out repeated fields too.
    while (HasField(message->Headers, kTavoEncryptAuto))
        DeleteHeaderField(message->Headers, H(kTavoEncryptAuto));
    QString password = EncryptionPassword.isEmpty() ? MailTreeHost().RememberedEncryptionPassword() : EncryptionPassword;

    // A message already enciphered never gets a second layer, even when the automatic field asks
    // for the cipher.
    if ((automatic || encrypt) && !enciphered) {
        // An automatic request uses the password of the account named in the message, in place of
        // the mailbox's or the remembered one chosen above.
        if (automatic)
            password = MailTreeHost().GetAccountPass(GetHeaderField(message->Headers, H(kAccount)));
        if (password.isEmpty())
            return false;
        // Date and text are both taken before Reload, which clears the message and its headers.
        const QString date = GetHeaderField(message->Headers, QStringLiteral("Date"));
        const QByteArray text = CrLfText(Serialise(*message));
        const QByteArray form = MakeEncipheredForm(text, password, MailTreeHost().VersionCaption(), date);
        Reload(*message, form);
        return true;
    }
    if (!encrypt && enciphered) {
        QByteArray text;
        // The message is touched only after the text has been opened, so a wrong password leaves
        // the enciphered form as it was.
        if (!OpenEncipheredForm(message->Body.join("\r\n"), password, text))
            return false;
        Reload(*message, CrLfText(text));
        DropCipherLetter(message->Headers);
    }
    return true;
}

// Runs CryptMessage with the entry's cipher flag as the wish; without an entry the wish is clear
// text. A library error and a plain false end in the same notice, the error's own text added when
// there is one.
bool TtwMailbox::ApplyCipherStep(TmsMessage* message, TIndexItem* entry)
{
    QString error;
    bool ok = false;
    try {
        ok = CryptMessage(message, entry && (entry->Flags & ifEncrypted));
    } catch (const ECryptLibError& e) {
        error = e.Message;
    }
    // The entry's X letter says what is stored.
    if (!IsEncipheredByThisProgram(GetHeaderField(message->Headers, H(kEncryptedBy))))
        DropCipherLetter(message->Headers);
    if (ok)
        return true;
    // The message is stored as it is; the notice names the mailbox, never
    // the text, which may be the very text that was to be enciphered.
    QString text = SorlaTr("Error decrypting:") + u'\r' + GetDisplayName();
    if (!error.isEmpty())
        text += u'\r' + error;
    UiPrompts().ShowMessage(text, TMessageKind::Error);
    return false;
}

// Gets message and entry ready for storing and tells whether the message has file attachments. The
// cipher step comes first, so the entry is filled from the headers of the form that is stored. Its
// result is not passed on: a failed step has shown its notice and storing continues.
bool TtwMailbox::PrepareStoredEntry(TmsMessage* message, TIndexItem* entry, bool runEvents)
{
    ApplyCipherStep(message, entry);
    entry->FillFromMessage(this, *message);
    if (runEvents) {
        ArrivalEventsRun = true;
        // The events may change the message: the entry is filled again.
        MailStoreHost().DoEvents(3, message, entry, this);
        entry->FillFromMessage(this, *message);
    }
    return HasFileAttachments(*message);
}

// The message files of the folder that no entry names get entries of their
// own: an index that could not be read, or a crash between a file and its
// entry, leaves no message out of the folder.
void TtwMailbox::IndexUnlistedMessageFiles(const TIndexItems& listed, TIndexItems& fresh)
{
    // The file ids in use are gathered once, so each file in the folder needs a single lookup
    // rather than a walk through the index.
    QSet<QString> named;
    for (const TIndexItem* item : listed)
        if (!item->GetFileId().isEmpty())
            named.insert(item->GetFileId());
    const QDir folder(GetPath(true));
    for (const QString& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        // Dropping the four characters of ".eml" gives the file id: "abc12.eml" belongs to the
        // entry with id "abc12".
        const QString fileId = name.chopped(4);
        QFile file(folder.filePath(name));
        if (named.contains(fileId) || !file.open(QIODevice::ReadOnly))
            continue;
        Trace(QStringLiteral(":   Indexing unlisted message file ") + name);
        TmsMessage message;
        message.LoadFromStream(file);
        auto* entry = new TIndexItem;
        entry->Mailbox = this;
        entry->FillFromMessage(this, message);
        entry->EnsureUID();
        entry->EnsureDeliveryDate();
        entry->SetFileId(fileId);
        entry->SetHasAttachment(HasFileAttachments(message));
        entry->Length = qint32(file.size());
        entry->Offset = 0;
        // Zero marks a message that is not in the ".mbx" file. PurgeDeleted takes a number above
        // zero as stored there and would keep a deleted entry for compaction.
        entry->MsgNo = 0;
        entry->SetSizeText(QString::number(entry->Length / 1024 + 1));
        // The new entries go to fresh alone; listed and Items are not changed here, and the caller
        // takes over the entries.
        fresh.append(entry);
    }
}

// Stores a message in a file of its own: entry and text are prepared, the file is written, the
// entry joins Items, then the index is saved. A step that fails returns null and undoes what
// joining added. An entry made here is then deleted, while one passed in still belongs to the
// caller. Without a message, the entry's stored message is copied instead.
TIndexItem* TtwMailbox::StoreAsEml(TmsMessage* message, TIndexItem* entry, bool runEvents, bool isNewMail)
{
    if (Virtual || Compressing || (!message && !entry))
        return nullptr;
    if (!message)
        return CopyAsEml(entry, runEvents);
    if (!IndexLoaded)
        LoadIndexOrCompress(true);

    // True for an entry that Items does not hold yet, which includes one made here. It decides
    // whether a new file id is taken, whether the entry is appended, and what a failure has to
    // undo.
    const bool joins = !entry || !Items.contains(entry);
    const bool made = !entry;
    if (made) {
        entry = new TIndexItem;
        entry->Mailbox = this;
        entry->EnsureUID();
        entry->EnsureDeliveryDate();
    }
    const bool hasAttachment = PrepareStoredEntry(message, entry, runEvents);
    // The text is taken only after the preparation, since the cipher step and the events may both
    // change the message.
    const QByteArray text = StoredTextOf(*message);

    const QString folder = GetPath(true);
    MakePrivateFolder(folder);
    entry->EnsureUID();
    // An entry already in Items keeps its file id, so storing it again replaces its own file.
    if (entry->GetFileId().isEmpty() || joins) {
        // A new entry never takes over another message's file.
        TakeFreeFileId(entry);
    }
    if (!ReplaceFile(EmlFilePath(entry->GetFileId()), text, &LastError)) {
        if (made)
            delete entry;
        return nullptr;
    }
    entry->SetHasAttachment(hasAttachment);
    entry->Length = qint32(text.size());
    entry->Offset = 0;
    // Whole kilobytes plus one, so the size shown is never 0: 500 bytes give "1", 2048 bytes give
    // "3".
    entry->SetSizeText(QString::number(entry->Length / 1024 + 1));
    entry->MsgNo = 0;
    entry->Mailbox = this;
    entry->EnsureUID();
    entry->EnsureDeliveryDate();
    if (joins)
        Items.append(entry);
    // If the index cannot be saved, a joining entry leaves Items and its file is removed, so that
    // list and folder agree again. An entry that was listed before stays, with its file already
    // rewritten.
    if (!KeepEmlIndex()) {
        if (joins) {
            Items.removeOne(entry);
            QFile::remove(EmlFilePath(entry->GetFileId()));
            if (made)
                delete entry;
        }
        return nullptr;
    }

    if (GetNotify() && isNewMail && !entry->Deleted) {
        if (MailboxType == mtTrash || MailboxType == mtJunk)
            MailStoreHost().MarkNewMailShown();
        if (HasUnreadFlag(message))
            SetNewMail(true);
        entry->IsNew = true;
        ExpandParentNodes();
        MailStoreHost().AccountReceivedNewMail(AccountNamed(entry->Account));
    }
    AnnounceStored(entry);
    return entry;
}

// Stores a copy of another mailbox's message as a file here, leaving the source entry alone. With
// events the message is loaded, changed by them and serialised anew; without them its stored bytes
// are copied unparsed. Returns null when the entry belongs to no mailbox of this type or a step
// fails.
TIndexItem* TtwMailbox::CopyAsEml(TIndexItem* entry, bool runEvents)
{
    auto* source = dynamic_cast<TtwMailbox*>(entry->Mailbox);
    if (!source)
        return nullptr;
    if (!IndexLoaded)
        LoadIndexOrCompress(true);
    MakePrivateFolder(GetPath(true));

    auto* copy = new TIndexItem;
    copy->Assign(*entry);
    // The assigned entry still names the source's file, tree node and place in the ".mbx" file.
    // These are reset before a free id is sought, so the copy describes only its own file.
    copy->SetFileId(QString());
    copy->UID.clear();
    copy->Node = nullptr;
    copy->Mailbox = this;
    copy->SourceMailbox = nullptr;
    copy->MsgNo = 0;
    TakeFreeFileId(copy);

    QByteArray text;
    bool ok;
    if (runEvents) {
        TmsMessage message;
        source->LoadMessage(entry, &message, true);
        MailStoreHost().DoEvents(3, &message, copy, this);
        // The copy was assigned from the source entry before the events ran, so it is filled again
        // from the message they may have changed.
        copy->FillFromMessage(this, message);
        BccToHeaders(message);
        text = Serialise(message);
        ok = !text.isEmpty();
    } else {
        // The stored bytes as they are, a ".mbx" separator line included.
        ok = entry->Length > 0 && source->ReadStoredMessage(entry, text) && text.size() == entry->Length;
    }
    // After a failed read nothing is written, and the copy enters Items only once its file exists.
    ok = ok && ReplaceFile(EmlFilePath(copy->GetFileId()), text, &LastError);
    if (ok) {
        copy->Offset = 0;
        copy->Length = qint32(text.size());
        Items.append(copy);
        ok = KeepEmlIndex();
        if (!ok) {
            Items.removeOne(copy);
            QFile::remove(EmlFilePath(copy->GetFileId()));
        }
    }
    if (!ok) {
        delete copy;
        copy = nullptr;
    }
    AnnounceStored(copy);
    return copy;
}

// Out and Draft list their messages' files in the index alone: it is written
// at once (a batch writes it at its end), so a stored message outlives a crash.
bool TtwMailbox::KeepEmlIndex()
{
    // False only when a save was due and failed. Mailboxes without the one-file store and batches
    // that defer the write report success, so callers do not undo anything for them.
    return !EmlStore || DeferFlush || SaveIndex();
}

void TtwMailbox::AnnounceStored(TIndexItem* entry)
{
    MarkIndexModified();
    SettingsChanged = true;
    RefreshNode();
    NotifyItemAdded(entry);
    LastAdded = entry;
}

QString TtwMailbox::EmlFilePath(const QString& fileId) const
{
    return GetPath(true) + u'/' + fileId + QStringLiteral(".eml");
}

// Gives the entry a file id that no file in the folder has, moving on from a taken id until one is
// free. Nothing is reserved: the id stays free until the file is written, so the caller writes it
// before another id is sought.
void TtwMailbox::TakeFreeFileId(TIndexItem* entry) const
{
    entry->EnsureFileId();
    QString fileId = entry->GetFileId();
    while (QFileInfo::exists(EmlFilePath(fileId)))
        IncrementTrailingNumber(fileId);
    entry->SetFileId(fileId);
}

// Stores a changed message in place of the old one; a null message means the stored one is loaded
// and written again. A linked entry passes the work to its source mailbox. A message in its own
// file is rewritten there, and one in the ".mbx" file is appended as new and the old one deleted.
// Only the last way returns an entry, so null does not by itself mean failure.
TIndexItem* TtwMailbox::RewriteMessage(TIndexItem* entry, TmsMessage* message)
{
    if (!entry)
        return nullptr;
    if (TtwMailbox* source = LinkedSourceMailbox(*entry)) {
        if (TIndexItem* sourceEntry = source->FindMatchingItem(*entry, false))
            source->RewriteMessage(sourceEntry, message);
        return nullptr;
    }
    std::unique_ptr<TmsMessage> loaded;
    if (!message) {
        loaded = std::make_unique<TmsMessage>();
        LoadMessage(entry, loaded.get(), false);
        message = loaded.get();
    }
    TIndexItem* result = nullptr;
    if (!entry->GetFileId().isEmpty()) {
        StoreAsEml(message, entry, false, false);
    } else {
        // Old and new message exist side by side for a while, so the new one is appended without
        // the UID field of the old.
        DeleteHeaderField(message->Headers, H(kTavoUID));
        // The new entry asks for the cipher the old one had, so that
        // enciphering and deciphering a ".mbx" message take effect.
        auto* fresh = new TIndexItem;
        fresh->Flags = entry->Flags;
        result = AppendMessage(message, fresh, false, false);
        if (result) {
            // The cipher bit of the new entry is read before the old state is copied over it and
            // put back afterwards. If enciphering was asked for but failed, the entry must not
            // take the request over from the old one.
            const quint8 stored = result->Flags & ifEncrypted;
            result->CopyState(*entry);
            result->Flags = quint8((result->Flags & ~ifEncrypted) | stored);
            AnnounceStored(result);
            // The old message goes only after the new one is stored; when appending fails it
            // stays, and the unused entry is freed.
            DeleteMessage(entry);
        } else {
            delete fresh;
        }
    }
    MarkIndexModified();
    return result;
}

void TtwMailbox::EncryptMessage(TIndexItem* entry) { SetCipherFlag(entry, true); }

void TtwMailbox::DecryptMessage(TIndexItem* entry) { SetCipherFlag(entry, false); }

// Records the wish in the entry's flag, then has the message rewritten, which is where the cipher
// is applied. The flag must be set first: RewriteMessage reads it from the entry, directly for a
// message file and through the fresh entry's flags for a ".mbx" message. A linked entry is handled
// by its source mailbox alone.
void TtwMailbox::SetCipherFlag(TIndexItem* entry, bool encrypt)
{
    if (!entry)
        return;
    if (TtwMailbox* source = LinkedSourceMailbox(*entry)) {
        if (TIndexItem* sourceEntry = source->FindMatchingItem(*entry, false))
            source->SetCipherFlag(sourceEntry, encrypt);
        return;
    }
    entry->SetFlags(encrypt ? quint8(entry->Flags | ifEncrypted) : quint8(entry->Flags & ~ifEncrypted));
    RewriteMessage(entry, nullptr);
    MarkIndexModified();
}
