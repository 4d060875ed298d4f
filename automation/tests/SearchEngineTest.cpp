// The search engine: the raw scan around block borders, the byte forms of a
// text, hits mapped to records once, skipped deleted records, the detailed
// search's tiers, and a mailbox file shorter than its index.
#include "automation/CSearchEngine.h"
#include "automation/tests/FilterTestSupport.h"
#include "foundation/CRandom.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CPreviewText.h"
#include "shell/IMailStore.h"
#include "shell/IPimSearch.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Runs one scan over data and returns the offsets it reports. kept, if given, is a block buffer
// that the caller passes on from scan to scan.
std::vector<qint64> Hits(const QByteArray& data, const QByteArrayList& patterns, bool caseSensitive = false,
                         qint64 block = 65536, QByteArray* kept = nullptr)
{
    // QBuffer wants a pointer to a QByteArray it may change, which the const parameter cannot
    // give.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    std::vector<qint64> hits;
    EXPECT_TRUE(ScanForPatterns(buffer, patterns, caseSensitive, block,
                                [&](qint64 offset) {
                                    hits.push_back(offset);
                                    // The answer is the offset at which the scan goes on. One byte
                                    // further is the smallest step, so hits that overlap are
                                    // reported as well.
                                    return offset + 1;
                                },
                                {}, kept));
    return hits;
}

TEST(RawScan, PatternAtEveryOffsetAroundTheBlockBorders)
{
    const QByteArray pattern = "NeedleX";
    // A 7-byte pattern needs blocks that overlap by 6 bytes. With blocks of 65536 the second then
    // starts at 65530 and the third at 131060, which is 2 * 65536 - 12. The inner loop moves the
    // pattern from 9 bytes before each of these places to 9 bytes after, so it lies before, across
    // and behind the border in turn.
    for (const qint64 border : {qint64(65536), qint64(65536 - 6), qint64(2 * 65536 - 12)}) {
        for (qint64 at = border - 9; at <= border + 9; ++at) {
            QByteArray data(3 * 65536, 'a');
            data.replace(at, pattern.size(), pattern);
            // Comparing with a list of one offset also fails when the overlap makes the scan
            // report the same place twice.
            EXPECT_EQ(Hits(data, {"needlex"}), std::vector<qint64>{at}) << "at " << at;
        }
    }
}

TEST(RawScan, CaseFoldsAsciiOnlyAndLongerPatternsKeepTheirOverlap)
{
    QByteArray data(200000, '.');
    // The text starts at 65530 and "AU LAIT" stands 6 bytes into it, at 65536, which is the first
    // byte after the first block. The é takes two bytes, C3 A9, and É would be C3 89: folding
    // single ASCII letters leaves both as they are.
    data.replace(65530, 12, "CAF\xC3\xA9 AU LAIT");
    EXPECT_EQ(Hits(data, {"caf\xc3\xa9"}), std::vector<qint64>{65530});
    EXPECT_TRUE(Hits(data, {"caf\xc3\x89"}).empty()) << "É is not folded to é in bytes";
    EXPECT_TRUE(Hits(data, {"caf"}, true).empty());
    EXPECT_EQ(Hits(data, {"x", "au lait"}), std::vector<qint64>{65536});
}

// A block kept from file to file: a shorter file after a longer one shows
// nothing of the longer one's bytes past its own end.
TEST(RawScan, AKeptBlockHoldsNothingOfTheFileBefore)
{
    QByteArray kept;
    QByteArray longer(3 * 65536 + 100, 'a');
    longer.replace(65536 + 10, 6, "needle");
    EXPECT_EQ(Hits(longer, {"needle"}, false, 65536, &kept), std::vector<qint64>{65546});
    // The length is chosen to expose leftovers. This data ends at 65544 and the needle of the
    // longer data stood at 65546, so a scan that read past the bytes just loaded would meet it, or
    // the old run of a's.
    const QByteArray shorter(65536 + 8, 'b');
    EXPECT_TRUE(Hits(shorter, {"needle", "aaaa"}, false, 65536, &kept).empty());
    // A real hit in a third, tiny input shows that the reused block still finds what is there.
    EXPECT_EQ(Hits(QByteArray("xx NEEDLE"), {"needle"}, false, 65536, &kept), std::vector<qint64>{3});
}

