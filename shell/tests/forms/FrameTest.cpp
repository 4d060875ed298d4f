// The frame as the program shows it: started through the program block with
// the window kit on a temporary data folder, driven with real key and mouse
// events on the offscreen screen.
#include "foundation/CIniFile32.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailTreeHost.h"
#include "shell/CMessageDrops.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "platform/CDesktopShell.h"
#include "shell/CAppBar.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FShortcuts.h"
#include "shell/forms/FSidebar.h"
#include "shell/forms/FHint.h"
#include "shell/forms/FHintBalloon.h"
#include "shell/forms/FUiServices.h"
#include "shell/forms/FWindowKit.h"
#include "shell/forms/FtwDrawing.h"
#include "shell/tests/support/ControllerTestSupport.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"
#include "shell/tests/forms/FrameTestSupport.h"
#include "shell/CSkin.h"
#include "tests/support/TestProcesses.h"

#include <QAction>
#include <QBuffer>
#include <QMimeData>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <gtest/gtest-spi.h>

namespace {

// The viewer's schemes must be known before the application object exists.
const bool kSchemesRegistered = [] {
    // Runs during static initialisation, before main creates the application. Qt wants the
    // shared-contexts attribute set before that point, and the web engine reads the two
    // environment variables when it starts.
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

using FormsTest::WaitFor;

QString Artifacts()
{
    const QString dir = qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

// Recorded calls; outside links go on to the desktop's opener.
class TLinkTargets : public TRecordingTargets {
public:
    // The opener is really started after the call is recorded, which lets a test put its own
    // xdg-open first in PATH and read what it was given.
    void ShellOpen(const QString& t) override
    {
        TRecordingTargets::ShellOpen(t);
        DesktopShell::OpenWithDesktop(t);
    }
};


// The page's links are activated through the page itself: pointer events do
// not reach a page on the offscreen platform.
bool ClickLink(THtmlOverviewViewer* viewer, const QString& selector)
{
    return FormsTest::ClickPageElement(*viewer, selector);
}

// A drag of the program's own format entered, moved and dropped at a point
// of target; true when the move was accepted.
bool Drop(QWidget* target, const QPoint& at, const char* format, const QByteArray& payload,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Sends the three events directly, without a real drag. The drop is sent even when the move
    // was refused, which a real drag would not do, so false alone does not prove that nothing was
    // dropped. Move and copy are both offered; the target picks one, with Ctrl asking for a copy.
    QMimeData data;
    data.setData(QLatin1String(format), payload);
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    return move.isAccepted();
}

// Builds a minimal message from two header lines, a blank line and a body, and files it in the
// box. The buffer reads straight from raw, so raw has to stay alive while the message loads.
TIndexItem* FileMessage(TtwMailbox* box, const char* subject)
{
    QByteArray raw = QByteArray("From: <anna@example.org>\r\nSubject: ") + subject + "\r\n\r\nHello\r\n";
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    return box->AddMessage(&message, false, false);
}

// Entries marked as deleted can still stand in Items, so they are skipped; a message that was
// moved away then no longer counts.
QStringList Subjects(TtwMailbox* box)
{
    QStringList subjects;
    for (const TIndexItem* entry : box->Items)
        if (!entry->Deleted)
            subjects << entry->Subject;
    return subjects;
}

// By its name: the pane has no meta-object of its own.
TFrmShortcuts* ShortcutsPane(TFrmApp& app)
{
    return dynamic_cast<TFrmShortcuts*>(app.findChild<QWidget*>(QStringLiteral("FrmShortcuts")));
}

QStringList RowTexts(const TFrmShortcuts& pane)
{
    QStringList texts;
    for (int i = 0; i < pane.Tree->topLevelItemCount(); ++i)
        texts << pane.Tree->topLevelItem(i)->text(0);
    return texts;
}

QPoint HeaderCentre(TFrmSidebar& bar, int id)
{
    return bar.HeaderPaintBox(id)->rect().center();
}

} // namespace

TEST_F(FrameTest, AProgramThatEndsBeforeItsFrameFailsTheTest)
{
    // A second start hands its arguments over and ends without a frame.
    Services.FirstInstance = false;
    bool called = false;
    // RunFrame reports the missing frame as a failure of its own. The macro swallows that failure
    // and passes only if exactly one arrives with this text.
    EXPECT_NONFATAL_FAILURE(RunFrame([&](TFrmMain&, TFrmApp&) { called = true; }),
                            "the program ended before the test's steps ran");
    EXPECT_FALSE(called);
}

TEST_F(FrameTest, StartsAtItsPlaceAndComesBack)
{
    // The offscreen screen is 800 pixels wide: not wider than 800.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The numbers below depend on it: 790 is 800 less a margin of 5 on both sides.
    ASSERT_EQ(screen.width(), 800);
    EXPECT_EQ(RunFrame([&](TFrmMain&, TFrmApp& app) {
        EXPECT_EQ(app.geometry(), QRect(5, 5, 790, screen.height() - 40)) << "the small screen's place";
        // The new place is saved when the frame ends; the second RunFrame starts the program again
        // on the same data folder and must read it back.
        app.setGeometry(40, 50, 600, 400);
    }), 0);
    const QByteArray positions = ReadAll(Data + QStringLiteral("position.ini"));
    EXPECT_TRUE(positions.contains("[ApplicationWindow]")) << positions.constData();
    RunFrame([](TFrmMain&, TFrmApp& app) { EXPECT_EQ(app.geometry(), QRect(40, 50, 600, 400)); });

    // Saved on a screen that is gone: it comes back inside this one.
    TIniFile32 ini(Data + QStringLiteral("position.ini"));
    // Left 2500 lies far to the right of an 800-pixel screen and Top -900 above it. Only the place
    // may be corrected: the size 600 by 400 fits and has to stay.
    ini.WriteInteger(QStringLiteral("ApplicationWindow"), QStringLiteral("Left"), 2500);
    ini.WriteInteger(QStringLiteral("ApplicationWindow"), QStringLiteral("Top"), -900);
    ASSERT_TRUE(ini.UpdateFile());
    RunFrame([](TFrmMain&, TFrmApp& app) {
        EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(app.geometry())) << app.geometry().x() << "," << app.geometry().y();
        EXPECT_EQ(app.size(), QSize(600, 400));
    });
}

TEST_F(FrameTest, SidebarsAndAccountsOverview)
{
    // One letter per section, counted from 0: LLRRLL puts 2 and 3 on the right. Section 6 has no
    // letter and stays on the left, which is why the loop runs to 7.
    WriteSettings("SidebarSectionAlign=LLRRLL\r\nSidebarSizesLB=0,0,0,0,9999,0\r\nSidebarSizesRB=0,0,0,0,9999,0\r\n");
    // The first account's name is full of markup and quotes: it has to appear as plain text in the
    // page and still come back unchanged from the link.
    Write(Data + QStringLiteral("accounts.ini"),
          "[<b>R&D \"x\"</b>]\r\nEmail=rd@example.org\r\nPOPServer=pop.example.org\r\nSMTP=smtp.example.org\r\n"
          "[Home]\r\nEmail=me@example.org\r\nPOPServer=imap.example.org\r\nProtocol=2\r\n");
    TLinkTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        TFrmSidebar* left = app.SidebarLeft();
        TFrmSidebar* right = app.SidebarRight();
        ASSERT_TRUE(left && right);
        for (int id = 0; id < 7; ++id) {
            const bool onRight = id == 2 || id == 3;
            EXPECT_EQ(left->SectionPanel(id)->isVisible(), !onRight) << id;
            EXPECT_EQ(right->SectionPanel(id)->isVisible(), onRight) << id;
        }
        EXPECT_FALSE(app.SplitterRight->isHidden());

        app.DisplayAccountsOverview();
        THtmlOverviewViewer* viewer = app.OverviewViewer();
        ASSERT_TRUE(viewer);
        QString text;
        // The page loads in the engine's own processes, so its text is asked for again until it
        // holds the link. A missing answer counts as empty text.
        ASSERT_TRUE(WaitFor([&] {
            text = FormsTest::PagePlainText(*viewer, 1000).value_or(QString());
            return text.contains(QStringLiteral("Edit..."));
        }, 20000)) << "the page never showed";
        EXPECT_TRUE(text.contains(QStringLiteral("<b>R&D \"x\"</b>"))) << "a name shows as text: " << qPrintable(text);
        EXPECT_TRUE(FormsTest::WaitForPageFrame(*viewer));
        app.grab().save(Artifacts() + QStringLiteral("/frame-sidebars.png"));

        // A click on the first "Edit..." link (the start opened its folder before).
        targets.Calls.clear();
        ASSERT_TRUE(ClickLink(viewer, QStringLiteral("td a")));
        EXPECT_TRUE(WaitFor([&] { return !targets.Calls.isEmpty(); }));
        // The name arrives whole, "/" and case kept.
        EXPECT_EQ(targets.Calls, QStringList({QStringLiteral("EditAccountName(<b>R&D \"x\"</b>)")}));
    });
}

