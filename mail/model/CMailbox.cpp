/*
 * Reads and appends the messages of one mail folder and answers counts from its index entries. The
 * constructor works out names and paths, makes the ".mbx" file if there is none and loads the
 * settings; an append makes sure the index is loaded first. AddMessage makes an entry and passes
 * it to AppendMessage or StoreAsEml, which fill it; the reading methods later use the place
 * recorded in it to find the text again. Changes set IndexSaved or SettingsChanged instead of
 * saving at once, and observers hear of them through Level.
 */
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageCipher.h"

#include "foundation/CCodePages.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CTranslate.h"
#include "foundation/FTavoStream.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailboxFormat.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CSystemFolderNames.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CStoreSettings.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/model/ITransferThread.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kHeadBytes = 4096;
constexpr int kPreviewChars = 2048;

struct TypeName {
    quint8 Type;
    const char* Text;
};
// Roles with no row here, such as mtUser, are shown by their own Name. For the others
// GetDisplayName translates the text, whatever the folder's file is called.
constexpr TypeName kTypeNames[] = {
    {mtIn, "In"}, {mtOut, "Out"}, {mtSent, "Sent"}, {mtDraft, "Draft"}, {mtTrash, "Trash"},
    {mtJunk, "Junk Mail"}, {mtSearch, "Search"}, {mtNewMail, "New Mail"}, {mtOnlineFolders, "Online Folders"},
    {mtQuickGuide, "Quick Guide"}, {mtSpecialFolders, "Special Folders"}, {mtToday, "Today"},
    {mtCalendar, "Calendar"}, {mtContacts, "Contacts"}, {mtNotes, "Notes"}, {mtDiary, "Diary"},
    {mtTasks, "Tasks"}, {mtYear, "Year"}, {mtPlanner, "Planner"}, {mtLocalFolders, "Local Folders"},
};

// Indexed by column number; columns 14 to 20 start at width 0.
constexpr int kDefaultWidths[TtwMailbox::ColumnCount] = {130, 120, 67, 29, 110, 35, 80, 80, 80, 20, 20,
                                                         20,  20,  20, 0,  0,   0,  0,  0,  0,  0};

QString PreviewOf(TmsMessage& message)
{
    if (message.ContentType().toLower().contains(QLatin1String("calendar")))
        return {};
    // A UTF-8 character takes at most four bytes, so 8192 bytes are enough to fill 2048 characters
    // without decoding a long body whole.
    QString text = CodePages::DecodeUtf8OrSystem(message.Body.join("\r\n").left(kPreviewChars * 4));
    text.truncate(kPreviewChars);
    // Line breaks become blanks too, which keeps the preview on one line: each CR LF pair turns
    // into two spaces.
    for (QChar& c : text)
        if (c.unicode() < 32)
            c = u' ';
    return text;
}

} // namespace

TtwMailbox::TtwMailbox(IMailboxLevel* level, quint8 storeType, quint8 mailboxType, const QString& name)
    : Level(level), MailboxType(mailboxType), Name(name)
{
    // Comes before any path is built, because FilePath and GetPath use Name as it stands.
    EncodeSystemFolderName(Name);
    Notify = mailboxType != mtTrash && mailboxType != mtJunk;
    // Takes the parameter, since StoreType is not set until after the settings are loaded.
    SetColumnDefaults(storeType);
    if (!Name.isEmpty() && Level && !Level->GetDirectory().isEmpty()) {
        // Runs before the test for the ".mbx" file, because that test creates an empty file where
        // it finds none.
        RecoverFiles();
        const QString mbx = FilePath(".mbx");
        if (!QFileInfo::exists(mbx)) {
            const QString dir = Level->GetDirectory();
            // mkdir makes the last directory of the path only. If its parent is missing, the
            // directory stays missing and no mailbox file is made.
            if (!QDir(dir).exists())
                QDir().mkdir(dir);
            if (QDir(dir).exists())
                TouchFile(mbx);
        }
    }
    LoadSettings();
    // Set after LoadSettings, so a server type given by the caller wins. With stLocal the type
    // stays as the settings left it.
    if (storeType != stLocal)
        StoreType = storeType;
    if (StoreSettings().DebugLog)
        DebugLog = std::make_unique<QStringList>();
}

