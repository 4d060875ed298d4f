// The search behind "Search": the quick search scans raw mailbox files for
// the text's bytes and maps each hit to the record holding it; the detailed
// search runs a search rule over the records, reading as little of each
// message as its fields need. Hits are linked into the results folder.
#pragma once
#include "automation/CFilterConditions.h"
#include "automation/CtwFilter.h"
#include "mail/model/CIndexItemBlock.h"

#include <QByteArrayList>
#include <QExplicitlySharedDataPointer>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IMailStore;
class IPimSearch;
class QIODevice;
class TIndexFileValues;
class TIndexItem;
class TtwMailbox;
struct TIndexPlace;
struct TPimSearchHit;

// The PIM searches to run, and what their records carry.
struct TPimSearchScope {
    bool Contacts = false;
    bool Calendar = false;
    bool Notes = false;
    bool Diaries = false;
    // The pseudo-folders the records link to.
    IMailStore* Store = nullptr;
    // The default account's name, From and To of every record but a contact's.
    QString DefaultAccount;
    // The local time-zone offset in minutes.
    int ZoneMinutes = 0;
};

// The results folder's record of a PIM hit.
void FillPimResultRecord(TIndexItem& record, const TPimSearchHit& hit, const TPimSearchScope& scope);
// The pseudo-folder type of a hit's kind (contacts, calendar, tasks, diary, notes).
int PimResultFolderType(int kind);
// The folder of the store that stands for a view (none when the tree has none).
TtwMailbox* PseudoFolder(IMailStore* store, int mailboxType);

// Fields the index record answers without the message.
bool IsIndexField(const QString& field);

// The byte forms a typed text may be stored in: UTF-8, the system code page
// when the text is not plain ASCII, and the quoted-printable form of each.
QByteArrayList QuickSearchPatterns(const QString& text, int systemCodePage);

// A hit at a file offset; the answer is where scanning goes on (at least one
// past the hit).
using TScanHit = std::function<qint64(qint64 offset)>;
// Scans a file for the patterns (ASCII letters folded unless caseSensitive)
// in blocks, overlapping by the longest pattern - 1 so a pattern cut by a
// border is found. betweenBlocks answers false to stop. False on a read error.
// block: where the bytes are read, kept by a caller that scans many files.
bool ScanForPatterns(QIODevice& file, const QByteArrayList& patterns, bool caseSensitive, qint64 blockSize,
                     const TScanHit& onHit, const std::function<bool()>& betweenBlocks,
                     QByteArray* block = nullptr);

// The places each pattern occurs, found before the records are known (so the
// scan can run while the index loads). After a place the scan goes on at the
// next line that starts a message ("From "), where a scan with the records
// would go on; Resume keeps where it went on after each place. Complete is
// false when the scan was stopped, failed to read, or met more than the limit
// of places.
struct TOccurrences {
    std::vector<std::vector<qint64>> At;     // per pattern, ascending
    std::vector<std::vector<qint64>> Resume; // per pattern, beside At
    std::vector<qsizetype> Lengths;
    qint64 Size = 0;                         // the bytes scanned
    qint64 BlockSize = 0;
    bool Complete = false;
};
TOccurrences FindOccurrences(QIODevice& file, const QByteArrayList& patterns, bool caseSensitive, qint64 blockSize,
                             size_t limit, const std::atomic<bool>& stop);
// Hands the places to onHit as ScanForPatterns over the same bytes would
// have: the same calls in the same order. False when onHit went on inside a
// stretch the scan passed over: the calls made are the first ones of the
// scan's, and the rest are unknown.
bool ReplayOccurrences(const TOccurrences& found, const TScanHit& onHit, const std::function<bool()>& betweenBlocks);

class TSearchEngine {
public:
    TSearchEngine(const TFilterConditionContext& context, TtwMailbox* results);
    ~TSearchEngine();

    // The search definition: never a filter of a list.
    TtwFilter SearchRule;
    bool Quick = true;
    int SystemCodePage = 1252;
    // Small enough that a block read stays in the cache for the scan after.
    qint64 BlockSize = 128 * 1024;
    bool Cancelled = false;
    int FoundCount = 0;
    int SearchedCount = 0;
    // Why the folder search stopped early; empty when it did not.
    QString StopError;
    // Called between blocks and records, at most every 10 ms.
    std::function<void()> ProcessEvents;
    // The folder being searched and the counts, for the labels.
    std::function<void(TtwMailbox* folder)> OnFolder;

    // From the rule's used rows (SetupFilter's last step).
    bool LoadWholeMessages() const { return FLoadWhole; }
    bool LoadHeads() const { return FLoadHeads; }
    void AnalyseRule();

    // The start folder, then (recursive) every folder below it depth first.
    void SearchFolders(TtwMailbox* start, bool recursive);
    bool SearchMailbox(TtwMailbox* folder);
    bool DoSearch(TtwMailbox* folder, TIndexItem* item);
    bool DoFileSearch(TtwMailbox* folder);
    // Contacts, calendar, notes, diaries, each when chosen: row 1's text, its
    // case flag for notes and diaries.
    void SearchPim(IPimSearch& search, const TPimSearchScope& scope);

private:
    void AddPimResults(const QList<TPimSearchHit>& hits, const TPimSearchScope& scope);
    bool IterateMailboxes(TtwMailbox* folder);
    // A found entry's link waits for the end of its folder's search.
    bool AddResult(TIndexItem* item);
    // The links found in the folder go to the results folder together.
    void AddFound(TtwMailbox* folder);
    bool Stop(TtwMailbox* folder, const QString& why);
    bool CheckFile(TtwMailbox* folder, bool& missing);
    // The entries of the places found, in order; false when one cannot be
    // read. file: the index file the bytes were read from, held.
    bool ReadFound(const QByteArray& index, const QExplicitlySharedDataPointer<const TIndexFileValues>& file,
                   int version, TtwMailbox* folder, const std::vector<const TIndexPlace*>& hits);
    std::optional<bool> SearchPlaces(TtwMailbox* folder, const QByteArrayList& patterns, bool caseSensitive);
    bool SearchLoadedFile(TtwMailbox* folder, const QByteArrayList& patterns, bool caseSensitive);
    void Breathe();

    TFilterConditionContext FContext;
    TFilterConditions FConditions;
    TtwMailbox* FResults;
    QSet<const TIndexItem*> FAdded;
    std::vector<std::unique_ptr<TIndexItem>> FFound;
    // Kept from folder to folder: fresh memory is what a large search pays most for.
    QByteArray FBlock;
    // The index bytes of the folder searched; kept until the search ends.
    QByteArray FIndexBytes;
    std::vector<TIndexPlace> FPlaces;
    TIndexItemMaker FLinks;
    bool FLoadWhole = false;
    bool FLoadHeads = false;
    qint64 FLastBreath = 0;
};

// "Estimated search speed: fast" ...
QString SearchSpeedText(bool quick, bool loadWhole, bool loadHeads);
// "Searched %d items in %d seconds\r(%d items per second)"; under a second counts as one.
QString SearchReport(int searched, qint64 elapsedMs, const QString& stopError);