TEST_F(FrameTest, ViewerFollowsNoLinkOfItsOwn)
{
    // A script of the test takes the place of xdg-open: it appends each of its arguments as a line
    // to opened.txt, so the file shows exactly what the desktop would have been asked to open.
    const QString record = Root() + QStringLiteral("/opened.txt");
    Write(Root() + QStringLiteral("/bin/xdg-open"),
          "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.toUtf8() + "'\n");
    QFile::setPermissions(Root() + QStringLiteral("/bin/xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The script's folder goes first, so it wins over an installed xdg-open. The old value is put
    // back after the frame has ended.
    qputenv("PATH", QFile::encodeName(Root() + QStringLiteral("/bin:")) + path);
    TLinkTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        THtmlOverviewViewer* viewer = app.CreateHTMLViewer(true);
        app.SetView(5);
        // Puts the links at fixed tops of 0, 50, 100 and 150 with a height of 40, so none covers
        // another.
        const auto style = [](int top) {
            return QStringLiteral("style=\"position:absolute;left:0;top:%1px;width:300px;height:40px;display:block\"")
                .arg(top);
        };
        bool loaded = false;
        // Set before the load starts, so its end cannot be missed. The callback refers to a local
        // variable and is taken off again before the steps return.
        viewer->OnLoaded = [&](bool) { loaded = true; };
        viewer->LoadHtml(QStringLiteral("<html><body>"
                                        "<a id=a href=\"tavocommand:menu/delete\" %1>delete</a>"
                                        "<a id=b href=\"javascript:alert('http:')\" %2>script</a>"
                                        "<a id=c href=\"file:///etc/passwd\" %3>file</a>"
                                        "<a id=d href=\"https://example.org/x\" %4>web</a>"
                                        "</body></html>")
                             .arg(style(0), style(50), style(100), style(150)));
        ASSERT_TRUE(WaitFor([&] { return loaded; }, 20000));
        targets.Calls.clear(); // the start opened its folder by name
        // A refused link leaves no mark: the links are followed in the order
        // clicked, so once the last one's opener has run and ended, any of the
        // others would have shown.
        for (const char* id : {"#a", "#b", "#c", "#d"})
            EXPECT_TRUE(ClickLink(viewer, QLatin1String(id)));
        // The opener's shell makes the file before the address is in it.
        EXPECT_TRUE(WaitFor([&] { return ReadAll(record).endsWith('\n'); }, 30000));
        // The last line can be in the file while the script is still running; waiting for the
        // process too leaves no opener behind.
        EXPECT_TRUE(WaitFor([&] { return !TestProcesses::Runs(Root() + QStringLiteral("/bin/xdg-open")); }, 30000));
        // Of the four links just the https one passes; the command, script and file links leave
        // neither a recorded call nor a line in the file.
        EXPECT_EQ(targets.Calls, QStringList{QStringLiteral("ShellOpen(https://example.org/x)")});
        viewer->OnLoaded = nullptr;
    });
    qputenv("PATH", path);
    EXPECT_EQ(ReadAll(record), QByteArray("https://example.org/x\n"));
}

TEST_F(FrameTest, SidebarMouseAndKeys)
{
    WriteSettings("SidebarSectionAlign=lllrrl\r\n");
    RunFrame([](TFrmMain& main, TFrmApp& app) {
        TFrmSidebar* left = app.SidebarLeft();
        TFrmSidebar* right = app.SidebarRight();
        EXPECT_TRUE(right->SectionPanel(3)->isVisible() && right->SectionPanel(4)->isVisible()) << "lllrrl";
        EXPECT_TRUE(left->SectionPanel(5)->isVisible());
        TtwAppBar& bar = left->Bar();

        // A header click expands its section; the panels follow the computed geometry.
        QTest::mouseClick(left->HeaderPaintBox(1), Qt::LeftButton, {}, HeaderCentre(*left, 1));
        TtwAppSection* calendar = bar.FindSection(1);
        EXPECT_GT(calendar->Height, 100);
        // The bar's model holds the numbers: a visible section's panel has to start at Top, be
        // Height tall and fill the full width of the bar.
        for (TtwAppSection* s : bar.Sections()) {
            if (!s->Visible)
                continue;
            EXPECT_EQ(left->SectionPanel(s->Id)->geometry(), QRect(0, s->Top, bar.HostWidth, s->Height)) << s->Id;
        }

        // A 40-pixel drag of the Notes header, up into the calendar.
        QWidget* notes = left->HeaderPaintBox(2);
        const int top = bar.FindSection(2)->Top;
        QTest::mousePress(notes, Qt::LeftButton, {}, QPoint(30, 15));
        // Built by hand to carry the held left button: the changed button is none, the pressed one
        // is left. The pointer goes from y 15 to -25 in the header, which is 40 pixels up.
        QMouseEvent move(QEvent::MouseMove, QPointF(30, -25), notes->mapToGlobal(QPointF(30, -25)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(notes, &move);
        QTest::mouseRelease(notes, Qt::LeftButton, {}, QPoint(30, -25));
        EXPECT_EQ(bar.FindSection(2)->Top, top - 40);
        EXPECT_EQ(bar.FindSection(1)->Bottom(), top - 40) << "the calendar gave the room";

        // Locked: clicks do nothing, the pop-up still opens to unlock.
        const QString layout = bar.GetLayoutText();
        left->LockSections(true);
        QTest::mouseClick(left->HeaderPaintBox(5), Qt::LeftButton, {}, HeaderCentre(*left, 5));
        // The layout text taken before the lock is the yardstick: a click on a locked header must
        // leave it the same.
        EXPECT_EQ(bar.GetLayoutText(), layout);
        left->PopupPopup();
        EXPECT_TRUE(left->Popup->actions().last()->isChecked()) << "Lock Sidebars";
        left->LockSections(false);

        // The last visible section's item is disabled.
        for (QAction* a : right->Popup->actions())
            if (a->data().toInt() == 3 && a->isChecked())
                a->trigger();
        // An action's data holds its section number. The loop above switched 3 off, which leaves 4
        // alone on the right bar, and PopupPopup then brings the menu up to date so that 4 cannot
        // be switched off too.
        right->PopupPopup();
        for (QAction* a : right->Popup->actions()) {
            if (a->data().toInt() != 4)
                continue;
            EXPECT_FALSE(a->isEnabled()) << "Folders is the last one";
        }

        // F8 with Folders (right bar) already expanded collapses the bar; again
        // opens it with Folders expanded.
        app.activateWindow();
        QTest::keyClick(&app, Qt::Key_F8);
        EXPECT_TRUE(app.SplitterRight->Snapped());
        EXPECT_TRUE(app.PnlRight->isHidden());
        QTest::keyClick(&app, Qt::Key_F8);
        EXPECT_FALSE(app.SplitterRight->Snapped());
        EXPECT_FALSE(right->Bar().FindSection(4)->Collapsed);
        QTest::keyClick(&app, Qt::Key_F8, Qt::ShiftModifier);
        EXPECT_TRUE(app.SplitterLeft->Snapped()) << "Shift+F8 collapses the left bar";
        QTest::keyClick(&app, Qt::Key_F8, Qt::ShiftModifier);
        EXPECT_FALSE(app.SplitterLeft->Snapped());
        EXPECT_EQ(main.Settings.Position.SidebarSectionAlign, QStringLiteral("lllrrl"));
    });
}

TEST_F(FrameTest, SplittersAndDocking)
{
    RunFrame([](TFrmMain& main, TFrmApp& app) {
        const int width = app.PnlLeft->width();
        ASSERT_GT(width, 0);
        // Dragged shut: the width is kept for the way back.
        TSnapSplitter* s = app.SplitterLeft;
        const QPoint c = s->rect().center();
        QTest::mousePress(s, Qt::LeftButton, {}, c);
        // The pointer ends about 50 pixels beyond the panel's left edge, far enough to shut it.
        QMouseEvent move(QEvent::MouseMove, QPointF(c.x() - width - 50, c.y()),
                         s->mapToGlobal(QPointF(c.x() - width - 50, c.y())), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(s, &move);
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(c.x() - width - 50, c.y()));
        EXPECT_TRUE(s->Snapped());
        // The saved width is the one before the drag, not the one the drag ended with; Snap needs
        // it to open the panel again.
        EXPECT_EQ(main.Settings.Position.LeftWidth, width);
        EXPECT_TRUE(main.Settings.Position.LeftSnap);
        s->Snap();
        EXPECT_EQ(app.PnlLeft->width(), width) << "a second snap restores";
        EXPECT_FALSE(main.Settings.Position.LeftSnap);

        // Two windows docked, then the preview undocked: the list fills.
        auto* list = new QWidget;
        auto* preview = new QWidget;
        list->resize(300, 200);
        preview->resize(300, 10);
        // DockForm takes the first host that is free: the list goes to PnlDock5, the preview finds
        // that full and goes to PnlDock6, and a third window finds no place.
        DockForm(app, list, app.PnlDock5, app.PnlDock6);
        DockForm(app, preview, app.PnlDock5, app.PnlDock6);
        EXPECT_EQ(preview->parentWidget(), app.PnlDock6) << "the list host was full";
        EXPECT_FALSE(app.Splitter3->isHidden());
        auto* third = new QWidget;
        DockForm(app, third, app.PnlDock5, app.PnlDock6);
        EXPECT_EQ(third->parentWidget(), nullptr) << "both hosts full";
        delete third;
        delete preview;
    });
}

TEST_F(FrameTest, TabKeysAndTypedCharacters)
{
    RunFrame([](TFrmMain&, TFrmApp& app) {
        // These are the only tabs, so index 2 is the last and the next step forward wraps to 0.
        for (const char* name : {"In", "Sent", "Work"})
            app.PC->addTab(QString::fromLatin1(name));
        app.PC->setCurrentIndex(2);
        app.activateWindow();
        app.PC->setFocus();
        QTest::keyClick(app.PC, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(app.PC->currentIndex(), 0) << "Ctrl+Tab wraps";
        QTest::keyClick(app.PC, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(app.PC->currentIndex(), 2) << "Ctrl+Shift+Tab wraps back";

        int fired = 0;
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("[")), &app);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++fired; });
        app.EditView->setFocus();
        // "[" is a shortcut of the frame here. The edit has to claim the key before the shortcut
        // does, or the text would come out as "ab]" and fired would rise.
        QTest::keyClicks(app.EditView, QStringLiteral("a[b]"));
        EXPECT_EQ(app.EditView->text(), QStringLiteral("a[b]"));
        EXPECT_EQ(fired, 0);
        app.PC->setFocus();
        QTest::keyClick(app.PC, Qt::Key_BracketLeft);
        EXPECT_EQ(fired, 1) << "elsewhere the key is the shortcut";
        delete shortcut;

        app.PC->setFocus();
        // No command targets are bound in this test, and Ctrl+L then goes to the quick search.
        QTest::keyClick(app.PC, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), app.EditView) << "Ctrl+L focuses the quick search";
    });
}