// The loop ends only because each transfer takes itself out of Transfers when it finishes; first()
// therefore names another one on each round.
TtwMailbox::~TtwMailbox()
{
    // A transfer works on this mailbox: it ends before the mailbox goes.
    while (!Transfers.isEmpty())
        Transfers.first()->CancelAndWait();
    if (SettingsChanged)
        SaveSettings();
    // Freeing the entries tells the observers through Level, so a Level that is set must still be
    // alive here.
    FreeAllItems();
    // Its sub-folders go with it, also when it stands outside a tree (a
    // server folder's root).
    delete Children;
}

void TtwMailbox::SetColumnDefaults(quint8 storeType)
{
    std::copy(std::begin(kDefaultWidths), std::end(kDefaultWidths), ColWidths.begin());
    SortCol = -1;
    SortCol2 = -1;
    // The outgoing roles are tested first, so a Sent folder of a server account gets this layout
    // and not the server one.
    if (MailboxType == mtOut || MailboxType == mtSent || MailboxType == mtDraft) {
        ColOrder = QStringLiteral("dabe1534");
        Custom = true;
    } else if (storeType != stLocal) {
        SortCol = 2;
        SortCol2 = 0;
        Custom = true;
        if (storeType == stFeed) {
            ColOrder = QStringLiteral("da1234");
            ColWidths[0] = 260;
            ColWidths[2] = 90;
        } else if (storeType == stNews) {
            ColOrder = QStringLiteral("dabe1234c");
            CustomThreadingOn = true;
            CustomThreading = true;
        } else {
            ColOrder = QStringLiteral("dabe1234c5");
        }
    } else {
        ColOrder = QStringLiteral("dabe123456");
        Custom = false;
    }
}

// --- identity ---

QString TtwMailbox::GetPath(bool full, bool decodeSystem) const
{
    if (!Level)
        return {};
    // No separator is put in between, so GetDirectory has to end with one.
    const QString path = Level->GetDirectory() + Name;
    if (full)
        return path;
    const QString root = Level->GetRootDirectory();
    // With the root "/mail/" and the path "/mail/work/Bills" this leaves "work/Bills", which the
    // next step turns into "work\Bills". A path outside the root is kept whole.
    QString relative = path.startsWith(root) ? path.mid(root.size()) : path;
    relative.replace(u'/', u'\\');
    if (decodeSystem && relative.contains(QLatin1String(".tavosys"), Qt::CaseInsensitive))
        DecodeSystemFolderName(relative);
    return relative;
}

QString TtwMailbox::FilePath(const char* extension) const
{
    return GetPath(true) + QLatin1String(extension);
}

QString TtwMailbox::GetDisplayName() const
{
    for (const TypeName& t : kTypeNames)
        if (t.Type == MailboxType)
            return SorlaTr(t.Text);
    return Name;
}

QString TtwMailbox::GetFolderCaption() const { return GetDisplayName(); }

// --- reading ---

bool TtwMailbox::GetMessageStream(TIndexItem* entry, QByteArray& stream)
{
    LastAccess = DateTimeUtil::Now();
    stream.clear();
    if (!entry)
        return false;
    // The entry is a link to a message held by another mailbox. The original is looked up there by
    // thread key and read from that mailbox's files; if it is gone, the read fails.
    if (entry->SourceMailbox && entry->SourceMailbox != this) {
        auto* source = dynamic_cast<TtwMailbox*>(entry->SourceMailbox);
        TIndexItem* found = source ? source->FindMatchingItem(entry->GetThreadKey()) : nullptr;
        return found && source->GetMessageStream(found, stream);
    }
    // The body is still on the server. It is asked for here, but this call answers false with an
    // empty stream, so false does not always mean that a read failed.
    if (!entry->BodyLocal && StoreType != stLocal) {
        MailStoreHost().GetOnlineMessage(this, entry);
        return false;
    }
    return StorageFormat == 0 && ReadStoredMessage(entry, stream);
}

bool TtwMailbox::ReadMessage(TIndexItem* entry, QByteArray& stream) { return GetMessageStream(entry, stream); }

// Reads the disk only: links are not followed and no server is asked, unlike GetMessageStream.
bool TtwMailbox::ReadStoredMessage(TIndexItem* entry, QByteArray& stream)
{
    if (!entry || entry->Length < 0)
        return false;
    if (entry->GetFileId().isEmpty())
        return ReadFileRange(stream, FilePath(".mbx"), entry->Offset, entry->Length);
    // A message file holds its message whole: its size, not the entry's
    // length, which a crash between the file's rewrite and the index save
    // leaves as it was.
    const QString file = GetPath(true) + u'/' + entry->GetFileId() + QLatin1String(".eml");
    return ReadFileRange(stream, file, 0, QFileInfo(file).size());
}

