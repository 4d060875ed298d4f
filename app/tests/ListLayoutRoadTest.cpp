// The message list's two layouts in the running program: narrow rows beside
// the preview under the "Sort By..." strip, or columns above it under the
// header; "Change Pane Layout..." switches, a folder with its own layout
// keeps it, and the narrow rows' mark strip takes mark clicks.
#include "FindWidget.h"
#include "app/tests/MailUiFrameTest.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FListHeader.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FCustomize.h"
#include "shell/forms/FSettingsPIM.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QBuffer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>

namespace {

// Builds a message by parsing raw mail text, so the tests get one with real headers. The number
// goes into the subject and the Message-ID, so Note(1) and Note(2) are distinct messages, while
// sender and date stay the same for each. The caller owns the result. A test that passes
// Note(n).get() holds it only until the end of that statement.
std::unique_ptr<TmsMessage> Note(int n)
{
    QByteArray text = QByteArrayLiteral("From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: Note ")
                      + QByteArray::number(n) + QByteArrayLiteral("\r\nMessage-ID: <layout") + QByteArray::number(n)
                      + QByteArrayLiteral("@example.org>\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHello\r\n");
    // The buffer reads straight from the byte array without owning it, so the text must outlive
    // the buffer, and the buffer must be open before the message loads from it.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

// Dialog and geometry helpers for the tests below. Layout is judged by where the docks really lie,
// so a setting that changed without moving them does not pass.
class ListLayoutRoad : public MailUiAndOptionsFrameTest {
protected:
    // "Change Pane Layout..." with the layout's radio button clicked and OK.
    static void ChangePaneLayout(TFrmApp& frame, int layout)
    {
        // Set by the handler below and checked once the trigger returns, so a menu item that opens
        // no dialog fails here. The handler captures this local by reference and so has to run
        // before the helper ends.
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmCustomize*>(modal);
            // A failed assertion leaves only the handler, not the helper. The flag then stays
            // false, and the check at the end fails too.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // The layout number is used directly as the index of the radio button, so it must be a
            // valid one. The tests pass 0 for columns above the preview and 1 for narrow rows
            // beside it.
            QRadioButton* choice = dialog->rbLayout[size_t(layout)];
            // A radio button takes clicks only on its indicator and label. A point near the left
            // edge at half height hits it even when the widget is much wider than its text, where
            // the centre could miss.
            QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
            QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
        });
        QAction* item = frame.findChild<QAction*>(QStringLiteral("MenuLayout2"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_TRUE(seen);
    }

    static bool SideBySide(const TFrmApp& frame)
    {
        // QRect::right() is left plus width minus one, so docks that touch still pass the strict
        // comparison: a list at 0 with width 240 ends at 239, and the preview may start at 240.
        const QRect list = frame.PnlDock5->geometry();
        const QRect preview = frame.PnlDock6->geometry();
        return list.right() < preview.left() && list.top() == preview.top();
    }

    static bool Stacked(const TFrmApp& frame)
    {
        // The same edge rule holds for bottom(): a list at 0 with height 300 ends at 299. For
        // docks that have a size, this and SideBySide cannot both be true.
        const QRect list = frame.PnlDock5->geometry();
        const QRect preview = frame.PnlDock6->geometry();
        return list.bottom() < preview.top() && list.left() == preview.left();
    }

};

} // namespace

TEST_F(ListLayoutRoad, ChangePaneLayoutSwitchesTheListAndItsDocks)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        TMailController* controller = Bindings->Controller();
        ASSERT_NE(controller, nullptr);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        for (int n = 1; n <= 3; ++n)
            ASSERT_NE(in->AddMessage(Note(n).get(), false, false), nullptr);
        frame.resize(1000, 700);
        // Both geometry helpers compare the list with the preview's dock, so the preview has to be
        // on.
        main.Settings.Program.ShowPreview = true;
        controller->OpenMailboxByName(QStringLiteral("In"));
        ASSERT_EQ(controller->ShownMailbox(), in);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return SideBySide(frame) && pane->SortStrip()->isVisible(); }));
        // The first switch below goes to columns, and would prove nothing if the program were
        // already in them.
        ASSERT_TRUE(main.Settings.Program.IndexNarrow) << "the program starts narrow";
        EXPECT_TRUE(pane->SortStrip()->isVisible());
        EXPECT_FALSE(pane->Header()->isVisible());
        EXPECT_TRUE(SideBySide(frame));

        ChangePaneLayout(frame, 0);
        // Docks, header and rows are waited for in one condition, so a moment when only some of
        // them have changed does not count.
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            return Stacked(frame) && pane->Header()->isVisible() && pane->View()->model()->rowCount() == 3;
        })) << "the rows were made again under the header";
        EXPECT_FALSE(main.Settings.Program.IndexNarrow);
        EXPECT_FALSE(pane->List().NarrowLayout);
        EXPECT_FALSE(pane->SortStrip()->isVisible());
        EXPECT_FALSE(pane->Header()->isSectionHidden(lcFrom));
        FormsTest::Screenshot(&frame, QStringLiteral("list-columns-in-frame"));

        ChangePaneLayout(frame, 1);
        // The sender section is hidden in narrow rows and was shown in columns, so it tells that
        // the list itself has switched back, not just the docks.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return SideBySide(frame) && pane->Header()->isSectionHidden(lcFrom); }));
        EXPECT_TRUE(pane->List().NarrowLayout);

        FormsTest::Screenshot(&frame, QStringLiteral("list-narrow-in-frame"));
    });
}