TEST_F(FrameTest, ShortcutEntriesFindTheirFolders)
{
    // Numbers behind a colon stand for mailbox types, the rest are folder names. Of the six
    // entries :15, Nowhere and :x find nothing, so three rows remain: Today, In and Search.
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nMailboxShortcuts=:12,:15,Nowhere,:x,In,:7\r\n");
    RunFrame([](TFrmMain& main, TFrmApp& app) {
        auto* pane = ShortcutsPane(app);
        ASSERT_TRUE(pane);
        const QStringList rows = RowTexts(*pane);
        // The last six rows are fixed actions below the shortcuts. The comparison takes them from
        // the list itself, so it checks the rows in front of them; at least six are needed for the
        // cut.
        ASSERT_GE(rows.size(), 6) << qPrintable(rows.join(u'|'));
        // Notes (15) has no view folder; names that find nothing are dropped.
        EXPECT_EQ(rows, QStringList({"Today", "In", "Search", "<html>"}) + rows.mid(rows.size() - 6));
        EXPECT_TRUE(rows.last().contains(QStringLiteral("diary entry")));
        EXPECT_EQ(pane->GetMailboxList(), QStringLiteral(":12,In,:7"));

        // Rows is the number of entries that were found, plus one for the spacer if the setting
        // has any entry, plus the six fixed rows: ":13,:17,:19" gives 3 + 1 + 6 = 10, and ":x"
        // gives 0 + 1 + 6 = 7.
        struct TCase {
            const char* Setting;
            int Rows;
        };
        const TCase cases[] = {
            {"", 6},             // no spacer without entries
            {":x", 7},           // an entry, though it names nothing
            {":13,:17,:19", 10}, // Calendar, Tasks, Planner
        };
        for (const TCase& c : cases) {
            pane->SetMailboxList(QString::fromLatin1(c.Setting));
            EXPECT_EQ(pane->Tree->topLevelItemCount(), c.Rows) << c.Setting;
        }
        EXPECT_EQ(pane->GetMailboxList(), QStringLiteral(":13,:17,:19"));
        EXPECT_EQ(main.GetSystemMailbox(mtCalendar)->MailboxType, mtCalendar);
        EXPECT_EQ(main.GetSystemMailbox(mtNotes), nullptr);
        EXPECT_EQ(main.GetSystemMailbox(mtNewMail), nullptr) << "New Mail is no shortcut";
    });
}

