/*
 * Opens the mail console inside a running main frame and checks where it appears, which rows it
 * lists, how it is resized, rolled and closed, and how it keeps up with new mail. Any ini files a
 * test needs are written before RunFrame; inside it, Arrive puts a message into In with a link in
 * the New Mail list, and app.Console opens the window over those links. The console is then driven
 * by mouse and key events or by calling its timer handlers directly. Closing is awaited by polling
 * Exists, so the console pointer has to be fetched again after a reopening.
 */
#include "FormsTestSupport.h"
#include "FrameTestSupport.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/IConsoleCommands.h"
#include "shell/IMailStore.h"
#include "foundation/CIniFile32.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FTavoConsole.h"
#include "shell/forms/FTavoConsoleHost.h"

#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Notes the entries the console asks to show or delete instead of acting on them. A message passed
// to DeleteMessage therefore stays where it is, and later row counts depend on that. The lists
// hold borrowed pointers and free nothing.
class RecordingConsoleCommands final : public IConsoleCommands {
public:
    QList<TIndexItem*> Displayed;
    QList<TIndexItem*> Deleted;
    void DisplayMessage(TIndexItem* stored, bool) override { Displayed << stored; }
    void DeleteMessage(TIndexItem* stored) override { Deleted << stored; }
};

// A stored message in In and its link in the New Mail list, new since the console was viewed.
TIndexItem* Arrive(TFrmMain& main, const QByteArray& account, const QByteArray& subject,
                   const std::function<void(TIndexItem&)>& prepare = {})
{
    // The subject goes into the header unescaped, so a caller can pass markup but must not pass a
    // line break. The Date is the same for each arrival and cannot tell two messages apart.
    QByteArray text = "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: " + subject +
                      "\r\nX-Account: " + account + "\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHello there\r\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
    TIndexItem* stored = in->AddMessage(&message, false, false);
    stored->Account = QString::fromLatin1(account);
    // The callback changes the stored entry before the link exists, so flags, mark and read state
    // are already in place when AddLinkedItem brings the message into the New Mail list.
    if (prepare)
        prepare(*stored);
    TIndexItem* link = main.MailStore()->SystemMailbox(mtNewMail)->AddLinkedItem(stored, in);
    link->Account = QString::fromLatin1(account);
    // The mark is set on the link, not on the stored entry. The link is also what the caller gets
    // back; to reach the message itself, look it up in In with FindMatchingItem.
    link->IsNew = true;
    return link;
}

// Turns one look-related role of a row into comparable text. An unset role gives "-", so a row
// that merely inherits the tree's font or colour differs from one that carries the same value
// itself. Roles other than the font are read as brushes, and only their colour counts, not their
// alpha or pattern.
QString RoleText(const QTreeWidgetItem* row, int role)
{
    const QVariant value = row->data(0, role);
    if (!value.isValid())
        return QStringLiteral("-");
    if (role == Qt::FontRole)
        return value.value<QFont>().toString();
    return value.value<QBrush>().color().name();
}

// Every row with what it shows and what it points at, groups first.
QStringList TreeRows(const QTreeWidget& tree)
{
    QStringList rows;
    for (int g = 0; g < tree.topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree.topLevelItem(g);
        rows << QStringLiteral("%1|%2|%3").arg(group->text(0), group->toolTip(0)).arg(group->isExpanded());
        for (int r = 0; r < group->childCount(); ++r) {
            const QTreeWidgetItem* row = group->child(r);
            // The entry pointer is written as a number, so two listings match only if their rows
            // point at the same entries, not just at entries with equal subjects. Such text can be
            // compared within one run only.
            rows << QStringLiteral("  %1|%2|%3|%4|%5")
                        .arg(row->text(0))
                        .arg(quintptr(row->data(0, Qt::UserRole).value<void*>()))
                        .arg(RoleText(row, Qt::FontRole), RoleText(row, Qt::BackgroundRole),
                             RoleText(row, Qt::ForegroundRole));
        }
    }
    return rows;
}

// Counts the hide events of the object it is installed on. It returns false so that each event
// still reaches the watched object and its behaviour stays unchanged.
class HideCounter final : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++Count;
        return false;
    }
};

} // namespace