// The places found ahead of the records, handed on afterwards, must make the
// very calls a scan with the records at hand makes: same offsets, same order.
// Records end where a message starts ("From " at a line's start), and then
// the replay is whole; answers that go on elsewhere may end it early, and
// then its calls are the scan's first ones.
TEST(RawScan, PlacesFoundAheadReplayAsTheScanWithRecords)
{
    struct Case {
        const char* Name;
        QByteArrayList Patterns;
        qint64 Block;
        bool CaseSensitive;
    };
    const Case cases[] = {
        {"one word, small blocks", {"needle"}, 64, false},
        {"overlapping forms", {"aa", "aaa", "Aa"}, 16, false},
        {"case kept", {"NeEdLe", "NEEDLE"}, 100, true},
        {"forms of unequal length", {"caf\xc3\xa9", "caf\xe9", "=C3=A9"}, 33, false},
        {"one big block", {"needle", "x"}, 1 << 20, false},
    };
    QByteArray data;
    // A fixed seed gives the same mixture of pieces on each run, so a failure can be repeated.
    SorlaRandom::RandSeed() = 5;
    const char* const pieces[] = {"needle", "NeEdLe", "aaaa", "a", "caf\xc3\xa9", "caf\xe9", "=C3=A9", "x", "....",
                                  "\r\nFrom s@x\r\n", "\r\nfrom the line\r\n", "\r\n"};
    while (data.size() < 20000)
        data += pieces[SorlaRandom::Random(std::size(pieces))];
    QByteArray lower = data.toLower();
    // Where the next message starts after a hit, as a record would end there.
    const auto recordEnd = [&](qint64 offset, bool caseSensitive) {
        // next is the newline before a From line, and the byte after it starts the message: a
        // newline at 99 gives 100. With no further message the scan goes on at the next byte. When
        // case is ignored, the lower-cased copy is searched, so the "from the line" piece ends a
        // record as well.
        const qsizetype next = (caseSensitive ? data : lower).indexOf(caseSensitive ? "\nFrom " : "\nfrom ", offset + 1);
        return next >= 0 ? qint64(next) + 1 : offset + 1;
    };
    for (const Case& c : cases)
        for (const int skip : {0, 1, 7, 50}) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            // skip 0: records end at message starts; else hits jump ahead by skip or go on at the next byte.
            const auto answer = [&](qint64 offset) {
                // With skip 7, a hit at 30 is divisible by 3 and goes on at 31, while one at 31
                // goes on at 38. The answer depends on the offset alone, so the scan and the
                // replay get the same one for the same hit.
                return skip == 0 ? recordEnd(offset, c.CaseSensitive) : offset % 3 ? offset + skip : offset + 1;
            };
            std::vector<qint64> scanned, replayed;
            ASSERT_TRUE(ScanForPatterns(buffer, c.Patterns, c.CaseSensitive, c.Block,
                                        [&](qint64 offset) {
                                            scanned.push_back(offset);
                                            return answer(offset);
                                        },
                                        {}));
            const std::atomic<bool> stop{false};
            // The limit of a million places is far above what some 20000 bytes can hold for three
            // patterns at most, so the search must come back complete.
            const TOccurrences found = FindOccurrences(buffer, c.Patterns, c.CaseSensitive, c.Block, 1'000'000, stop);
            ASSERT_TRUE(found.Complete) << c.Name;
            EXPECT_EQ(found.Size, data.size());
            const bool whole = ReplayOccurrences(found,
                                                 [&](qint64 offset) {
                                                     replayed.push_back(offset);
                                                     return answer(offset);
                                                 },
                                                 {});
            // Two empty lists would compare equal, so this makes sure that there was something to
            // compare.
            EXPECT_FALSE(scanned.empty()) << c.Name;
            // In the partial case the replay must be a prefix of the scan. std::min keeps the
            // range inside scanned; should the replay have made more calls than the scan, the two
            // ranges differ in length and std::equal returns false.
            if (skip == 0 || whole)
                EXPECT_EQ(replayed, scanned) << c.Name << ", skip " << skip;
            else
                EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), scanned.begin(),
                                       scanned.begin() + std::min(replayed.size(), scanned.size())))
                    << c.Name << ", skip " << skip;
        }
}