// A tab switch opens its folder and serves none of the queued work, which
// could close or free what the switch still uses.
TEST_F(FrameTest, ATabSwitchServesNoQueuedWork)
{
    TLinkTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        IMailStore& store = *main.MailStore();
        TtwMailbox* in = store.SystemMailbox(mtIn);
        TtwMailbox* work = store.CreateMailbox(QStringLiteral("Work"));
        ASSERT_TRUE(in && work);
        TFolderTabBar* pc = app.PC;
        for (TtwMailbox* folder : {in, work})
            pc->SetTabFolder(pc->addTab(folder->GetDisplayName()), folder);
        pc->setCurrentIndex(0);
        targets.Calls.clear();
        bool served = false;
        // Waits in the event queue and would run if the switch turned the event loop anywhere on
        // its way.
        QMetaObject::invokeMethod(&app, [&] { served = true; }, Qt::QueuedConnection);
        pc->setCurrentIndex(1);
        EXPECT_EQ(targets.Calls, QStringList({"OpenMailboxByName(Work)"}));
        EXPECT_FALSE(served);
        // Proves that the queued call was really waiting, without which the check before would
        // mean nothing.
        EXPECT_TRUE(WaitFor([&] { return served; }));
    });
}

TEST_F(FrameTest, TabsAndShortcutsTakeDrops)
{
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nMailboxShortcuts=:12,In\r\n"
                                              "[Position]\r\nSidebarSizesLB=300,0,0,0,9999,0\r\n");
    TLinkTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        IMailStore& store = *main.MailStore();
        TtwMailbox* in = store.SystemMailbox(mtIn);
        TtwMailbox* trash = store.SystemMailbox(mtTrash);
        TtwMailbox* work = store.CreateMailbox(QStringLiteral("Work"));
        TtwMailbox* remote = store.CreateMailbox(QStringLiteral("Remote"));
        ASSERT_TRUE(in && trash && work && remote);
        remote->StoreType = stIMAP;
        QList<TIndexItem*> selection{FileMessage(in, "A")};
        // The drag payload stays empty; a drop asks this callback for the messages. It reads the
        // local selection by reference, so the test changes what is dragged by assigning to it,
        // and takes the callback off at the end.
        main.SelectedMessages = [&] { return selection; };

        TFolderTabBar* pc = app.PC;
        for (TtwMailbox* folder : {work, trash, remote})
            pc->SetTabFolder(pc->addTab(folder->GetDisplayName()), folder);
        const auto tab = [&](int i) { return pc->tabRect(i).center(); };

        EXPECT_TRUE(Drop(pc, tab(0), kMessagesDragFormat, {}));
        EXPECT_EQ(Subjects(work), QStringList({"A"}));
        EXPECT_TRUE(Subjects(in).isEmpty());

        // The message now has its entry in Work, so the selection has to be taken from there.
        selection = {work->Items.last()};
        Drop(pc, tab(1), kMessagesDragFormat, {}, Qt::ControlModifier);
        EXPECT_EQ(Subjects(trash), QStringList({"A"})) << "Ctrl copies even into Trash";
        EXPECT_EQ(Subjects(work), QStringList({"A"}));
        // The drop with Ctrl left Work as it was, and Trash holds one A already; this plain drop
        // moves the original in and makes it two.
        Drop(pc, tab(1), kMessagesDragFormat, {});
        EXPECT_TRUE(Subjects(work).isEmpty()) << "dropped on Trash: deleted";
        EXPECT_EQ(Subjects(trash), QStringList({"A", "A"}));

        selection = {trash->Items.last()};
        Drop(pc, tab(2), kMessagesDragFormat, {});
        ASSERT_TRUE(FrmHint());
        EXPECT_TRUE(FrmHint()->isVisible());
        EXPECT_EQ(FrmHint()->Lbl->text(), QStringLiteral("Messages cannot be placed in this folder"));
        EXPECT_EQ(Subjects(trash), QStringList({"A", "A"})) << "a server folder takes nothing here";
        FrmHint()->hide();

        // A folder from the folder tree opens in a tab of its own.
        targets.Calls.clear();
        EXPECT_TRUE(Drop(pc, tab(0), kFolderDragFormat, "Work"));
        EXPECT_EQ(targets.Calls, QStringList({"OpenMailboxByName(Work)"}));

        // The shortcuts: a dragged folder is added before the actions.
        auto* pane = ShortcutsPane(app);
        ASSERT_TRUE(pane);
        QWidget* rows = pane->Tree->viewport();
        ASSERT_TRUE(pane->Tree->isVisible());
        const auto row = [&](int i) { return pane->Tree->visualItemRect(pane->Tree->topLevelItem(i)).center(); };
        EXPECT_TRUE(Drop(rows, row(0), kFolderDragFormat, "Work"));
        EXPECT_EQ(pane->GetMailboxList(), QStringLiteral(":12,In,Work"));
        EXPECT_EQ(main.Settings.Program.MailboxShortcuts, QStringLiteral(":12,In,Work"));

        // Messages: a view folder refuses them and says why, a local one takes them.
        EXPECT_TRUE(Drop(rows, row(0), kMessagesDragFormat, {}));
        // The move was accepted although the messages are refused, so that the drop arrives and
        // the reason can be shown.
        EXPECT_TRUE(FrmHint()->isVisible());
        EXPECT_EQ(FrmHint()->Lbl->text(), QStringLiteral("Cannot move messages there!"));
        FrmHint()->hide();
        // The selection still holds the last entry in Trash. Ctrl makes a copy, so In gains one
        // and Trash keeps its two.
        EXPECT_TRUE(Drop(rows, row(1), kMessagesDragFormat, {}, Qt::ControlModifier));
        EXPECT_EQ(Subjects(in), QStringList({"A"}));
        EXPECT_EQ(Subjects(trash), QStringList({"A", "A"}));
        // ListedFolder names the folder whose messages are on show. Here the refusal comes already
        // at the move, unlike the view folder above, which refuses at the drop.
        pane->ListedFolder = [&] { return in; };
        EXPECT_FALSE(Drop(rows, row(1), kMessagesDragFormat, {})) << "not onto the folder the list shows";
        pane->ListedFolder = nullptr;

        // The Shortcuts header takes folders too (the same one twice is fine), not messages.
        QWidget* header = app.SidebarLeft()->HeaderPaintBox(ssShortcuts);
        // The folder is appended without regard to duplicates: Work is already listed from the
        // drop on the row and stands there twice afterwards.
        EXPECT_TRUE(Drop(header, header->rect().center(), kFolderDragFormat, "Work"));
        EXPECT_FALSE(Drop(header, header->rect().center(), kMessagesDragFormat, {}));
        EXPECT_EQ(pane->GetMailboxList(), QStringLiteral(":12,In,Work,Work"));
        main.SelectedMessages = nullptr;
    });
}

