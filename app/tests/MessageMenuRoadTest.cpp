// The Message menu's commands on a message are there only while a message is
// selected in the shown list: the Today page shows none, and they go off.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "WholeProgramTest.h"

#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CCommandRouter.h"
#include "shell/CInternalCommand.h"
#include "shell/CViewPages.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {

// Runs in the whole program, because the commands' state depends on the frame, the list and the
// Today page together.
class MessageMenuRoad : public WholeProgramTest {};

// The items that act on the selected or shown message.
const char* const kMessageItems[] = {
    "MenuOpenMessage", "Reply1",           "Replytoall1",    "Forward1",    "ForwardasAttachment1",
    "BounceRedirect1", "EditMessage1",     "AnnotateMessage1", "MenuMakeUnread", "MenuMarkRead",
    "MenuIsSpamMove",  "MenuIsSpam",       "MenuIsNotSpam",  "BanSender1",  "EncryptMenu",
};

// The frame's own item: the preview's pop-up has items of the same names.
const QAction* FrameItem(TFrmApp& frame, const char* name)
{
    // Both searches stop at direct children: first the menus that belong to the frame itself, then
    // the actions that belong to such a menu. A deeper search could return the preview's item of
    // the same name, which has a state of its own.
    for (const QMenu* menu : frame.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (auto* item = menu->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            return item;
    return nullptr;
}

// Lists the items whose state equals the argument, for use as a list of offenders: Enabled(frame,
// false) is empty only when each item exists and is on. A missing item is listed for either
// argument, so a renamed one fails the test instead of dropping out of it.
QStringList Enabled(TFrmApp& frame, bool enabled)
{
    QStringList names;
    for (const char* name : kMessageItems) {
        const QAction* item = FrameItem(frame, name);
        if (!item || item->isEnabled() == enabled)
            names << QLatin1String(name);
    }
    return names;
}

} // namespace

TEST_F(MessageMenuRoad, CommandsOnAMessageAreOffWhileTheTodayPageShows)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: Shown\r\n"
                         "Message-ID: <shown@example.org>\r\n\r\nBody\r\n");
        // Uses EXPECT because ASSERT cannot be used in a lambda that returns a value; the callers
        // test the pointer themselves.
        const auto openIn = [&] {
            ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
            auto* pane = FindWidget<TMessageListPane>(frame);
            EXPECT_TRUE(pane && FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == 1; }));
            return pane;
        };
        TMessageListPane* pane = openIn();
        ASSERT_NE(pane, nullptr);
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {},
                          pane->View()->visualRect(pane->View()->model()->index(0, 0)).center());
        // The names are collected again at each poll, and once more for the failure text, which
        // then shows the items that stayed off.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Enabled(frame, false).isEmpty(); }))
            << "off with a message selected: " << Enabled(frame, false).join(u',').toStdString();

        RunMenuCommand(TMenuCommand::OpenToday);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return frame.GetView() == mvToday; }));
        // Waited for separately from the view, as the items may be switched off after the page has
        // changed.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return Enabled(frame, true).isEmpty(); }))
            << "on over the Today page: " << Enabled(frame, true).join(u',').toStdString();

        // Another folder and In again: the row clicked, they are on.
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/Sent"), {});
        // Going through Sent makes the list leave In, so In is really opened again; the wait makes
        // sure that the list, not the Today page, is in front before a row is clicked.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return frame.GetView() == mvMessages; }));
        pane = openIn();
        ASSERT_NE(pane, nullptr);
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {},
                          pane->View()->visualRect(pane->View()->model()->index(0, 0)).center());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return Enabled(frame, false).isEmpty(); }))
            << "off with the message selected again: " << Enabled(frame, false).join(u',').toStdString();
    });
}
