/*
 * Keeps an address book as a tree: a list of entries in which a group entry holds a further book
 * of its own, while the outermost book holds the file, the saved mark and the lookup index for all
 * of them. Loading turns the file's lines into entries and then drops links whose target is gone;
 * saving makes a backup first and then puts the new text in the old file's place. Changes drop the
 * index, so that lookups do not meet deleted entries. Observers are reached through the root book,
 * to which calls on a group climb.
 */
#include "contacts/CAddressBook.h"

#include "contacts/CAddressBooks.h"
#include "contacts/CAddressText.h"
#include "contacts/CLinkTargets.h"
#include "contacts/CLookupIndex.h"
#include "foundation/CCodePages.h"
#include "foundation/CNameCollation.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CSharedText.h"
#include "foundation/FtwCommon.h"

#include <QBuffer>
#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>
#include <bitset>
#include <utility>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty folder stays empty: with a slash added it would name the root of the file system.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// A file that exists and cannot be read is an error, not an empty book.
bool ReadBookFile(const QString& path, QString& text, QString& error)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        error = QStringLiteral("\"%1\" is a folder").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // A read that breaks off midway is a failure too; otherwise half a book could be loaded and
    // later saved as the whole.
    if (!CodePages::ReadUtf8OrSystem(file, file.size(), text) || file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

// The book file becomes the backup by a hard link (a copy where links fail)
// that takes the backup's name in one step, so some whole version always
// stays. The old backup is not dropped but swapped to the temporary name and
// given back as spare, for the new version to be written over (a large
// file's blocks are slow to free); spare is empty when there is none.
bool MakeBackup(const QString& file, const QString& backup, QString& spare, QString* error)
{
    const QString temporary = backup + QStringLiteral(".tmp");
    // A temporary file left by an interrupted run would make both the link and the copy fail, as
    // neither replaces an existing file.
    QFile::remove(temporary);
    const QByteArray from = QFile::encodeName(file), to = QFile::encodeName(temporary);
    const QByteArray backupName = QFile::encodeName(backup);
    // After a link the book and its backup are one file under two names. The book must therefore
    // be replaced and not written in place, or the backup would change with it.
    if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(file, temporary)) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("Cannot make the backup \"%1\"").arg(backup);
        return false;
    }
    struct stat old {};
    // Only a regular file is swapped, as it is to be written over later; lstat shows a symbolic
    // link as itself and not as its target. Where there is no backup yet or the file system cannot
    // exchange names, the plain rename below does the work and spare stays empty.
    if (::lstat(backupName.constData(), &old) == 0 && S_ISREG(old.st_mode)
        && ::renameat2(AT_FDCWD, to.constData(), AT_FDCWD, backupName.constData(), RENAME_EXCHANGE) == 0) {
        spare = temporary;
        return true;
    }
    if (std::rename(to.constData(), backupName.constData()) != 0) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("Cannot make the backup \"%1\"").arg(backup);
        return false;
    }
    return true;
}

// Whether the field, lower-cased, equals the text as typed, or with prefix
// begins with it; compared in place, as completion runs at every key.
bool MatchesTyped(const QString& field, const QString& typed, bool prefix)
{
    if (field.size() < typed.size() || (!prefix && field.size() != typed.size()))
        return false;
    // Only the field is folded, so typed must come in lower case: "jo" finds "Joe" as a prefix,
    // "Jo" finds nothing.
    for (qsizetype i = 0; i < typed.size(); ++i)
        if (field[i].toLower() != typed[i])
            return false;
    return true;
}

