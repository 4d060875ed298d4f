// Edits of one entry asked for from outside the store (the message list,
// the controller, filters and scripts, the transfers, emptying Trash): each
// reaches every observer once as a changed entry, and the index written
// afterwards holds it.
#include "MailboxFixture.h"
#include "mail/model/CmsMessage.h"

#include <functional>

namespace {

// Checks that each edit in a table is told to observers exactly once and survives a save and a
// fresh read of the index. EditCases pairs each edit with a test of the entry it should leave, and
// the fixture supplies a mailbox with one saved message. The main test records notices while an
// edit runs, unloads the index and opens the folder again to look at the entry from disk. Two
// further tests cover calls that find no entry and edits that live only for the session, neither
// of which may mark the index unsaved.
class TChangeRecorder : public IStoreObserver {
public:
    void ItemChanged(TtwMailbox* mailbox, TIndexItem* item) override { Changes << qMakePair(mailbox, item); }
    // Notices are kept in order and not merged, so an edit told twice shows as two entries. Only
    // pointers are stored: they are good for comparing while the mailbox still has the entry
    // loaded.
    QList<QPair<TtwMailbox*, TIndexItem*>> Changes;
};

// Caller names the case in a failure. Edit changes the loaded entry, while Holds is asked about
// another object, the entry a second mailbox has read from disk, so it may compare values only.
struct TEditCase {
    const char* Caller;
    std::function<void(TtwMailbox&, TIndexItem*)> Edit;
    std::function<bool(const TIndexItem&)> Holds;
};

// Some edits need a starting state. They write the entry's fields directly, because a plain
// assignment tells no observer; setting up through one of the mailbox's own edits would add a
// second notice and fail the count.
std::vector<TEditCase> EditCases()
{
    return {
        {"list mark column", [](TtwMailbox& b, TIndexItem* e) { b.SetEntryMark(e, 5); },
         [](const TIndexItem& e) { return e.Mark == 5; }},
        {"list status icon reset", [](TtwMailbox& b, TIndexItem* e) { b.SetEntryIcon(e, 1); },
         [](const TIndexItem& e) { return e.Icon == 1; }},
        {"answer icon of the controller", [](TtwMailbox& b, TIndexItem* e) { b.SetEntryIcon(e, 8); },
         [](const TIndexItem& e) { return e.Icon == 8; }},
        {"list marks read", [](TtwMailbox& b, TIndexItem* e) { b.SetEntryUnread(e, false); },
         [](const TIndexItem& e) { return !e.Unread; }},
        {"controller marks read and turns the icon", [](TtwMailbox& b, TIndexItem* e) { b.MarkEntryRead(e); },
         [](const TIndexItem& e) { return !e.Unread && e.Icon == 2; }},
        {"answer flag of a resend", [](TtwMailbox& b, TIndexItem* e) { b.AddEntryFlags(e, ifForwarded); },
         [](const TIndexItem& e) { return e.Flags == ifForwarded; }},
        {"server order of the controller", [](TtwMailbox& b, TIndexItem* e) { b.AddEntryServerFlags(e, sfDelete); },
         [](const TIndexItem& e) { return e.ServerFlags == sfDelete; }},
        {"POP thread clears its done marks",
         [](TtwMailbox& b, TIndexItem* e) {
             // Two flags are set so that Holds can tell clearing one from clearing them all.
             e->ServerFlags = sfDownload | sfDelete;
             b.ClearEntryServerFlags(e, sfDownload);
         },
         [](const TIndexItem& e) { return e.ServerFlags == sfDelete; }},
        {"fetch names the account it came through",
         [](TtwMailbox& b, TIndexItem* e) { b.SetEntryAccount(e, QStringLiteral("Home")); },
         [](const TIndexItem& e) { return e.Account == u"Home"; }},
        {"online thread fills in the server id", [](TtwMailbox& b, TIndexItem* e) { b.SetEntryServerUID(e, "4711"); },
         [](const TIndexItem& e) { return e.ServerUID == u"4711"; }},
        {"list threading keeps the parent",
         [](TtwMailbox& b, TIndexItem* e) { b.SetEntryThreadParent(e, QStringLiteral("parent-key")); },
         [](const TIndexItem& e) { return e.ThreadParentKey == u"parent-key"; }},
        {"filter or script refills from the message",
         [](TtwMailbox& b, TIndexItem* e) {
             // The same sample message the folder was filled with, changed only in its subject, so
             // the new subject is what shows that the entry was refilled.
             std::unique_ptr<TmsMessage> changed = SampleMessage(1);
             changed->Subject = QStringLiteral("Rewritten by a rule");
             b.RefillEntry(e, *changed);
         },
         [](const TIndexItem& e) { return e.Subject == u"Rewritten by a rule"; }},
        {"check record recovery",
         [](TtwMailbox& b, TIndexItem* e) {
             // MarkServerItemFetched is given a server id and not the entry, so the entry must
             // carry that id before the call.
             e->ServerUID = QStringLiteral("9");
             b.MarkServerItemFetched(QStringLiteral("9"), QString());
         },
         [](const TIndexItem& e) { return e.FromServer; }},
        {"list annotation", [](TtwMailbox& b, TIndexItem* e) { b.SetEntryAnnotation(e, QStringLiteral("call back")); },
         [](const TIndexItem& e) { return e.GetAnnotation() == u"call back"; }},
        {"list subject edit", [](TtwMailbox& b, TIndexItem* e) { b.SetEntrySubject(e, QStringLiteral("[todo] Note")); },
         [](const TIndexItem& e) { return e.Subject == u"[todo] Note"; }},
        {"list, classifier or script tags", [](TtwMailbox& b, TIndexItem* e) { b.SetEntryTagged(e, true); },
         [](const TIndexItem& e) { return e.Tagged; }},
        {"list untags",
         [](TtwMailbox& b, TIndexItem* e) {
             // The tag is saved first, so the index on disk says true and the false read back
             // later must come from the edit. A failed ASSERT here leaves only this lambda, not
             // the test.
             e->Tagged = true;
             ASSERT_TRUE(b.SaveIndex());
             b.SetEntryTagged(e, false);
         },
         [](const TIndexItem& e) { return !e.Tagged; }},
        {"emptying Trash", [](TtwMailbox& b, TIndexItem*) { b.MarkAllDeleted(); },
         [](const TIndexItem& e) { return e.Deleted; }},
    };
}

class EntryEdits : public TMailboxFixture {
protected:
    // Each call makes a new mailbox object over the same folder, so a second one sees only what
    // the first has written. The caller still has to load the index.
    std::unique_ptr<TtwMailbox> Open() { return std::make_unique<TtwMailbox>(Level.get(), stLocal, mtUser, "Box"); }