bool TtwMailbox::GetMessageHead(TIndexItem* entry, QByteArray& stream)
{
    LastAccess = DateTimeUtil::Now();
    stream.clear();
    if (!entry)
        return false;
    if (entry->SourceMailbox && entry->SourceMailbox != this) {
        auto* source = dynamic_cast<TtwMailbox*>(entry->SourceMailbox);
        TIndexItem* found = source ? source->FindMatchingItem(entry->GetThreadKey()) : nullptr;
        return found && source->GetMessageHead(found, stream);
    }
    // A head is never requested from the server; only what the folder's files hold is read.
    if (StorageFormat != 0 || entry->Length < 0)
        return false;
    const QString file = entry->GetFileId().isEmpty() ? FilePath(".mbx")
                                                 : GetPath(true) + u'/' + entry->GetFileId() + QLatin1String(".eml");
    // The range is fixed and does not heed Length. A message of 1000 bytes in the ".mbx" file can
    // bring up to 3096 bytes of what follows it, and longer headers are cut at 4096.
    return ReadFileRange(stream, file, entry->Offset, kHeadBytes);
}

bool TtwMailbox::ReadMessageHead(TIndexItem* entry, QByteArray& stream) { return GetMessageHead(entry, stream); }

void TtwMailbox::LoadMessage(TIndexItem* entry, TmsMessage* message, bool decrypt)
{
    if (!message)
        return;
    QByteArray text;
    // The result is not tested: after a failed read the text is empty, and the message then
    // carries what the entry supplies.
    GetMessageStream(entry, text);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    message->LoadFromStream(buffer);
    // Applied after parsing, so that the fields kept in the index are laid over those of the
    // stored text.
    if (entry)
        entry->ApplyToMessage(*message);
    HeadersToBcc(*message);
    // If deciphering fails, the message stays enciphered and the caller is not told.
    if (decrypt)
        CryptMessage(message, false);
}

void TtwMailbox::LoadMessageLines(TIndexItem* entry, QByteArrayList& lines)
{
    QByteArray text;
    GetMessageStream(entry, text);
    lines = SplitMessageLines(text);
}

void TtwMailbox::LoadMessageHead(TIndexItem* entry, TmsMessage* message)
{
    if (!message)
        return;
    QByteArray text;
    GetMessageHead(entry, text);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    message->LoadFromStream(buffer);
    // The text was cut at a fixed size, so whatever body was parsed is incomplete or belongs to a
    // neighbouring message.
    message->Body.clear();
}

// --- adding ---

TIndexItem* TtwMailbox::AddMessage(TmsMessage* message, bool runEvents, bool isNewMail)
{
    if (Virtual)
        return nullptr;
    auto* entry = new TIndexItem;
    TIndexItem* result = EmlStore ? StoreAsEml(message, entry, runEvents, isNewMail)
                                  : AppendMessage(message, entry, runEvents, isNewMail);
    // A failed append leaves the entry with its maker, which is this method.
    if (!result)
        delete entry;
    else
        MarkIndexModified();
    // After a failure result is null: the observers are still called, with a null entry, and
    // LastAdded becomes null.
    NotifyItemAdded(result);
    LastAdded = result;
    return result;
}