TEST(Drawing, GradientFillByPixel)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        GradientFill(p, QRect(0, 0, 4, 10), MakeColor(0, 0, 0), 4, 0, MakeColor(255, 0, 0));
    }
    // Ten rows in four bands of two, with the rows left over going to the last one, which gets 6
    // to 9. The red value of band i is i * 255 / 3: 0, 85, 170, 255.
    const int expected[] = {0, 0, 85, 85, 170, 170, 255, 255, 255, 255};
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(qRed(image.pixel(1, y)), expected[y]) << "row " << y;

    QImage wide(20, 4, QImage::Format_RGB32);
    {
        QPainter p(&wide);
        GradientFill(p, wide.rect(), MakeColor(0, 0, 0), 64, 1, MakeColor(0, 0, 190));
    }
    // 64 steps are asked for, but the 20 pixels allow 20 bands. Blue runs over 19 intervals, x *
    // 190 / 19, and the formula is that with rounding in whole numbers: x = 1 gives 399 / 38 = 10,
    // x = 19 gives 7239 / 38 = 190.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(qBlue(wide.pixel(x, 2)), (x * 190 * 2 + 19) / 38) << "20 bands of one pixel, band " << x;

    QImage one(6, 6, QImage::Format_RGB32);
    for (int kind : {0, 1, 2, 3}) {
        // White again for each kind, so a kind that painted nothing cannot pass on the colour of
        // the one before.
        one.fill(Qt::white);
        {
            QPainter p(&one);
            GradientFill(p, one.rect(), MakeColor(10, 20, 30), 1, kind, MakeColor(200, 200, 200));
        }
        EXPECT_EQ(one.pixel(5, 5), qRgb(10, 20, 30)) << "Steps 1 fills with the first colour, kind " << kind;
    }
}

