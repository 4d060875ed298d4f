// The accounts dialog's working copies over the golden accounts file: every
// command changes copies only, and OK writes exactly the changed accounts
// back into the accounts they were copied from.
#include "foundation/CIniFile32.h"
#include "mail/ui/CAccountsDialog.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

// An unreadable file gives the same empty array as an empty one, so a comparison of two results
// says nothing about whether either file could be opened.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of one section, its header included.
QByteArray SectionOf(const QByteArray& file, const QByteArray& name)
{
    // The closing bracket is part of the search text, so looking for "News" cannot stop at a
    // section whose name merely begins with it.
    const QByteArray header = '[' + name + ']';
    const qsizetype start = file.indexOf(header);
    if (start < 0)
        return {};
    // Only a bracket at the start of a line ends the section, so one inside a value does no harm.
    // The last section has no such end and runs to the end of the file. A section therefore
    // excludes its final line feed unless it is the last one.
    const qsizetype end = file.indexOf("\n[", start);
    return file.mid(start, end < 0 ? -1 : end - start);
}

// Saves the accounts file and records what the program around it is told.
class TRecordingWriteBack final : public IAccountsWriteBack {
public:
    // Holds a reference only, so the account list must outlive the recorder.
    explicit TRecordingWriteBack(TtwAccounts& accounts) : FAccounts(accounts) {}
    // One "verb name" entry per report, in the order the reports arrive. The name is read at the
    // moment of the call, so a renamed account appears under whichever name it has by then.
    QStringList Calls;
    void AccountAdded(TtwAccount& a) override { Calls << "added " + a.Name; }
    void NewsgroupsChanged(TtwAccount& a) override { Calls << "news " + a.Name; }
    void AccountChanged(TtwAccount& a) override { Calls << "changed " + a.Name; }
    void AccountDeleted(TtwAccount& a) override { Calls << "deleted " + a.Name; }
    // The one call that is not just recorded: it really writes the file, which lets tests load it
    // again or compare its bytes.
    bool SaveAccountsFile(QString* error) override { return FAccounts.SaveAccounts(error); }

private:
    TtwAccounts& FAccounts;
};

// Gives each test its own copy of the golden file, a list loaded from it and a dialog over that
// list. The starting rows are 0 "Home POP", 1 "Work IMAP" and 2 "Zeta Feed"; the tests address
// accounts by these numbers, which shift after a delete, duplicate or move.
class AccountsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        File = Temp.filePath("accounts.ini");
        ASSERT_TRUE(QFile::copy(SORLA_SOURCE_DIR + QStringLiteral("/mail/model/tests/data/accounts_golden.ini"), File));
        // QFile::copy takes the permissions along, so a read-only source tree would give a copy
        // that SaveAccounts could not write.
        QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
        Accounts = std::make_unique<TtwAccounts>(File);
        ASSERT_TRUE(Accounts->LoadAccounts());
        ASSERT_EQ(Accounts->Count(), 3);
        // Built after the load, because the dialog works on copies of the accounts. The name is
        // that of the default account, which DefaultChoice reports.
        Dialog = std::make_unique<TAccountsDialog>(*Accounts, QStringLiteral("Work IMAP"));
    }

    QStringList RowNames() const
    {
        QStringList names;
        for (int row = 0; row < Dialog->RowCount(); ++row)
            names << Dialog->RowAccount(row)->Name;
        return names;
    }
    // Presses OK with a new recorder, so Calls holds the reports of the last save only. Any error
    // text fails the test, so a test that expects a refusal calls SaveAccounts itself.
    bool Ok()
    {
        TRecordingWriteBack host(*Accounts);
        QString error;
        const bool saved = Dialog->SaveAccounts(host, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        Calls = host.Calls;
        return saved;
    }
    // An account with nothing but a name set. The caller owns it until it is moved into the dialog
    // or the program's list.
    std::unique_ptr<TtwAccount> Fresh(const QString& name)
    {
        auto a = std::make_unique<TtwAccount>();
        a->Name = name;
        return a;
    }

    // Members are destroyed in reverse order: the dialog goes before the list it was built on, and
    // the directory with the file goes last.
    QTemporaryDir Temp;
    QString File;
    std::unique_ptr<TtwAccounts> Accounts;
    std::unique_ptr<TAccountsDialog> Dialog;
    QStringList Calls;
};

} // namespace