TEST(RawScan, TooManyPlacesOrAStopLeaveTheScanIncomplete)
{
    QByteArray data(5000, 'a');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    std::atomic<bool> stop{false};
    // Each of the 5000 bytes is a place, so a limit of 5000 is met exactly and still counts as
    // complete, while 4999 is one too few.
    EXPECT_TRUE(FindOccurrences(buffer, {"a"}, false, 1024, 5000, stop).Complete);
    EXPECT_FALSE(FindOccurrences(buffer, {"a"}, false, 1024, 4999, stop).Complete);
    // The flag is set before the call, so the same search that was complete above must now give
    // up.
    stop = true;
    EXPECT_FALSE(FindOccurrences(buffer, {"a"}, false, 1024, 5000, stop).Complete);
}

TEST(QuickPatterns, UnicodeTextInUtf8CodePageAndQuotedPrintable)
{
    // é has a different byte form in UTF-8, in code page 1252 and in the quoted-printable spelling
    // of each. A raw scan compares bytes, so it has to look for all of them.
    const QByteArrayList patterns = QuickSearchPatterns(QStringLiteral("é"), 1252);
    EXPECT_TRUE(patterns.contains("\xc3\xa9"));
    EXPECT_TRUE(patterns.contains("\xe9"));
    EXPECT_TRUE(patterns.contains("=C3=A9"));
    EXPECT_TRUE(patterns.contains("=E9"));
    // An ASCII letter has the same bytes in each form, so the list holds it once. The equals sign
    // is the exception: quoted-printable writes it as =3D, which gives a=b a second form.
    EXPECT_EQ(QuickSearchPatterns(QStringLiteral("x"), 1252), QByteArrayList{"x"}) << "one character, ASCII";
    EXPECT_EQ(QuickSearchPatterns(QStringLiteral("a=b"), 1252), (QByteArrayList{"a=b", "a=3Db"}));
}

class SearchStore : public ::testing::Test, public FilterStoreFixture {
protected:
    // Files a message through the local tree, so the mailbox file and the index both get it, and
    // returns its record for a test to alter.
    TIndexItem* File(TtwMailbox* folder, const QByteArray& text)
    {
        auto message = ParseMessageText(text);
        return Store.LocalTree().FileMessage(folder, *message, false, false);
    }
    // "café" in UTF-8, Windows-1252 and quoted-printable, in a deleted
    // message, and not at all.
    TtwMailbox* CafeMailbox(const QString& name)
    {
        TtwMailbox* box = Store.CreateMailbox(name);
        File(box, "From: a@x\nSubject: one\n\ncafé and CAFÉ twice\n");
        TIndexItem* gone = File(box, "From: a@x\nSubject: deleted\n\ncafé\n");
        File(box, "From: a@x\nSubject: latin\nContent-Type: text/plain; charset=windows-1252\n\ncaf\xe9\n");
        File(box, "From: a@x\nSubject: quoted\nContent-Transfer-Encoding: quoted-printable\n\ncaf=C3=A9\n");
        File(box, "From: a@x\nSubject: none\n\ncoffee\n");
        // Marked once the messages are filed. Its text is still in the mailbox file, so the raw
        // scan hits it and the engine has to drop the hit by the record's flag.
        gone->Deleted = true;
        return box;
    }
    TtwMailbox* Results() { return Store.SystemMailbox(mtSearch); }
    // A quick search of box alone into emptied results.
    std::unique_ptr<TSearchEngine> QuickSearch(TtwMailbox* box, const QString& text)
    {
        // The results folder is shared by the searches of a test, so hits of an earlier search
        // must go before the new ones are counted.
        Results()->EmptyMailbox();
        auto engine = std::make_unique<TSearchEngine>(Engine.Context, Results());
        engine->SearchRule.ConditionFields[0] = QStringLiteral("%message%");
        engine->SearchRule.ConditionValues[0] = text;
        engine->SearchFolders(box, false);
        // The engine is handed back so that the caller can read its counters and StopError after
        // the search.
        return engine;
    }
    QStringList ResultSubjects()
    {
        QStringList subjects;
        for (const TIndexItem* item : Results()->Items)
            if (!item->Deleted)
                subjects << item->Subject;
        // Sorted, so tests that use this check which messages were found and not their order.
        subjects.sort();
        return subjects;
    }
};

