// The options dialog driven with real clicks and keys: each page's change
// reaches "sorla.ini" on OK, Cancel changes nothing, the privacy prompts,
// the advanced tree and the page buttons.
#include "shell/CDefaultClient.h"
#include "shell/CMainSettings.h"
#include "shell/COptionsControls.h"
#include "shell/IProgramServices.h"
#include "shell/IPimServices.h"
#include "shell/forms/FAdvancedTree.h"
#include "shell/forms/FBookList.h"
#include "shell/forms/FSettingsPIM.h"
#include "shell/tests/ShellTestSupport.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include "foundation/CDataPaths.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "platform/CRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The desktop registration of the program, as the services bind it.
class TDesktopRegistration : public IRegistration {
public:
    // The leading :: selects the free function; without it the method would call itself.
    bool IsDefaultMailer() override { return ::IsDefaultMailer(); }
    bool RegisterDefaultMailer(bool silent) override { return ::RegisterDefaultMailer(silent); }
    // The free function takes no argument, so the silent flag is dropped.
    bool RegisterDefaultNewsReader(bool) override { return ::RegisterDefaultNewsReader(); }
    bool RegisterEmlAssociation(bool silent) override { return ::RegisterEmlAssociation(silent); }
};

// Records what the dialog asks of the address books.
class TRecordingBooks : public IAddressBookStore {
public:
    // One entry per load, as "books | default book", for example "Home | Home".
    QStringList Loads;
    void LoadAddressBooks(const QString& books, const QString& defaultBook) override
    {
        Loads << books + QStringLiteral(" | ") + defaultBook;
    }
    // Reports success without doing anything and leaves the error text untouched, so OK is never
    // held up by the address books.
    bool SaveChangedBooks(QString*) override { return true; }
    bool RelocateBooks(const QString&, const QString&, QString*) override { return true; }
};

// Answers the program's file dialog with a path typed into its name box.
void AnswerFileDialog(const QString& path)
{
    // To be called before the click that opens the dialog, since that click is answered from
    // inside the modal dialog. The path is captured by value because the callback outlives this
    // call.
    FormsTest::WhenModal([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // This is the object name inside Qt's own file dialog; a native dialog has no such child
        // to find.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        auto* box = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        // The accept button is found by its role, so its caption, which differs between opening
        // and saving, does not matter.
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(button, Qt::LeftButton);
    });
}

