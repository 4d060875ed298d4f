// The frame's menus against the hand-written list of items, and the keys and
// clicks that reach a recording command target.
#include "SorlaTestPaths.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "mail/model/CAccounts.h"
#include "shell/forms/FAppTabs.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace {

// One line of frame-items.txt, split at "|" into five fields in this order. Operation is either
// "frame", for an item the frame handles itself, or the name of a menu command.
struct TListedItem {
    QString Name, Caption, Key, State, Operation;
};

// Reads the list afresh at each call. Blank lines and lines starting with "#" are skipped; a line
// that does not split into exactly five fields fails the test and is left out, so f[4] is not read
// past the end.
QList<TListedItem> ListedItems()
{
    QFile file(QString(SORLA_TEST_DATA) + QStringLiteral("/frame-items.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<TListedItem> items;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = QString::fromUtf8(line).split(u'|');
        EXPECT_EQ(f.size(), 5) << line.constData();
        if (f.size() == 5)
            items.append({f[0], f[1], f[2], f[3], f[4]});
    }
    return items;
}

// Records the tag of each sender too.
class TPartialTargets : public TRecordingTargets {
public:
    QList<int> Tags;
    // The base class records the call text; the tag goes into a list beside it, one entry per
    // call. -1 stands for a sender without a form, and a form without a "Tag" property gives 0.
    void RunMenuCommand(TMenuCommand c, const TCommandSender& s) override
    {
        TRecordingTargets::RunMenuCommand(c, s);
        Tags << (s.Form ? s.Form->property("Tag").toInt() : -1);
    }
};

// The frame with the open menu drawn where it stands.
void SaveMenuShot(QWidget& frame, QWidget& menu, const QString& name)
{
    // An open menu is a window of its own, so a grab of the frame does not contain it. Its picture
    // is painted in at the menu's screen position, mapped back to frame coordinates.
    QPixmap shot = frame.grab();
    QPainter painter(&shot);
    painter.drawPixmap(frame.mapFromGlobal(menu.mapToGlobal(QPoint())), menu.grab());
    painter.end();
    const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(folder);
    shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Returns the recorded calls and empties the list in one step, so an expectation sees just what
// happened since the last call. Called bare, it throws away what came before, such as the calls of
// the start.
QStringList Recorded(TRecordingTargets& targets)
{
    return std::exchange(targets.Calls, {});
}

} // namespace

// Checks the table in two passes: first that no name occurs twice, then that each line of the list
// has its item with the same key, states and route. Table items without a name are left out of the
// first pass.
TEST(FrameItems, TheTableHoldsEveryListedItemOnceWithItsRoute)
{
    QStringList names;
    for (const TFrameItem& item : FrameItems())
        if (!item.Name.isEmpty()) {
            EXPECT_FALSE(names.contains(item.Name)) << item.Name.toStdString();
            names << item.Name;
        }
    for (const TListedItem& listed : ListedItems()) {
        const TFrameItem* item = FindFrameItem(listed.Name);
        ASSERT_NE(item, nullptr) << listed.Name.toStdString();
        const std::string why = listed.Name.toStdString();
        // A line with an empty caption leaves the caption unchecked; an empty key, in contrast,
        // demands an item without one.
        if (!listed.Caption.isEmpty()) {
            EXPECT_EQ(item->Caption, listed.Caption) << why;
        }
        EXPECT_EQ(item->Shortcut, listed.Key) << why;
        // Both sides are compared as booleans, so a flag that is set but not listed fails just as
        // a listed flag that is missing. The state field may hold several words, because it is
        // searched for each one.
        EXPECT_EQ(bool(item->Flags & fiHidden), listed.State.contains(u"hidden")) << why;
        EXPECT_EQ(bool(item->Flags & fiDisabled), listed.State.contains(u"disabled")) << why;
        EXPECT_EQ(bool(item->Flags & fiChecked), listed.State.contains(u"checked")) << why;
        // "frame" items need a local action; the others must be commands whose name is exactly the
        // one listed.
        if (listed.Operation == u"frame") {
            EXPECT_NE(item->Local, TFrameLocal::None) << why;
        } else {
            EXPECT_TRUE(item->IsCommand()) << why;
            EXPECT_EQ(QLatin1String(MenuCommandName(item->Command)), listed.Operation) << why;
        }
    }
}

TEST(FrameItems, EveryKeyLeadsToOneItem)
{
    QHash<QString, QString> owners;
    for (const TFrameItem& item : FrameItems()) {
        if (item.Shortcut.isEmpty())
            continue;
        // The parsed key is written out again in one standard form, so "Shift+Ctrl+A" and
        // "Ctrl+Shift+A" count as the same key.
        const QString key = QKeySequence(item.Shortcut, QKeySequence::PortableText).toString();
        EXPECT_FALSE(key.isEmpty()) << item.Shortcut.toStdString();
        EXPECT_FALSE(owners.contains(key)) << key.toStdString() << " on " << owners.value(key).toStdString()
                                           << " and " << item.Name.toStdString();
        owners.insert(key, item.Name);
    }
}

TEST_F(FrameTest, MenusRunTheirCommandsAndKeysReachThem)
{
    TPartialTargets targets;
    // Two commands are left without a route before the frame starts; their items must come out
    // disabled further down.
    targets.Unroute(TMenuCommand::OpenCalendar);
    targets.Unroute(TMenuCommand::NewAppointment);
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TFrameMenus& menus = *app.Menus;
        menus.RefreshStates();
        app.activateWindow();
        // With the focus on the tab bar rather than in an edit, plain keys such as F7 or "]" count
        // as menu keys.
        app.PC->setFocus();
        Recorded(targets);
        struct KeyCase {
            Qt::Key Key;
            Qt::KeyboardModifiers Mods;
            const char* Expected;
        };
        const KeyCase keys[] = {
            {Qt::Key_M, Qt::ControlModifier, "Menu(CheckforNewMail1Click|frame)"},
            {Qt::Key_Y, Qt::ControlModifier, "Menu(Sendqueuedmessages1Click|frame)"},
            {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "Menu(ReplyToAll|frame)"},
            {Qt::Key_L, Qt::ControlModifier, "Menu(NewArticle|frame)"},
            {Qt::Key_F12, Qt::NoModifier, "Menu(ViewprogressmessagesClick|frame)"},
            {Qt::Key_BracketLeft, Qt::ShiftModifier, "Menu(MenuMakeAllUnreadClick|frame)"},
            {Qt::Key_BracketRight, Qt::NoModifier, "Menu(MarkasRead1Click|frame)"},
            {Qt::Key_F7, Qt::NoModifier, "Menu(Programpreferences1Click|frame)"},
        };
        for (const KeyCase& k : keys) {
            QTest::keyClick(app.PC, k.Key, k.Mods);
            // The whole list is compared, so a key that ran two commands, or one command twice,
            // fails. Recorded empties the list for the next key.
            EXPECT_EQ(Recorded(targets), QStringList{QLatin1String(k.Expected)}) << k.Expected;
        }
        EXPECT_NE(QApplication::focusWidget(), app.EditView) << "Ctrl+L is New Article's";

        // In the loop above "]" ran MarkasRead1Click; in the search box the same key must end up
        // as text and record nothing.
        app.EditView->setFocus();
        QTest::keyClicks(app.EditView, QStringLiteral("]"));
        EXPECT_EQ(app.EditView->text(), QStringLiteral("]"));
        EXPECT_TRUE(Recorded(targets).isEmpty()) << "\"]\" is typed in the search box";

        // A command its owner cannot run: disabled, and its key does nothing.
        EXPECT_FALSE(menus.Action(QStringLiteral("MenuShow2"))->isEnabled());
        EXPECT_FALSE(menus.Action(QStringLiteral("MenuNew1"))->isEnabled());
        EXPECT_FALSE(menus.Action(QStringLiteral("MenuNewAppt"))->isEnabled());
        app.PC->setFocus();
        QTest::keyClick(app.PC, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(Recorded(targets).isEmpty());
        // The first start set slots 1 to 3; an empty slot is hidden and has no key.
        EXPECT_EQ(menus.Action(QStringLiteral("MenuUser1"))->text(), QStringLiteral("What are these buttons?"));
        targets.Tags.clear();
        QTest::keyClick(app.PC, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(Recorded(targets), QStringList{QStringLiteral("Menu(BtnUser1Click|frame)")});
        EXPECT_EQ(targets.Tags, QList<int>{26});
        EXPECT_FALSE(menus.Action(QStringLiteral("MenuUser4"))->isVisible());
        QTest::keyClick(app.PC, Qt::Key_4, Qt::ControlModifier);
        EXPECT_EQ(Recorded(targets), QStringList());

        // Click returns false for an item that cannot run. UserMbx counts from 0, so entry 2
        // belongs to MUserMbx3, and SettingsApplied makes the menus take over the new name.
        EXPECT_FALSE(menus.Click(QStringLiteral("MUserMbx3"))) << "no folder chosen for it";
        main.Settings.Program.UserMbx[2] = QStringLiteral("Work");
        app.SettingsApplied();
        EXPECT_TRUE(menus.Click(QStringLiteral("MUserMbx3")));
        // The third folder item runs the same command as the first, MUserMbx1Click, so the
        // recorded name says nothing about which of them was used.
        EXPECT_EQ(Recorded(targets), QStringList{QStringLiteral("Menu(MUserMbx1Click|frame)")});
    });
}

// The Folder menu names the folders chosen in the options and moves its keys
// to Ctrl+Alt when asked; a folder item without a folder is disabled.
TEST_F(FrameTest, TheFolderMenuFollowsTheFoldersAndKeysOfTheOptions)
{
    TRecordingTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        TFrameMenus& menus = *app.Menus;
        const auto item = [&](const char* name) { return menus.Action(QLatin1String(name)); };
        EXPECT_EQ(item("MUserMbx1")->text(), QStringLiteral("Not defined"));
        EXPECT_FALSE(item("MUserMbx1")->isEnabled());
        main.Settings.Program.UserMbx[0] = QStringLiteral("Tom & Jerry");
        main.Settings.Program.UseAltForMbx = true;
        app.SettingsApplied();
        // A single "&" in an action's text marks the next character as its mnemonic, so the one in
        // a folder name has to be doubled to be drawn. "&In" below is a built-in caption and keeps
        // its mnemonic.
        EXPECT_EQ(item("MUserMbx1")->text(), QStringLiteral("Tom && Jerry")) << "shown as named, no accelerator";
        EXPECT_TRUE(item("MUserMbx1")->isEnabled());
        EXPECT_EQ(item("MUserMbx1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Q")));
        EXPECT_EQ(item("Trash3")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+T")));
        EXPECT_EQ(item("In3")->text(), QStringLiteral("&In"));
        app.activateWindow();
        app.PC->setFocus();
        Recorded(targets);
        QTest::keyClick(app.PC, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(Recorded(targets), QStringList{QStringLiteral("Menu(MUserMbx1Click|frame)")});
        main.Settings.Program.UseAltForMbx = false;
        app.SettingsApplied();
        EXPECT_EQ(item("Trash3")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    });
}

TEST_F(FrameTest, MenuOpenedByItsKeyRunsAnItem)
{
    TRecordingTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        app.activateWindow();
        app.PC->setFocus();
        Recorded(targets);
        QMenu* view = app.Menus->Menu(QStringLiteral("View1"));
        QTest::keyClick(&app, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(view->isVisible());
        SaveMenuShot(app, *view, QStringLiteral("menu-view"));
        // "Show Error Log" is the View menu's item with the mnemonic-less caption; Down to it and Enter.
        QAction* errorLog = app.Menus->Action(QStringLiteral("ProgressMessages1"));
        // Making the item active stands in for moving down to it; Return then triggers the active
        // item, and the menu closes.
        view->setActiveAction(errorLog);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(Recorded(targets), QStringList{QStringLiteral("Menu(ViewprogressmessagesClick|frame)")});
        EXPECT_FALSE(view->isVisible());
    });
}