TEST_F(SearchStore, QuickSearchAddsEachMessageOnceAndSkipsDeleted)
{
    const auto engine = QuickSearch(CafeMailbox(QStringLiteral("Box")), QStringLiteral("café"));
    EXPECT_EQ(ResultSubjects(), (QStringList{"latin", "one", "quoted"}));
    // Five messages were filed; the deleted one and the one with coffee fall away. The first holds
    // the word in its body twice over and still gives a single record.
    EXPECT_EQ(engine->FoundCount, 3);
    EXPECT_TRUE(engine->StopError.isEmpty());
}

// A folder whose index is not loaded is searched from its records' places
// alone: the same results in the same order as with the index loaded, and the
// index stays unloaded. A message past the index goes through the whole load.
TEST_F(SearchStore, UnloadedIndexFindsWhatTheLoadedOneFinds)
{
    TtwMailbox* box = CafeMailbox(QStringLiteral("Cold"));
    // Returns the whole outcome as one tuple, so a single comparison covers subjects, offsets,
    // lengths, counters and error. The list is left unsorted because the order has to match too.
    const auto search = [&] {
        const auto engine = QuickSearch(box, QStringLiteral("café"));
        QStringList order;
        for (const TIndexItem* item : Results()->Items)
            if (!item->Deleted)
                order << item->Subject + u' ' + QString::number(item->Offset) + u' ' + QString::number(item->Length);
        return std::tuple(order, engine->FoundCount, engine->SearchedCount, engine->StopError);
    };
    const auto loaded = search();
    EXPECT_EQ(std::get<1>(loaded), 3);
    // The first search ran on the loaded index and gave the reference; the same search is now
    // repeated with the index gone.
    ASSERT_TRUE(box->UnloadIndex());
    EXPECT_EQ(search(), loaded);
    EXPECT_FALSE(box->IndexLoaded);

    const QString mbx = box->GetPath(true) + QStringLiteral(".mbx");
    QFile file(mbx);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file's own first line is reused as the separator, line end included, so the appended
    // message starts in the form this mailbox uses.
    const QByteArray separator = file.readLine();
    ASSERT_TRUE(separator.startsWith("From "));
    // Reading the first line left the position near the start of the file, so writing without this
    // seek would overwrite the first message.
    file.seek(file.size());
    file.write(separator + "From: a@x\r\nSubject: later\r\n\r\nlater café\r\n");
    // Closing flushes the appended text to disk before the search opens the file. The index knows
    // nothing of this message, as it was not filed through the tree.
    file.close();
    search();
    EXPECT_TRUE(ResultSubjects().contains(QStringLiteral("later")));
}

