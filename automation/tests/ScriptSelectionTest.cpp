// A run over the selected messages, on a real mailbox with a fake message
// list; what the run leaves in %message is set by the host's start hook,
// as the message statements would.
#include "ScriptTestSupport.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"
#include "shell/IScriptSelection.h"

namespace {

// Gives the mailbox one folder as both its own and its root directory, with no owner mailbox above
// it.
class FolderLevel : public IMailboxLevel {
public:
    // The slash is added here, so a test passes a bare folder path such as Dir.path().
    explicit FolderLevel(const QString& dir) : Dir(dir + u'/') {}
    QString GetDirectory() const override { return Dir; }
    QString GetRootDirectory() const override { return Dir; }
    TtwMailbox* OwnerMailbox() const override { return nullptr; }
    QString Dir;
};

// Stands in for the message list: it hands out Items in order and writes deletes and updates to
// Log by index, so a test can check both which item was touched and in what order.
class FakeSelection : public IScriptSelection {
public:
    TIndexItem* GetFirstSelectedAlt() override
    {
        // Resetting the cursor lets the first item go through the same bounds check as the later
        // ones, so an empty list gives nullptr here too.
        Next = 0;
        return GetNextSelectedAlt();
    }
    TIndexItem* GetNextSelectedAlt() override { return Next < Items.size() ? Items.at(Next++) : nullptr; }
    // An item other than Shown gets an empty text, and its run is then expected to see the stored
    // body.
    QByteArray SelectedText(const TIndexItem* item) override { return item == Shown ? Selected : QByteArray(); }
    void DeleteMessage(TIndexItem* item) override { Log << QStringLiteral("delete %1").arg(Items.indexOf(item)); }
    void RefreshItem(TIndexItem* item, TmsMessage&) override { Log << QStringLiteral("update %1").arg(Items.indexOf(item)); }

    QList<TIndexItem*> Items;
    qsizetype Next = 0;
    const TIndexItem* Shown = nullptr;
    QByteArray Selected;
    QStringList Log;
};

class SelectionHost : public TTestScriptHost {
public:
    using TTestScriptHost::TTestScriptHost;
    IScriptSelection* Selection() const override { return List; }
    IScriptSelection* List = nullptr;
};

class ScriptSelectionTest : public ::testing::Test {
protected:
    // Builds the script, three stored messages and the start hook. The list is filled in the order
    // the messages are added, so index i in Log means the message with "Body i".
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        DataPaths::SetDataRoot(Dir.path() + u'/');
        // Opening a file for writing does not create its folder, so the folder has to exist first.
        QDir().mkpath(Host.Folders().Scripts);
        QFile script(Host.Folders().Scripts + QStringLiteral("walk.tav"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("Set $a 1");
        script.close();
        Host.List = &List;
        for (int i = 0; i < 3; ++i) {
            TmsMessage message;
            // Each message is stored with the delete letter D set, so a run that sees plain "R"
            // proves the letter was taken out beforehand.
            message.Headers = {"From: a@example.org", "Subject: Message " + QByteArray::number(i), "Status: RD"};
            message.Body = {"Body " + QByteArray::number(i)};
            TIndexItem* item = Box.AddMessage(&message, false, false);
            ASSERT_NE(item, nullptr);
            List.Items.append(item);
        }
        // Body and status are recorded before OnRun is called, since OnRun may change the message.
        // Host.Starts serves as the run number, counting from 1.
        Host.OnStarted = [this] {
            Bodies << Parser.Variables.Messages.front()->Body.join('|');
            Statuses << GetHeaderField(Parser.Variables.Messages.front()->Headers, QStringLiteral("Status"));
            if (OnRun)
                OnRun(Host.Starts, *Parser.Variables.Messages.front());
        };
    }

    // The order of these members matters: Level and Host are built from Dir, Box from Level and
    // Parser from Host, and the store host is bound before Box is created. Destruction runs the
    // other way round.
    QTemporaryDir Dir;
    TRecordingStoreHost StoreHost;
    TScopedStoreHost BoundStore{&StoreHost};
    FolderLevel Level{Dir.path()};
    TtwMailbox Box{&Level, stLocal, mtUser, QStringLiteral("Inbox")};
    SelectionHost Host{Dir.path()};
    TFrmParser Parser{Host};
    TScriptPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    FakeSelection List;
    QByteArrayList Bodies;
    QStringList Statuses;
    std::function<void(int, TmsMessage&)> OnRun;
};

TEST_F(ScriptSelectionTest, TagDeleteAndRefresh)
{
    // Run 1 tags its message, run 2 marks its message deleted and run 3 changes nothing, which
    // gives the three outcomes checked below.
    OnRun = [](int run, TmsMessage& message) {
        if (run == 1)
            message.Tag = -1;
        if (run == 2)
            SetDeleteFlag(&message);
    };
    List.Shown = List.Items.at(2);
    List.Selected = "picked\r\ntext";
    EXPECT_TRUE(Parser.RunOnSelectedMessages(QStringLiteral("walk")));
    EXPECT_EQ(Host.Starts, 3);
    // The stored bodies end in an empty line, hence the closing bar; the selected text splits at
    // its CR LF into two lines without one.
    EXPECT_EQ(Bodies, (QByteArrayList{"Body 0|", "Body 1|", "picked|text"})) << "the selected text as the body";
    EXPECT_EQ(Statuses, (QStringList{QStringLiteral("R"), QStringLiteral("R"), QStringLiteral("R")}))
        << "the delete letter is cleared before the run";
    EXPECT_EQ(List.Log, (QStringList{QStringLiteral("update 0"), QStringLiteral("delete 1"), QStringLiteral("update 2")}));
    EXPECT_TRUE(List.Items.at(0)->Tagged);
    EXPECT_FALSE(List.Items.at(2)->Tagged);
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("status")),
              (QStringList{QStringLiteral("Press ESC to abort script walk..."), QString(), QString(), QString(),
                           QString()}));
}