// Gives each test a data folder of its own and a dialog whose surroundings (prompts, registration,
// books, password check) are recorded or faked. Tests call Open, then ChoosePage, then act on
// controls by key, and finally read the written file with Saved.
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Points at a socket that does not exist, so the tests cannot reach the session bus of the
        // person running them.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorla-test-bus");
        // The data root and the registry file are both set for the whole process, so they must be
        // in place before any settings object is made.
        DataPaths::SetDataRoot(Dir.path());
        TRegistry::SetStoreFile(Dir.filePath(QStringLiteral("registry.ini")));
    }

    // The dialog over settings read from a file holding the given lines.
    TfrmSettingsPIM& Open(const QByteArray& ini = {}, const std::function<void(TMainSettings&)>& adjust = {})
    {
        // The old dialog holds a plain pointer to the old Settings, so it has to go before
        // Settings is replaced below.
        Dialog.reset();
        // With no lines given, a file already in the folder stays and is read.
        // OkKeepsEveryUntouchedSettingByteForByte relies on this, while the page table removes the
        // file itself.
        if (!ini.isEmpty())
            ShellTest::WriteFile(TMainSettings::FileName(), ini);
        Settings = std::make_unique<TMainSettings>();
        // A fixed day keeps results from depending on when the tests run.
        Settings->Today = [] { return QDate(2026, 1, 15); };
        Settings->LoadIni();
        // Runs after loading, so a test can hold a value that LoadIni would have changed.
        if (adjust)
            adjust(*Settings);
        TSettingsHost host;
        host.Settings = Settings.get();
        host.Context.DataFolder = Dir.path() + QLatin1Char('/');
        host.Context.BaseDataFolder = host.Context.DataFolder;
        host.Context.UserNames = {QStringLiteral("<default user>")};
        // Short fixed lists instead of the machine's own, so that a value such as an uninstalled
        // font is missing from them everywhere.
        host.Context.CharsetNames = {QStringLiteral("iso-8859-1"), QStringLiteral("utf-8")};
        host.Context.FontNames = {QStringLiteral("Arial"), QStringLiteral("Tahoma")};
        // Times of day are shown and typed in this locale's form, such as "8:00 AM".
        host.Context.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
        host.Prompts = &Prompts;
        host.Registration = &Registration;
        host.LastPage = &LastPage;
        // Shares the log with the other prompts under the kind "privacy". PasswordRight is read
        // when the check happens, so a test may change it between two openings.
        host.CheckPrivacyPassword = [this] {
            Prompts.Log.append({QStringLiteral("privacy"), QString()});
            return PasswordRight;
        };
        host.HelpOnTopic = [this](const QString& topic) { Help << topic; };
        host.Books = &Books;
        host.AddressFolder = Dir.filePath(QStringLiteral("Address/"));
        host.Applied = [this](const TOptionsOutcome&, const TOptionsContext&) { ++Applied; };
        // The host is moved from here and must not be used afterwards. What it points to are
        // members of the fixture, which live longer than the dialog.
        Dialog = std::make_unique<TfrmSettingsPIM>(std::move(host));
        Dialog->show();
        // Simulated clicks depend on widget geometry, which is settled only once the window is
        // exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        return *Dialog;
    }

    // Goes through a real click in the tree, so the page changes the way it does for a user. The
    // caption must match one entry exactly; none or two fail the test.
    void ChoosePage(const QString& caption)
    {
        const auto items = Dialog->TreeView->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        // Has to come before the click, because visualItemRect gives a position in the viewport
        // and an entry scrolled away could not be hit there.
        Dialog->TreeView->scrollToItem(items[0]);
        QTest::mouseClick(Dialog->TreeView->viewport(), Qt::LeftButton, {},
                          Dialog->TreeView->visualItemRect(items[0]).center());
        // Catches a click that landed on another entry or that the dialog turned down.
        ASSERT_EQ(Dialog->TreeView->currentItem(), items[0]);
    }

    template <class W = QWidget>
    W* Control(const char* key)
    {
        // A key without a control, or a control of another type than W, gives null and a failure
        // that names the key.
        auto* widget = qobject_cast<W*>(Dialog->Control(QLatin1String(key)));
        EXPECT_NE(widget, nullptr) << key;
        return widget;
    }

    static void Reveal(QWidget* widget)
    {
        // Starts at the parent and stops at the nearest scroll area; a widget outside any scroll
        // area is left where it is.
        for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(widget);
                break;
            }
    }

    static void Click(QWidget* widget)
    {
        Reveal(widget);
        // Near the left edge at half height, where a check box has its mark. The centre of a wide
        // check box could miss both mark and text.
        QPoint at(8, widget->height() / 2);
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // The check box in the title.
            QStyleOptionGroupBox option;
            // Qt offers no direct way to ask where the title's check box is, so the style is asked
            // with an option filled in as for painting. Half the height would land among the
            // group's contents.
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.features |= QStyleOptionFrame::None;
            at = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group).center();
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }

    static void Type(QWidget* widget, const QString& text)
    {
        Reveal(widget);
        // The keys have to go to the inner edit field. Only an editable combo box has one, so a
        // plain list must not be passed here.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            widget = combo->lineEdit();
        widget->setFocus();
        // Selecting all and deleting first makes the text replace what was there. Real key strokes
        // also pass the field's own checks, which setText would bypass.
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Delete);
        QTest::keyClicks(widget, text);
    }

    // Checks nothing itself, as OK may leave the dialog open; see
    // InvalidDayStartKeepsTheDialogOpen.
    void PressOk() { QTest::mouseClick(Dialog->btnOK, Qt::LeftButton); }

    // Reads the file afresh on each call, so it shows what was written and not what Settings holds
    // in memory.
    QString Saved(const char* section, const char* key) const
    {
        return ShellTest::IniValue(ShellTest::ReadFile(TMainSettings::FileName()), QLatin1String(section),
                                   QLatin1String(key));
    }

    QTemporaryDir Dir;
    TRecordingPrompts Prompts;
    TDesktopRegistration Registration;
    TRecordingBooks Books;
    std::unique_ptr<TMainSettings> Settings;
    // Declared after Settings, Prompts, Registration and Books, so it is destroyed before the
    // objects it points to.
    std::unique_ptr<TfrmSettingsPIM> Dialog;
    int LastPage = 0;
    bool PasswordRight = true;
    QStringList Help;
    int Applied = 0;
};

// One row of the page table: start from Ini (empty for no file), show Page, run Act, press OK, and
// expect Expected under Section and Key. An Act that does nothing checks what OK writes for an
// unchanged page.
struct TPageCase {
    const char* Page;
    QByteArray Ini;
    std::function<void(OptionsDialogTest&)> Act;
    const char* Section;
    const char* Key;
    const char* Expected;
};

} // namespace