    // The folder opened with one message added and its index saved.
    void OpenWithOneSaved(std::unique_ptr<TtwMailbox>& box, TIndexItem*& entry)
    {
        box = Open();
        // ASSERT macros return from the function they stand in, which must therefore be void; the
        // box and the entry go back through references, and callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(box->EnsureIndexLoaded());
        entry = box->AddMessage(SampleMessage(1).get(), false, false);
        ASSERT_NE(entry, nullptr) << qPrintable(box->LastError);
        // Saving here makes IndexSaved true before the edit, so a later false can be put down to
        // the edit.
        ASSERT_TRUE(box->SaveIndex());
    }
};

} // namespace

TEST_F(EntryEdits, EachEditIsOneNoticeAndReachesTheSavedIndex)
{
    for (const TEditCase& c : EditCases()) {
        SCOPED_TRACE(c.Caller);
        // All cases use the same folder name. Without removing its files, the messages of earlier
        // cases would be read back too and the check for one item would fail.
        for (const char* name : {"Box.mbx", "Box.idb", "Box.dat"})
            QFile::remove(File(name));
        std::unique_ptr<TtwMailbox> box;
        TIndexItem* entry = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenWithOneSaved(box, entry));

        TChangeRecorder recorder;
        // Added only after the set-up, so that filing the message is not counted. The recorder is
        // local to this turn of the loop and must be taken off the list before it goes.
        Level->Observers.Add(&recorder);
        c.Edit(*box, entry);
        Level->Observers.Remove(&recorder);
        // The folder holds one message, so even the edit that marks everything deleted gives one
        // notice. The check has to stop the case, as the next line reads the first element.
        ASSERT_EQ(recorder.Changes.size(), 1);
        EXPECT_EQ(recorder.Changes[0], qMakePair(box.get(), entry));
        EXPECT_FALSE(box->IndexSaved) << "the index is due for saving";

        // Until now the edit is only in memory. The index must be written before the second
        // mailbox loads it, and entry is not used after this point.
        ASSERT_TRUE(box->UnloadIndex()) << "an unsaved index is saved on the way out";
        auto again = Open();
        ASSERT_TRUE(again->EnsureIndexLoaded());
        ASSERT_EQ(again->Items.size(), 1);
        EXPECT_TRUE(c.Holds(*again->Items[0])) << "read back from disk";
    }
}

// A server item none of the verbs finds is no edit: nothing is told.
TEST_F(EntryEdits, AnEditOfNoEntryTellsNobody)
{
    auto box = Open();
    ASSERT_TRUE(box->EnsureIndexLoaded());
    TChangeRecorder recorder;
    Level->Observers.Add(&recorder);
    // A null entry has to be accepted quietly, while the lookup by server id reports with false
    // that it found nothing.
    box->SetEntryMark(nullptr, 3);
    box->SetEntryTagged(nullptr, true);
    EXPECT_FALSE(box->MarkServerItemFetched(QStringLiteral("none"), QString()));
    Level->Observers.Remove(&recorder);
    EXPECT_TRUE(recorder.Changes.isEmpty());
    EXPECT_TRUE(box->IndexSaved);
}

// The session's server requests and the thread search's "no parent" are no
// reason to write the index: the requests are told, the search's note is not.
TEST_F(EntryEdits, SessionOnlyEditsLeaveTheIndexSaved)
{
    std::unique_ptr<TtwMailbox> box;
    TIndexItem* entry = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithOneSaved(box, entry));
    TChangeRecorder recorder;
    Level->Observers.Add(&recorder);
    box->SetEntryServerRequests(entry, sfDownload | sfFromCheck);
    // A static call without a mailbox, so the one notice expected below can only be the one for
    // the server requests.
    TtwMailbox::NoteEntryParentless(entry);
    Level->Observers.Remove(&recorder);
    EXPECT_EQ(entry->ServerFlags, sfDownload | sfFromCheck);
    // The search's result is kept as a single blank, which differs from an empty key.
    EXPECT_EQ(entry->ThreadParentKey, u" ");
    ASSERT_EQ(recorder.Changes.size(), 1) << "the row shows the requests";
    EXPECT_EQ(recorder.Changes[0], qMakePair(box.get(), entry));
    EXPECT_TRUE(box->IndexSaved);
}