// The leading digit puts favourites before all others, whatever the code. With code 0 a favourite
// Ann Lee of Acme gets "0AnnLeeAcme". The other fields settle ties in the first one, and a code
// outside 0 to 5 sorts by address.
QString SortKey(const TAddressItem& e, int code)
{
    const QString vip = e.Favourite ? QStringLiteral("0") : QStringLiteral("1");
    switch (code) {
    case 0: return vip + e.First + e.Last + e.Company;
    case 1: return vip + e.Last + e.First + e.Company;
    case 2: return vip + e.Company + e.Last + e.First;
    case 3: return vip + e.Details().Department + e.Company + e.Last + e.First;
    case 4: return vip + e.Name + e.Company;
    case 5: return vip + e.Nick + e.Last + e.First;
    default: return vip + e.Email + e.Last + e.First;
    }
}

QString Lowered(const QString& text) { return text.toLower().trimmed(); }

// Calls visit on every entry of book and of its groups, depth first.
template <typename Visit> void ForEachEntry(const TAddressBook& book, const Visit& visit)
{
    // The loop runs over the live lists, so visit must not add or remove entries.
    for (const TAddressItem* item : book.Items) {
        visit(*item);
        if (item->IsGroup())
            ForEachEntry(*item->Members(), visit);
    }
}

// Ids sifted by their length and last characters before a set is asked:
// hashing a whole id costs several times as much, and in a large book the
// ids of most entries are no link's. Equal ids always pass.
class TIdSieve {
public:
    // Two ids may share a key; that costs a needless lookup in the set but gives no wrong answer.
    void Add(QStringView id) { FKeys.set(Key(id)); }
    bool MayHold(QStringView id) const { return FKeys.test(Key(id)); }

private:
    static constexpr size_t kKeys = 4096;
    // The length and up to four last characters are mixed: "ab" gives 2, then 2 * 31 + 97 = 159,
    // then 159 * 31 + 98 = 5027, and 5027 % 4096 = 931. Ids shorter than four characters are used
    // whole.
    static size_t Key(QStringView id)
    {
        size_t key = size_t(id.size());
        for (qsizetype i = std::max<qsizetype>(0, id.size() - 4); i < id.size(); ++i)
            key = key * 31 + id[i].unicode();
        return key % kKeys;
    }

    std::bitset<kKeys> FKeys;
};

} // namespace

TAddressBook::TAddressBook() = default;

// A whole book tells observers of its entries as it goes; the book inside a group goes silently.
TAddressBook::~TAddressBook() { Clear(!IsGroupList); }

// --- File ---

bool TAddressBook::Load()
{
    Clear(true);
    Loaded = true;
    LoadError.clear();
    const QString path = BookFilePath();
    bool ok = true;
    if (QFileInfo::exists(path)) {
        QString text;
        ok = ReadBookFile(path, text, LoadError);
        // After a failed read Loaded is false, which makes Save refuse to write over a file whose
        // content was not taken in. A missing file is no failure: the book is then empty and
        // loaded.
        Loaded = ok;
        TCsvLines lines(text);
        QStringView line;
        TCsvFields fields;
        // Every entry's fields share the book's one decoded text.
        TSharedParts parts(text);
        while (lines.Next(line, fields)) {
            auto* item = new TAddressItem(this);
            item->LoadFromSplitLine(parts, line, fields);
            AddItem(item, false);
        }
    }
    // AddItem has marked the book as changed for each entry, so the mark is set back here. Dead
    // links are dropped after that, so that a book which lost some counts as changed and gets
    // saved.
    SetSaved(true);
    if (ok)
        DropDeadLinks();
    return ok;
}