// Makes the protected helpers public, so that the free functions and the lambdas of the table can
// reach them.
class OptionsDialogPages : public OptionsDialogTest {
public:
    using OptionsDialogTest::Click;
    using OptionsDialogTest::Control;
    using OptionsDialogTest::Type;
};

namespace {

using T = OptionsDialogPages;
// Takes the control by its settings key; the caller shows the page it is on first.
void ClickKey(OptionsDialogTest& t, const char* key) { T::Click(static_cast<T&>(t).Control(key)); }
void TypeKey(OptionsDialogTest& t, const char* key, const char* text)
{
    T::Type(static_cast<T&>(t).Control(key), QString::fromUtf8(text));
}

// Some rows pin down conversions. "7:30 AM" is stored as 31250, since 7.5 of 24 hours is 0.3125 of
// a day, counted in hundred-thousandths. The letter typed into ProxyPort ends up as 80, and
// TodayDays=10 comes through untouched.
const TPageCase kPageCases[] = {
    {"Reading Mail", {}, [](auto& t) { ClickKey(t, "EmptyTrash"); }, "Program", "EmptyTrash", "1"},
    {"Default Server", {},
     [](auto& t) {
         // Turning on SSL adds port 465 to a server typed without one. The row that starts with
         // port 465 and SSL on shows the reverse: turning it off removes the port.
         TypeKey(t, "SMTP", "smtp.example.org");
         ClickKey(t, "SMTPSSL");
     },
     "Mail", "SMTP", "smtp.example.org:465"},
    {"Default Server", {},
     [](auto& t) {
         // Choosing TLS after SSL replaces the 465 just added with 587; the ports do not pile up.
         TypeKey(t, "SMTP", "smtp.example.org");
         ClickKey(t, "SMTPSSL");
         ClickKey(t, "SMTPTLS");
     },
     "Mail", "SMTP", "smtp.example.org:587"},
    {"Default Server", "[Mail]\r\nSMTP=smtp.example.org:465\r\nSMTPSSL=1\r\n", [](auto& t) { ClickKey(t, "SMTPSSL"); },
     "Mail", "SMTP", "smtp.example.org"},
    {"Default Server", {},
     [](auto& t) {
         // A port the user typed is kept, even though SSL would otherwise bring its own.
         TypeKey(t, "SMTP", "smtp.example.org:25");
         ClickKey(t, "SMTPSSL");
     },
     "Mail", "SMTP", "smtp.example.org:25"},
    {"Default Server", {}, [](auto& t) { ClickKey(t, "SMTPSSL"); }, "Mail", "SMTPSSL", "1"},
    {"Calendar Options", "[Calendar]\r\nTodayDays=10\r\n", [](auto&) {}, "Calendar", "TodayDays", "10"},
    {"Index Columns", {},
     [](auto& t) { ClickKey(t, "ShadeReceived"); }, "Program", "VertShade", "10"},
    {"Index Columns", {}, [](auto& t) { ClickKey(t, "Subject"); }, "Program", "ColOrder_v3", "dabe23456"},
    {"Network Settings", {}, [](auto& t) { TypeKey(t, "ProxyPort", "x"); }, "Program", "ProxyPort", "80"},
    {"Reading Mail", {}, [](auto& t) { TypeKey(t, "MarkReadTime", "5"); }, "Program", "MarkReadTime", "5"},
    {"General Options", {}, [](auto& t) { ClickKey(t, "AutoBackup"); }, "Program", "AutoBackup", "1"},
    {"Interface Options", {}, [](auto& t) { ClickKey(t, "UseTavoConsole"); }, "Program", "UseTavoConsole", "0"},
    {"Startup Options", {}, [](auto& t) { ClickKey(t, "CheckOnStart"); }, "Program", "CheckOnStart", "1"},
    {"Folders Menus", {}, [](auto& t) { TypeKey(t, "UserMbx2", "Lists"); }, "Program", "UserMbx2", "Lists"},
    {"Drag and Drop Settings", {}, [](auto& t) { ClickKey(t, "AutoOut"); }, "DragAndDrop", "AutoOut", "1"},
    {"Encoding Options", {}, [](auto& t) { ClickKey(t, "OverwriteAttach"); }, "Mail", "OverwriteAttach", "1"},
    {"Work Hours", {}, [](auto& t) { TypeKey(t, "DayBegins", "7:30 AM"); }, "Calendar", "DayBegins", "31250"},
    {"Sending Mail", {}, [](auto& t) { ClickKey(t, "SendOnCheck"); }, "Mail", "SendOnCheck", "1"},
    {"Message Format", {}, [](auto& t) { ClickKey(t, "BackColour"); }, "Defaults", "BackColour", "1"},
    {"Quoting Text", {}, [](auto& t) { ClickKey(t, "CursorBelow"); }, "Message", "CursorBelow", "1"},
    {"Style Quoted", {}, [](auto& t) { ClickKey(t, "ItalicizeQuoted"); }, "Program", "ItalicizeQuoted", "1"},
    {"Marking Messages", {}, [](auto& t) { TypeKey(t, "Desc1", "Answer"); }, "Marks", "Desc1", "Answer"},
    {"Privacy and Security", {}, [](auto& t) { ClickKey(t, "PassScripts"); }, "Program", "PassScripts", "1"},
    {"Directories", {}, [](auto&) {}, "Program", "SigPath", "Signatures\\"},
};

} // namespace