// Prepares two accounts, of which Home has the console switched on and Work has it off, so mail
// for Work serves as the case that must not show up. It also draws a small picture for the
// background test and holds the command recorder, which takes effect only in tests that bind it.
class ConsoleWindow : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        Write(Data + QStringLiteral("accounts.ini"),
              "[Home]\r\nEmail=me@example.org\r\nPOPServer=pop.example.org\r\nConsole=1\r\n"
              "[Work]\r\nEmail=w@example.org\r\nPOPServer=pop.example.org\r\nConsole=0\r\n");
        // At 24 by 24 pixels the tile is far smaller than the message list, so using it unchanged
        // as a brush would repeat it. The background check relies on that difference.
        QImage tile(24, 24, QImage::Format_RGB32);
        tile.fill(QColor(250, 240, 200));
        QPainter painter(&tile);
        painter.setPen(QColor(200, 160, 80));
        painter.drawEllipse(4, 4, 16, 16);
        // The painter has to finish before the image is saved, so that the file holds the complete
        // drawing.
        painter.end();
        Picture = Data + QStringLiteral("tile.png");
        tile.save(Picture);
    }
    QString Picture;
    RecordingConsoleCommands Commands;
};

// Follows one console through its whole life: placed, clicked, resized by dragging and closed with
// Escape. The order matters, because the width stored at the end is the one the drag produced.
TEST_F(ConsoleWindow, AccountSummaryPlacedResizedAndClosedByEscape)
{
    const TScopedBinding<SetConsoleCommands> bound(&Commands);
    Write(Data + QStringLiteral("sorla.ini"),
          "[Program]\r\nTavoConsoleAccounts=1\r\nTavoConsoleTransparency=45\r\nTavoConsoleBGMode=2\r\n"
          "TavoConsoleBGImage=" + Picture.toUtf8() + "\r\n");
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TIndexItem* first = Arrive(main, "Home", "Budget for <b>R&D</b>");
        Arrive(main, "Home", "Lunch");
        Arrive(main, "Work", "Hidden from the console");
        app.Console->DisplayTavoConsole(false, false);
        TFrmTavoConsoleW* console = app.Console->Console();
        ASSERT_TRUE(console);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
        // The background is one picture as large as the list, whatever its
        // size: a smaller one would repeat in bands.
        const auto backgroundFits = [console] {
            // The picture is the texture of the viewport's Base brush. Comparing its size with the
            // viewport's own size, read anew at each call, lets the same check serve after every
            // resize below.
            const QWidget* list = console->IndexTree->viewport();
            return list->palette().brush(QPalette::Base).texture().size() == list->size();
        };
        EXPECT_TRUE(backgroundFits());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(area.contains(console->geometry())) << "inside the work area";
        EXPECT_EQ(console->size(), QSize(265, 160));
        // The file says 45, but the loaded setting reads 40. The blend follows from that value:
        // 255 less 40 percent is 255 - 102 = 153.
        EXPECT_EQ(main.Settings.Program.TavoConsoleTransparency, 40);
        EXPECT_EQ(console->Blend(), 153);
        ASSERT_EQ(console->IndexTree->topLevelItemCount(), 1);
        QTreeWidgetItem* group = console->IndexTree->topLevelItem(0);
        // The number in the caption is the group's message count: two arrivals for Home. The one
        // for Work adds neither a row nor a group.
        EXPECT_EQ(group->text(0), "<html>Home <font color=\"#666666\">(2)");
        ASSERT_EQ(group->childCount(), 2);
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("ShowTavoConsole1"))->isChecked());
        FormsTest::Screenshot(console, "console");

        // A click on a message row marks it read and shows it.
        TIndexItem* stored = main.MailStore()->FindMailbox(QStringLiteral("In"))->FindMatchingItem(*first, false);
        ASSERT_TRUE(stored);
        stored->Unread = true;
        QTreeWidgetItem* row = group->child(0);
        QTest::mouseClick(console->IndexTree->viewport(), Qt::LeftButton, {},
                          console->IndexTree->visualItemRect(row).center() - QPoint(40, 0));
        EXPECT_EQ(Commands.Displayed, QList<TIndexItem*>{stored});
        EXPECT_FALSE(stored->Unread);

        // A drag on the bottom-right band resizes it.
        const QPoint corner(console->width() - 4, console->height() - 4);
        // QTest delivers an event straight to the widget it is given, without looking for the one
        // under the pointer. The child covering the corner is therefore found first, with the
        // console itself as fallback, and the point is mapped into that widget's coordinates.
        QWidget* under = console->childAt(corner) ? console->childAt(corner) : console;
        const QPoint local = under->mapFrom(console, corner);
        QTest::mousePress(under, Qt::LeftButton, {}, local);
        QTest::mouseMove(under, local + QPoint(-30, -20));
        QTest::mouseRelease(under, Qt::LeftButton, {}, local + QPoint(-30, -20));
        // The drag of 30 left and 20 up takes 265 by 160 down to 235 by 140.
        EXPECT_EQ(console->size(), QSize(235, 140));
        EXPECT_TRUE(backgroundFits()) << "made again for the new size";
        // The window keeps its size here, so a background remade only when the console is resized
        // would stay 40 pixels short.
        console->IndexTree->resize(console->IndexTree->width(), console->IndexTree->height() + 40);
        EXPECT_TRUE(backgroundFits()) << "the list alone grown";

        console->activateWindow();
        QTest::keyClick(console, Qt::Key_Escape);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !app.Console->Exists(); }));
        // The default of -1 separates a width that was never written from a stored one. The 235 is
        // the dragged width, so closing saved the current size and not the opening one.
        EXPECT_EQ(main.PositionFile()->ReadInteger(QStringLiteral("MiniTavoConsoleWindow"), QStringLiteral("Width"), -1),
                  235);
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("ShowTavoConsole1"))->isChecked());
    });
}