bool TAddressBook::WriteContent(QIODevice& device) const
{
    // Written a piece at a time through the same two buffers: the whole text
    // and its UTF-8 would be megabytes of fresh memory for a large book, and
    // buffers freed at each piece would have the heap shrink and grow again.
    constexpr qsizetype kPiece = 32 * 1024;
    QString text;
    text.reserve(kPiece + 1024);
    // Nothing is carried from one piece to the next, which is right because pieces end at line
    // ends and cannot cut a character in two.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes;
    // A file's written megabytes start for the disk while the rest is made,
    // so the sync that ends its replacement waits for little.
    constexpr qint64 kWriteBack = 1024 * 1024;
    // Whole pages at a time but the last: a page written in part over an
    // old file (a spare backup) is read from the disk first.
    constexpr qsizetype kPage = 4096;
    // Null for a device that is no file, such as the buffer of FileContent; the early write-back
    // is then left out.
    auto* const file = qobject_cast<QFileDevice*>(&device);
    qint64 written = 0, sent = 0;
    qsizetype carried = 0;
    for (qsizetype i = 0; i < Items.size(); ++i) {
        Items[i]->AppendLineTo(text);
        text += u"\r\n";
        const bool last = i + 1 == Items.size();
        if (text.size() >= kPiece || last) {
            // The front of the buffer still holds the bytes carried over from the last piece; the
            // new ones are encoded behind them.
            bytes.resize(carried + encoder.requiredSpace(text.size()));
            const qsizetype size = encoder.appendToBuffer(bytes.data() + carried, text) - bytes.constData();
            // With 33000 bytes at hand, eight pages or 32768 bytes are written and 232 are carried
            // over. The last piece is written whole, since no other follows to take a rest along.
            const qsizetype whole = last ? size : size / kPage * kPage;
            if (device.write(bytes.constData(), whole) != whole)
                return false;
            carried = size - whole;
            // The rest moves to the front for the next round. It lies behind its new place, so
            // copying forwards is right even if the two overlap.
            std::copy(bytes.constData() + whole, bytes.constData() + size, bytes.data());
            written += whole;
            // Empties the text but keeps its memory for the next piece.
            text.resize(0);
            if (file && written - sent >= kWriteBack) {
                StartWriteBack(*file, sent, written - sent);
                sent = written;
            }
        }
    }
    return true;
}

QByteArray TAddressBook::FileContent() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteContent(buffer);
    return buffer.data();
}

bool TAddressBook::Save(QString* error)
{
    // A group is saved with the book it belongs to. One that hangs in no book has nowhere to be
    // saved and reports success.
    if (IsGroupList)
        return GetRootBook() == this || GetRootBook()->Save(error);
    // A book without a name has no file, so there is nothing to write and that is no error.
    if (Name.isEmpty())
        return true;
    if (!Loaded) {
        if (error)
            *error = QStringLiteral("The address book \"%1\" could not be read (%2); it is not written over")
                         .arg(BookFilePath(), LoadError);
        return false;
    }
    const QString path = BookFilePath();
    QString spare;
    // The backup comes before any writing, and when it fails the book's file is left as it was. A
    // book saved for the first time has nothing to back up.
    if (QFileInfo::exists(path) && !MakeBackup(path, BackupFilePath(), spare, error))
        return false;
    if (spare.isEmpty())
        return SaveToFile(path, error);
    // The old backup's file takes the new text and then the book's name. The saved mark is set
    // only after that has worked, so a failed save leaves the book marked as changed.
    if (!ReplaceFileOver(path, spare, [this](QFileDevice& file) { return WriteContent(file); }, error))
        return false;
    SetSaved(true);
    return true;
}

bool TAddressBook::SaveToFile(const QString& fileName, QString* error)
{
    // A group has no file of its own, so the call turns into a save of the book around it.
    if (IsGroupList)
        return Save(error);
    if (!ReplaceFileWith(fileName, [this](QFileDevice& file) { return WriteContent(file); }, error))
        return false;
    SetSaved(true);
    return true;
}

// --- List ---

void TAddressBook::AddItem(TAddressItem* item, bool notify)
{
    // The book owns the entry from here on and deletes it. Owner is also what GetRootBook climbs
    // by, so it has to be set before SetSaved and the notification.
    item->Owner = this;
    item->ListIndex = int(Items.size());
    Items.append(item);
    // An id that is there must stay: a link carries the id of the entry it stands for.
    if (item->Uid.isEmpty())
        item->NewUid();
    SetSaved(false);
    // Comes last, so observers find the entry in the list, with its id and owner set. They hang on
    // the root book, not on the group.
    if (notify && GetRootBook()->Books)
        GetRootBook()->Books->NotifyAdded(item);
}