TEST_F(AccountsDialogTest, RowsShowThreeLines)
{
    TtwAccount a;
    a.Name = QStringLiteral("A <b>");
    a.CheckMailTimed = true;
    // Type 2 with interval 3 is what the row spells out as "every 3 hour(s)".
    a.CheckMailTimedType = 2;
    a.CheckMailInterval = 3;
    // Longer than a row shows: of the 40 letters the first 33 remain, followed by three dots.
    a.POPServer = QString(40, u'p');
    a.SMTP = QStringLiteral("smtp.example.org");
    const QString both = TAccountsDialog::AccountRowHtml(a);
    EXPECT_EQ(both, QStringLiteral("<html><b><font color=\"clNavy\">A &lt;b&gt;</font></b>"
                                   "<font size=\"-1\" color=\"#808080\">, check every 3 hour(s)</font>"
                                   "<br><b>POP</b>: ") +
                        QString(33, u'p') + QStringLiteral("...<br><b>SMTP</b>: smtp.example.org</html>"));
    // The timed check stays set on purpose: disabling alone must empty the check text, while its
    // font tags remain.
    a.Enabled = false;
    a.Protocol = apRSS;
    EXPECT_EQ(TAccountsDialog::AccountRowHtml(a),
              QStringLiteral("<html><b><font color=\"clNavy\">A &lt;b&gt;</font></b> <i>(disabled)</i> "
                             "<font size=\"-1\" color=\"#808080\"></font><br><b>RSS</b>: ") +
                  QString(33, u'p') + QStringLiteral("...<br>&nbsp;</html>"))
        << "a feed shows no SMTP line; a disabled account no check text";
    // Without incoming mail the server line goes too, although POPServer is still filled. Both
    // lines become a non-breaking space, so the row keeps its three lines.
    a.IsIncoming = false;
    EXPECT_TRUE(TAccountsDialog::AccountRowHtml(a).endsWith("</font><br>&nbsp;<br>&nbsp;</html>"));
}

// The search ignores case and counts upwards: "my account" blocks "My Account", "My Account1"
// blocks the next try, and "My Account2" is the first free name.
TEST_F(AccountsDialogTest, NewAccountNamesArePastEveryName)
{
    EXPECT_EQ(Dialog->NewAccountName(), "My Account");
    Dialog->AddNewAccount(Fresh("my account"));
    Dialog->AddNewAccount(Fresh("My Account1"));
    EXPECT_EQ(Dialog->NewAccountName(), "My Account2");
    EXPECT_EQ(RowNames().last(), "My Account1");
    // Three golden rows take 0 to 2 and the two added ones 3 and 4, so Index equals the row.
    EXPECT_EQ(Dialog->RowAccount(4)->Index, 4);
    EXPECT_TRUE(Dialog->Changed());
}

