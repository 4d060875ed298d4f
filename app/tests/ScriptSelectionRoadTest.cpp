// Scripts run over the message list's selection in the running program: the
// Tools menu's "Any Script Run on Selected" walks the clicked messages only,
// a "DeleteMessage" in the script deletes them, and Escape on the frame
// during the second message ends the walk.
#include "AutomationProgramTest.h"
#include "MailUiFrameTest.h"
#include "MessageListRows.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

namespace {

void AddMessage(TtwMailbox& mailbox, const QString& subject)
{
    QByteArray text = "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: " + subject.toUtf8() +
                      "\r\n\r\nbody\r\n";
    QBuffer raw(&text);
    raw.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(raw);
    ASSERT_NE(mailbox.AddMessage(&message, false, false), nullptr);
}

TIndexItem* LiveItem(TtwMailbox& mailbox, const QString& subject)
{
    mailbox.EnsureIndexLoaded();
    for (TIndexItem* item : std::as_const(mailbox.Items))
        if (!item->Deleted && item->Subject == subject)
            return item;
    return nullptr;
}

class ScriptSelectionRoad : public AutomationProgramTest {
protected:
    // In holds "one", "two", "three"; the script is written; the list shows
    // In with "one" and "three" clicked.
    TtwMailbox* Prepare(TFrmMain& main, TFrmApp& app, const QByteArray& script)
    {
        QFile file(main.ScriptsFolder + QStringLiteral("Walk.tav"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        if (!in)
            return nullptr;
        for (const char* subject : {"one", "two", "three"})
            AddMessage(*in, QString::fromLatin1(subject));
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        if (!controller)
            return nullptr;
        controller->OpenMailbox(in, false);
        EXPECT_TRUE(ClickRow(app, QStringLiteral("one"), Qt::NoModifier));
        EXPECT_TRUE(ClickRow(app, QStringLiteral("three"), Qt::ControlModifier));
        EXPECT_EQ(main.SelectedMessages().size(), 2);
        return in;
    }

    // Tools > Any Script Run on Selected > Walk.
    void RunFromMenu(TFrmApp& app)
    {
        QMenu* menu = app.Menus->Menu(QStringLiteral("AnyScript1"));
        ASSERT_NE(menu, nullptr);
        Q_EMIT menu->aboutToShow();
        for (QAction* entry : menu->actions())
            if (entry->text() == QStringLiteral("Walk")) {
                FormsTest::Screenshot(&app, QStringLiteral("script-run-on-selected"));
                entry->trigger();
                return;
            }
        ADD_FAILURE() << "no entry for the script";
    }
};

bool Tagged(TtwMailbox& in, const char* subject)
{
    TIndexItem* item = LiveItem(in, QString::fromLatin1(subject));
    return item && item->Tagged;
}

TEST_F(ScriptSelectionRoad, TheMenuRunsTheScriptOnTheClickedMessagesOnly)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TtwMailbox* in = Prepare(main, app, "TagMessage %message\r\n");
        ASSERT_NE(in, nullptr);
        RunFromMenu(app);
        EXPECT_TRUE(Tagged(*in, "one"));
        EXPECT_TRUE(Tagged(*in, "three"));
        EXPECT_FALSE(Tagged(*in, "two")) << "not selected";
    });
}

TEST_F(ScriptSelectionRoad, DeleteMessageInTheScriptDeletesEachWalkedMessage)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TtwMailbox* in = Prepare(main, app, "DeleteMessage %message\r\n");
        ASSERT_NE(in, nullptr);
        RunFromMenu(app);
        EXPECT_EQ(LiveItem(*in, QStringLiteral("one")), nullptr);
        EXPECT_EQ(LiveItem(*in, QStringLiteral("three")), nullptr) << "the walk went on after a deleted item";
        EXPECT_NE(LiveItem(*in, QStringLiteral("two")), nullptr);
    });
}

TEST_F(ScriptSelectionRoad, EscapeOnTheFrameEndsTheWalk)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TtwMailbox* in = Prepare(main, app, "Wait 1\r\nTagMessage %message\r\n");
        ASSERT_NE(in, nullptr);
        // Once the first message is done, Escape reaches the frame while the
        // second one waits.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (!Tagged(*in, "one"))
                return;
            // The user is in the message list (the first run's tips window
            // has the focus until then).
            QTreeView* view = FindWidget<TMessageListPane>(app)->View();
            if (QApplication::focusWidget() != view) {
                app.activateWindow();
                view->setFocus();
                return;
            }
            poll.stop();
            QTest::keyClick(view, Qt::Key_Escape);
        });
        poll.start();
        RunFromMenu(app);
        EXPECT_TRUE(Tagged(*in, "one"));
        EXPECT_FALSE(Tagged(*in, "three")) << "Escape ended the walk";
    });
}

} // namespace
