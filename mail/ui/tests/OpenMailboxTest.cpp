// Opening a folder into the message list through the controller: the
// password of a protected folder, a folder that cannot be read, the trace,
// the folders opened again after new options.
#include "ControllerTestSupport.h"

#include "mail/model/CAccounts.h"

#include <QDir>
#include <QFile>

TEST_F(MailControllerTest, NoFolderOpensNothing)
{
    EXPECT_FALSE(Controller->OpenMailbox(nullptr, true));
    EXPECT_EQ(Controller->ShownMailbox(), nullptr);
}

TEST_F(MailControllerTest, AProtectedFolderAsksItsPassword)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    Store(in, 1);
    in->Protected = true;
    in->SetProtectionPassword(QStringLiteral("secret"));

    struct TCase {
        QStringList Typed;
        bool Ask;
        bool Opened;
        bool Warned;
        const char* Why;
    };
    const TCase cases[] = {
        {{QStringLiteral("secret")}, true, true, false, "the right password opens it"},
        {{QStringLiteral("wrong")}, true, false, true, "a wrong one leaves the list unavailable"},
        {{}, true, false, true, "cancelled counts as wrong"},
        {{}, false, true, false, "not asked: no prompt"},
    };
    for (const TCase& c : cases) {
        Ui.Base.Log.clear();
        Ui.Base.Passwords = c.Typed;
        EXPECT_EQ(Controller->OpenMailbox(in, c.Ask), c.Opened) << c.Why;
        EXPECT_EQ(Controller->ShownMailbox() == in, c.Opened) << c.Why;
        EXPECT_EQ(List->Unavailable, !c.Opened) << c.Why;
        QStringList texts;
        for (const auto& e : Ui.Base.Log)
            texts << e.What + u':' + e.Text;
        EXPECT_EQ(texts.contains(QStringLiteral("message:Wrong password entered!")), c.Warned) << c.Why;
        EXPECT_EQ(texts.filter(QStringLiteral("password:")).size(), c.Ask ? 1 : 0) << c.Why;
    }
}

// The secret store gave no password (locked, refused, not answering): no
// answer opens the folder, an empty one neither.
TEST_F(MailControllerTest, AProtectedFolderWhosePasswordIsUnknownStaysLocked)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    Store(in, 1);
    in->Protected = true;
    in->SetProtectionPassword(QString());
    Ui.Base.Passwords = {QString()};
    EXPECT_FALSE(Controller->OpenMailbox(in, true));
    EXPECT_TRUE(List->Unavailable);
}

TEST_F(MailControllerTest, AFolderInThePlaceOfItsMailboxFileIsUnavailable)
{
    TtwMailbox* work = Main->MailStore()->CreateMailbox(QStringLiteral("Work"));
    ASSERT_NE(work, nullptr);
    const QString file = work->GetPath() + QStringLiteral(".mbx");
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_TRUE(Controller->OpenMailbox(work, true));
    EXPECT_TRUE(List->Unavailable);
}

TEST_F(MailControllerTest, DebugTracesTheOpenInOrder)
{
    Main->DebugLog = true;
    TtwMailbox* in = Box(QStringLiteral("In"));
    in->Protected = true;
    in->SetProtectionPassword(QStringLiteral("pw"));
    Ui.Base.Passwords = {QStringLiteral("pw")};
    ASSERT_TRUE(Controller->OpenMailbox(in, true));
    QFile log(Main->DataFolder + QStringLiteral("DebugLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const QStringList steps = {
        QStringLiteral("    Loading mailbox: ") + in->GetPath(), QStringLiteral("     Set dir"),
        QStringLiteral("     Set defaults"), QStringLiteral("     Assign index"), QStringLiteral("     Clear index"),
        QStringLiteral("     Clear message pane"), QStringLiteral("      Protected mailbox"),
        QStringLiteral("       Secured"), QStringLiteral("     Init index"), QStringLiteral("     Init user columns"),
        QStringLiteral("     Load IDX"), QStringLiteral("     Filter index"), QStringLiteral("     Update status bar"),
        QStringLiteral("     Finished section"),
    };
    qsizetype at = 0;
    for (const QString& step : steps) {
        const qsizetype found = text.indexOf(step, at);
        EXPECT_GE(found, 0) << qPrintable(step);
        if (found >= 0)
            at = found + step.size();
    }
}

// Online, a server folder opened is synchronised three ticks later, except an
// IMAP account's root; offline or without an account nothing is counted.
TEST_F(MailControllerTest, AServerFolderOpenedIsRefreshedThreeTicksLater)
{
    TtwAccount* pop = AddAccount(QStringLiteral("Pop"), false, true, false, false);
    TtwAccount* imap = AddAccount(QStringLiteral("Imap"), false, true, false, false);
    imap->Protocol = apIMAP4;
    Services.OnlineCountdowns = {{QStringLiteral("Imap"), 0}, {QStringLiteral("Pop"), 0}};
    TtwMailbox* in = Box(QStringLiteral("In"));
    const struct {
        TtwAccount* Account;
        bool Online;
        int ImapCount;
        int PopCount;
    } cases[] = {{nullptr, true, 0, 0}, {pop, false, 0, 0}, {pop, true, 0, 3}, {imap, true, 0, 0}};
    for (const auto& c : cases) {
        Services.OnlineCountdowns[0].second = 0;
        Services.OnlineCountdowns[1].second = 0;
        in->Account = c.Account;
        Main->Settings.Program.OnLine = c.Online;
        ASSERT_TRUE(Controller->OpenMailbox(in, false));
        EXPECT_EQ(Services.OnlineCountdowns[0].second, c.ImapCount) << (c.Account ? c.Account->Name.toStdString() : "none");
        EXPECT_EQ(Services.OnlineCountdowns[1].second, c.PopCount) << (c.Account ? c.Account->Name.toStdString() : "none");
    }
    in->Account = nullptr;
}

// New options: a new mail folder brings "In" back; a new place for new
// messages opens the shown folder again; other changes leave the list alone.
TEST_F(MailControllerTest, NewOptionsReopenTheFoldersTheyChange)
{
    struct TCase {
        bool MailFolder;
        bool AddToTop;
        const char* Shown;
        int Opened;
        const char* Why;
    };
    const TCase cases[] = {
        {false, false, "Draft", 0, "neither changed: the list stays"},
        {false, true, "Draft", 1, "the place of new messages changed: the shown folder opens again"},
        {true, false, "In", 1, "the mail folder changed: In is shown"},
        {true, true, "In", 1, "both: In, once"},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(Controller->OpenMailbox(Box(QStringLiteral("Draft")), false));
        Windows.Calls.clear();
        Controller->ReopenFolders(c.MailFolder, c.AddToTop);
        EXPECT_EQ(Controller->ShownMailbox(), Box(QString::fromLatin1(c.Shown))) << c.Why;
        EXPECT_EQ(Windows.Calls.count(QStringLiteral("ListOpened")), c.Opened) << c.Why;
    }
}