void TAddressBook::DeleteItem(TAddressItem* item, bool notify)
{
    TSharedRelease texts;
    DeleteItem(item, notify, texts);
}

void TAddressBook::DeleteItem(TAddressItem* item, bool notify, TSharedRelease& texts)
{
    // A group's members go before the group, so observers hear of them while the group still
    // exists.
    if (item->IsGroup())
        item->Members()->Clear(notify);
    TAddressBooks* books = GetRootBook()->Books;
    // Observers are told while the entry is still alive and in the list; it is taken off and
    // deleted after that.
    if (notify && books)
        books->NotifyDeleted(item);
    else
        item->TreeNode = nullptr;
    Items.removeOne(item);
    // The texts are handed over before the entry dies, so that the caller's collector can let go
    // of them together, for many entries at once.
    item->ReleaseTexts(texts);
    delete item;
    SetSaved(false);
}

void TAddressBook::Clear(bool notify)
{
    // A whole book's fields mostly share its one text.
    TSharedRelease texts;
    const TAddressBooks* books = GetRootBook()->Books;
    if (notify && books && books->HasObservers()) {
        // Each hears of every deletion with the list as it then stands.
        while (!Items.isEmpty())
            DeleteItem(Items.first(), notify, texts);
        return;
    }
    // No one to tell: the entries go in one pass, the list at once, and a
    // book of thousands is not taken off its list one at a time at close.
    const QList<TAddressItem*> items = std::exchange(Items, {});
    for (TAddressItem* item : items) {
        if (item->IsGroup())
            item->Members()->Clear(notify);
        item->TreeNode = nullptr;
        item->ReleaseTexts(texts);
        delete item;
    }
    // Clearing an empty book changes nothing, so its saved mark and index stay.
    if (!items.isEmpty())
        SetSaved(false);
}

TAddressBook* TAddressBook::GetRootBook()
{
    // Climbs from group to owning book until it meets a book that is no group. A group not yet
    // placed in a book is its own root, so the result is not null.
    TAddressBook* book = this;
    while (book->IsGroupList && book->OwnerItem && book->OwnerItem->Owner)
        book = book->OwnerItem->Owner;
    return book;
}

const TAddressBook* TAddressBook::GetRootBook() const { return const_cast<TAddressBook*>(this)->GetRootBook(); }

bool TAddressBook::GetSaved() const { return GetRootBook()->FSaved; }

void TAddressBook::SetSaved(bool saved)
{
    // The root's mark alone counts, so a change in a nested group makes the whole book unsaved.
    // The index goes at the same time, whichever way the mark is set.
    GetRootBook()->FSaved = saved;
    DropLookupIndex();
}

void TAddressBook::DropLookupIndex()
{
    TAddressBook* root = GetRootBook();
    root->FLookupIndex.reset();
    // Makes the next lookup walk the entries again instead of building a new index at once, see
    // MatchingEntries.
    root->FWalkedSinceChange = false;
}

void TAddressBook::NotifyChanged(TAddressItem* item)
{
    // Dropped before the observers are told, as one of them may look something up. The saved mark
    // is not touched here.
    DropLookupIndex();
    if (TAddressBooks* books = GetRootBook()->Books)
        books->NotifyChanged(item);
}

// --- Tree ---

void TAddressBook::Sort(int sortCode)
{
    // Lookups answer in list order, so an index made before the sort would give the old order.
    DropLookupIndex();
    TLinkTargets targets;
    SortWith(sortCode, targets);
}