TEST_F(ScriptSelectionTest, ClearedListEndsTheWalk)
{
    // Both runs set the delete flag, but the list is cleared during the second, so the walk must
    // stop before it acts on item 1.
    OnRun = [this](int run, TmsMessage& message) {
        SetDeleteFlag(&message);
        if (run == 2)
            Parser.ListCleared = true;
    };
    Parser.RunOnSelectedMessages(QStringLiteral("walk"));
    EXPECT_EQ(Host.Starts, 2);
    EXPECT_EQ(List.Log, QStringList{QStringLiteral("delete 0")}) << "the second and third items stay untouched";
}

TEST_F(ScriptSelectionTest, EscapeEndsTheWalk)
{
    OnRun = [this](int, TmsMessage& message) {
        // The tag is set before the escape, so a wrongly made update would show in the log and on
        // the item.
        message.Tag = -1;
        Parser.RequestEscape();
    };
    EXPECT_FALSE(Parser.RunOnSelectedMessages(QStringLiteral("walk")));
    EXPECT_EQ(Host.Starts, 1);
    EXPECT_TRUE(List.Log.isEmpty()) << "the message of the stopped run is not updated";
    EXPECT_FALSE(List.Items.at(0)->Tagged);
}

TEST_F(ScriptSelectionTest, BusyAndMissingScript)
{
    EXPECT_FALSE(Parser.RunOnSelectedMessages(QStringLiteral("nothere")));
    EXPECT_EQ(Host.Starts, 0);
    // The inner call comes from the start hook, while the outer walk is still busy. Three starts
    // for three messages show that the inner calls added none.
    OnRun = [this](int, TmsMessage&) { EXPECT_FALSE(Parser.RunOnSelectedMessages(QStringLiteral("walk"))); };
    Parser.RunOnSelectedMessages(QStringLiteral("walk"));
    EXPECT_EQ(Host.Starts, 3) << "the walk inside a run was refused";
}

} // namespace
