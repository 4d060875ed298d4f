// The running instance's handling of commands from later starts, against
// recorded calls.
#include "shell/CInstanceCommandReceiver.h"
#include "shell/CInstanceCommand.h"

#include "platform/CInstanceChannel.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Notes the actions as text in the order they arrive. The questions are answered from the fields
// and not noted, so a list of calls shows what was done and not what was asked.
class TRecordingInstanceTarget : public IInstanceCommandTarget {
public:
    QStringList Calls;
    bool Starting = false, Closing = false, Privacy = false, Copying = false, Locked = false;
    int BusyChecks = 0; // IsScriptRunning answers true this many times

    bool IsStarting() override { return Starting; }
    bool IsClosing() override { return Closing; }
    bool IsPrivacyScreenOpen() override { return Privacy; }
    bool IsCopyProgressOpen() override { return Copying; }
    void ShowMainWindow() override { Calls << "ShowMainWindow"; }
    void ReinstallMailer() override { Calls << "ReinstallMailer"; }
    bool IsUILocked() override { return Locked; }
    void SaveAllInformation() override { Calls << "SaveAllInformation"; }
    // Keeps the state as well as the call, so a later IsUILocked answers as it would after a real
    // lock.
    void SetUILocked(bool locked) override
    {
        Locked = locked;
        Calls << (locked ? "LockUI" : "UnlockUI");
    }
    void ReloadPimData() override { Calls << "ReloadPimData"; }
    void NewMessageTo(const QString& mailto) override { Calls << "NewMessageTo(" + mailto + ")"; }
    void NewMessageWithAttachments(const QStringList& files) override
    {
        Calls << "NewMessageWithAttachments(" + files.join('|') + ")";
    }
    void OpenNewsAddress(const QString& a) override { Calls << "OpenNewsAddress(" + a + ")"; }
    void ShowMessageFile(const QString& f) override { Calls << "ShowMessageFile(" + f + ")"; }
    void EditMessageFile(const QString& f) override { Calls << "EditMessageFile(" + f + ")"; }
    // Each ask lowers the counter, also the one answered with false: with 3 it says busy at 3, 2
    // and 1, idle at 0, and stands at -1 afterwards.
    bool IsScriptRunning() override { return BusyChecks-- > 0; }
    void RunScriptFile(const QString& f) override { Calls << "RunScriptFile(" + f + ")"; }
    void CheckAllMail() override { Calls << "CheckAllMail"; }
    void SendQueuedMessages() override { Calls << "SendQueuedMessages"; }
};