// The cases run in turn on row 0, so each starts from the last accepted name. When "home pop" is
// tried the row is already renamed from "Home POP", while the program's account still has that
// name until OK; it must not count as a clash.
TEST_F(AccountsDialogTest, RenameKeepsNamesUnique)
{
    struct TRenameCase {
        const char* Name;
        bool Accepted;
        // The expected error text of a refused name. For an accepted name it is only a remark and
        // is not compared.
        const char* Message;
    };
    const TRenameCase cases[] = {
        {"work imap", false, "An account with this name already exists!"},
        {"   ", false, "Please enter a valid account name."},
        {"Two\nLines", false, "Please enter a valid account name."},
        {"  Office ", true, ""},
        {"home pop", true, "its own name in another case"},
        {"A]b=c", true, "brackets and equals signs are kept"},
    };
    for (const TRenameCase& c : cases) {
        QString error;
        EXPECT_EQ(Dialog->Rename(0, QString::fromUtf8(c.Name), &error), c.Accepted) << c.Name;
        if (!c.Accepted) {
            EXPECT_EQ(error, QLatin1String(c.Message));
        }
    }
    EXPECT_EQ(Dialog->RowAccount(0)->Name, "A]b=c");
    EXPECT_TRUE(Ok());
    // Reads the file into a second list, so the checks below see what was written and not what is
    // still in memory.
    TtwAccounts again(File);
    ASSERT_TRUE(again.LoadAccounts());
    ASSERT_TRUE(again.FindAccount("A]b=c")) << "the section still reads";
    EXPECT_EQ(again.FindAccount("A]b=c")->POPServer, "pop.example.org");
    // The section under the old name has to go, or the next start would show the account twice.
    EXPECT_FALSE(again.FindAccount("Home POP"));
}

// The choice follows the account and not its text: renaming row 1 changes what DefaultChoice
// returns.
TEST_F(AccountsDialogTest, TheDefaultListFollowsARename)
{
    EXPECT_EQ(Dialog->DefaultAccountNames(), QStringList({"Home POP", "Work IMAP", "Zeta Feed"}));
    EXPECT_EQ(Dialog->DefaultChoice(), "Work IMAP");
    QString error;
    ASSERT_TRUE(Dialog->Rename(1, "Office", &error));
    EXPECT_EQ(Dialog->DefaultChoice(), "Office");
    Dialog->Delete({1});
    EXPECT_EQ(Dialog->DefaultChoice(), "Home POP") << "the first entry when the shown one went";
}

// A copy takes the row of its source and pushes the source down by one. After the first call "Work
// IMAP" is in row 2, so the second call passes 2 to duplicate the original and not the copy.
TEST_F(AccountsDialogTest, DuplicatesAreNumbered)
{
    EXPECT_EQ(Dialog->Duplicate(1), 1);
    EXPECT_EQ(Dialog->Duplicate(2), 2);
    EXPECT_EQ(RowNames(), QStringList({"Home POP", "Copy of Work IMAP", "Copy of Work IMAP1", "Work IMAP", "Zeta Feed"}));
    EXPECT_EQ(Dialog->RowAccount(1)->POPServer, Dialog->RowAccount(3)->POPServer);
    EXPECT_TRUE(Ok());
    // "Work IMAP" moved from row 1 to 3 and "Zeta Feed" from 2 to 4; the new position alone makes
    // them changed. "Home POP" stayed in row 0 and is not reported.
    EXPECT_EQ(Calls, QStringList({"changed Work IMAP", "changed Zeta Feed", "added Copy of Work IMAP",
                                  "added Copy of Work IMAP1"}));
    EXPECT_EQ(Accounts->Items(1)->Name, "Copy of Work IMAP");
    EXPECT_EQ(Accounts->Items(3)->Name, "Work IMAP");
}

TEST_F(AccountsDialogTest, DragRenumbersFromTheFirstMovedRow)
{
    Dialog->AddNewAccount(Fresh("Later"));
    // Clears the marks so far, so that those found below can only come from the move.
    for (int row = 0; row < 4; ++row)
        Dialog->RowAccount(row)->Modified = false;
    // Moving the last row to the top shifts all four rows, so each gets a new Index and is marked
    // for writing.
    Dialog->MoveRow(3, 0);
    EXPECT_EQ(RowNames(), QStringList({"Later", "Home POP", "Work IMAP", "Zeta Feed"}));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Dialog->RowAccount(row)->Index, row);
        EXPECT_TRUE(Dialog->RowAccount(row)->Modified);
    }
    Dialog->SortAccounts();
    EXPECT_EQ(RowNames(), QStringList({"Home POP", "Later", "Work IMAP", "Zeta Feed"}));
    EXPECT_TRUE(Ok());
    TtwAccounts again(File);
    ASSERT_TRUE(again.LoadAccounts());
    EXPECT_EQ(again.Items(1)->Name, "Later");
}