TEST_F(FrameTest, NoTargetsLeaveCommandsDisabledAndFrameItemsOn)
{
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        app.Menus->RefreshStates();
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("CheckforNewMail1"))->isEnabled());
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("MenuMailboxes"))->isEnabled());
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("ShowTavoConsole1"))->isEnabled())
            << "the console is the frame's own";
        QStringList bar;
        for (QAction* a : app.menuBar()->actions())
            if (a->isVisible())
                bar << a->text();
        // "&Newsgroups" is hidden at the start.
        EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "Calendar", "Fo&lder", "&Message", "&View", "&Tools", "&Help",
                                    "&Window"}));
        // The Window menu stays visible in the bar, as the list above shows, but cannot be opened.
        EXPECT_FALSE(app.Menus->Menu(QStringLiteral("WindowMenu"))->menuAction()->isEnabled());
        app.ShowToolbar1Click();
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("ShowToolbar1"))->isChecked());
        EXPECT_FALSE(app.ToolbarM->isVisible());
    });
}

// The frame asks the command router itself: with no command targets bound,
// a routed command is enabled and runs, and one nobody routes stays off.
TEST_F(FrameTest, MenusAskTheRouterWithoutCommandTargets)
{
    TRecordingTargets targets;
    targets.Unroute(TMenuCommand::OpenCalendar);
    // Only the router is bound, not the command targets, which the first check in the steps
    // confirms. Locals go in reverse order, so the recorder outlives the binding that points to
    // it.
    const TScopedBinding<SetCommandRouter> router(&targets.Router);
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        ASSERT_EQ(CommandTargets(), nullptr);
        app.Menus->RefreshStates();
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("MenuNewAppt"))->isEnabled());
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("MenuShow2"))->isEnabled());
        Recorded(targets);
        EXPECT_TRUE(app.Menus->Click(QStringLiteral("MenuNewAppt")));
        EXPECT_FALSE(app.Menus->Click(QStringLiteral("MenuShow2")));
        EXPECT_EQ(Recorded(targets), QStringList{QStringLiteral("Menu(NewAppointment|frame)")});
    });
}