// Enough hits that their entries are made in several shares, each sharing
// blocks of texts: the links made from the records' places equal those of the
// loaded index, field by field and in order, marks out of range repaired, and
// reach the results folder in one notice.
TEST_F(SearchStore, ManyHitsLinkTheSameEntriesWithTheIndexLoadedOrNot)
{
    TtwMailbox* box = Store.CreateMailbox(QStringLiteral("Large"));
    for (int n = 0; n < 2600; ++n) {
        const QByteArray number = QByteArray::number(n);
        // The seven sender names and the few kinds of body recur over the 2600 messages, while
        // subject and Message-ID are unique, so a link mixed up with another shows in its fields.
        TIndexItem* item = File(box, "From: Sender " + QByteArray::number(n % 7) + " <s@x>\nTo: r@x\nSubject: n"
                                         + number + "\nMessage-ID: <n" + number + "@x>\n\n"
                                         + (n % 5 ? "a Common word " : "nothing ") + number + "\n");
        // Messages 1, 301, 601 and so on get the mark 12. Their numbers leave 1 when divided by 5,
        // so they contain the word and the odd mark reaches the results.
        item->Mark = qint8(n % 300 == 1 ? 12 : n % 4);
    }
    // Saving, unloading and loading again makes the loaded index come from the file, so both
    // searches start from the same saved state.
    ASSERT_TRUE(box->SaveIndex());
    ASSERT_TRUE(box->UnloadIndex());
    ASSERT_TRUE(box->EnsureIndexLoaded());
    struct TBatches : IStoreObserver {
        QList<qsizetype> Sizes;
        void ItemsAdded(TtwMailbox*, const QList<TIndexItem*>& items) override { Sizes << items.size(); }
    } batches;
    Store.LocalTree().AddObserver(&batches);
    const auto search = [&] {
        // Cleared for each search, so that Sizes holds the notices of this search alone.
        batches.Sizes.clear();
        const auto engine = QuickSearch(box, QStringLiteral("common"));
        QStringList links;
        for (const TIndexItem* item : Results()->Items)
            if (!item->Deleted)
                links << QStringList{item->Subject, item->From, item->To, QString::number(item->Date),
                                     item->SizeText, item->MessageId, item->UID, item->Preview.Text(),
                                     QString::number(item->Offset), QString::number(item->Length),
                                     QString::number(item->Unread), QString::number(item->Mark)}
                                 .join(u'|');
        return std::tuple(links, engine->FoundCount, batches.Sizes,
                          std::all_of(Results()->Items.begin(), Results()->Items.end(), [&](const TIndexItem* item) {
                              return item->Deleted || item->SourceMailbox == box;
                          }));
    };
    const auto loaded = search();
    // Every fifth message says nothing instead of Common: 2600 less 520 leaves 2080. The next
    // check wants them in a single notice of that size.
    EXPECT_EQ(std::get<1>(loaded), 2080);
    EXPECT_EQ(std::get<2>(loaded), QList<qsizetype>{2080});
    // Mark is the last field of a link, so a 12 that was not repaired would show at its end.
    EXPECT_TRUE(std::none_of(std::get<0>(loaded).begin(), std::get<0>(loaded).end(),
                             [](const QString& link) { return link.endsWith(u"|12"); }));
    EXPECT_TRUE(std::get<3>(loaded));
    ASSERT_TRUE(box->UnloadIndex());
    EXPECT_EQ(search(), loaded);
    EXPECT_FALSE(box->IndexLoaded);
    // batches lives on the stack of this test, so it must be taken off the store before it goes.
    Store.LocalTree().RemoveObserver(&batches);

    // Previews not yet shown read as they were after the folder's index is
    // saved anew.
    QuickSearch(box, QStringLiteral("common"));
    ASSERT_TRUE(box->EnsureIndexLoaded());
    for (TIndexItem* item : box->Items)
        item->Preview = PreviewOfText(QStringLiteral("changed"));
    // The previews were changed directly in the records, so the index is marked as modified before
    // it is saved.
    box->MarkIndexModified();
    ASSERT_TRUE(box->SaveIndex());
    QStringList previews, before;
    for (const TIndexItem* item : Results()->Items)
        previews << item->Preview.Text();
    // Preview is the eighth field of a link, number 7 when counted from 0. Splitting at the bar
    // works because none of the texts filed above contains one.
    for (const QString& link : std::get<0>(loaded))
        before << link.section(u'|', 7, 7);
    EXPECT_EQ(previews, before);
}

