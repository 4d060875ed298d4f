// "Junk Mail Filters" driven by clicks and keys: the sensitivity presets, the
// pre-fetch switch moving the junk rule at OK, the reset question.
#include "automation/tests/forms/AutomationFormsSupport.h"

#include "automation/forms/FJunk.h"
#include "automation/forms/FWordList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets the figures that the status text is made from before any window exists: 30 messages
// filtered and 70 not, which makes 30 of 100, or 30%. The token counts come from a callback with
// fixed numbers, so no real word database is needed.
class JunkWindow : public ::testing::Test, public FilterWindowFixture {
protected:
    void SetUp() override
    {
        LoadFixtureLists();
        Automation.TokenCounts = [] { return std::pair{999, 5000}; };
        Program.JunkFiltered = 30;
        Program.JunkUnfiltered = 70;
    }
};

TEST_F(JunkWindow, SensitivityPresetsFollowTheBar)
{
    TFrmJunk window(Automation);
    window.show();
    // The slider and the combo box are on this page; they can take the focus and keys only while
    // it is the current one.
    window.pc->setCurrentIndex(1);
    window.BarSensitivity->setFocus();
    window.BarSensitivity->setValue(11);
    // One step right of 11 lands on the medium preset, and the next step leaves it, so the combo
    // box falls back to custom.
    QTest::keyClick(window.BarSensitivity, Qt::Key_Right);
    EXPECT_EQ(window.cbSensitivity->currentText(), QStringLiteral("Medium Sensitivity"));
    QTest::keyClick(window.BarSensitivity, Qt::Key_Right);
    EXPECT_EQ(window.cbSensitivity->currentText(), QStringLiteral("Custom Sensitivity"));
    window.cbSensitivity->setFocus();
    // From custom at index 3, Up chooses the preset at index 2 and sets the bar to 15. Down
    // returns to custom, which keeps that value.
    QTest::keyClick(window.cbSensitivity, Qt::Key_Up);
    QTest::keyClick(window.cbSensitivity, Qt::Key_Down);
    EXPECT_EQ(window.BarSensitivity->value(), 15) << "a preset moves the bar";
    window.cbSensitivity->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand.
    Q_EMIT window.cbSensitivity->activated(3);
    EXPECT_EQ(window.BarSensitivity->value(), 15) << "custom leaves the bar";
    FormsTest::Screenshot(&window, QStringLiteral("junk-window-general"));
}

TEST_F(JunkWindow, PreFetchAndOkMoveTheJunkRuleToPrefetch)
{
    bool saved = false;
    Automation.SaveAllInformation = [&] { saved = true; };
    TFrmJunk window(Automation);
    window.show();
    EXPECT_TRUE(window.LblStatus->text().contains(QStringLiteral("not yet active")));
    EXPECT_TRUE(window.LblStatus->text().contains(QStringLiteral("30% of incoming messages (30)")));
    FormsTest::Screenshot(&window, QStringLiteral("junk-window-status"));
    window.pc->setCurrentIndex(1);
    // Clicks near the left edge, where the box is drawn. The centre of a wide check box can lie
    // beyond its label, where a click does nothing.
    QTest::mouseClick(window.cbPreFetch, Qt::LeftButton, {}, QPoint(4, window.cbPreFetch->height() / 2));
    QTest::mouseClick(window.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(Program.JunkPreFetch);
    const TFilterRuleList& prefetch = Engine.Lists.List(flkPrefetch);
    ASSERT_GE(prefetch.Count(), 1);
    // Compares pointers: the last rule of the list is the engine's own junk rule, not a rule that
    // merely looks like it.
    EXPECT_EQ(prefetch.Rule(prefetch.Count() - 1), Engine.Lists.JunkRule());
    // The rule was moved and not copied, so no junk action may remain among the incoming rules.
    for (int i = 0; i < Engine.Lists.List(flkIncoming).Count(); ++i)
        EXPECT_NE(Engine.Lists.List(flkIncoming).Rule(i)->ActionKinds[0], faJunk);
}

TEST_F(JunkWindow, TheResetLinkAsksFirst)
{
    TFrmJunk window(Automation);
    window.show();
    // The question appears inside the link handler, so the answer is prepared first, and once more
    // for the second call.
    FormsTest::WhenModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure you want to reset statistics?"));
        box->button(QMessageBox::No)->click();
    });
    window.LblStatusLinkClick(QStringLiteral("reset"));
    EXPECT_EQ(Program.JunkFiltered, 30) << "No keeps them";
    FormsTest::WhenModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    // The link name is matched without regard to letter case.
    window.LblStatusLinkClick(QStringLiteral("RESET"));
    EXPECT_EQ(Program.JunkFiltered, 0);
    // With the counts at zero the reset link itself disappears from the status.
    EXPECT_FALSE(window.LblStatus->text().contains(QStringLiteral("Reset statistics")));
}