TEST(Drawing, ProgressCaption)
{
    TProgressBar1 bar;
    // The value is kept as given, 150, while the caption stops at 100%.
    bar.SetProgress(true, 150);
    EXPECT_EQ(bar.Caption(), QStringLiteral("100%"));
    EXPECT_EQ(bar.Value(), 150);
    bar.SetProgress(true, 40);
    bar.SetProgress(true, -1);
    EXPECT_EQ(bar.Value(), 40) << "-1 keeps the value";
    EXPECT_EQ(bar.Caption(), QStringLiteral("40%"));
    bar.SetProgress(false, 10);
    EXPECT_TRUE(bar.Caption().isEmpty());
    bar.SetSecondary(30);
    bar.SetSecondary(-1);
    EXPECT_EQ(bar.Secondary(), 30);
}

TEST(HintBalloon, KindsAndPlace)
{
    TSkin skin;
    const QRect area = AllowedWindowArea();
    // Five pixels from the right edge the text has no room, so the balloon must be pushed left;
    // its top stays at 100 + 24 = 124.
    ShowHintBalloon(nullptr, QPoint(area.right() - 5, 100), QStringLiteral("Messages cannot be placed in this folder"),
                    2, skin);
    TFrmHint* hint = FrmHint();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_LE(hint->geometry().right(), area.right()) << "moved left to end inside the work area";
    EXPECT_EQ(hint->y(), 124) << "24 pixels below the point";
    EXPECT_EQ(hint->LblEx->text(), QStringLiteral("!"));
    EXPECT_TRUE(hint->Lbl->text().startsWith(QStringLiteral("Messages cannot")));
    FormsTest::Screenshot(hint, QStringLiteral("hint-balloon"));
    // On the bottom edge, 24 pixels lower would lie off the work area, so here the height is
    // corrected. The same window serves all three calls, which is why hint stays valid.
    ShowHintBalloon(nullptr, QPoint(10, area.bottom()), QStringLiteral("x"), 5, skin);
    EXPECT_EQ(hint->LblEx->text(), QStringLiteral("!")) << "any other kind warns";
    EXPECT_LE(hint->geometry().bottom(), area.bottom());
    ShowHintBalloon(nullptr, QPoint(10, 10), QStringLiteral("y"), 1, skin);
    EXPECT_EQ(hint->LblEx->text(), QStringLiteral("*"));
    hint->close();
}