TEST_F(SearchStore, TruncatedMailboxStopsWithItsName)
{
    TtwMailbox* box = Store.CreateMailbox(QStringLiteral("Cut"));
    File(box, "From: a@x\nSubject: one\n\nhello\n");
    File(box, "From: a@x\nSubject: two\n\nhello\n");
    const QString mbx = box->GetPath(true) + QStringLiteral(".mbx");
    // Five bytes off the end leave the second record reaching past the end of the file, while the
    // first is still whole.
    QFile::resize(mbx, QFileInfo(mbx).size() - 5);
    TSearchEngine engine(Engine.Context, Results());
    engine.SearchRule.ConditionValues[0] = QStringLiteral("hello");
    engine.SearchFolders(box, false);
    // The error begins with the folder's name, Cut, so that a search over many folders tells which
    // one stopped it. SearchReport puts it on a line of its own, after a carriage return.
    EXPECT_EQ(engine.StopError, QStringLiteral("Cut: the mailbox file is shorter than its index"));
    EXPECT_TRUE(SearchReport(engine.SearchedCount, 10, engine.StopError).endsWith("\rSearch stopped: " + engine.StopError));
}

TEST_F(SearchStore, DetailedSearchTiersReadOnlyWhatTheFieldsNeed)
{
    TtwMailbox* box = Store.CreateMailbox(QStringLiteral("Tiers"));
    File(box, "From: Ann <ann@x>\nSubject: report\nX-Custom: blue\n\nthe body says green\n");
    File(box, "From: Bob <bob@x>\nSubject: other\nX-Custom: red\n\nnothing\n");
    // whole and heads are what the rule must ask for. Subject is answered from the index and needs
    // neither, X-Custom needs the message heads, and %body% needs whole messages, for which
    // LoadHeads() is true as well.
    const struct {
        const char* field;
        const char* value;
        bool whole, heads;
        const char* found;
    } cases[] = {
        {"Subject", "report", false, false, "report"},
        {"X-Custom", "red", false, true, "other"},
        {"%body%", "green", true, true, "report"},
    };
    for (const auto& c : cases) {
        Results()->EmptyMailbox();
        TSearchEngine engine(Engine.Context, Results());
        engine.Quick = false;
        engine.SearchRule.ConditionFields[0] = QString::fromLatin1(c.field);
        engine.SearchRule.ConditionValues[0] = QString::fromLatin1(c.value);
        // Called here so that the two answers can be checked before the search. Quick and the
        // condition are set first, since the analysis works from them.
        engine.AnalyseRule();
        EXPECT_EQ(engine.LoadWholeMessages(), c.whole) << c.field;
        EXPECT_EQ(engine.LoadHeads(), c.heads) << c.field;
        engine.SearchFolders(box, false);
        EXPECT_EQ(ResultSubjects(), QStringList{QString::fromLatin1(c.found)}) << c.field;
        // Both messages count as searched whichever tier is used, even though one matches.
        EXPECT_EQ(engine.SearchedCount, 2);
    }
}

TEST(SearchTexts, ReportNeverDividesByZero)
{
    // 50 items in 300 are reported as 1 second, so the speed is 50 divided by 1 and not by 0.
    EXPECT_EQ(SearchReport(50, 300, QString()), QStringLiteral("Searched 50 items in 1 seconds\r(50 items per second)"));
    EXPECT_EQ(SearchSpeedText(false, false, true), QStringLiteral("Estimated search speed: intermediate"));
    EXPECT_TRUE(IsIndexField(QStringLiteral("X-Tavo-Annotation")));
    EXPECT_FALSE(IsIndexField(QStringLiteral("To")));
}

} // namespace