// A desktop whose default program for text files is given, or none: the
// XDG folders of the run point at a folder holding only what is written there.
class TDesktopOpeners {
public:
    // The old values are saved before anything is overwritten. Build this before the window that
    // asks for the default program, and keep it alive as long as that window is used.
    explicit TDesktopOpeners(bool textEditor)
    {
        for (const char* name : kNames)
            FSaved.append(qgetenv(name));
        const QString root = FDir.path();
        QDir().mkpath(root + QStringLiteral("/data/applications"));
        if (textEditor) {
            // The list names the desktop entry by its file name, so this name and the file written
            // below must agree. The entry's command is "true", which does nothing if it is
            // started.
            Write(root + QStringLiteral("/config/mimeapps.list"),
                  "[Default Applications]\ntext/plain=sorla-test-editor.desktop\n");
            Write(root + QStringLiteral("/data/applications/sorla-test-editor.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Editor\nExec=true %f\nMimeType=text/plain;\n");
        }
        // The system-wide search folders are redirected as well as the user's, or programs
        // installed on the machine would still be found.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/data")));
        // With a desktop name set, the lookup would also consult lists specific to that desktop.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    // A variable that was not set reads as a null array, unlike one set to empty text, so it is
    // removed again instead of being left empty. This runs before FDir deletes its folder, as
    // members are destroyed after the body.
    ~TDesktopOpeners()
    {
        for (int i = 0; i < int(std::size(kNames)); ++i)
            FSaved.at(i).isNull() ? qunsetenv(kNames[i]) : qputenv(kNames[i], FSaved.at(i));
    }
    TDesktopOpeners(const TDesktopOpeners&) = delete;
    TDesktopOpeners& operator=(const TDesktopOpeners&) = delete;

private:
    // FSaved is filled in this order, so the same index finds a name and its old value.
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                             "XDG_CURRENT_DESKTOP"};
    static void Write(const QString& path, const QByteArray& text)
    {
        // Opening a file for writing does not create its folders.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir FDir;
    QByteArrayList FSaved;
};

// Each button opens the list the rules read, made when missing: with the
// desktop's program for text files when there is one, else in the program's
// own editor, whose saved text is the file's. A list kept in other letter
// case from older folders is opened, not a second one made beside it.
TEST_F(JunkWindow, TheWordListButtonsOpenTheListsTheRulesRead)
{
    // Covers both ways of opening, each with a missing list and with an existing one in other
    // letter case. Button is the index into WordListButtons.
    const struct {
        bool Desktop;
        int Button;
        const char* Existing; // in the mail folder before; none: nothing
        const char* Opened;
    } cases[] = {
        {true, 1, nullptr, "JunkSubject.txt"},
        {false, 2, nullptr, "ExceptSenders.txt"},
        {false, 0, "junksender.txt", "junksender.txt"},
        {true, 4, "JUNKBODY.TXT", "JUNKBODY.TXT"},
    };
    for (const auto& c : cases) {
        // The button numbers differ between the cases, so each one starts in an empty folder of
        // its own.
        const QString folder = Mail + QStringLiteral("case%1/").arg(c.Button);
        QDir().mkpath(folder);
        // The file closes at the end of this block, so its text is on disk before the window looks
        // for it.
        if (c.Existing) {
            QFile existing(folder + QLatin1String(c.Existing));
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write("#\"kept\r\nold@example.org\r\n");
        }
        const TDesktopOpeners desktop(c.Desktop);
        QString shellOpened, editorOpened;
        Automation.MailFolder = folder;
        // The callback only records the path. Nothing is started, and the file read further down
        // must therefore have been made by the window itself.
        Automation.OpenFileWithShell = [&](const QString& file) { shellOpened = file; };
        TFrmJunk window(Automation);
        window.show();
        window.pc->setCurrentIndex(3);
        // Only without a desktop program does the click open the word list editor, so only then is
        // a handler prepared, before the click.
        if (!c.Desktop)
            FormsTest::WhenModalIs<TFrmWordList>([&](TFrmWordList* editor) {
                editorOpened = editor->Path();
                // Typing at the end keeps the existing lines in front, which the last check relies
                // on.
                editor->Memo->moveCursor(QTextCursor::End);
                QTest::keyClicks(editor->Memo, QStringLiteral("new@example.org"));
                QTest::mouseClick(editor->BtnSave, Qt::LeftButton);
            });
        QTest::mouseClick(window.WordListButtons[c.Button], Qt::LeftButton);
        const QString expected = folder + QLatin1String(c.Opened);
        EXPECT_EQ(c.Desktop ? shellOpened : editorOpened, expected) << c.Opened;
        // The other way of opening must not have been used as well.
        EXPECT_TRUE((c.Desktop ? editorOpened : shellOpened).isEmpty()) << c.Opened;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QLatin1String(c.Opened)}) << "no second list";
        QFile file(expected);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Opened;
        const QByteArray text = file.readAll();
        if (!c.Desktop) {
            // No Enter was typed, so the save itself ends the last line, and it does so with CR
            // and LF.
            EXPECT_TRUE(text.endsWith("new@example.org\r\n")) << text.toStdString();
        }
        if (c.Existing) {
            EXPECT_TRUE(text.startsWith("#\"kept\r\nold@example.org\r\n")) << text.toStdString();
        }
    }
}

// The paths the program names are the ones opened, whatever the folder holds.
TEST_F(JunkWindow, TheProgramsListFilesAreOpened)
{
    const TDesktopOpeners desktop(true);
    QString opened;
    Automation.MailFolder = Mail;
    // The named path lies in a subfolder, so a lookup that went by MailFolder alone would give a
    // different path and fail the check. Button 4 is the one for the body list.
    Automation.WordLists.Body = Mail + QStringLiteral("Named/JunkBody.txt");
    QDir().mkpath(Mail + QStringLiteral("Named"));
    Automation.OpenFileWithShell = [&](const QString& file) { opened = file; };
    TFrmJunk window(Automation);
    window.show();
    window.pc->setCurrentIndex(3);
    QTest::mouseClick(window.WordListButtons[4], Qt::LeftButton);
    EXPECT_EQ(opened, Automation.WordLists.Body);
}

} // namespace