// Runs all rows in one test. The checks are EXPECTs carrying page and key, so one failing row does
// not hide the rows after it.
TEST_F(OptionsDialogPages, EveryPageWritesItsChangeOnOk)
{
    for (const TPageCase& c : kPageCases) {
        // Open writes a file only when the row has lines, so without this a row would start from
        // the result of the row before.
        QFile::remove(TMainSettings::FileName());
        Open(c.Ini);
        ChoosePage(QLatin1String(c.Page));
        c.Act(*this);
        PressOk();
        EXPECT_EQ(Dialog->result(), QDialog::Accepted) << c.Page << " " << c.Key;
        EXPECT_EQ(Saved(c.Section, c.Key).toStdString(), c.Expected) << c.Page << " " << c.Key;
        // No row may bring up a message; a complaint about some other setting would show here even
        // when the value is right.
        EXPECT_TRUE(Prompts.TextsOf(QStringLiteral("message")).isEmpty()) << c.Page;
    }
}

// Every setting a user leaves alone keeps its bytes: values of every kind
// the controls show that a control cannot show as they are (fonts not
// installed, an authentication type while authentication is off, a
// character set and counts outside the lists, hang-up without dialling,
// times of day off the list, a port that is no number) are read, every page
// is shown, and OK writes the file the program would write untouched.
TEST_F(OptionsDialogTest, OkKeepsEveryUntouchedSettingByteForByte)
{
    ShellTest::WriteFile(TMainSettings::FileName(),
                         "[Defaults]\r\nFontBody=1\r\nMainFont=Arial Nowhere\r\nFontSig=1\r\nSigFont=C059 Gone\r\n"
                         "MainSize_3=big\r\nMainStyle=5\r\n"
                         "[Mail]\r\nSMTPAuth=0\r\nSMTPAuthType=2\r\nAutoDial=0\r\nAutoHangup=1\r\n"
                         "SMTP=smtp.example.org\r\nSMTPSSL=1\r\n"
                         "[Program]\r\nCharSet=klingon\r\nProxyPort=x\r\nHorLines=0\r\nCacheSize=123456\r\n"
                         "AutoLogin=1\r\nLoginAs= anna \r\nColOrder_v3=bade123456\r\nMarkReadTime=0\r\n"
                         "[Calendar]\r\nTodayDays=10\r\nTodayLayout=9\r\nTodayTasks=77\r\nDayBegins=33333\r\n"
                         "DayEnds=70001\r\nStartOfWeek=12\r\n"
                         "[Message]\r\nReplyHeader=\"\"On %sent%\",\"%from% wrote:\"\"\r\nWrapAllAt=3\r\n");
    // What the program writes of what it read, with no dialog between.
    {
        // Loading and saving once first brings the file into the form the program itself writes.
        // The later comparison then shows only what the dialog did, not differences of layout in
        // the text above.
        TMainSettings untouched;
        untouched.LoadIni();
        ASSERT_TRUE(untouched.SaveIni());
    }
    const QByteArray before = ShellTest::ReadFile(TMainSettings::FileName());
    // A second reading of that same file, kept for the comparison control by control below.
    TMainSettings read;
    read.LoadIni();

    // Called without lines, so it reads the file just written.
    Open();
    // Walks nested entries too. ChoosePage's assertions leave only ChoosePage, so the macro is
    // needed to stop the test as well.
    for (QTreeWidgetItemIterator it(Dialog->TreeView); *it; ++it)
        ASSERT_NO_FATAL_FAILURE(ChoosePage((*it)->text(0)));
    PressOk();
    ASSERT_EQ(Dialog->result(), QDialog::Accepted);

    TMainSettings written;
    written.LoadIni();
    // Has to agree with the context in Open, because the value a control shows depends on these
    // lists and on the locale.
    TOptionsContext context;
    context.DataFolder = context.BaseDataFolder = Dir.path() + QLatin1Char('/');
    context.CharsetNames = {QStringLiteral("iso-8859-1"), QStringLiteral("utf-8")};
    context.FontNames = {QStringLiteral("Arial"), QStringLiteral("Tahoma")};
    context.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // Compares what each control would show before and after, so a failure names the control.
    // Those without a Load function have nothing to compare.
    for (const TOptionControl& control : OptionControls())
        if (control.Load) {
            EXPECT_EQ(control.Load(written, context), control.Load(read, context)) << control.Key;
        }
    const QByteArray after = ShellTest::ReadFile(TMainSettings::FileName());
    // Only helps the failure text: it lists lines that are new in the file, not lines that are
    // gone. The check itself is the comparison of the whole content.
    QStringList changed;
    const QList<QByteArray> oldLines = before.split('\n');
    for (const QByteArray& line : after.split('\n'))
        if (!oldLines.contains(line))
            changed << QString::fromUtf8(line.trimmed());
    EXPECT_EQ(after.toStdString(), before.toStdString()) << "lines written anew: " << changed.join(QStringLiteral(" | ")).toStdString();
}

