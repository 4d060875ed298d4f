// Entries edited through the shown list in the running program: the store
// tells its observers, and the edit is in the index read from disk when the
// folder is opened again.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "app/tests/MailUiFrameTest.h"

#include "mail/model/CStoreObservers.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FTavoConsole.h"
#include "shell/forms/FTavoConsoleHost.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Edits entries of a mailbox shown in the running frame, through menu commands or the console, and
// checks what the rest of the program learns of it. ShowIn must come first, since it sets the
// mailbox and list that the other helpers use. The menu tests then subscribe a recorder, trigger a
// command, wait for the notices and reopen the folder to compare the index read from disk. The
// console test watches the list model's change signal instead. The recorder keeps plain entry
// pointers, which are compared by identity.
class TChangeRecorder : public IStoreObserver {
public:
    // Repeats are kept, so the length of the list is the number of notices and an entry told twice
    // shows up.
    void ItemChanged(TtwMailbox*, TIndexItem* item) override { Changed << item; }
    QList<TIndexItem*> Changed;
};

// The helpers use ASSERT, which returns only from the helper itself; tests therefore wrap the
// calls in ASSERT_NO_FATAL_FAILURE so that they stop too.
class EntryEditRoad : public MailUiFrameTest {
protected:
    // In, holding the given messages saved to disk, shown in the frame's list.
    void ShowIn(TFrmMain& main, TFrmApp& frame, const QList<QByteArray>& texts)
    {
        In = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(In, nullptr);
        for (const QByteArray& text : texts)
            ASSERT_NE(StoreMessageText(*In, text), nullptr);
        // The index is put on disk before the folder is shown, so later edits start from a saved
        // state.
        ASSERT_TRUE(In->SaveIndex());
        frame.resize(1000, 700);
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(In, false));
        List = FindWidget<TMessageListPane>(frame)->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return List->model()->rowCount() == texts.size(); }));
    }

    static void Trigger(TFrmApp& frame, const QString& name)
    {
        // The states are refreshed first so that the enabled check sees the current folder and
        // selection. Triggering a disabled action does nothing, which would otherwise surface only
        // as a puzzling timeout later.
        frame.Menus->RefreshStates();
        QAction* action = frame.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << qPrintable(name);
        ASSERT_TRUE(action->isEnabled()) << qPrintable(name);
        action->trigger();
    }

    // Away to Sent and back, In's index read anew from its file.
    void ReopenIn(TFrmMain& main, int rows)
    {
        // Another folder is opened first so that the list is no longer showing In when its index
        // is unloaded. Entry pointers taken before this call must not be used after it; the tests
        // read In->Items again.
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        ASSERT_NE(sent, nullptr);
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(sent, false));
        ASSERT_TRUE(In->UnloadIndex());
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(In, false));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return List->model()->rowCount() == rows; }));
        ASSERT_EQ(In->Items.size(), rows);
    }

    // The list drew the row of the entry again since the spy began.
    bool RowRedrawn(const QSignalSpy& redrawn, const TIndexItem* entry) const
    {
        // Stays -1 when the entry is not in the list, and the result is then false.
        int row = -1;
        for (int r = 0; r < List->model()->rowCount(); ++r)
            if (List->model()->index(r, 0).data(TIndexModel::ItemRole).value<void*>() == entry)
                row = r;
        // The signal's first two arguments are the top left and bottom right cells of the changed
        // block, so a row counts if it lies between them: row 2 is covered by a signal for rows 1
        // to 3.
        return row >= 0 && std::any_of(redrawn.cbegin(), redrawn.cend(), [row](const QList<QVariant>& args) {
                   return args.at(0).toModelIndex().row() <= row && args.at(1).toModelIndex().row() >= row;
               });
    }

    // Null until ShowIn has run.
    TtwMailbox* In = nullptr;
    QTreeView* List = nullptr;
};

} // namespace

TEST_F(EntryEditRoad, MakingTheFolderReadFromTheMenuIsToldOnceAndSurvivesReopeningTheFolder)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // Only the command marks it read, not the preview's timer.
        main.Settings.Program.MarkReadAuto = false;
        ASSERT_NO_FATAL_FAILURE(ShowIn(main, frame, {"From: Ann <ann@example.org>\r\nSubject: Unread note\r\n"
                                                     "Message-ID: <note@example.org>\r\n\r\nHello\r\n"}));
        TIndexItem* entry = In->Items[0];
        ASSERT_TRUE(entry->Unread);

        // Declared before the subscription, so the subscription ends first and never outlives its
        // observer. Subscribing after ShowIn keeps the storing of the messages out of the record.
        TChangeRecorder recorder;
        TStoreSubscription subscription(main.MailStore()->LocalTree(), &recorder);
        ASSERT_NO_FATAL_FAILURE(Trigger(frame, QStringLiteral("MenuMakeAlRead")));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !recorder.Changed.isEmpty(); }));
        EXPECT_EQ(recorder.Changed, QList<TIndexItem*>{entry}) << "one notice for the one edit";
        EXPECT_FALSE(entry->Unread);

        ASSERT_NO_FATAL_FAILURE(ReopenIn(main, 1));
        EXPECT_FALSE(In->Items[0]->Unread) << "read after reopening";
        EXPECT_EQ(In->Items[0]->Subject, u"Unread note");
    });
}

