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
#include <QTest>
#include <QTreeView>

namespace {

class TChangeRecorder : public IStoreObserver {
public:
    void ItemChanged(TtwMailbox*, TIndexItem* item) override { Changed << item; }
    QList<TIndexItem*> Changed;
};

} // namespace

using EntryEditRoad = MailUiFrameTest;

TEST_F(EntryEditRoad, MakingTheFolderReadFromTheMenuIsToldOnceAndSurvivesReopeningTheFolder)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        TIndexItem* entry = StoreMessageText(*in, "From: Ann <ann@example.org>\r\nSubject: Unread note\r\n"
                                                  "Message-ID: <note@example.org>\r\n\r\nHello\r\n");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->Unread);
        ASSERT_TRUE(in->SaveIndex());
        // Only the command marks it read, not the preview's timer.
        main.Settings.Program.MarkReadAuto = false;
        frame.resize(1000, 700);
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(in, false));
        QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 1; }));

        TChangeRecorder recorder;
        TStoreSubscription subscription(main.MailStore()->LocalTree(), &recorder);
        frame.Menus->RefreshStates();
        QAction* markRead = frame.findChild<QAction*>(QStringLiteral("MenuMakeAlRead"));
        ASSERT_NE(markRead, nullptr);
        ASSERT_TRUE(markRead->isEnabled());
        ASSERT_TRUE(entry->Unread);
        markRead->trigger();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !recorder.Changed.isEmpty(); }));
        EXPECT_EQ(recorder.Changed, QList<TIndexItem*>{entry}) << "one notice for the one edit";
        EXPECT_FALSE(entry->Unread);

        // Away and back, the index read anew from its file.
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        ASSERT_NE(sent, nullptr);
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(sent, false));
        ASSERT_TRUE(in->UnloadIndex());
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(in, false));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 1; }));
        ASSERT_EQ(in->Items.size(), 1);
        EXPECT_FALSE(in->Items[0]->Unread) << "read after reopening";
        EXPECT_EQ(in->Items[0]->Subject, u"Unread note");
    });
}