TIndexItem* TtwMailbox::AppendMessage(TmsMessage* message, TIndexItem* entry, bool runEvents, bool isNewMail)
{
    LastError.clear();
    // No append may run during a compaction, which is rewriting the same file.
    if (!message || !entry || Virtual || Compressing)
        return nullptr;
    if (EmlStore)
        return StoreAsEml(message, entry, runEvents, isNewMail);
    // Entries added to an index that did not load would be saved over it.
    if (!IndexLoaded && !LoadIndexOrCompress(true)) {
        LastError = SorlaTr("The index of the folder could not be loaded.");
        return nullptr;
    }
    // Must precede the preview and the stored text, since the cipher step can change the message
    // they are made from.
    const bool hasAttachment = PrepareStoredEntry(message, entry, runEvents);
    entry->SetPreview(PreviewOf(*message));

    QByteArray framed = FrameStoredMessage(StoredTextOf(*message), message->Sender.Address,
                                           GetHeaderField(message->Headers, QStringLiteral("Date:")));
    if (framed.isEmpty())
        return nullptr;
    const QString file = FilePath(".mbx");
    // A file cut inside a line (an append that a crash stopped) must not glue
    // its last line to this separator.
    const int lead = EndsInsideLine(file) ? 2 : 0;
    if (lead)
        framed.prepend("\r\n");
    // Tested before the write, so a refused message leaves the file as it was. The file may reach
    // 2,147,483,648 bytes: one of 2,147,483,000 takes 648 more, separator and added line break
    // included.
    if (QFileInfo(file).size() + framed.size() > MaxMailboxFileSize + 1) {
        LastError = SorlaTr("The folder file would grow past 2 GB; compact the folder or file the message elsewhere.");
        return nullptr;
    }
    qint64 offset = 0, length = 0;
    int osError = 0;
    // Within a batch DeferFlush is set and the flush to disk is left to the batch's end.
    if (!AppendStreamToFile(framed, file, offset, length, &osError, !DeferFlush)) {
        LastError = QStringLiteral("Error writing file %1: %2").arg(file, WriteErrorText(osError));
        return nullptr;
    }
    SetPrivateFilePermissions(file);

    // Example: a cut file of 1000 bytes gets 502 more, two of them the line break. The offset
    // comes back as 1000, the earlier entry grows by 2 to end at 1002, and the new entry gets
    // Offset 1002 and Length 500.
    CloseCutEntry(offset, lead);
    entry->Offset = qint32(offset + lead);
    entry->Length = qint32(length - lead);
    // Asked for before the entry joins Items; afterwards the entry could be counted itself and the
    // number be one too high.
    entry->MsgNo = GetNextIndex();
    entry->SetHasAttachment(hasAttachment);
    // Whole kilobytes plus one: 500 bytes show as 1, 2048 bytes as 3.
    entry->SetSizeText(QString::number(length / 1024 + 1));
    entry->Mailbox = this;
    entry->EnsureUID();
    entry->EnsureDeliveryDate();
    // A thread position the entry brought along is dropped.
    entry->ThreadParentKey.clear();
    entry->ThreadLevel = 0;
    Items.append(entry);
    NoteAppended(entry, offset);

    // An entry the arrival events moved away is filed deleted: no new mail.
    if (isNewMail && GetNotify() && !entry->Deleted) {
        if (MailboxType == mtTrash || MailboxType == mtJunk)
            MailStoreHost().MarkNewMailShown();
        // Only an unread message raises the folder's new mail count, but a read one is still
        // marked IsNew below.
        if (HasUnreadFlag(message)) {
            SetNewMail(true);
            ExpandParentNodes();
        }
        entry->IsNew = true;
        TtwAccounts* accounts = MailStoreHost().Accounts();
        MailStoreHost().AccountReceivedNewMail(accounts ? accounts->FindAccount(entry->Account) : nullptr);
    }
    MarkIndexModified();
    SettingsChanged = true;
    RefreshCaption();
    return entry;
}

void TtwMailbox::CloseCutEntry(qint64 fileEnd, int lineBreak)
{
    if (lineBreak == 0)
        return;
    // Searched from the end, where the last message of the file is normally listed. Entries
    // without a number or with a file of their own have no place in the ".mbx" file and are passed
    // over.
    for (auto it = Items.crbegin(); it != Items.crend(); ++it) {
        TIndexItem* item = *it;
        if (item->MsgNo > 0 && item->GetFileId().isEmpty() && qint64(item->Offset) + item->Length == fileEnd) {
            item->Length += lineBreak;
            MarkIndexModified();
            return;
        }
    }
}

int TtwMailbox::GetNextIndex()
{
    // The stored NextIndex serves an unloaded folder; the index is loaded only when there is no
    // such number.
    if (!IndexLoaded && NextIndex <= 0)
        EnsureIndexLoaded();
    if (!IndexLoaded)
        return NextIndex;
    if (Items.isEmpty())
        return 1;
    // Counts numbered entries, deleted ones included, rather than the list's length: with five
    // entries, two of them having MsgNo 0, the next number is 4.
    NextIndex = CountNumbered() + 1;
    SettingsChanged = true;
    return NextIndex;
}

// An append batch counts once and then goes on from what it appended; the
// list changed in size in another way is counted again.
int TtwMailbox::CountNumbered()
{
    // The count holds only while the list has the size it was taken at. Without it, 1000 appends
    // to a folder of 50,000 entries would check over 50 million entries.
    if (FAppendBatch && FAppendBatch->Numbered >= 0 && FAppendBatch->NumberedSize == Items.size())
        return FAppendBatch->Numbered;
    int numbered = 0;
    for (const TIndexItem* item : Items)
        if (item->MsgNo > 0)
            ++numbered;
    if (FAppendBatch) {
        FAppendBatch->Numbered = numbered;
        FAppendBatch->NumberedSize = Items.size();
    }
    return numbered;
}