// Works without a sorla.ini of its own, so the rows are grouped by folder. The message counts
// build on each other from step to step, and moving a step changes the later numbers.
TEST_F(ConsoleWindow, LinksDeletedOnlyLastAndTheCloseButton)
{
    const TScopedBinding<SetConsoleCommands> bound(&Commands);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TIndexItem* a = Arrive(main, "Home", "One");
        Arrive(main, "Home", "Two");
        app.Console->DisplayTavoConsole(false, false);
        TFrmTavoConsoleW* console = app.Console->Console();
        ASSERT_TRUE(console);
        EXPECT_EQ(console->Tree().Groups.size(), 1) << "folder summary: In";
        EXPECT_EQ(console->Tree().Groups[0].Caption, "In");

        // "Delete Link" of one of two rows keeps the group.
        console->IndexTree->topLevelItem(0)->child(0)->setSelected(true);
        // The argument true removes just the link. It must not reach the bound commands, which is
        // why the recorder holds exactly one entry after the next deletion.
        console->DeleteSelected(true);
        ASSERT_EQ(console->IndexTree->topLevelItemCount(), 1);
        EXPECT_EQ(console->IndexTree->topLevelItem(0)->childCount(), 1);
        // Two outcomes are accepted: the link is flagged as deleted, or it has already left the
        // list.
        EXPECT_TRUE(a->Deleted || !main.MailStore()->SystemMailbox(mtNewMail)->Items.contains(a))
            << "the link is gone from the New Mail list";

        // "Delete Message" goes to the controller.
        console->IndexTree->topLevelItem(0)->child(0)->setSelected(true);
        console->DeleteSelected(false);
        EXPECT_EQ(Commands.Deleted.size(), 1);

        // Only since last viewed: "X" clears the marks, so the next list is empty.
        Arrive(main, "Home", "Three");
        console->InitMessages();
        // "One" lost its link above. "Two" is still listed because the recorder only noted its
        // deletion, and "Three" has just arrived, which makes 2.
        EXPECT_EQ(console->Tree().MessageCount(), 2);
        QTest::mouseClick(console->BtnClose, Qt::LeftButton);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !app.Console->Exists(); }));
        app.Console->DisplayTavoConsole(false, false);
        EXPECT_EQ(app.Console->Console()->Tree().MessageCount(), 0);
        // With this option off, the viewed marks no longer limit the list, so "Two" and "Three"
        // come back although neither is new any more.
        main.Settings.Program.TavoConsoleOnlyLast = false;
        app.Console->Console()->InitMessages();
        EXPECT_EQ(app.Console->Console()->Tree().MessageCount(), 2);
    });
}

TEST_F(ConsoleWindow, CtrlF12OpensAndClosesIt)
{
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        QAction* item = app.Menus->Action(QStringLiteral("ShowTavoConsole1"));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+F12")));
        // The action is triggered directly. The key combination itself is only compared above, so
        // the test does not depend on keyboard focus.
        item->trigger();
        ASSERT_TRUE(app.Console->Exists());
        EXPECT_TRUE(app.Console->Console()->isVisible());
        item->trigger();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !app.Console->Exists(); }));
    });
}

