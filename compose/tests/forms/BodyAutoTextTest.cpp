// Auto-text in a compose window's body, driven by keys and its context menu:
// a shortcut typed before the trigger character expands, another ending
// character leaves it; the menus list shortcuts (at most 41), insert them and
// make a new one from the selection.
#include "ComposeWindowFixture.h"

#include "compose/CComposerDialogs.h"
#include "compose/CTextLists.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/IComposerCommands.h"

#include <QMenu>

namespace {

// Logs the two commands that auto-text can raise and ignores the others, which have bodies only
// because the interface must be implemented in full.
class RecordedAutoText : public IComposerCommands {
public:
    void MessageBodyAutoComplete1Click() override { Calls << QStringLiteral("configure"); }
    void AutoTextChanged() override { Calls << QStringLiteral("changed"); }
    void EditSignature(const QString&) override {}
    void EditPrintTemplate() override {}
    void EditTemplates() override {}
    void InitTemplates() override {}
    void OpenFileMessage(const QString&) override {}
    QStringList Calls;
};

class BodyAutoText : public ComposeWindowFixture {
protected:
    // Saves k00, k01 and so on, then "addr", so the list holds one shortcut more than the number
    // asked for. The file is loaded into Lists after the last save, because the window is given
    // that list as well as the file's path.
    TFrmCompose& OpenWith(int shortcuts)
    {
        File = W.Root + QStringLiteral("shortcuts.ini");
        QString error;
        for (int i = 0; i < shortcuts; ++i)
            SaveAutoText(File, QStringLiteral("k%1").arg(i, 2, 10, QChar(u'0')), {QStringLiteral("text %1").arg(i)},
                         &error);
        SaveAutoText(File, QStringLiteral("addr"), {QStringLiteral("12 High Street"), QStringLiteral("Leeds")}, &error);
        Lists.LoadShortcuts(File);
        TComposeWindowSettings settings;
        settings.TextLists = &Lists;
        settings.ShortcutsFile = File;
        // Both callbacks read the fixture's members when they are called, so a test can change
        // Enabled or Trigger while the window is open and the next key already follows the new
        // value.
        settings.ShortcutsEnabled = [this] { return Enabled; };
        settings.ShortcutsChar = [this] { return Trigger; };
        return Open(settings);
    }

    // Looks at the menu's direct entries only and gives null when none has a submenu of that name,
    // so callers assert on the result before using it.
    static QMenu* SubMenu(QMenu* menu, const char* name)
    {
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String(name))
                return a->menu();
        return nullptr;
    }

    QString File;
    TTextLists Lists;
    bool Enabled = true;
    QChar Trigger = u' ';
    RecordedAutoText Commands;
    TScopedBinding<SetComposerCommands> BoundCommands{&Commands};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
};

} // namespace

TEST_F(BodyAutoText, ATriggerWordExpandsOnlyWithTheTriggerCharacter)
{
    TFrmCompose& w = OpenWith(0);
    Type(w.Body, QStringLiteral("Send to ADDR "));
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("Send to 12 High Street\nLeeds")) << "any case, trigger dropped";
    w.Body->clear();
    Type(w.Body, QStringLiteral("addr."));
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("addr.")) << "another ending character leaves it";
    w.Body->clear();
    // The same keys that were left alone a moment ago now expand: only the trigger has changed,
    // not the window or the list.
    Trigger = u'.';
    Type(w.Body, QStringLiteral("addr."));
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("12 High Street\nLeeds"));
    w.Body->clear();
    Enabled = false;
    Type(w.Body, QStringLiteral("addr."));
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("addr.")) << "auto-text switched off";
}

TEST_F(BodyAutoText, TheMenusListAtMost41AndInsert)
{
    TFrmCompose& w = OpenWith(45);
    std::unique_ptr<QMenu> menu(w.Body->BuildContextMenu(QPoint(5, 5)));
    QMenu* insert = SubMenu(menu.get(), "MenuInsertAuto");
    QMenu* create = SubMenu(menu.get(), "MenuAuto");
    ASSERT_NE(insert, nullptr);
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->menuAction()->isEnabled()) << "nothing selected";
    QStringList captions;
    for (QAction* a : insert->actions())
        captions << a->text();
    // There are 46 shortcuts, k00 to k44 and "addr". The menu stops at 41 and adds two closing
    // entries, the last of which opens the configuration.
    EXPECT_EQ(captions.size(), 41 + 2);
    EXPECT_EQ(captions.first(), QStringLiteral("k00:  text 0"));
    EXPECT_EQ(captions.last(), QStringLiteral("Configure AutoText..."));
    insert->actions().first()->trigger();
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("text 0"));
    insert->actions().last()->trigger();
    EXPECT_EQ(Commands.Calls, QStringList{QStringLiteral("configure")});

    // Insert > Insert AutoText of the window lists them when it opens.
    menu.reset();
    // The context menu had a submenu of the same object name. It is destroyed by now, so this
    // search can only find the window's own menu.
    QMenu* windowMenu = w.findChild<QMenu*>(QStringLiteral("MenuInsertAuto"));
    ASSERT_NE(windowMenu, nullptr);
    // The signal is sent by hand, which fills the list without putting a menu on the screen.
    Q_EMIT windowMenu->aboutToShow();
    ASSERT_EQ(windowMenu->actions().size(), 41 + 2);
    // Entry 1 is k01. Its text lands at the caret, right behind the text inserted from the context
    // menu, hence "text 0text 1" without a gap.
    windowMenu->actions().at(1)->trigger();
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("text 0text 1"));
    w.Action(QStringLiteral("MenuConfigureAuto"))->trigger();
    EXPECT_EQ(Commands.Calls.size(), 2);
}

TEST_F(BodyAutoText, ASelectionBecomesANewShortcut)
{
    TFrmCompose& w = OpenWith(0);
    Type(w.Body, QStringLiteral("Kind regards"));
    QTest::keyClick(w.Body, Qt::Key_Return);
    QTest::keyClicks(w.Body, QStringLiteral("Ann"));
    w.Body->selectAll();
    std::unique_ptr<QMenu> menu(w.Body->BuildContextMenu(QPoint(5, 5)));
    QMenu* create = SubMenu(menu.get(), "MenuAuto");
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->menuAction()->isEnabled());
    // A name of blanks only counts as empty: the message appears and nothing is saved.
    Prompts.Texts << QStringLiteral("  ");
    create->actions().first()->trigger();
    EXPECT_EQ(Prompts.TextsOf("message"),
              QStringList{"You need to enter some unique text to enable this Auto-Complete shortcut."});
    // The blanks around the name are trimmed, so the shortcut is stored as "kr". Its two
    // paragraphs are joined by CR LF in the stored text.
    Prompts.Texts << QStringLiteral(" kr ");
    create->actions().first()->trigger();
    EXPECT_EQ(AutoTextOf(File, QStringLiteral("kr")), QStringLiteral("Kind regards\r\nAnn"));
    // A single "changed" after two attempts shows that the refused name raised no notice.
    EXPECT_EQ(Commands.Calls, QStringList{QStringLiteral("changed")});
    // The recorder only logs the change and reloads nothing, so the test has to refresh the list
    // itself before the new shortcut can expand.
    Lists.LoadShortcuts(File);
    w.Body->clear();
    Type(w.Body, QStringLiteral("kr "));
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("Kind regards\nAnn"));
}
