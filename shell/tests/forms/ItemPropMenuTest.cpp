// The context menu of saved files, driven by clicks on its entries: patterns,
// refusal to run programs, Rename left to the caller, the file manager reached
// over a private message bus with its mock (python3-dbusmock).
#include "FormsTestSupport.h"
#include "PopupTestSupport.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "platform/tests/support/MockLogind.h"
#include "shell/forms/FItemProp.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Clicks the menu entry with the given caption as soon as the menu shows.
void ClickWhenMenuShows(const QString& caption)
{
    // The callback must be in place before the menu opens, because the call that shows the menu
    // returns only with its answer. It holds caption by value since this function has returned by
    // then.
    FormsTest::WhenPopup([caption](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        // A wrong pop-up is closed as well as reported, so the call waiting on it can return and
        // the test fails instead of hanging.
        if (!menu) {
            ADD_FAILURE() << "the pop-up is no menu";
            popup->close();
            return;
        }
        for (QAction* action : menu->actions())
            if (action->text() == caption) {
                FormsTest::Screenshot(menu, QStringLiteral("item-menu"));
                // actionGeometry is in the menu's own coordinates, which is what mouseClick
                // expects. The caption has to equal the action's text exactly, including any '&'
                // that marks a shortcut letter.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        ADD_FAILURE() << "no entry " << caption.toStdString();
        menu->close();
    });
}

// The session's file manager as a mock on a private bus of its own.
class MockFileManager {
public:
    // Starts the bus, then the mock on it, then teaches the mock its one method. Each step needs
    // the one before, and Ready stays false if any of them fails.
    MockFileManager()
    {
        // Without forking, the daemon stays the child that FBus can kill, and descriptor 1 puts
        // its address where readLine finds it.
        FBus.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!FBus.waitForStarted(5000) || !FBus.waitForReadyRead(5000))
            return;
        Address = QString::fromLatin1(FBus.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the mock's environment changes here; the test process keeps its own bus until a
        // test switches it.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Address);
        FMock.setProcessEnvironment(env);
        FMock.setStandardOutputFile(QProcess::nullDevice());
        FMock.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"), kName, kPath,
                     kName});
        // Polls until the introspection answer names the mock's interface, as the interpreter
        // needs time to start. The && holds AddMethod back until then, and gdbus prints "()" for a
        // call that succeeded without a result.
        Ready = TestWait::WaitFor(
                    [this] {
                        return Gdbus({QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect")}).contains("Mock");
                    },
                    LogindTest::kMockStartMs)
                && Gdbus({QStringLiteral("org.freedesktop.DBus.Mock.AddMethod"), kName,
                          QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), QString()})
                       .contains("()");
    }
    // The mock goes before the bus it is connected to, and each wait reaps its process before the
    // QProcess members are destroyed.
    ~MockFileManager()
    {
        FMock.kill();
        FMock.waitForFinished(3000);
        FBus.kill();
        FBus.waitForFinished(3000);
    }

    // The calls the mock recorded, as gdbus prints them.
    QString Calls() const { return Gdbus({QStringLiteral("org.freedesktop.DBus.Mock.GetCalls")}); }

    QString Address;
    bool Ready = false;

private:
    // Runs one gdbus process per call and blocks for at most five seconds. Only standard output is
    // returned, so a failed call gives text in which the callers' contains() checks find nothing.
    QString Gdbus(const QStringList& methodAndArguments) const
    {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--address"), Address,
                                                         QStringLiteral("-d"), kName, QStringLiteral("-o"), kPath,
                                                         QStringLiteral("-m")}
                                                 + methodAndArguments);
        gdbus.waitForFinished(5000);
        return QString::fromUtf8(gdbus.readAllStandardOutput());
    }

    // Serves as the bus name and also as the interface name of the mocked method.
    const QString kName = QStringLiteral("org.freedesktop.FileManager1");
    const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
    QProcess FBus;
    QProcess FMock;
};

class ItemPropMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The content is 15 bytes long: 8 and a line feed, then 5 and a line feed.
        // PropertiesShowNameSizeAndType expects that size, so the two must change together.
        Write(QStringLiteral("a.pdf"), "%PDF-1.4\n%%EOF\n");
        Write(QStringLiteral("b.pdf"), "%PDF-1.4\n%%EOF\n");
        // If it ever ran, the script would leave a file "ran" in its working directory, which is
        // the trace OpenRefusesAProgram looks for.
        Write(QStringLiteral("run.sh"), "#!/bin/sh\ntouch ran\n");
        QFile::setPermissions(Path(QStringLiteral("run.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        // A failure here leaves only this function, but as a fatal failure during SetUp it keeps
        // the test body from running.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Shows the menu of file and clicks caption; the menu's answer.
    bool PickFromMenu(const QString& file, const QString& caption)
    {
        ClickWhenMenuShows(caption);
        return ShowShellContextMenu(file, &Owner, QPoint(40, 40), RenameChosen);
    }

    QTemporaryDir Dir;
    QWidget Owner;
    TRecordingPrompts Prompts;
    // Declared after Prompts so that it is destroyed before the recorder it points to.
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    bool RenameChosen = false;
};

} // namespace

// The two PDF paths arrive sorted, joined by one line feed with none at the end, and run.sh is
// left out.
TEST_F(ItemPropMenu, APatternGivesOneMenuForEveryMatchingFile)
{
    // Text left from earlier must not be able to satisfy the check below.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(PickFromMenu(Path(QStringLiteral("*.pdf")), QStringLiteral("Copy Path")));
    EXPECT_EQ(QApplication::clipboard()->text(), Path(QStringLiteral("a.pdf")) + u'\n' + Path(QStringLiteral("b.pdf")));
}

TEST_F(ItemPropMenu, NothingToShowLeavesTheMenuToTheCaller)
{
    EXPECT_FALSE(ShowShellContextMenu(Path(QStringLiteral("*.doc")), &Owner, {}, RenameChosen));
    EXPECT_FALSE(ShowShellContextMenu(Path(QStringLiteral("gone.pdf")), &Owner, {}, RenameChosen));
    EXPECT_FALSE(ShowShellContextMenuForFiles(Dir.path(), {QStringLiteral("../a.pdf")}, &Owner, RenameChosen, 0, {}));
    // This file exists, so the false answer is due to the requested action and not to a missing
    // file.
    EXPECT_FALSE(ShowShellContextMenu(Path(QStringLiteral("a.pdf")), &Owner, {}, RenameChosen, 3,
                                      QStringLiteral("print")));
}

// The answer is true although nothing is opened: the menu was shown and dealt with the choice by
// giving one message.
TEST_F(ItemPropMenu, OpenRefusesAProgram)
{
    EXPECT_TRUE(PickFromMenu(Path(QStringLiteral("run.sh")), QStringLiteral("Open")));
    ASSERT_EQ(Prompts.TextsOf(QStringLiteral("message")).size(), 1);
    // A started program would have written its file within the turn; nothing marks one never started.
    FormsTest::Turn(200);
    // The script's path is relative, so both folders it could have been started in are checked.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("ran"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("ran"))));
}

TEST_F(ItemPropMenu, RenameTellsTheCallerAndLeavesTheFile)
{
    EXPECT_TRUE(PickFromMenu(Path(QStringLiteral("a.pdf")), QStringLiteral("Rename")));
    EXPECT_TRUE(RenameChosen);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("a.pdf"))));
    // The three files are those SetUp wrote; a copy or a renamed extra would raise the count.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ItemPropMenu, OpenContainingFolderAsksTheFileManager)
{
    MockFileManager manager;
    ASSERT_TRUE(manager.Ready) << "dbus-daemon and python3-dbusmock are needed (tools/packages.sh)";
    const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Set just for the call under test, so that a session bus connection made there reaches the
    // mock.
    qputenv("DBUS_SESSION_BUS_ADDRESS", manager.Address.toUtf8());
    const bool shown = ShowShellContextMenuForFiles(Dir.path(), {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")},
                                                    &Owner, RenameChosen, 3, {}, QStringLiteral("openfolder"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", before);
    EXPECT_TRUE(shown);
    // Works after the variable is restored, because gdbus gets the private address as an argument.
    const QString calls = manager.Calls();
    EXPECT_TRUE(calls.contains(QStringLiteral("'ShowItems'"))) << calls.toStdString();
    EXPECT_TRUE(calls.contains(QUrl::fromLocalFile(Path(QStringLiteral("a.pdf"))).toString())) << calls.toStdString();
    EXPECT_TRUE(calls.contains(QUrl::fromLocalFile(Path(QStringLiteral("b.pdf"))).toString())) << calls.toStdString();
}

TEST_F(ItemPropMenu, PropertiesShowNameSizeAndType)
{
    // No click is arranged here, as this request goes straight to the dialog. The call returns
    // with the dialog still open as a child of Owner.
    EXPECT_TRUE(ShowShellContextMenu(Path(QStringLiteral("a.pdf")), &Owner, {}, RenameChosen, 1));
    auto* dialog = Owner.findChild<TFrmItemProperties*>();
    ASSERT_NE(dialog, nullptr);
    QStringList shown;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("a.pdf")));
    EXPECT_TRUE(shown.contains(QStringLiteral("15 bytes")));
    EXPECT_TRUE(shown.filter(QStringLiteral("application/pdf")).size() == 1) << shown.join(u'|').toStdString();
    FormsTest::Screenshot(dialog, QStringLiteral("item-properties"));
    dialog->close();
}