TEST_F(AccountsDialogTest, QuickLinksOverTwoAccounts)
{
    const QList<int> both{0, 1};
    // The golden accounts differ here: "Home POP" checks mail and "Work IMAP" does not.
    EXPECT_EQ(Dialog->QuickLinkState(TQuickLink::CheckMail, both), TLinkState::Mixed);
    EXPECT_EQ(Dialog->QuickLinkState(TQuickLink::Console, both), TLinkState::On);
    Dialog->SetQuickLink(TQuickLink::CheckMail, true, both);
    EXPECT_EQ(Dialog->QuickLinkState(TQuickLink::CheckMail, both), TLinkState::On);
    EXPECT_FALSE(Accounts->Items(1)->CheckMail) << "the program's account waits for OK";
    EXPECT_FALSE(Dialog->RowAccount(0)->Modified) << "an account already checked is left alone";
    EXPECT_TRUE(Dialog->RowAccount(1)->Modified);
    // With nothing selected there is no common value, and the state is Mixed and not Off.
    EXPECT_EQ(Dialog->QuickLinkState(TQuickLink::TimedCheck, {}), TLinkState::Mixed);
}

TEST_F(AccountsDialogTest, SmtpSettingsPasteIntoTheSelection)
{
    EXPECT_FALSE(Dialog->HasCopiedSmtp());
    // CopySmtp both keeps the settings for a later paste and returns the text to show.
    EXPECT_EQ(Dialog->CopySmtp(0), "Copied Account SMTP settings to clipboard for:\n\n      Server: smtp.example.org\n"
                                   "      Username: anna@example.org\n\nUse Paste to apply them to other accounts.");
    EXPECT_TRUE(Dialog->PasteSmtpQuestion().endsWith("Do you want to apply them to selected accounts?"));
    Dialog->PasteSmtp({1, 2});
    const TtwAccount& a = *Dialog->RowAccount(0);
    for (int row : {1, 2}) {
        const TtwAccount& b = *Dialog->RowAccount(row);
        EXPECT_EQ(b.SMTP, a.SMTP);
        EXPECT_EQ(b.SMTPUser, a.SMTPUser);
        EXPECT_EQ(b.SMTPPass, a.SMTPPass);
        EXPECT_EQ(b.SMTPAuthType, 3);
        EXPECT_TRUE(b.SSLOut);
        EXPECT_FALSE(b.TLSOut);
        // The paste makes its targets outgoing accounts, the feed in row 2 included.
        EXPECT_TRUE(b.IsOutgoing);
    }
}

TEST_F(AccountsDialogTest, CancelWritesNothing)
{
    // Taken before the first edit, so a write by any of the commands would show.
    const QByteArray before = QCryptographicHash::hash(FileBytes(File), QCryptographicHash::Sha256);
    Dialog->Delete({0, 2});
    QString error;
    // Both deletions used the old row numbers; "Work IMAP" is the only row left and is now row 0.
    Dialog->Rename(0, "Else", &error);
    EXPECT_EQ(RowNames(), QStringList({"Else"}));
    // Destroying the dialog without calling SaveAccounts is what Cancel amounts to.
    Dialog.reset();
    EXPECT_EQ(Accounts->Count(), 3);
    EXPECT_EQ(Accounts->Items(1)->Name, "Work IMAP");
    EXPECT_EQ(QCryptographicHash::hash(FileBytes(File), QCryptographicHash::Sha256), before);
}