// Gives the receiver a runtime folder of its own, so the tests do not touch the one of the user's
// session.
class InstanceCommandReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The XDG rules want the runtime folder open to its owner alone, hence mode 0700 before
        // the variable points to it.
        Saved = qgetenv("XDG_RUNTIME_DIR");
        ::chmod(QFile::encodeName(Runtime.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", Saved); }

    QStringList Run(const QString& command)
    {
        // Each run starts with an empty list and returns a copy. Calls made later by a timer
        // appear in Target.Calls but not in the returned list.
        Target.Calls.clear();
        Receiver.WMUser(command);
        return Target.Calls;
    }

    QTemporaryDir Runtime;
    QByteArray Saved;
    TRecordingInstanceTarget Target;
    // The receiver is built from Target, and members are built in the order they are declared, so
    // Target has to stand first.
    TInstanceCommandReceiver Receiver {Target};
};

TEST_F(InstanceCommandReceiverTest, CommandTable)
{
    QTemporaryDir dir;
    const QString draft = dir.filePath("draft 1.eml");
    // /edit acts only on a file that exists, so an empty one is created. The blank in its name
    // shows that the rest of the command is taken as one path.
    QFile(draft).open(QIODevice::WriteOnly);
    EXPECT_EQ(Run("/show"), QStringList({"ShowMainWindow"})) << "no arguments";
    EXPECT_EQ(Run("/m a@example.org"), QStringList({"NewMessageTo(a@example.org)"})) << "window stays as it is";
    EXPECT_EQ(Run("/M mailto:a@example.org?subject=Hi%20there"),
              QStringList({"NewMessageTo(mailto:a@example.org?subject=Hi%20there)"}));
    EXPECT_EQ(Run("/m"), QStringList({"NewMessageTo()"}));
    // Unlike /edit, this path is handed on without a look at the disk; the test creates no such
    // file.
    EXPECT_EQ(Run("/eml /tmp/x.eml"), QStringList({"ShowMessageFile(/tmp/x.eml)"}));
    EXPECT_EQ(Run("/edit " + draft), QStringList({"EditMessageFile(" + draft + ")"}));
    EXPECT_EQ(Run("/edit " + dir.filePath("missing.eml")), QStringList()) << "a missing file does nothing";
    EXPECT_EQ(Run("/nntp news:comp.lang.c++"), QStringList({"ShowMainWindow", "OpenNewsAddress(news:comp.lang.c++)"}));
    // The trailing /nosplash must not be taken for a file or an argument. The two icon commands
    // below do no more than raise the window.
    EXPECT_EQ(Run("/ReInstallMailer /nosplash"), QStringList({"ShowMainWindow", "ReinstallMailer"}));
    EXPECT_EQ(Run("/hideiconscommand /nosplash"), QStringList({"ShowMainWindow"}));
    EXPECT_EQ(Run("/showiconscommand /nosplash"), QStringList({"ShowMainWindow"}));
    EXPECT_EQ(Run("/restorefromwait"), QStringList({"ShowMainWindow"})) << "nothing is locked";
    EXPECT_EQ(Run("   "), QStringList({"ShowMainWindow"})) << "blanks only";
    EXPECT_EQ(Run("/unknown"), QStringList({"ShowMainWindow", "NewMessageWithAttachments(/unknown)"}))
        << "read as a list of files, as any other text";
}

TEST_F(InstanceCommandReceiverTest, FilesWithBlanksAndCommas)
{
    QTemporaryDir dir;
    const QStringList files {dir.filePath("a b.txt"), dir.filePath("c,d.txt"), dir.filePath("say \"hi\".txt")};
    for (const QString& file : files)
        QFile(file).open(QIODevice::WriteOnly);
    // A round trip through BuildInstanceCommand and the receiver: blanks, commas and quotes must
    // survive, so the way names are quoted has to change on both sides together.
    EXPECT_EQ(Run(BuildInstanceCommand(files)),
              QStringList({"ShowMainWindow", "NewMessageWithAttachments(" + files.join('|') + ")"}));
}

TEST_F(InstanceCommandReceiverTest, DroppedWhileStartingClosingOrBusyWindows)
{
    // A pointer to member lets one loop set the four flags in turn. Each is cleared again, so each
    // is shown to block commands by itself.
    for (bool TRecordingInstanceTarget::*flag : {&TRecordingInstanceTarget::Starting, &TRecordingInstanceTarget::Closing,
                                                &TRecordingInstanceTarget::Privacy, &TRecordingInstanceTarget::Copying}) {
        Target.*flag = true;
        EXPECT_TRUE(Run("/m a@example.org").isEmpty());
        EXPECT_TRUE(Run("/show").isEmpty());
        Target.*flag = false;
    }
}

TEST_F(InstanceCommandReceiverTest, MailCommandsRunWithoutRaisingTheWindow)
{
    EXPECT_EQ(Run("/checkmail"), QStringList({"CheckAllMail"}));
    EXPECT_EQ(Run("/sendqueued"), QStringList({"SendQueuedMessages"}));
    EXPECT_EQ(Run("/show"), QStringList({"ShowMainWindow"})) << "not taken for /sendqueued";
}

TEST_F(InstanceCommandReceiverTest, SaveAllAndWaitPairsWithRestore)
{
    const QString marker = InstanceChannel::WaitingMarkerPath();
    // The order matters and is compared: the data is saved before the interface is locked, and the
    // marker file exists from then until the restore.
    EXPECT_EQ(Run("/saveallandwait"), QStringList({"ShowMainWindow", "SaveAllInformation", "LockUI"}));
    EXPECT_TRUE(QFile::exists(marker));
    // The other spelling also shows that case does not matter. A repeated command raises the
    // window but neither saves nor locks again.
    EXPECT_EQ(Run("/SaveAllAndWait"), QStringList({"ShowMainWindow"})) << "saved once";
    // Data is reloaded before the lock is lifted, so the interface is not released on top of the
    // old data.
    EXPECT_EQ(Run("/restorefromwait"), QStringList({"ShowMainWindow", "ReloadPimData", "UnlockUI"}));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(Run("/restorefromwait"), QStringList({"ShowMainWindow"})) << "unlocked once";
}

TEST_F(InstanceCommandReceiverTest, ScriptWaitsForTheInterpreterByTimer)
{
    // Shortens the pause between retries, 300 ms at the real pace, so the test takes milliseconds.
    // The doubled and trailing blanks in the command are dropped from the path.
    Receiver.ScriptRetryMs = 5;
    EXPECT_EQ(Run("/r  /tmp/a.tav "), QStringList({"ShowMainWindow", "RunScriptFile(/tmp/a.tav)"})) << "idle";

    // The first ask comes within Run and is answered busy, as are two retries; the third retry
    // finds the interpreter idle and runs the script.
    Target.BusyChecks = 3;
    EXPECT_EQ(Run("/r /tmp/b.tav"), QStringList({"ShowMainWindow"})) << "returns at once";
    EXPECT_TRUE(TestWait::WaitFor([&] { return Target.Calls.size() > 1; }));
    EXPECT_EQ(Target.Calls, QStringList({"ShowMainWindow", "RunScriptFile(/tmp/b.tav)"})) << "ran once idle";

    // Busy longer than twenty retries (six seconds at the real pace): asked
    // once and twenty times again, then dropped.
    Target.BusyChecks = 24;
    Run("/r /tmp/c.tav");
    // One ask and twenty retries make 21, and 24 - 21 = 3, so this waits until the last permitted
    // ask has been made.
    EXPECT_TRUE(TestWait::WaitFor([&] { return Target.BusyChecks <= 3; }));
    // Lets ten more retry intervals pass, since a timer still running would lower the counter to 2
    // in that time.
    TestWait::Turn(10 * Receiver.ScriptRetryMs);
    EXPECT_EQ(Target.BusyChecks, 3) << "no ask after the twentieth retry";
    EXPECT_EQ(Target.Calls, QStringList({"ShowMainWindow"}));
}

} // namespace