// A folder with its own layout and size opens in it whatever the program's is.
TEST_F(ListLayoutRoad, AFolderWithItsOwnLayoutKeepsItAndItsSize)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        TMailController* controller = Bindings->Controller();
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(sent, nullptr);
        frame.resize(1000, 700);
        main.Settings.Program.IndexNarrow = false;
        // These are set before the folder opens. The program's setting says columns, so narrow
        // rows can only come from the folder's own values.
        sent->IndexNarrowCustom = true;
        sent->IndexNarrow = true;
        sent->IndexSize = 240;

        controller->OpenMailboxByName(QStringLiteral("In"));
        ASSERT_EQ(controller->ShownMailbox(), in);
        // The inbox was given no layout of its own and follows the program's. Seeing it stacked
        // first means the next folder has to change the docks.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return Stacked(frame); }));
        controller->OpenMailboxByName(QStringLiteral("Sent"));
        ASSERT_EQ(controller->ShownMailbox(), sent);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return SideBySide(frame) && frame.PnlDock5->width() == 240; }));
        // The wait has already asked for this width, but on failure it reports only false. This
        // line prints the width found.
        EXPECT_EQ(frame.PnlDock5->width(), 240);
        EXPECT_FALSE(main.Settings.Program.IndexNarrow) << "the program's layout stays";
    });
}

// Narrow rows: Shift on the mark strip marks, the "Sort By..." label drops
// the sort menu.
TEST_F(ListLayoutRoad, NarrowRowsTakeMarkClicksAndTheSortLabelSorts)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        TIndexItem* item = in->AddMessage(Note(1).get(), false, false);
        ASSERT_NE(item, nullptr);
        frame.resize(1000, 700);
        Bindings->Controller()->OpenMailboxByName(QStringLiteral("In"));
        ASSERT_EQ(Bindings->Controller()->ShownMailbox(), in);
        ASSERT_TRUE(pane->List().NarrowLayout);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == 1; }));

        // Only the row's height position is used from this rectangle. It is in viewport
        // coordinates, so the clicks go to the viewport, with x fixed at 6 to land on the mark
        // strip.
        const QRect row = pane->View()->visualRect(pane->View()->model()->index(0, lcSubject));
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(6, row.center().y()));
        EXPECT_EQ(item->Mark, 1);

        // A plain click drops the marks menu; its last entry opens the marking options.
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {}, QPoint(6, row.center().y()));
        // The menu is still open when the click returns. The cast gives null both for no popup and
        // for a popup of another kind, so one assertion covers both.
        auto* marks = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(marks, nullptr);
        QString page;
        // The handler is ready before Return is pressed. It copies the page title while the dialog
        // is open and then cancels, so no options are accepted.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            page = dialog->PnlTitle->text();
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        marks->setActiveAction(marks->actions().constLast());
        QTest::keyClick(marks, Qt::Key_Return);
        // The title doubles as the signal that the dialog came up, with up to three seconds
        // allowed for it.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !page.isEmpty(); }, 3000));
        EXPECT_EQ(page, QStringLiteral("Marking Messages"));

        // The menu marks the key the list is sorted by, and only that one.
        const auto dropSortMenu = [&](QStringList* checked) {
            QTest::mouseClick(pane->SortLabel(), Qt::LeftButton);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no menu the loop is skipped and null goes back for the caller to assert on. The
            // prefix test keeps other checked entries out of the list.
            if (menu)
                for (QAction* a : menu->actions())
                    if (a->isChecked() && a->text().startsWith(QLatin1String("Sort By")))
                        *checked << a->text();
            return menu;
        };
        QStringList checked;
        auto* menu = dropSortMenu(&checked);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(pane->List().SortColumn, lcReceived);
        EXPECT_EQ(checked, QStringList{QStringLiteral("Sort By Date Received")});
        QAction* bySubject = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Sort By Subject"))
                bySubject = a;
        ASSERT_NE(bySubject, nullptr);
        menu->setActiveAction(bySubject);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_EQ(pane->List().SortColumn, lcSubject);
        // The helper appends. Without this the second list would hold both the date entry and the
        // subject entry.
        checked.clear();
        menu = dropSortMenu(&checked);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(checked, QStringList{QStringLiteral("Sort By Subject")});
        menu->close();
    });
}

