// Entries edited through the shown list in the running program: the store
// tells its observers, and the edit is in the index read from disk when the
// folder is opened again.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "app/tests/MailUiFrameTest.h"

#include "mail/model/CStoreObservers.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QSet>
#include <QTest>
#include <QTreeView>

namespace {

class TChangeRecorder : public IStoreObserver {
public:
    void ItemChanged(TtwMailbox*, TIndexItem* item) override { Changed << item; }
    QList<TIndexItem*> Changed;
};

class EntryEditRoad : public MailUiFrameTest {
protected:
    // In, holding the given messages saved to disk, shown in the frame's list.
    void ShowIn(TFrmMain& main, TFrmApp& frame, const QList<QByteArray>& texts)
    {
        In = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(In, nullptr);
        for (const QByteArray& text : texts)
            ASSERT_NE(StoreMessageText(*In, text), nullptr);
        ASSERT_TRUE(In->SaveIndex());
        frame.resize(1000, 700);
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(In, false));
        List = FindWidget<TMessageListPane>(frame)->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return List->model()->rowCount() == texts.size(); }));
    }

    static void Trigger(TFrmApp& frame, const QString& name)
    {
        frame.Menus->RefreshStates();
        QAction* action = frame.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << qPrintable(name);
        ASSERT_TRUE(action->isEnabled()) << qPrintable(name);
        action->trigger();
    }

    // Away to Sent and back, In's index read anew from its file.
    void ReopenIn(TFrmMain& main, int rows)
    {
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        ASSERT_NE(sent, nullptr);
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(sent, false));
        ASSERT_TRUE(In->UnloadIndex());
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(In, false));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return List->model()->rowCount() == rows; }));
        ASSERT_EQ(In->Items.size(), rows);
    }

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
        ASSERT_NO_FATAL_FAILURE(ShowIn(main, frame, {twice, once, twice}));
        TIndexItem* copy = In->Items[2];
        In->SetEntryTagged(In->Items[1], true); // a tag set before is lost
        ASSERT_TRUE(In->SaveIndex());

        TChangeRecorder recorder;
        TStoreSubscription subscription(main.MailStore()->LocalTree(), &recorder);
        ASSERT_NO_FATAL_FAILURE(Trigger(frame, QStringLiteral("TagDuplicates1")));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return recorder.Changed.size() == 2; }));
        EXPECT_EQ(QSet<TIndexItem*>(recorder.Changed.cbegin(), recorder.Changed.cend()),
                  (QSet<TIndexItem*>{In->Items[1], copy}));
        EXPECT_FALSE(In->IndexSaved) << "due for saving";

        ASSERT_NO_FATAL_FAILURE(ReopenIn(main, 3));
        EXPECT_EQ(QList<bool>({In->Items[0]->Tagged, In->Items[1]->Tagged, In->Items[2]->Tagged}),
                  QList<bool>({false, false, true}))
            << "tags after reopening";
    });
}