// Covers three ways the close timer can end: rolling out, closing at once when effects are off,
// and staying open when automatic closing is off.
TEST_F(ConsoleWindow, ClosesAfterTwentySecondsRollingOutWhenAsked)
{
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        app.Console->DisplayTavoConsole(true, true);
        TFrmTavoConsoleW* console = app.Console->Console();
        ASSERT_TRUE(console);
        EXPECT_TRUE(console->TimerClose.isActive());
        EXPECT_EQ(console->TimerClose.interval(), 20000);
        EXPECT_TRUE(console->TimerRoll.isActive()) << "rolls in with effects on";
        // Each call performs one roll step by hand, so no real time has to pass. The loop relies
        // on the handler stopping its own timer at the last step.
        while (console->TimerRoll.isActive())
            console->TimerRollTimer();
        EXPECT_TRUE(console->mask().isEmpty()) << "rolled in: no mask over the window";
        console->TimerCloseTimer();
        EXPECT_TRUE(console->TimerRoll.isActive()) << "rolls out";
        EXPECT_EQ(console->RollTag, -1);
        // The limit of 100 steps makes a roll that never ends show up as a failed wait instead of
        // a hanging test. Exists is tested first in the loop because the pointer must not be used
        // once the console is gone.
        int steps = 0;
        while (app.Console->Exists() && console->TimerRoll.isActive() && steps++ < 100)
            console->TimerRollTimer();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !app.Console->Exists(); }));

        main.Settings.Program.TavoConsoleEffects = false;
        app.Console->DisplayTavoConsole(true, true);
        app.Console->Console()->TimerCloseTimer();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !app.Console->Exists(); })) << "closes at once without effects";

        main.Settings.Program.TavoConsoleAutoClose = false;
        app.Console->DisplayTavoConsole(true, true);
        app.Console->Console()->TimerCloseTimer();
        // A close would be done within the turn, as above; nothing marks one that does not come.
        FormsTest::Turn(50);
        EXPECT_TRUE(app.Console->Exists()) << "automatic close off";
        // Nothing else closes this console, so the test does it before the frame ends.
        app.Console->CloseTavoConsole();
    });
}

// "Force To Front" after a roll-in keeps the console where it stands: the
// window is never hidden and mapped anew (a compositor draws that as an
// empty frame), and it ends above the other windows.
TEST_F(ConsoleWindow, ForcedToFrontAfterTheRollWithoutBeingHidden)
{
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        main.Settings.Program.TavoConsoleForce = true;
        app.Console->DisplayTavoConsole(true, true);
        TFrmTavoConsoleW* console = app.Console->Console();
        ASSERT_TRUE(console);
        ASSERT_TRUE(console->TimerRoll.isActive()) << "rolls in with effects on";
        EXPECT_FALSE(console->windowFlags() & Qt::WindowStaysOnTopHint) << "not before the roll ends";
        HideCounter hides;
        // The filter covers the roll alone. It goes in after the console is shown and comes out
        // before the final close, which hides the window legitimately; the counter is also a local
        // that must not outlive its use as a filter.
        console->installEventFilter(&hides);
        while (console->TimerRoll.isActive())
            console->TimerRollTimer();
        console->removeEventFilter(&hides);
        EXPECT_EQ(hides.Count, 0) << "the shown console was hidden to change its flags";
        EXPECT_TRUE(console->isVisible());
        // QWidget::setWindowFlags hides a shown widget, so the flag has to arrive by another
        // route. Both the widget's flags and those of its QWindow are checked, since changing one
        // alone would leave the two disagreeing.
        EXPECT_TRUE(console->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_TRUE(console->windowHandle());
        EXPECT_TRUE(console->windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "the window system is told";
        app.Console->CloseTavoConsole();
    });
}

// "Disable Email Console" in the options closes an open console and disables
// its item until the console is allowed again.
TEST_F(ConsoleWindow, TurningItOffInTheOptionsClosesItAndDisablesItsItem)
{
    const TScopedBinding<SetConsoleCommands> bound(&Commands);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        QAction* item = app.Menus->Action(QStringLiteral("ShowTavoConsole1"));
        ASSERT_NE(item, nullptr);
        app.Console->DisplayTavoConsole(false, false);
        ASSERT_TRUE(app.Console->Exists());
        main.Settings.Program.UseTavoConsole = false;
        // Writing the setting is a plain assignment. The signal is what tells the application to
        // act on it, and RefreshStates then brings the menu item up to date.
        Q_EMIT app.SettingsApplied();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !app.Console->Exists(); }));
        app.Menus->RefreshStates();
        EXPECT_FALSE(item->isEnabled());
        main.Settings.Program.UseTavoConsole = true;
        Q_EMIT app.SettingsApplied();
        app.Menus->RefreshStates();
        EXPECT_TRUE(item->isEnabled());
    });
}