// --- counters ---

int TtwMailbox::CountTotal() const
{
    if (!IndexLoaded)
        return CachedTotal;
    int n = 0;
    for (const TIndexItem* item : Items)
        n += item->Deleted ? 0 : 1;
    return n;
}

int TtwMailbox::CountDeleted() const
{
    // No count of deleted entries is cached, so an unloaded index answers 0.
    if (!IndexLoaded)
        return 0;
    int n = 0;
    for (const TIndexItem* item : Items)
        n += item->Deleted ? 1 : 0;
    return n;
}

// CachedTotalIndexed starts at -1, which callers can get while no count is known.
int TtwMailbox::CountIndexed() const { return IndexLoaded ? int(Items.size()) : CachedTotalIndexed; }

int TtwMailbox::CountUnread()
{
    if (!IndexLoaded)
        return CachedUnread;
    int n = 0;
    for (const TIndexItem* item : Items)
        n += !item->Deleted && item->Unread ? 1 : 0;
    // Counting also refreshes the cached number that is given while the index is not loaded, which
    // is why this counter is not const.
    if (n != CachedUnread) {
        CachedUnread = n;
        SettingsChanged = true;
    }
    return n;
}

int TtwMailbox::CountSelected() const
{
    if (!IndexLoaded)
        return 0;
    int n = 0;
    for (const TIndexItem* item : Items)
        n += item->Selected ? 1 : 0;
    return n;
}

// True adds one, false resets to zero: three calls with true need a single false to clear them.
void TtwMailbox::SetNewMail(bool value) { NewMailCount = value ? NewMailCount + 1 : 0; }

void TtwMailbox::BeginUpdate()
{
    ++UpdateLock;
    NotifyObservers([this](IStoreObserver& o) { o.OnLockMailboxUpdates(this); });
}

void TtwMailbox::EndUpdate()
{
    // A surplus call cannot take the lock below zero, but the observers are told each time, so
    // calls should be paired with BeginUpdate.
    UpdateLock = qMax(0, UpdateLock - 1);
    NotifyObservers([this](IStoreObserver& o) { o.OnUnlockMailboxUpdates(this); });
}

// --- entries ---

void TtwMailbox::FreeItem(TIndexItem* item)
{
    // Observers hear of it while the entry still exists, so they can let go of it. The entry is
    // not taken out of Items here; the caller has to do that.
    NotifyObservers([&](IStoreObserver& o) { o.OnItemFree(this, item); });
    if (LastAdded == item)
        LastAdded = nullptr;
    if (RememberedItem == item)
        RememberedItem = nullptr;
    delete item;
}

void TtwMailbox::FreeAllItems()
{
    // The list is emptied before the first entry is freed, so an observer that looks at Items
    // during a notice finds no deleted entries.
    const TIndexItems items = Items;
    Items.clear();
    for (TIndexItem* item : items)
        FreeItem(item);
}

void TtwMailbox::Trace(const QString& text)
{
    // The log exists only if the debug setting was on when the mailbox was constructed.
    if (DebugLog)
        DebugLog->append(QDateTime::currentDateTime().toString(Qt::TextDate) + text);
}

// --- IIndexOwner ---

void TtwMailbox::MarkIndexModified() { IndexSaved = false; }
void TtwMailbox::MarkSettingsDirty() { SettingsChanged = true; }
void TtwMailbox::RefreshCaption()
{
    NotifyObservers([this](IStoreObserver& o) { o.RefreshMailboxCaption(this); });
}

// The processing notice first, to every observer, as before the list's.
void TtwMailbox::NotifyItemAdded(TIndexItem* entry)
{
    // Folders of this type skip the processing notice but still send ItemAdded.
    if (MailboxType != mtNoItemProcessing)
        NotifyObservers([&](IStoreObserver& o) { o.VirtualMailboxProcessor(this, entry); });
    NotifyObservers([&](IStoreObserver& o) { o.ItemAdded(this, entry); });
}
TIndexItem* TtwMailbox::FindMatchingItem(const QString& threadKey) { return Items.FindByThreadKey(threadKey); }
QString TtwMailbox::RelativePath() const { return GetPath(false); }
QString TtwMailbox::Caption() const { return GetFolderCaption(); }
QString TtwMailbox::UserColumnName(int) const { return {}; }
QString TtwMailbox::DefaultUserColumnName(int column) const { return StoreSettings().UserColumnName(column); }