// Stored numbers against what the user sees: 10 appears as "3 days", 33333 (8 of 24 hours) as
// "8:00 AM", and 700000 as "700 KB".
TEST_F(OptionsDialogTest, WhatThePagesShow)
{
    Open("[Calendar]\r\nTodayDays=10\r\nDayBegins=33333\r\n[Program]\r\nCacheSize=700000\r\n");
    ChoosePage(QStringLiteral("Calendar Options"));
    EXPECT_EQ(Control<QComboBox>("TodayDays")->currentText(), QStringLiteral("3 days"));
    ChoosePage(QStringLiteral("Work Hours"));
    EXPECT_EQ(Control<QComboBox>("DayBegins")->currentText(), QStringLiteral("8:00 AM"));
    ChoosePage(QStringLiteral("Reading Mail"));
    auto* label = Dialog->findChild<QLabel*>(QStringLiteral("CacheSizeLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("700 KB"));
    auto* slider = Control<QSlider>("CacheSize");
    Reveal(slider);
    slider->setFocus();
    // One key step moves the value by 100000, from 700 KB to 800 KB, and the label has to follow
    // at once. The saved value is checked after OK.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(label->text(), QStringLiteral("800 KB"));
    TypeKey(*this, "MarkReadTime", "5");
    ChoosePage(QStringLiteral("Network Settings"));
    auto* dialUp = Dialog->findChild<QLabel*>(QStringLiteral("lblDialUp"));
    ASSERT_NE(dialUp, nullptr);
    EXPECT_TRUE(dialUp->isVisible());
    EXPECT_EQ(dialUp->text(), QStringLiteral("Dial-up networking is not available on this system."));
    // Hang-up depends on dialling: the box is off until AutoDial is ticked, and then comes on
    // without leaving the page.
    EXPECT_FALSE(Control("AutoHangup")->isEnabled());
    ClickKey(*this, "AutoDial");
    EXPECT_TRUE(Control("AutoHangup")->isEnabled());
    FormsTest::Screenshot(Dialog.get(), QStringLiteral("options-network"));
    PressOk();
    EXPECT_EQ(Saved("Program", "CacheSize"), QStringLiteral("800000"));
    // The 5 typed into MarkReadTime comes back as 5001: five thousand and one more.
    EXPECT_EQ(Settings->ReadMarkInterval(), 5001);
    // Network Settings was the page showing when OK was pressed, and its number is stored through
    // the host's pointer for the next opening.
    EXPECT_EQ(LastPage, 2);
    EXPECT_EQ(Applied, 1);
}

TEST_F(OptionsDialogTest, CancelChangesNothing)
{
    Open();
    // Puts a complete file in place first, so the comparison after Cancel is with real content.
    Settings->SaveIni();
    const QByteArray before = ShellTest::ReadFile(TMainSettings::FileName());
    ChoosePage(QStringLiteral("Reading Mail"));
    ClickKey(*this, "EmptyTrash");
    QTest::mouseClick(Dialog->btnCancel, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    EXPECT_EQ(ShellTest::ReadFile(TMainSettings::FileName()), before);
    // The settings in memory must be as untouched as the file, or a later save would write the
    // cancelled change.
    EXPECT_FALSE(Settings->Program.EmptyTrash);
    EXPECT_EQ(Applied, 0);
}

// The button acts when clicked, not on OK, so its effect is checked before the dialog closes and
// again after Cancel.
TEST_F(OptionsDialogTest, MakeDefaultRegistersAtOnce)
{
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "xdg-utils is needed (tools/packages.sh)";
    QTemporaryDir home;
    // The registration writes below these folders, so they are moved to a temporary home to keep
    // the user's own mail program setting out of the test.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    Open();
    ChoosePage(QStringLiteral("General Options"));
    Click(Dialog->btnMakeDefaultMail);
    EXPECT_TRUE(QFile::exists(home.filePath("data/applications/sorla.desktop")));
    EXPECT_EQ(Dialog->btnMakeDefaultMail->text(), QStringLiteral("Done!"));
    EXPECT_FALSE(Dialog->btnMakeDefaultMail->isEnabled());
    QTest::mouseClick(Dialog->btnCancel, Qt::LeftButton);
    EXPECT_EQ(Dialog->btnMakeDefaultMail->text(), QStringLiteral("Done!"));
    EXPECT_TRUE(QFile::exists(home.filePath("data/applications/sorla.desktop")));
    // A null value means the variable was not set at all, which is not the same as empty; it is
    // therefore removed again instead of being set to nothing.
    savedData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", savedData);
    savedConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", savedConfig);
}

// Three ways to a page: caption, number, and the start without any choice, where page 9 is up but
// the title is still the general one.
TEST_F(OptionsDialogTest, PagesChosenByCaptionAndNumber)
{
    Open();
    EXPECT_EQ(Dialog->ShownPage(), 9) << "Quoting Text before any choice";
    EXPECT_EQ(Dialog->PnlTitle->text(), QStringLiteral("Program Options"));
    // The caption is found although its capitals differ from those in the title.
    Dialog->InitPanel(QStringLiteral("privacy and security"));
    EXPECT_EQ(Dialog->ShownPage(), 18);
    EXPECT_EQ(Dialog->PnlTitle->text(), QStringLiteral("Privacy and Security"));
    Dialog->InitPanelByIndex(13);
    EXPECT_EQ(Dialog->PnlTitle->text(), QStringLiteral("Index Columns"));
    Dialog->InitPanel(QStringLiteral("Checking Mail"));
    EXPECT_EQ(Dialog->ShownPage(), 0);
    // Help is asked for the page being shown, here page 0.
    QTest::keyClick(Dialog.get(), Qt::Key_F1);
    EXPECT_EQ(Help, QStringList{QStringLiteral("GeneralOptions")});
}

TEST_F(OptionsDialogTest, PrivacyPrompts)
{
    // Must be set before Open, because with PassOptions the password is asked while the dialog is
    // opening.
    PasswordRight = false;
    Open("[Program]\r\nPassOptions=1\r\n");
    EXPECT_TRUE(Dialog->Refused());
    EXPECT_EQ(Dialog->PnlTitle->text(), QStringLiteral("You entered an incorrect password!"));
    // After a refusal the dialog still exists but has no pages to show, and OK is off so that
    // nothing can be saved.
    EXPECT_FALSE(Dialog->PC->isVisible());
    EXPECT_FALSE(Dialog->btnOK->isEnabled());

    // Drops the question logged by the first opening; otherwise the count of one below would be
    // wrong.
    Prompts.Log.clear();
    Open("[Program]\r\nPassSecurity=1\r\n");
    // The beginning of the caption is enough to name the page. Here the password guards this one
    // page and not the whole dialog.
    Dialog->InitPanel(QStringLiteral("Privacy"));
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("privacy")).size(), 1);
    EXPECT_EQ(Dialog->ShownPage(), 0) << "refused: the first page instead";

    PasswordRight = true;
    Open("[Program]\r\nPassSecurity=1\r\n");
    ChoosePage(QStringLiteral("Privacy and Security"));
    EXPECT_EQ(Dialog->ShownPage(), 18);
    Type(Control("PrivacyPass"), QStringLiteral("one"));
    Type(Control("PrivacyPass2"), QStringLiteral("two"));
    // Changed along with the mismatched passwords to show that only the password is dropped; the
    // other settings of the page are still saved.
    ClickKey(*this, "PassStart");
    PressOk();
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")),
              QStringList{QStringLiteral("Privacy passwords do not match.\r\nOld password retained.")});
    EXPECT_EQ(Saved("Program", "PassStart"), QStringLiteral("1"));
    EXPECT_FALSE(Settings->HasPrivacyPassword());
}