namespace {

// The entries are filled in when the menu is about to show, so the signal is sent by hand and the
// menu need not open. A disabled entry is marked " (off)" and an entry without text gives an empty
// string.
QStringList EntryTexts(QMenu* menu)
{
    Q_EMIT menu->aboutToShow();
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    return texts;
}

} // namespace

TEST_F(FrameTest, TemplateMenusListTheTemplatesSortedOrNone)
{
    TRecordingTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        QMenu* fresh = app.Menus->Menu(QStringLiteral("NewFromTemplate1"));
        QMenu* reply = app.Menus->Menu(QStringLiteral("PopupTemplateR"));
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(reply, nullptr);
        const QStringList organize = {QString(), QStringLiteral("Organize Templates...")};
        EXPECT_EQ(EntryTexts(fresh), QStringList{QStringLiteral("--- None --- (off)")} + organize);
        // Handed over out of order, so the expected list proves the sorting.
        Services.Templates = {QStringLiteral("thanks"), QStringLiteral("Apology")};
        EXPECT_EQ(EntryTexts(fresh), (QStringList{QStringLiteral("Apology"), QStringLiteral("thanks")} + organize));
        Recorded(targets);
        // Entry 1 is "thanks" after the sorting. The reply menu has not been filled yet, so it
        // needs its own aboutToShow before an entry of it can be taken.
        fresh->actions().at(1)->trigger();
        Q_EMIT reply->aboutToShow();
        reply->actions().at(0)->trigger();
        reply->actions().last()->trigger();
        EXPECT_EQ(Recorded(targets), (QStringList{QStringLiteral("Menu(NewFromTemplate|frame)"),
                                                  QStringLiteral("Menu(DoReplyWithTemplate|frame)"),
                                                  QStringLiteral("Menu(OrganizeTemplates|frame)")}));
    });
}