void TAddressBook::SortWith(int sortCode, TLinkTargets& targets)
{
    // Codes run from 0 to 6, where 6 is the sort by address; others leave the order as it is.
    if (Items.isEmpty() || sortCode < 0 || sortCode > 6)
        return;
    // A link is placed by the fields of the entry it stands for, not by its own.
    const auto target = [&targets](TAddressItem* item) { return item->IsLink ? targets.Resolve(item) : item; };
    // A link without target equals nothing in particular: such links go last,
    // in their previous order, so the comparison stays a strict weak order.
    const auto dead = std::stable_partition(Items.begin(), Items.end(),
                                            [&](TAddressItem* item) { return target(item) != nullptr; });
    const QCollator collator = NameCollator();
    // Each collation key is made once per entry; comparing the texts themselves would repeat that
    // work in every comparison of the sort.
    std::vector<std::pair<QCollatorSortKey, TAddressItem*>> keyed;
    keyed.reserve(size_t(dead - Items.begin()));
    for (auto it = Items.begin(); it != dead; ++it)
        keyed.emplace_back(collator.sortKey(SortKey(*target(*it), sortCode)), *it);
    // Stable, so entries with equal keys keep their previous order and sorting twice changes
    // nothing.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    // Fills just the front of the list; the links without target stay behind it where the
    // partition put them.
    for (size_t i = 0; i < keyed.size(); ++i)
        Items[qsizetype(i)] = keyed[i].second;
    for (TAddressItem* item : Items)
        if (item->IsGroup())
            item->Members()->SortWith(sortCode, targets);
}

bool TAddressBook::DropLinksTo(const QSet<QString>& uids)
{
    bool dropped = false;
    for (qsizetype i = 0; i < Items.size();) {
        TAddressItem* item = Items[i];
        // The call stands before the ||, so each group is searched even after something was
        // dropped; the other way round the search would stop at the first hit.
        if (item->IsGroup())
            dropped = item->Members()->DropLinksTo(uids) || dropped;
        if (item->IsLink && uids.contains(item->Uid)) {
            // The next entry moves into this place, so the index is not advanced. Observers are
            // not told.
            Items.removeAt(i);
            delete item;
            dropped = true;
            continue;
        }
        ++i;
    }
    return dropped;
}

void TAddressBook::DropDeadLinks()
{
    // A link lives while an entry anywhere in its whole book has its id. The
    // few ids the links ask for are filed, not every entry of a large book,
    // and an entry's id is looked up only when it may be one of them.
    QSet<QString> dead;
    // First all ids that links ask for are taken as dead, then those of real entries are struck
    // out. With links to A and B and an entry A, B is left and its links go.
    TIdSieve sieve;
    ForEachEntry(*this, [&](const TAddressItem& item) {
        if (item.IsLink) {
            dead.insert(item.Uid);
            sieve.Add(item.Uid);
        }
    });
    if (dead.isEmpty())
        return;
    // Starts at the root, since a link in one group may stand for an entry in another. Links are
    // passed over, or a dead link would keep itself alive.
    ForEachEntry(*GetRootBook(), [&](const TAddressItem& item) {
        if (!item.IsLink && !dead.isEmpty() && sieve.MayHold(item.Uid))
            dead.remove(item.Uid);
    });
    if (!dead.isEmpty() && DropLinksTo(dead))
        SetSaved(false);
}

void TAddressBook::CollectGroupNames(QStringList& list, bool withPath) const
{
    QString prefix;
    if (withPath) {
        // Goes from this book up to the root and puts each name in front: called on the group
        // Friends of the book Work, it gives "Friends/" and then "Work/Friends/".
        for (const TAddressBook* book = this; book; book = book->OwnerItem ? book->OwnerItem->Owner : nullptr)
            prefix = (book->IsGroupList ? (book->OwnerItem ? book->OwnerItem->Name : QString()) : book->Name)
                     + u'/' + prefix;
    }
    for (const TAddressItem* item : Items) {
        if (!item->IsGroup())
            continue;
        // A group comes before its subgroups. The list is added to, not cleared first.
        list.append(prefix + item->Name);
        item->Members()->CollectGroupNames(list, withPath);
    }
}