TEST_F(OptionsDialogTest, InvalidDayStartKeepsTheDialogOpen)
{
    Open();
    Settings->SaveIni();
    const QByteArray before = ShellTest::ReadFile(TMainSettings::FileName());
    ChoosePage(QStringLiteral("Reading Mail"));
    // A valid change on another page. It must not be saved either while the day start is wrong,
    // since OK applies everything or nothing.
    ClickKey(*this, "EmptyTrash");
    ChoosePage(QStringLiteral("Work Hours"));
    TypeKey(*this, "DayBegins", "soon");
    PressOk();
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")), QStringList{QStringLiteral("'soon' is not a valid time")});
    EXPECT_TRUE(Dialog->isVisible());
    // Checked in memory and in the file, because a partly applied OK could show in either.
    EXPECT_FALSE(Settings->Program.EmptyTrash);
    EXPECT_EQ(ShellTest::ReadFile(TMainSettings::FileName()), before);
}

TEST_F(OptionsDialogTest, MailFolderChangeAsksForRestart)
{
    Open();
    ChoosePage(QStringLiteral("Directories"));
    const QString folder = Dir.filePath(QStringLiteral("OtherMail"));
    // The temporary byte array behind constData lives until the end of this statement, which is
    // long enough for the call.
    TypeKey(*this, "MailPath", folder.toUtf8().constData());
    PressOk();
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("message")),
              QStringList{QStringLiteral("You will need to restart the program for new settings to take effect.")});
    // The folder did not exist before; OK creates it.
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(OptionsDialogTest, MultiUserOptionsOnlyForTheDefaultUser)
{
    Open();
    EXPECT_TRUE(Control("MultiUser")->isEnabled());
    // As in Open, the dialog goes before the settings it points to.
    Dialog.reset();
    Settings = std::make_unique<TMainSettings>();
    Settings->LoadIni();
    // Built by hand because Open gives both folders the same path, which stands for the default
    // user. A data folder below the base folder makes this another user, who may not change the
    // multi-user option.
    TSettingsHost host;
    host.Settings = Settings.get();
    host.Context.DataFolder = Dir.filePath(QStringLiteral("Users/anna/"));
    host.Context.BaseDataFolder = Dir.path() + QLatin1Char('/');
    host.Prompts = &Prompts;
    Dialog = std::make_unique<TfrmSettingsPIM>(std::move(host));
    Dialog->show();
    EXPECT_FALSE(Control("MultiUser")->isEnabled());
}