// The page answers its open calls as it goes, with no value: a viewer that
// goes passes none of them on, into callers that may be going too.
TEST(AppViewer, OpenCallsAreNotAnsweredOnceTheViewerGoes)
{
    int answered = 0;
    auto viewer = std::make_unique<THtmlOverviewViewer>();
    viewer->LoadHtml(QStringLiteral("<html><body><p id=\"p\">text</p></body></html>"));
    viewer->RunAppScript(QStringLiteral("1 + 1"), [&](const QVariant&) { ++answered; });
    viewer->ToPlainText([&](const QString&) { ++answered; });
    viewer->FindText(QStringLiteral("text"), false, [&](bool) { ++answered; });
    viewer->ClickElement(QStringLiteral("#p"), [&](bool) { ++answered; });
    // The test has not turned the event loop since the four calls, so they are still open;
    // destroying the viewer is what could answer them now.
    viewer.reset();
    EXPECT_EQ(answered, 0);

    THtmlOverviewViewer kept;
    kept.LoadHtml(QStringLiteral("<html><body><p>text</p></body></html>"));
    EXPECT_TRUE(WaitFor([&] { return FormsTest::PagePlainText(kept, 1000).value_or(QString()) == u"text"; }, 20000))
        << "a viewer that stays answers";
}