TEST_F(FrameTest, AccountMenusListEnabledMailAccounts)
{
    TRecordingTargets targets;
    const TBoundRecording boundTargets(targets);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        QMenu* menu = app.Menus->Menu(QStringLiteral("CheckMailFor3"));
        ASSERT_NE(menu, nullptr);
        // Cleared first, so that no pointer to a default account is left once the list is emptied.
        main.DefaultAccount = nullptr;
        main.Accounts()->Clear();
        const QStringList setup = {QString(), QStringLiteral("Accounts Setup...")};
        EXPECT_EQ(EntryTexts(menu), QStringList{QStringLiteral("<none> (off)")} + setup);
        const auto add = [&](const char* name, bool enabled, TAccountProtocol protocol) {
            auto account = std::make_unique<TtwAccount>();
            account->Name = QLatin1String(name);
            account->Enabled = enabled;
            account->Protocol = protocol;
            main.Accounts()->Add(std::move(account));
        };
        add("Off", false, apPOP3);
        EXPECT_EQ(EntryTexts(menu), setup) << "all disabled: no <none>";
        add("Home", true, apPOP3);
        add("News", true, apNNTP);
        // News is enabled but speaks NNTP, and Off is disabled, so of the three accounts just Home
        // is listed.
        EXPECT_EQ(EntryTexts(menu), QStringList{QStringLiteral("Home")} + setup);
        Recorded(targets);
        menu->actions().first()->trigger();
        EXPECT_EQ(Recorded(targets), QStringList{QStringLiteral("Menu(CheckAccountClick|frame)")});
        // The entry carries the plain name in a property of its own, apart from the caption, in
        // which "&" has a special meaning.
        EXPECT_EQ(menu->actions().first()->property("EntryText").toString(), QStringLiteral("Home"));
    });
}