// Only the entries whose tag changes are edited, each told once.
TEST_F(EntryEditRoad, TaggingDuplicatesFromTheMenuIsToldPerChangedEntryAndSurvivesReopeningTheFolder)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        const QByteArray twice = "From: Ann <ann@example.org>\r\nSubject: Twice\r\n"
                                 "Message-ID: <twice@example.org>\r\n\r\nHello\r\n";
        const QByteArray once = "From: Bob <bob@example.org>\r\nSubject: Once\r\n"
                                "Message-ID: <once@example.org>\r\n\r\nHi\r\n";
        // Entries 0 and 2 have the same text and entry 1 differs, so entry 2 is the later copy
        // that the command is to tag.
        ASSERT_NO_FATAL_FAILURE(ShowIn(main, frame, {twice, once, twice}));
        TIndexItem* copy = In->Items[2];
        In->SetEntryTagged(In->Items[1], true); // a tag set before is lost
        // Disk now holds the tags false, true, false. The command should make them false, false,
        // true, so entries 1 and 2 change and entry 0 gets no notice.
        ASSERT_TRUE(In->SaveIndex());

        TChangeRecorder recorder;
        TStoreSubscription subscription(main.MailStore()->LocalTree(), &recorder);
        ASSERT_NO_FATAL_FAILURE(Trigger(frame, QStringLiteral("TagDuplicates1")));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return recorder.Changed.size() == 2; }));
        // Compared as sets because the order of the notices does not matter. As there were two
        // notices, one entry told twice would leave a set of one and fail.
        EXPECT_EQ(QSet<TIndexItem*>(recorder.Changed.cbegin(), recorder.Changed.cend()),
                  (QSet<TIndexItem*>{In->Items[1], copy}));
        EXPECT_FALSE(In->IndexSaved) << "due for saving";

        ASSERT_NO_FATAL_FAILURE(ReopenIn(main, 3));
        EXPECT_EQ(QList<bool>({In->Items[0]->Tagged, In->Items[1]->Tagged, In->Items[2]->Tagged}),
                  QList<bool>({false, false, true}))
            << "tags after reopening";
    });
}

// A message opened from the e-mail console is read in the list showing its
// folder at once: its row is drawn again, not left bold.
TEST_F(EntryEditRoad, AMessageOpenedFromTheConsoleIsRedrawnReadInTheList)
{
    Write(Data + QStringLiteral("accounts.ini"), "[Home]\r\nEmail=me@example.org\r\nPOPServer=pop.example.org\r\nConsole=1\r\n");
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // With automatic marking off, only opening the message from the console can clear its
        // unread state.
        main.Settings.Program.MarkReadAuto = false;
        ASSERT_NO_FATAL_FAILURE(ShowIn(main, frame, {"From: Ann <ann@example.org>\r\nSubject: Console note\r\n"
                                                     "X-Account: Home\r\nMessage-ID: <console@example.org>\r\n\r\nHi\r\n"}));
        TIndexItem* stored = In->Items[0];
        stored->Account = QStringLiteral("Home");
        ASSERT_TRUE(stored->Unread);
        // The console works on this linked entry while the list shows the stored one, so the test
        // needs the read state to pass from the link to the stored entry.
        TIndexItem* link = main.MailStore()->SystemMailbox(mtNewMail)->AddLinkedItem(stored, In);
        ASSERT_NE(link, nullptr);
        link->Account = QStringLiteral("Home");
        link->IsNew = true;
        frame.Console->DisplayTavoConsole(false, false);
        TFrmTavoConsoleW* console = frame.Console->Console();
        ASSERT_NE(console, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
        // Waits for one top-level row with one child, which makes the child(0) lookup below valid.
        ASSERT_TRUE(FormsTest::WaitFor([&] {
            return console->IndexTree->topLevelItemCount() == 1 && console->IndexTree->topLevelItem(0)->childCount() == 1;
        }));

        // Started just before the click, so redraws from filling the list are not counted.
        QSignalSpy redrawn(List->model(), &QAbstractItemModel::dataChanged);
        QTreeWidgetItem* row = console->IndexTree->topLevelItem(0)->child(0);
        QTest::mouseClick(console->IndexTree->viewport(), Qt::LeftButton, {},
                          console->IndexTree->visualItemRect(row).center() - QPoint(40, 0));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !stored->Unread; }));
        // Checked without a further wait, so the change signal must have been sent by the time the
        // entry is seen as read.
        EXPECT_TRUE(RowRedrawn(redrawn, stored)) << "the row still shows the message unread";
        EXPECT_FALSE(In->IndexSaved) << "due for saving";
        frame.Console->CloseTavoConsole();
    });
}