// "Show Index Status Bar" shows the list's strip: the chosen message's age
// and the count of messages from its sender.
TEST_F(ListLayoutRoad, TheIndexStatusBarShowsAgeAndSenderTotal)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        for (int n = 1; n <= 2; ++n)
            ASSERT_NE(in->AddMessage(Note(n).get(), false, false), nullptr);
        frame.resize(1000, 700);
        Bindings->Controller()->OpenMailboxByName(QStringLiteral("In"));
        ASSERT_EQ(Bindings->Controller()->ShownMailbox(), in);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == 2; }));
        EXPECT_FALSE(pane->StatusStrip()->isVisible());
        QAction* item = frame.findChild<QAction*>(QStringLiteral("MenuIndexStatus"));
        ASSERT_NE(item, nullptr);
        // The same action turns the strip on here and off again further down, which is why the
        // strip is checked to be hidden first.
        item->trigger();
        EXPECT_TRUE(main.Settings.Program.IndexStatus);
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(pane->StatusStrip()->isVisible());

        const QRect row = pane->View()->visualRect(pane->View()->model()->index(1, lcSubject));
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {}, row.center());
        // The age depends on the day the test runs, so only the fixed wording is compared. The
        // sender count is exact, as both notes share one sender.
        EXPECT_TRUE(pane->StatusPanelText(0).contains(QLatin1String("Message is <b>")));
        EXPECT_EQ(pane->StatusPanelText(1),
                  QStringLiteral("Found <b>2</b> message(s) from <b>s@example.org</b> in current folder"));
        item->trigger();
        EXPECT_FALSE(pane->StatusStrip()->isVisible());
        main.Settings.Program.IndexStatus = false;
    });
}

// "Zoom Message Window" shuts the list so the preview fills the mail area;
// again, the list comes back at its size.
TEST_F(ListLayoutRoad, ZoomMessageWindowShutsAndRestoresTheList)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(in->AddMessage(Note(1).get(), false, false), nullptr);
        frame.resize(1000, 700);
        Bindings->Controller()->OpenMailboxByName(QStringLiteral("In"));
        ASSERT_EQ(Bindings->Controller()->ShownMailbox(), in);
        // A width of 0 must not be recorded, or the closed list would already match the size it
        // should return to.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return frame.PnlDock5->width() > 0; }));
        const int width = frame.PnlDock5->width();

        QAction* item = frame.findChild<QAction*>(QStringLiteral("ZoomMessageWindow1"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        // There is no wait after either trigger, so the docks must have their new sizes by the
        // time it returns.
        EXPECT_EQ(frame.PnlDock5->width(), 0);
        EXPECT_GE(frame.PnlDock6->width(), frame.PnlMainMail->width() - 5) << "the preview fills the area";
        item->trigger();
        EXPECT_EQ(frame.PnlDock5->width(), width);
    });
}