namespace {

// One hit of each kind; records the texts and case flags asked for.
class TFakePimSearch final : public IPimSearch {
public:
    QStringList Asked;
    QList<TPimSearchHit> SearchContacts(const QString& text, int& searched) override
    {
        return Answer("contacts", text, false, searched, {TPimSearchHit::Contact, "Ann Party", "met at the party", "u1", 46000, 46000});
    }
    QList<TPimSearchHit> SearchCalendar(const QString& text, int& searched) override
    {
        return Answer("calendar", text, false, searched, {TPimSearchHit::Appointment, "Party", "", "e1", 46001, 46001});
    }
    QList<TPimSearchHit> SearchNotes(const QString& text, bool matchCase, int& searched) override
    {
        return Answer("notes", text, matchCase, searched, {TPimSearchHit::Note, "Plans", "party plans", "n1", 46002, 46003});
    }
    QList<TPimSearchHit> SearchDiaries(const QString& text, bool matchCase, int& searched) override
    {
        return Answer("diaries", text, matchCase, searched, {TPimSearchHit::Diary, "Friday", "the party", "d1.rtf", 46004, 46005});
    }
    TPimPageItem FindItem(int kind, const QString& key) override
    {
        TPimPageItem item;
        item.Kind = kind;
        item.Key = key;
        return item;
    }

private:
    QList<TPimSearchHit> Answer(const char* what, const QString& text, bool matchCase, int& searched, TPimSearchHit hit)
    {
        // Contacts and calendar have no case parameter and pass false, so they are noted as "any";
        // notes and diaries pass on what the engine asked for.
        Asked << QStringLiteral("%1 %2 %3").arg(QLatin1String(what), text, matchCase ? "case" : "any");
        // Adds to the caller's counter instead of setting it, so four searches with 10 each must
        // end at 40.
        searched += 10;
        return {hit};
    }
};

} // namespace

TEST_F(SearchStore, PimHitsBecomeRecordsLinkedToTheirPseudoFolders)
{
    TFakePimSearch pim;
    TSearchEngine engine(Engine.Context, Results());
    engine.SearchRule.ConditionValues[0] = QStringLiteral("party");
    // Set although the first search is a quick one: the flag must have no effect there and take
    // effect once Quick is off.
    engine.SearchRule.MatchCase[0] = true;
    TPimSearchScope scope;
    scope.Contacts = scope.Calendar = scope.Notes = scope.Diaries = true;
    scope.Store = &Store;
    scope.DefaultAccount = QStringLiteral("Home");
    scope.ZoneMinutes = 60;
    engine.SearchPim(pim, scope);
    EXPECT_EQ(pim.Asked, (QStringList{"contacts party any", "calendar party any", "notes party any",
                                      "diaries party any"}))
        << "a quick search ignores case in notes and diaries";
    EXPECT_EQ(engine.FoundCount, 4);
    EXPECT_EQ(engine.SearchedCount, 40);
    const struct {
        int Kind;
        int FolderType;
        const char* From;
        int Zone; // the calendar's times are the user's clock already
    } expected[] = {{1, mtContacts, "", 60}, {2, mtCalendar, "Home", -1}, {6, mtNotes, "Home", 60}, {5, mtDiary, "Home", 60}};
    ASSERT_EQ(Results()->Items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const TIndexItem* record = Results()->Items[i];
        EXPECT_EQ(record->Kind, expected[i].Kind);
        // Both sides are pointers, and two nulls would pass as equal. The checks for null after
        // the loop rule that out for Contacts and Calendar.
        EXPECT_EQ(record->SourceMailbox, PseudoFolder(&Store, expected[i].FolderType)) << record->Subject.toStdString();
        EXPECT_EQ(record->From, QLatin1String(expected[i].From));
        EXPECT_EQ(record->To, QLatin1String(expected[i].From));
        EXPECT_EQ(record->ZoneOffset, expected[i].Zone);
    }
    EXPECT_NE(Results()->Items[0]->SourceMailbox, nullptr) << "the Contacts folder";
    EXPECT_NE(Results()->Items[1]->SourceMailbox, nullptr) << "the Calendar folder";
    EXPECT_EQ(Results()->Items[2]->MessageId, QStringLiteral("n1"));
    EXPECT_EQ(Results()->Items[2]->Preview, QStringLiteral("party plans"));
    // The hit for the note carries 46002 and 46003; the delivery date is the second of them.
    EXPECT_EQ(Results()->Items[2]->DeliveryDate, 46003);

    pim.Asked.clear();
    engine.Quick = false;
    scope.Contacts = scope.Calendar = false;
    engine.SearchPim(pim, scope);
    EXPECT_EQ(pim.Asked, (QStringList{"notes party case", "diaries party case"})) << "row 1's case flag";
}