// New mail while the console is open makes only the new rows; the tree ends
// as a rebuild from the list would show it, and the user's selection stays.
TEST_F(ConsoleWindow, ArrivalsMakeOnlyTheirOwnRowsAndShowWhatARebuildShows)
{
    // Replaces the account file from SetUp to add Play, a second console account that has no group
    // until its first message arrives.
    Write(Data + QStringLiteral("accounts.ini"),
          "[Home]\r\nEmail=me@example.org\r\nPOPServer=pop.example.org\r\nConsole=1\r\n"
          "[Work]\r\nEmail=w@example.org\r\nPOPServer=pop.example.org\r\nConsole=0\r\n"
          "[Play]\r\nEmail=p@example.org\r\nPOPServer=pop.example.org\r\nConsole=1\r\n");
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nTavoConsoleAccounts=1\r\n");
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TIndexItem* first = Arrive(main, "Home", "First");
        app.Console->DisplayTavoConsole(false, false);
        TFrmTavoConsoleW* console = app.Console->Console();
        ASSERT_TRUE(console);
        console->resize(300, 700);
        QTreeWidget& tree = *console->IndexTree;
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        tree.topLevelItem(0)->child(0)->setSelected(true);
        int made = 0;
        // Connected after the first row exists, so that row is not counted. The signal gives an
        // inclusive range: a single row inserted at 2 reports from 2 to 2 and adds 1.
        QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, console,
                         [&made](const QModelIndex&, int from, int to) { made += to - from + 1; });

        const char* const accounts[] = {"Home", "Play", "Work"};
        QList<TIndexItem*> links;
        for (int i = 0; i < 24; ++i) {
            // The different divisors mix the states across the rows. Arrival 0 goes to Home, read,
            // sent and with mark 2; arrival 1 goes to Play, unread and tagged. Each account gets 8
            // of the 24.
            links << Arrive(main, accounts[i % 3], "Arrival " + QByteArray::number(i), [i](TIndexItem& stored) {
                stored.Unread = i % 4 != 0;
                if (i % 5 == 0)
                    stored.Flags |= ifSent;
                stored.Mark = qint8(i % 7 == 0 ? 2 : 0);
                stored.Tagged = i % 6 == 1;
            });
            // Entries read or tagged since their rows were made.
            if (i == 10) {
                // Only the entries change here; no row is touched. The rows have to pick this up
                // by the time of the comparison below, and without being inserted again, or the
                // count of 17 would be exceeded.
                first->Unread = false;
                links[1]->Tagged = true;
            }
        }
        // 16 of the 24 are on console accounts, with one new group for Play.
        EXPECT_EQ(made, 17) << "each arrival makes its own row and no other";
        const QList<QTreeWidgetItem*> selected = tree.selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first()->data(0, Qt::UserRole).value<void*>(), static_cast<void*>(first));

        // Taken before InitMessages, which makes the list anew from the entries. Row pointers
        // fetched earlier must not be used after it, so the groups below are looked up again.
        const QStringList added = TreeRows(tree);
        console->InitMessages();
        EXPECT_EQ(TreeRows(tree), added) << "as a rebuild shows it";

        // Rows of the tree's own font and colour leave them unset; bold rows share one font.
        const QTreeWidgetItem* home = tree.topLevelItem(0);
        ASSERT_GE(home->childCount(), 3);
        EXPECT_FALSE(home->child(0)->data(0, Qt::FontRole).isValid()) << "read, not sent";
        EXPECT_FALSE(home->child(0)->data(0, Qt::ForegroundRole).isValid());
        // Home's rows stand in arrival order: the first message, arrival 0, then arrival 3, which
        // is unread because 3 % 4 is not 0. Play starts with arrival 1, also unread.
        const QFont bold = home->child(2)->data(0, Qt::FontRole).value<QFont>();
        EXPECT_TRUE(bold.bold());
        const QTreeWidgetItem* play = tree.topLevelItem(1);
        // isCopyOf is stricter than equality: it holds only if both fonts share the same data, so
        // two separately built bold fonts would fail.
        EXPECT_TRUE(play->child(0)->data(0, Qt::FontRole).value<QFont>().isCopyOf(bold));

        // The same look as rows that carry the tree's font and colour themselves.
        const QImage shared = tree.viewport()->grab().toImage();
        const QColor text = tree.palette().color(QPalette::Text);
        for (int g = 0; g < tree.topLevelItemCount(); ++g)
            for (int r = 0; r < tree.topLevelItem(g)->childCount(); ++r) {
                QTreeWidgetItem* row = tree.topLevelItem(g)->child(r);
                // Only unset roles are filled in, so the bold and coloured rows keep their own
                // look. The second picture must then equal the first pixel for pixel.
                if (!row->data(0, Qt::FontRole).isValid())
                    row->setFont(0, tree.font());
                if (!row->data(0, Qt::ForegroundRole).isValid())
                    row->setForeground(0, text);
            }
        EXPECT_EQ(tree.viewport()->grab().toImage(), shared);
        FormsTest::Screenshot(console, "console-arrivals");
    });
}