// The engine starts with the first page: a viewer that only took its settings
// and was cleared holds no web view; the page it then shows has them all.
TEST(AppViewer, NoPageIsMadeBeforeTheFirstOneIsShown)
{
    THtmlOverviewViewer viewer;
    viewer.resize(300, 200);
    viewer.show();
    viewer.SetColours(QColor(0x20, 0x30, 0x40), Qt::white);
    viewer.SetLinkColour(QColor(0x12, 0x34, 0x56));
    viewer.SetDefaultFont(QStringLiteral("Serif"), 15);
    viewer.Clear();
    // Three settings and a Clear have been made and still no view exists; SelectedText must cope
    // with that and gives an empty text.
    EXPECT_EQ(viewer.findChild<QWebEngineView*>(), nullptr);
    EXPECT_EQ(viewer.SelectedText(), QString());
    EXPECT_EQ(viewer.grab().toImage().pixelColor(150, 100), QColor(0x20, 0x30, 0x40)) << "its background until then";

    bool loaded = false;
    viewer.OnLoaded = [&](bool ok) { loaded = ok; };
    viewer.LoadHtml(QStringLiteral("<html><body><a id=\"l\" href=\"http://example.org/\">link</a></body></html>"));
    // LoadHtml creates the view at once, so it can be looked up before the load has ended.
    auto* view = viewer.findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(WaitFor([&] { return loaded; }, 20000));
    EXPECT_TRUE(view->isVisible());
    // A font size of 15 arrives as 20: the engine counts in pixels, and 15 points at 96 dots per
    // inch are 15 * 96 / 72 = 20.
    EXPECT_EQ(view->page()->settings()->fontSize(QWebEngineSettings::DefaultFontSize), 20);
    EXPECT_EQ(view->page()->backgroundColor(), QColor(0x20, 0x30, 0x40));
    // The link colour 0x12, 0x34, 0x56 reads 18, 52, 86 in decimal, the form in which the page
    // reports it.
    EXPECT_EQ(FormsTest::ScriptValue(viewer, QStringLiteral("getComputedStyle(document.getElementById('l')).color"))
                  .value_or(QVariant())
                  .toString(),
              QStringLiteral("rgb(18, 52, 86)"));
}

// Each shown page is a load of its own, and no way back is offered: the
// engine keeps no list of the pages before, which would grow for as long
// as the window stays open.
TEST(AppViewer, ShownPagesLeaveNoHistoryBehind)
{
    THtmlOverviewViewer viewer;
    int loads = 0;
    viewer.OnLoaded = [&](bool) { ++loads; };
    for (int n = 1; n <= 4; ++n) {
        const QString html = QStringLiteral("<html><body><p>page %1</p></body></html>").arg(n);
        // Both ways of loading take turns, so neither may leave an entry behind. Waiting for the
        // load to end before the next one starts keeps loads equal to n.
        if (n % 2)
            viewer.LoadHtml(html);
        else
            viewer.LoadDocument(html);
        ASSERT_TRUE(WaitFor([&] { return loads == n; }, 20000)) << "page " << n;
    }
    auto* view = viewer.findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->page()->history()->count(), 1);
    EXPECT_EQ(FormsTest::PagePlainText(viewer, 1000).value_or(QString()), QStringLiteral("page 4"));
}

// Freeing a web profile runs the engine's pending work at once. A window torn
// down with two pages in it must not run that work inside its teardown, where
// it could give the other page a new surface in the half-freed window: each
// viewer's profile goes from the event loop, once its page has gone.
TEST(AppViewer, AWindowWithTwoPagesFreesTheirProfilesFromTheEventLoop)
{
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    QList<QPointer<QWebEngineProfile>> profiles;
    QList<QPointer<QWebEnginePage>> pages;
    int loads = 0;
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        auto* viewer = new THtmlOverviewViewer(window);
        layout->addWidget(viewer);
        viewer->OnLoaded = [&](bool) { ++loads; };
        viewer->LoadHtml(QStringLiteral("<html><body><p>%1</p></body></html>").arg(text));
        // Guarded pointers turn null when their object is destroyed, which lets the test ask about
        // page and profile after the window has gone.
        profiles << viewer->findChild<QWebEngineProfile*>();
        pages << viewer->findChild<QWebEnginePage*>();
        ASSERT_FALSE(profiles.last().isNull());
        ASSERT_FALSE(pages.last().isNull());
    }
    window->resize(400, 300);
    window->show();
    ASSERT_TRUE(WaitFor([&] { return loads == 2; }, 20000));
    // Runs the whole teardown in this one call, with no turn of the event loop in the test, so the
    // checks after it see the state at its end: pages gone, profiles still there.
    delete window;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pages[i].isNull()) << i << ": the page goes with its viewer";
        EXPECT_FALSE(profiles[i].isNull()) << i << ": its profile is not freed inside the teardown";
    }
    EXPECT_TRUE(WaitFor([&] { return profiles[0].isNull() && profiles[1].isNull(); })) << "then it goes";
}