TEST_F(AccountsDialogTest, OkWritesTheExpectedFile)
{
    QString error;
    // The rows move up: "Work IMAP" becomes 0 and "Zeta Feed" 1, which are the numbers used next.
    Dialog->Delete({0});
    ASSERT_TRUE(Dialog->Rename(1, "Feed", &error));
    Dialog->SetEnabled(0, false);
    EXPECT_TRUE(Ok());
    // The deletion is reported first, then the changes in row order, the feed already under its
    // new name.
    EXPECT_EQ(Calls, QStringList({"deleted Home POP", "changed Work IMAP", "changed Feed"}));
    // Compares bytes, so line ends and the order of sections and keys count as well as the values.
    EXPECT_EQ(FileBytes(File), FileBytes(SORLA_TEST_DATA + QStringLiteral("/accounts-after-ok.ini")));
}

TEST_F(AccountsDialogTest, OkChangesOnlyTheEditedAccounts)
{
    // A second start's "news:" link adds an account while the dialog is open.
    auto news = Fresh("News");
    news->Protocol = apNNTP;
    ASSERT_TRUE(Accounts->Add(std::move(news)));
    // Saved now so that the bytes taken next already hold the "News" section.
    ASSERT_TRUE(Accounts->SaveAccounts());
    const QByteArray before = FileBytes(File);
    Dialog->SetQuickLink(TQuickLink::LeaveMail, true, {1});
    Dialog->RowAccount(1)->Newsgroup = QStringLiteral("ignored.for.imap");
    QString error;
    // The dialog was built before "News" was added, so Rename has to look at the program's present
    // list too, ignoring case.
    EXPECT_FALSE(Dialog->Rename(0, "NEWS", &error)) << "the new account's name is taken";
    EXPECT_TRUE(Ok());
    const QByteArray after = FileBytes(File);
    for (const char* untouched : {"Home POP", "Zeta Feed", "News"})
        EXPECT_EQ(SectionOf(after, untouched), SectionOf(before, untouched)) << untouched;
    EXPECT_NE(SectionOf(after, "Work IMAP"), SectionOf(before, "Work IMAP"));
    EXPECT_TRUE(Accounts->FindAccount("Work IMAP")->LeaveMail);
    EXPECT_EQ(Accounts->FindAccount("News")->Protocol, apNNTP);
    // Three golden accounts plus "News": OK must not drop an account the dialog never copied.
    EXPECT_EQ(Accounts->Count(), 4);
}

// A name in use is refused, so the swap goes through a third one: the rows read Swap and Work
// IMAP, then Swap and Home POP, then Work IMAP and Home POP.
TEST_F(AccountsDialogTest, NamesCanChangePlaces)
{
    QString error;
    ASSERT_TRUE(Dialog->Rename(0, "Swap", &error));
    ASSERT_TRUE(Dialog->Rename(1, "Home POP", &error));
    ASSERT_TRUE(Dialog->Rename(0, "Work IMAP", &error));
    EXPECT_TRUE(Ok());
    EXPECT_EQ(Accounts->FindAccount("Home POP")->Protocol, apIMAP4);
    EXPECT_EQ(Accounts->FindAccount("Work IMAP")->Protocol, apAPOP);
    // Each account is written under a name the other had in the file, so neither section may
    // overwrite or remove the other.
    TtwAccounts again(File);
    ASSERT_TRUE(again.LoadAccounts());
    EXPECT_EQ(again.FindAccount("Home POP")->Protocol, apIMAP4);
    EXPECT_EQ(again.Count(), 3);
}

TEST_F(AccountsDialogTest, AnAccountInACheckIsNotFreed)
{
    // Set on the program's own account after the dialog made its copies, so SaveAccounts has to
    // look at the live account and not at the copy.
    Accounts->Items(2)->Checking = true;
    Dialog->Delete({2});
    TRecordingWriteBack host(*Accounts);
    QString error;
    EXPECT_FALSE(Dialog->SaveAccounts(host, &error));
    EXPECT_TRUE(error.contains("\"Zeta Feed\" is checking mail")) << qPrintable(error);
    // The refusal comes before any change: the account is still listed and the host was told
    // nothing.
    EXPECT_EQ(Accounts->Count(), 3);
    EXPECT_TRUE(host.Calls.isEmpty());
}