TEST_F(OptionsDialogTest, AdvancedTree)
{
    // The loader turns a stored 0 into 3; the dialog keeps what the controller holds.
    Open("[Program]\r\nContactLookupFields=11\r\n", [](TMainSettings& s) { s.Program.ThreadLimit = 0; });
    ChoosePage(QStringLiteral("Advanced"));
    TAdvancedTree* tree = Dialog->TreeAdv;
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    // An open group shows just its name, while a closed one adds the number of its options, as the
    // second group does.
    EXPECT_EQ(tree->GroupCaption(0), QStringLiteral("<html><b>Interface Options</b>"));
    EXPECT_EQ(tree->GroupCaption(1), QStringLiteral("<html><b>Folder Index</b> (3 options)"));
    for (int g = 1; g < tree->topLevelItemCount(); ++g)
        EXPECT_FALSE(tree->topLevelItem(g)->isExpanded()) << g;

    // A press on a group row toggles it.
    QTreeWidgetItem* network = tree->topLevelItem(6);
    tree->scrollToItem(network);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(network).center());
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(network).center());
    EXPECT_TRUE(network->isExpanded());
    EXPECT_EQ(tree->GroupCaption(6), QStringLiteral("<html><b>Network Settings</b>"));
    QTreeWidgetItem* threads = tree->OptionItem(902);
    ASSERT_NE(threads, nullptr);
    EXPECT_EQ(threads->text(1), QStringLiteral("0"));
    FormsTest::Screenshot(Dialog.get(), QStringLiteral("options-advanced"));

    // Editing: a click on the selected row starts the editor, which stops at 999.
    QTreeWidgetItem* timeOut = tree->OptionItem(901);
    // Taken once for both clicks: the first selects the row and the second, on the same spot,
    // opens the editor.
    const QPoint at = tree->visualItemRect(timeOut).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    auto* editor = tree->findChild<QSpinBox*>(QStringLiteral("AdvancedNumberEditor"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // The keys arrive one at a time: 1, 10 and 100 are accepted, and the last 0 is refused because
    // 1000 is above 999. That leaves 100.
    QTest::keyClicks(editor, QStringLiteral("1000"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits for the cell to change from its starting value of 60; if it never does, the check
    // below reports it.
    FormsTest::WaitFor([&] { return timeOut->text(1) != QLatin1String("60"); }, 1000);
    EXPECT_EQ(timeOut->text(1), QStringLiteral("100"));

    // Only "Match contact email address" checked.
    tree->topLevelItem(4)->setExpanded(true);
    // The file starts with 11, which is 8 + 2 + 1, so every bit but 4 is set. Clearing these three
    // and ticking 223 leaves 4, which is the value expected after OK.
    for (int id : {221, 222, 224})
        tree->OptionItem(id)->setCheckState(0, Qt::Unchecked);
    tree->OptionItem(223)->setCheckState(0, Qt::Checked);
    PressOk();
    EXPECT_EQ(Saved("Program", "ContactLookupFields"), QStringLiteral("4"));
    // The 0 set in memory is written back as it was, as nobody edited that row.
    EXPECT_EQ(Saved("Program", "ThreadLimit"), QStringLiteral("0"));
    EXPECT_EQ(Saved("Program", "TimeOut"), QStringLiteral("100"));
}

TEST_F(OptionsDialogTest, AddressBookList)
{
    const QString address = Dir.filePath(QStringLiteral("Address/"));
    const QString other = Dir.filePath(QStringLiteral("Other/"));
    QDir().mkpath(address);
    QDir().mkpath(other);
    ShellTest::WriteFile(address + QStringLiteral("Home.ini"), "[home]\r\n");
    ShellTest::WriteFile(address + QStringLiteral("Old.ini"), "[old]\r\n");
    Open("[Program]\r\nAddresses=Home,Old\r\nDefaultBook=Home\r\n");
    ChoosePage(QStringLiteral("Contacts"));
    TBookListPage* page = Dialog->BookPage;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->lbBooks->count(), 2);

    // Arranged before each click, because the button opens a modal file dialog that has to be
    // answered while the click is still being handled.
    AnswerFileDialog(address + QStringLiteral("Work.ini"));
    Click(page->BtnNewAddress);
    AnswerFileDialog(other + QStringLiteral("Club.ini"));
    Click(page->BtnNewAddress);
    ASSERT_EQ(page->lbBooks->count(), 4);
    // A book in the address folder is listed by name alone, one from elsewhere with its full path;
    // both lose the ".ini".
    EXPECT_EQ(page->lbBooks->item(2)->text(), QStringLiteral("Work"));
    EXPECT_EQ(page->lbBooks->item(3)->text(), other + QStringLiteral("Club"));

    // Delete "Old": No keeps it, Yes deletes the file.
    page->lbBooks->setCurrentRow(1);
    // The answer has to be in place before the click, since the question is asked and answered
    // within it.
    Prompts.Answers = {pbNo};
    Click(page->BtnDeleteAddress);
    EXPECT_EQ(page->lbBooks->count(), 4);
    EXPECT_TRUE(QFile::exists(address + QStringLiteral("Old.ini")));
    // Selected again so that the second try certainly concerns "Old", whatever the refused one did
    // to the selection.
    page->lbBooks->setCurrentRow(1);
    Prompts.Answers = {pbYes};
    Click(page->BtnDeleteAddress);
    EXPECT_EQ(page->lbBooks->count(), 3);
    EXPECT_FALSE(QFile::exists(address + QStringLiteral("Old.ini")));

    // De-list the two added ones: one entry left, both buttons off.
    page->lbBooks->setCurrentRow(2);
    // Taking Club at row 2 first leaves Work at row 1, so neither number shifts.
    Click(page->BtnDelist);
    page->lbBooks->setCurrentRow(1);
    Click(page->BtnDelist);
    ASSERT_EQ(page->lbBooks->count(), 1);
    // The last book can be neither taken off the list nor deleted, so there is always one left.
    EXPECT_FALSE(page->BtnDelist->isEnabled());
    EXPECT_FALSE(page->BtnDeleteAddress->isEnabled());
    FormsTest::Screenshot(Dialog.get(), QStringLiteral("options-contacts"));

    PressOk();
    // The books are loaded once, on OK, with the final list; the additions and removals before it
    // caused no loading.
    EXPECT_EQ(Books.Loads, QStringList{QStringLiteral("Home | Home")});
    // The list is written in quotes, unlike the plain form this test's file started with, which is
    // read just as well.
    EXPECT_EQ(Saved("Program", "Addresses"), QStringLiteral("\"Home\""));
}