TAddressBook* TAddressBook::FindGroupByPath(const QString& path) const
{
    // The path starts below this book and does not hold its name. "Friends/Old" looks for Friends
    // here and for Old inside it, without regard to case.
    const qsizetype slash = path.indexOf(u'/');
    const QString head = slash < 0 ? path : path.left(slash);
    for (const TAddressItem* item : Items) {
        if (!item->IsGroup() || item->Name.compare(head, Qt::CaseInsensitive) != 0)
            continue;
        if (slash < 0)
            return item->Members();
        // When the rest is not found, the loop goes on, as another group may bear the same name.
        if (TAddressBook* found = item->Members()->FindGroupByPath(path.mid(slash + 1)))
            return found;
    }
    return nullptr;
}

void TAddressBook::ClearMarks()
{
    for (TAddressItem* item : Items) {
        item->Marked = false;
        if (item->IsGroup())
            item->Members()->ClearMarks();
    }
}

void TAddressBook::ClearTreeNodes()
{
    for (TAddressItem* item : Items) {
        // The node is just forgotten here, not freed.
        item->TreeNode = nullptr;
        if (item->IsGroup())
            item->Members()->ClearTreeNodes();
    }
}

void TAddressBook::ClearContactCards()
{
    for (TAddressItem* item : Items) {
        item->ContactCard = nullptr;
        if (item->IsGroup())
            item->Members()->ClearContactCards();
    }
}

// --- Lookups ---

TAddressItem* TAddressBook::FindByEmail(const QString& text) const
{
    // A check asks this for every sender: a whole book goes by its index.
    if (GetRootBook() == this) {
        // Surrounding blanks are ignored, and a text of nothing else finds no entry.
        const QString address = text.trimmed();
        return address.isEmpty() ? nullptr : LookupIndex().FirstWithEmail(address);
    }
    // Within a group the entries are walked: an entry is tested before its members, and the first
    // match in list order wins.
    for (TAddressItem* item : Items) {
        if (item->HasEmail(text))
            return item;
        if (item->IsGroup())
            if (TAddressItem* found = item->Members()->FindByEmail(text))
                return found;
    }
    return nullptr;
}

namespace {

using TField = QString TAddressItem::*;
// The order ranks the fields: a match in Last anywhere in a list beats one in First, even if that
// entry stands earlier.
const TField kFindFields[] = {&TAddressItem::Last, &TAddressItem::First, &TAddressItem::Nick, &TAddressItem::Name,
                              &TAddressItem::Company};

// Expects t lowered and trimmed. All five fields of this level are tried before any group is
// entered.
TAddressItem* FindEqual(const TAddressBook& book, const QString& t)
{
    for (TField field : kFindFields)
        for (TAddressItem* item : book.Items)
            if (Lowered(item->*field) == t)
                return item;
    for (TAddressItem* item : book.Items)
        if (item->IsGroup())
            if (TAddressItem* found = FindEqual(*item->Members(), t))
                return found;
    return nullptr;
}

} // namespace

TAddressItem* TAddressBook::FindNext(const QString& text, const TAddressItem* start) const
{
    const QString t = Lowered(text);
    // With a start entry there is no answer here; FindText then goes on with its own search behind
    // that entry.
    if (t.isEmpty() || start)
        return nullptr;
    if (TAddressItem* found = FindEqual(*this, t))
        return found;
    // Weaker matches follow in turn: equal, then beginning, then containing. For "ann" the first
    // name Ann beats the last name Anning of an earlier entry. Unlike the equal match, these two
    // do not look into groups.
    for (TField field : kFindFields)
        for (TAddressItem* item : Items)
            if (Lowered(item->*field).startsWith(t))
                return item;
    for (TField field : kFindFields)
        for (TAddressItem* item : Items)
            if (Lowered(item->*field).contains(t))
                return item;
    return nullptr;
}