// The quick search against grep: 2,000 messages, the found set equals the
// messages whose byte ranges hold a hit of `LC_ALL=C grep -F -i -b -o`.
TEST_F(SearchStore, QuickSearchFindsWhatGrepFinds)
{
    TtwMailbox* box = Store.CreateMailbox(QStringLiteral("Many"));
    // need and eedle are near misses, and NeEdLe matches only if case is ignored. Words are joined
    // by a blank or a newline, so two neighbours cannot form the pattern between them.
    const char* const words[] = {"alpha", "beta", "gamma", "delta", "needle", "NeEdLe", "need", "eedle", "hay"};
    quint32 seed = 7;
    // A small generator with a fixed seed, so the mailbox has the same content on each run. The
    // unsigned product wraps by definition, and the shift drops the low bits, which repeat quickly
    // in generators of this kind.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int n = 0; n < 2000; ++n) {
        QByteArray body;
        const int count = 5 + int(next() % 40);
        for (int w = 0; w < count; ++w)
            body += QByteArray(words[next() % 9]) + (w % 8 == 7 ? "\n" : " ");
        File(box, "From: a@x\nSubject: m" + QByteArray::number(n) + "\nMessage-ID: <m" + QByteArray::number(n)
                      + "@x>\n\n" + body + "\n");
    }
    TSearchEngine engine(Engine.Context, Results());
    engine.SearchRule.ConditionFields[0] = QStringLiteral("%message%");
    engine.SearchRule.ConditionValues[0] = QStringLiteral("needle");
    engine.BlockSize = 4096; // many block borders
    engine.SearchFolders(box, false);
    QSet<QString> found;
    for (const TIndexItem* item : Results()->Items)
        found.insert(item->MessageId);

    QProcess grep;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // In the C locale grep compares bytes, which is what the raw scan does too.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    grep.setProcessEnvironment(env);
    grep.start(QStringLiteral("grep"), {QStringLiteral("-F"), QStringLiteral("-i"), QStringLiteral("-b"), QStringLiteral("-o"),
                                        QStringLiteral("needle"), box->GetPath(true) + QStringLiteral(".mbx")});
    ASSERT_TRUE(grep.waitForFinished(60000));
    QSet<QString> expected;
    for (const QByteArray& line : grep.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        // With -b and -o each output line is the byte offset of the match itself, a colon and the
        // matched text, so the part before the first colon is the offset in the mailbox file.
        const qint64 offset = line.left(line.indexOf(':')).toLongLong();
        // A match belongs to the record whose range holds its offset; the end is excluded because
        // the next record may start there. The set takes a message once however many matches it
        // has.
        for (const TIndexItem* item : box->Items)
            if (!item->Deleted && offset >= item->Offset && offset < qint64(item->Offset) + item->Length)
                expected.insert(item->MessageId);
    }
    // Guards the comparison below, which would also pass if both sides had found nothing.
    EXPECT_GT(expected.size(), 100);
    EXPECT_EQ(found, expected);
}