TAddressItem* TAddressBook::FindText(const QString& text, const TAddressItem* start) const
{
    if (TAddressItem* found = FindNext(text, start))
        return found;
    const QString t = Lowered(text);
    if (t.isEmpty())
        return nullptr;
    // The search goes on behind start and does not wrap round. A start that is not in this list
    // gives -1 + 1 = 0, so the search begins at the top.
    const qsizetype from = start ? Items.indexOf(const_cast<TAddressItem*>(start)) + 1 : 0;
    for (qsizetype i = from; i < Items.size(); ++i)
        if (Lowered(Items[i]->GetAllText()).contains(t))
            return Items[i];
    return nullptr;
}

void TAddressBook::CollectMatches(const QString& text, QStringList& list, int lookupFields, bool decorate,
                                  bool prefixes) const
{
    const QString key = LookupKey(text);
    TLinkTargets targets;
    // The index covers a whole book, so a group walks its own entries instead of getting matches
    // from outside it.
    if (GetRootBook() != this) {
        CollectKeyMatches(key, list, lookupFields, decorate, prefixes, targets);
        return;
    }
    for (const TAddressItem* item : MatchingEntries(key, lookupFields, prefixes))
        AppendMatch(item, list, decorate, targets);
}

QList<const TAddressItem*> TAddressBook::MatchingEntries(const QString& key, int lookupFields, bool prefix) const
{
    // The first lookup after a change walks the entries, and the second builds the index. A single
    // lookup between two changes is thus spared the cost of building one.
    if (FLookupIndex || FWalkedSinceChange)
        return LookupIndex().Matches(key, lookupFields, prefix);
    FWalkedSinceChange = true;
    QList<const TAddressItem*> found;
    if (!key.isEmpty())
        WalkMatches(key, lookupFields, prefix, found);
    return found;
}

void TAddressBook::WalkMatches(const QString& key, int lookupFields, bool prefix,
                               QList<const TAddressItem*>& found) const
{
    for (const TAddressItem* item : Items) {
        // A group is listed before its matching members, and a member can match where its group
        // does not.
        if (item->MatchesKey(key, lookupFields, prefix))
            found.append(item);
        if (item->IsGroup())
            item->Members()->WalkMatches(key, lookupFields, prefix, found);
    }
}

const TLookupIndex& TAddressBook::LookupIndex() const
{
    // Built at first need and kept until DropLookupIndex, so the reference must not be held across
    // a change to the book.
    if (!FLookupIndex)
        FLookupIndex = std::make_unique<TLookupIndex>(*this);
    return *FLookupIndex;
}

void TAddressBook::CollectKeyMatches(const QString& key, QStringList& list, int lookupFields, bool decorate,
                                     bool prefixes, TLinkTargets& targets) const
{
    for (const TAddressItem* item : Items) {
        if (item->MatchesKey(key, lookupFields, prefixes))
            AppendMatch(item, list, decorate, targets);
        if (item->IsGroup())
            item->Members()->CollectKeyMatches(key, list, lookupFields, decorate, prefixes, targets);
    }
}

void TAddressBook::AppendMatch(const TAddressItem* item, QStringList& list, bool decorate, TLinkTargets& targets) const
{
    if (item->IsGroup()) {
        // A group gives one line with its members' addresses together, and none at all when there
        // are no addresses.
        const QString members = item->GetMemberAddresses(&targets);
        if (!members.isEmpty())
            list.append(decorate ? u'[' + item->Name + QStringLiteral("]   ") + members : members);
        return;
    }
    const QString name = item->GetDisplayName();
    // Every address that is set gives a line of its own. An entry with Email and Email3 gives two,
    // and with decorate the second ends in "  (home)".
    const struct {
        const QString& email;
        const char* label;
    } emails[] = {{item->Email, nullptr}, {item->Email2, "business"}, {item->Email3, "home"}, {item->Email4, nullptr}};
    for (const auto& e : emails) {
        if (e.email.isEmpty())
            continue;
        QString entry = FormatMailAddress(name, e.email);
        if (decorate && e.label)
            entry += QStringLiteral("  (") + QLatin1StringView(e.label) + u')';
        list.append(entry);
    }
}

TAddressItem* TAddressBook::FindByNameField(QString& text, bool prefix, bool withAddress, TField field) const
{
    if (text.isEmpty())
        return nullptr;
    for (TAddressItem* item : Items) {
        if (MatchesTyped(item->*field, text, prefix)) {
            // The text is both question and answer: "jo" becomes the field as it is written, such
            // as "Joe", with the address behind it if asked for. Without a match it stays as
            // typed.
            text = item->*field;
            if (withAddress)
                text += QStringLiteral(" <") + item->Email + u'>';
            return item;
        }
    }
    // Groups are entered only when no entry of this level matches, so a near entry beats one
    // deeper down.
    for (TAddressItem* item : Items)
        if (item->IsGroup())
            if (TAddressItem* found = item->Members()->FindByNameField(text, prefix, withAddress, field))
                return found;
    return nullptr;
}

TAddressItem* TAddressBook::FindByNick(QString& text, bool prefix, bool withAddress) const
{
    return FindByNameField(text, prefix, withAddress, &TAddressItem::Nick);
}

TAddressItem* TAddressBook::FindByFirstName(QString& text, bool prefix, bool withAddress) const
{
    return FindByNameField(text, prefix, withAddress, &TAddressItem::First);
}

TAddressItem* TAddressBook::FindByLastName(QString& text, bool prefix, bool withAddress) const
{
    return FindByNameField(text, prefix, withAddress, &TAddressItem::Last);
}

TAddressItem* TAddressBook::CompleteEmail(QString& text, bool prefix) const
{
    if (text.isEmpty())
        return nullptr;
    // Lowered here, as MatchesTyped folds only the field; the caller may pass capitals.
    const QString typed = text.toLower();
    for (TAddressItem* item : Items) {
        // All four addresses of an entry are tried before the next entry, and the text takes the
        // first match in the address's own spelling.
        for (const QString* email : {&item->Email, &item->Email2, &item->Email3, &item->Email4}) {
            if (!email->isEmpty() && MatchesTyped(*email, typed, prefix)) {
                text = *email;
                return item;
            }
        }
    }
    for (TAddressItem* item : Items)
        if (item->IsGroup())
            if (TAddressItem* found = item->Members()->CompleteEmail(text, prefix))
                return found;
    return nullptr;
}

TAddressItem* TAddressBook::FindByUid(const QString& uid) const
{
    // Ignores case and may return a link, which shares the id of its target; FindLinkTarget is the
    // one that passes over links.
    for (TAddressItem* item : Items)
        if (item->Uid.compare(uid, Qt::CaseInsensitive) == 0)
            return item;
    for (TAddressItem* item : Items)
        if (item->IsGroup())
            if (TAddressItem* found = item->Members()->FindByUid(uid))
                return found;
    return nullptr;
}

TAddressItem* TAddressBook::FindLinkTarget(const QString& uid, const TAddressItem* except) const
{
    for (TAddressItem* item : Items) {
        // The id must be equal to the letter. Skipping links keeps a link from being resolved to
        // another link, and except leaves out one given entry.
        if (item != except && !item->IsLink && item->Uid == uid)
            return item;
        if (item->IsGroup())
            if (TAddressItem* found = item->Members()->FindLinkTarget(uid, except))
                return found;
    }
    return nullptr;
}

// Without a folder the bare name is returned, with no slash in front.
QString TAddressBook::GetFileName() const { return Folder.isEmpty() ? Name : WithSlash(Folder) + Name; }
