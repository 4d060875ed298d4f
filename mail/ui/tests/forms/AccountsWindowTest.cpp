// The accounts dialog and the account editor driven with real clicks and
// keys, offscreen; the newsgroup list read from the INN peer.
#include "foundation/CIniFile32.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/tests/support/TPeers.h"
#include "mail/ui/forms/FAccounts.h"
#include "mail/ui/forms/FEditAccount.h"
#include "mail/ui/forms/FNNTPFetchList.h"
#include "shell/CSkin.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Drives the accounts dialog, the account editor and the newsgroup fetch window through mouse and
// key events, then checks widgets, account objects and the saved file. Each fixture test works on
// its own copy of a golden accounts file. Hooks on the windows replace message boxes and
// questions, so a test can collect the texts and nothing waits for a user. The editor changes an
// account when its OK is accepted, and the dialog's OK writes the accounts to disk through the
// write-back. The network tests fetch from a local news peer or from a port that should refuse.
void Screenshot(QWidget& window, const char* name)
{
    // The result of save() is dropped: a picture that cannot be written does not fail a test.
    window.grab().save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + u'/' + QLatin1String(name));
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so work only in void
// functions. A missing child is therefore reported by name and null is handed back.
template <class T>
T* Child(QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A failed ASSERT here leaves only this function, and the calling test goes on.
void Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    // QTest clicks the centre by default, which in a wide box can lie beyond the text and miss.
    // Eight pixels from the left at half height lands on the indicator.
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(10, 8));
    else
        QTest::mouseClick(widget, Qt::LeftButton);
}

// The saving side of OK with nothing around the accounts.
class TFileWriteBack final : public IAccountsWriteBack {
public:
    explicit TFileWriteBack(TtwAccounts& accounts) : FAccounts(accounts) {}
    void AccountAdded(TtwAccount&) override {}
    void NewsgroupsChanged(TtwAccount&) override {}
    void AccountChanged(TtwAccount&) override {}
    void AccountDeleted(TtwAccount&) override {}
    bool SaveAccountsFile(QString* error) override { return FAccounts.SaveAccounts(error); }

private:
    TtwAccounts& FAccounts;
};

// Gives each test freshly loaded accounts in a folder of its own. A failed ASSERT in SetUp keeps
// the test body from running.
class AccountsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        File = Temp.filePath("accounts.ini");
        ASSERT_TRUE(QFile::copy(SORLA_SOURCE_DIR + QStringLiteral("/mail/model/tests/data/accounts_golden.ini"), File));
        // The copy inherits the source's permissions, and saving needs to write to it.
        QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
        Accounts = std::make_unique<TtwAccounts>(File);
        ASSERT_TRUE(Accounts->LoadAccounts());
    }

    // The row's rectangle centre in the list's viewport.
    static QPoint RowPoint(QListWidget* list, int row)
    {
        return list->visualItemRect(list->item(row)).center();
    }

    // Declared first and so destroyed last: the accounts are gone before their folder is removed.
    QTemporaryDir Temp;
    QString File;
    std::unique_ptr<TtwAccounts> Accounts;
};

// The editor is given the account's address, so the account has to outlive it. Waiting for
// exposure matters because the tests go on to ask for visibility and send clicks.
std::unique_ptr<TFrmEditAccount> OpenEditor(TtwAccount& account, bool isNew = false)
{
    auto editor = std::make_unique<TFrmEditAccount>(
        TAccountEditorLists{{"In", "Sent"}, {"Home"}, {"new.tpl"}});
    editor->SetAccount(&account, isNew);
    editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    return editor;
}

} // namespace

TEST_F(AccountsWindowTest, QuickLinksRowsAndOk)
{
    TAccountsDialog model(*Accounts, QStringLiteral("Home POP"));
    TFileWriteBack host(*Accounts);
    TFrmAccounts dialog(&model, host);
    QStringList shown;
    dialog.ShowInfo = [&shown](const QString& text) { shown << text; };
    dialog.AskPaste = [](const QString&) { return true; };
    // Accepts the edit only for a new account, so Ctrl+N below keeps its row.
    dialog.EditAccount = [](TtwAccount& account, bool isNew) {
        account.POPServer = QStringLiteral("new.example.org");
        return isNew;
    };
    dialog.Init();
    dialog.resize(520, 480);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.LblTotal->text(), "3");
    EXPECT_EQ(dialog.cbDefaultAccount->currentText(), "Home POP");

    // Rows 1 and 2 selected: "Check Mail" differs between them.
    QListWidget* tree = dialog.AccountTree;
    // A plain click selects this row alone, and the Ctrl click adds the next one to it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowPoint(tree, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(tree, 1));
    auto* check = Child<QCheckBox>(dialog, "cbCheck");
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    // One click takes the mixed box to checked and applies that to the selected rows, including
    // the one that was off.
    Click(check);
    EXPECT_EQ(check->checkState(), Qt::Checked);
    EXPECT_TRUE(model.RowAccount(1)->CheckMail);

    // Copy the first row's SMTP settings and paste them into the third.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowPoint(tree, 0));
    dialog.CopySMTPClick();
    ASSERT_EQ(shown.size(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowPoint(tree, 2));
    dialog.PasteSMTPClick();
    EXPECT_EQ(model.RowAccount(2)->SMTP, "smtp.example.org");

    // Ctrl+N opens the editor on "My Account"; its row comes last.
    QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dialog.LblTotal->text(), "4");
    EXPECT_EQ(model.RowAccount(3)->Name, "My Account");
    Screenshot(dialog, "accounts-dialog.png");

    // Del removes the selected new row again; the default list follows.
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(dialog.LblTotal->text(), "3");
    Click(dialog.BtnOK);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Loads the file afresh, so the checks below see what OK saved and not what the dialog's
    // objects hold.
    TtwAccounts again(File);
    ASSERT_TRUE(again.LoadAccounts());
    EXPECT_TRUE(again.FindAccount("Work IMAP")->CheckMail);
    EXPECT_EQ(again.FindAccount("Zeta Feed")->SMTP, "smtp.example.org");
    EXPECT_EQ(again.Count(), 3);
}

TEST_F(AccountsWindowTest, ALockedDialogHoldsNothing)
{
    TFileWriteBack host(*Accounts);
    // Without a model the dialog is locked: the label shows, while OK and the list are out of
    // reach.
    TFrmAccounts dialog(nullptr, host);
    dialog.Init();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(Child<QLabel>(dialog, "LblLocked")->isVisible());
    EXPECT_FALSE(dialog.BtnOK->isEnabled());
    EXPECT_FALSE(dialog.AccountTree->isVisible());
    // Called directly, past the disabled controls. Nothing is compared afterwards: both commands
    // simply have to come back without a model to work on.
    dialog.BtnEditClick();
    QTest::keyClick(&dialog, Qt::Key_N, Qt::ControlModifier);
}

TEST_F(AccountsWindowTest, RenameRefusesATakenName)
{
    TAccountsDialog model(*Accounts, QStringLiteral("Home POP"));
    TFileWriteBack host(*Accounts);
    TFrmAccounts dialog(&model, host);
    QStringList errors;
    dialog.ShowError = [&errors](const QString& text) { errors << text; };
    dialog.AskNewName = [](QString& name) {
        // Differs from the existing "Work IMAP" only in case, so the check for a taken name has to
        // ignore case.
        name = QStringLiteral("WORK imap");
        return true;
    };
    dialog.Init();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // No row was clicked before: F2 acts on the account the dialog starts on, in row 0.
    QTest::keyClick(dialog.AccountTree, Qt::Key_F2);
    EXPECT_EQ(errors, QStringList({"An account with this name already exists!"}));
    EXPECT_EQ(model.RowAccount(0)->Name, "Home POP");
}

namespace {

// One run of clicks in the editor and the port expected after it. Clicks are made in order, and a
// box named twice is switched on and off again. PortOn is whether the port field shows, which is
// separate from the text it holds.
struct TEditorClickCase {
    TAccountProtocol Protocol;
    const char* Server;
    std::vector<const char*> Clicks;
    const char* PortField; // "EditPortIn" or "EditPortOut"
    const char* PortShown;
    bool PortOn;
    const char* Why;
};

} // namespace

TEST_F(AccountsWindowTest, EditorPortsFollowTheBoxes)
{
    // The first two rows show that order and combination count: SSL alone gives 993 in a visible
    // field, and STARTTLS on top of it goes back to 143 and hides the field. For outgoing mail SSL
    // alone gives 465, and with TLS it is 587.
    const TEditorClickCase cases[] = {
        {apIMAP4, "imap.example.org", {"cbInSSL"}, "EditPortIn", "993", true, "IMAP with SSL"},
        {apIMAP4, "imap.example.org", {"cbInSSL", "cbInStartTls"}, "EditPortIn", "143", false, "IMAP STARTTLS"},
        {apPOP3, "pop.example.org", {"cbInSSL"}, "EditPortIn", "995", true, "POP3 with SSL"},
        {apPOP3, "pop.example.org", {"cbInSSL", "cbInSSL"}, "EditPortIn", "110", false, "POP3 SSL off again"},
        {apPOP3, "pop.example.org", {"cbOutSSL", "cbOutTLS"}, "EditPortOut", "587", true, "SMTP SSL and TLS"},
        {apPOP3, "pop.example.org", {"cbOutSSL"}, "EditPortOut", "465", true, "SMTP SSL alone"},
    };
    for (const TEditorClickCase& c : cases) {
        TtwAccount account;
        account.Name = QStringLiteral("Mail");
        account.Protocol = c.Protocol;
        account.POPServer = QLatin1String(c.Server);
        account.SMTP = QStringLiteral("smtp.example.org");
        auto editor = OpenEditor(account);
        const int page = QLatin1String(c.PortField) == QLatin1String("EditPortIn") ? 0 : 3;
        for (const char* name : c.Clicks) {
            // The box has to be on the current page to receive a click: incoming boxes are on page
            // 0, outgoing ones on page 3.
            editor->PC->setCurrentIndex(QLatin1String(name).startsWith(QLatin1String("cbOut")) ? 3 : 0);
            Click(Child<QCheckBox>(*editor, name));
        }
        // The incoming port is on page 2, not beside its boxes on page 0. isVisible() is false for
        // a widget on a page that is not current, so without this turn the PortOn check would
        // fail.
        editor->PC->setCurrentIndex(page == 0 ? 2 : 3);
        auto* port = Child<QLineEdit>(*editor, c.PortField);
        EXPECT_EQ(port->text(), QLatin1String(c.PortShown)) << c.Why;
        EXPECT_EQ(port->isVisible(), c.PortOn) << c.Why;
        Click(editor->BtnOK);
        EXPECT_EQ(editor->result(), QDialog::Accepted) << c.Why;
    }
}

TEST_F(AccountsWindowTest, EditorStoresStartTlsAndReopensIt)
{
    TtwAccount account;
    account.Name = QStringLiteral("Work");
    account.Protocol = apIMAP4;
    account.POPServer = QStringLiteral("imap.example.org");
    {
        auto editor = OpenEditor(account);
        Click(Child<QCheckBox>(*editor, "cbInSSL"));
        Click(Child<QCheckBox>(*editor, "cbInStartTls"));
        Screenshot(*editor, "account-editor.png");
        Click(editor->BtnOK);
    }
    // Both boxes together are stored as 2, and the reopened editor has to turn that back into a
    // checked STARTTLS box.
    EXPECT_EQ(account.SSLIn, 2);
    EXPECT_EQ(account.POPServer, "imap.example.org");
    auto again = OpenEditor(account);
    EXPECT_TRUE(Child<QCheckBox>(*again, "cbInStartTls")->isChecked());
    EXPECT_EQ(again->windowTitle(), "Work (IMAP)");
}

TEST_F(AccountsWindowTest, ReplyToWithoutAtSignKeepsTheEditorOpen)
{
    TtwAccount account;
    account.Name = QStringLiteral("Mail");
    auto editor = OpenEditor(account);
    QStringList errors;
    editor->ShowError = [&errors](const QString& text) { errors << text; };
    editor->PC->setCurrentIndex(3);
    QTest::keyClicks(Child<QLineEdit>(*editor, "EditReplyTo"), "x");
    // Leaves the page holding the field, so that finding page 3 current after OK shows the editor
    // went back to it.
    editor->PC->setCurrentIndex(0);
    Click(editor->BtnOK);
    EXPECT_EQ(errors, QStringList({"Reply-To field has to contain a valid email address"}));
    EXPECT_EQ(editor->PC->currentIndex(), 3);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(account.ReplyTo.isEmpty());
}

// The user types the incoming server, which the outgoing field follows,
// then clicks into the outgoing field and types a server there too: the two
// run together, and OK says so instead of storing them.
TEST_F(AccountsWindowTest, ServersRunTogetherAreRefusedAtOkForEveryKind)
{
    // Each kind gets a new account and editor, so neither text nor errors carry over.
    for (TAccountProtocol protocol : {apPOP3, apAPOP, apIMAP4, apNNTP}) {
        const std::string kind = TAccountEditor::ProtocolNames().value(int(protocol)).toStdString();
        TtwAccount account;
        account.Name = QStringLiteral("Typed");
        account.Protocol = protocol;
        auto editor = OpenEditor(account);
        QStringList errors;
        editor->ShowError = [&errors](const QString& text) { errors << text; };
        auto* in = Child<QLineEdit>(*editor, "EditInServer");
        auto* out = Child<QLineEdit>(*editor, "EditOutServer");
        QTest::keyClicks(in, "127.0.0.1:48215");
        if (protocol == apNNTP) {
            // A news server is no mail server: the outgoing field stays as it was.
            ASSERT_TRUE(out->text().isEmpty()) << kind;
            // Puts in by hand what the other kinds got by following, so the rest of the loop is
            // the same for all four.
            out->setText(QStringLiteral("127.0.0.1:48215"));
        } else {
            ASSERT_EQ(out->text(), "127.0.0.1:48215") << kind << ": the outgoing field follows";
        }
        QTest::mouseClick(out, Qt::LeftButton, {}, QPoint(out->width() - 4, out->height() / 2));
        QTest::keyClicks(out, "127.0.0.1:2541");
        // OK is pressed from another page, so the checks on page and focus show that the editor
        // turned to the bad field.
        editor->PC->setCurrentIndex(3);
        Click(editor->BtnOK);
        ASSERT_EQ(errors.size(), 1) << kind;
        EXPECT_EQ(errors[0], "Outgoing Server: \"127.0.0.1:48215127.0.0.1:2541\" is not a server name with an "
                             "optional port, such as mail.example.org or mail.example.org:587.")
            << kind;
        EXPECT_TRUE(editor->isVisible()) << kind;
        EXPECT_EQ(editor->PC->currentIndex(), 0) << kind << ": the page holding the server";
        EXPECT_EQ(QApplication::focusWidget(), out) << kind;
        EXPECT_TRUE(account.SMTP.isEmpty()) << kind << ": nothing stored";

        // Mended, OK stores both.
        out->setText(QStringLiteral("127.0.0.1:2541"));
        // The same editor is used again after the refusal, so the old message has to go before the
        // new result is judged.
        errors.clear();
        Click(editor->BtnOK);
        EXPECT_TRUE(errors.isEmpty()) << kind << ": " << errors.join(u' ').toStdString();
        EXPECT_EQ(account.POPServer, "127.0.0.1:48215") << kind;
        EXPECT_EQ(account.SMTP, "127.0.0.1:2541") << kind;
    }
}

TEST_F(AccountsWindowTest, PagesOfNewsAndFeeds)
{
    TtwAccount news;
    news.Name = QStringLiteral("News");
    news.Protocol = apNNTP;
    news.CheckMail = true;
    auto editor = OpenEditor(news);
    auto* check = Child<QCheckBox>(*editor, "cbCheckMail");
    // The account says CheckMail is true, yet for a news account the box is shown off and cannot
    // be changed.
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    for (int page : {5, 6, 8})
        EXPECT_FALSE(editor->PC->isTabVisible(page)) << page;
    EXPECT_TRUE(editor->PC->isTabVisible(1));

    TtwAccount feed;
    feed.Name = QStringLiteral("Feed");
    feed.Protocol = apRSS;
    auto rss = OpenEditor(feed);
    const QList<QLabel*> labels = rss->findChildren<QLabel*>();
    // Searched by its text among all labels, as the caption depends on the account's kind.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Feed URL:"; }));
    for (int page : {3, 7, 9})
        EXPECT_FALSE(rss->PC->isTabVisible(page)) << page;
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the pages the account's kind shows:
// never the setup page, whose Next would change an existing account's type.
TEST_F(AccountsWindowTest, CtrlTabVisitsOnlyTheShownPages)
{
    for (const TAccountProtocol protocol : {apIMAP4, apPOP3, apNNTP, apRSS}) {
        TtwAccount account;
        account.Name = QStringLiteral("Kind");
        account.Protocol = protocol;
        auto editor = OpenEditor(account);
        for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                                 Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
            // Twice as many steps as there are pages, hidden ones included, so the round passes
            // its end and starts again in either direction.
            for (int step = 0; step < 2 * editor->PC->count(); ++step) {
                // Qt reports Tab with Shift held as Key_Backtab, so the backward round has to send
                // that key.
                QTest::keyClick(editor->PC, keys & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, keys);
                EXPECT_TRUE(editor->PC->isTabVisible(editor->PC->currentIndex()))
                    << "kind " << protocol << " reached hidden page " << editor->PC->currentIndex();
            }
        }
        EXPECT_EQ(account.Protocol, protocol);
    }
}

TEST_F(AccountsWindowTest, ANewAccountStartsOnSetup)
{
    TtwAccount account;
    account.Name = QStringLiteral("My Account");
    auto editor = OpenEditor(account, true);
    QStringList errors;
    editor->ShowError = [&errors](const QString& text) { errors << text; };
    // The error text is filled in even for a good name; the return value alone decides whether it
    // counts.
    editor->CheckName = [](const QString& name, QString* error) {
        *error = QStringLiteral("An account with this name already exists!");
        return name != QLatin1String("Taken");
    };
    // Page 10 is the setup page. OK stays hidden until Next has accepted a name and a kind.
    EXPECT_EQ(editor->PC->currentIndex(), 10);
    EXPECT_FALSE(editor->BtnOK->isVisible());
    auto* name = Child<QLineEdit>(*editor, "EditAccountName");
    name->selectAll();
    QTest::keyClicks(name, "Taken");
    Click(Child<QPushButton>(*editor, "BtnNext"));
    EXPECT_EQ(errors.size(), 1);
    // The refused name keeps the setup page up. Only the second Next, with a free name, moves on
    // to page 0.
    EXPECT_EQ(editor->PC->currentIndex(), 10);
    name->selectAll();
    QTest::keyClicks(name, "Office");
    Click(Child<QRadioButton>(*editor, "rbIMAP"));
    Click(Child<QPushButton>(*editor, "BtnNext"));
    EXPECT_EQ(editor->PC->currentIndex(), 0);
    EXPECT_TRUE(editor->BtnOK->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Office (IMAP)");
    QTest::keyClicks(Child<QLineEdit>(*editor, "EditInServer"), "imap.example.org");
    // The outgoing field was never typed into, so it copies the incoming server, and OK stores it
    // as SMTP.
    EXPECT_EQ(Child<QLineEdit>(*editor, "EditOutServer")->text(), "imap.example.org") << "the outgoing server follows";
    Click(editor->BtnOK);
    EXPECT_EQ(account.Name, "Office");
    EXPECT_EQ(account.Protocol, apIMAP4);
    EXPECT_TRUE(account.LeaveMail);
    EXPECT_EQ(account.SMTP, "imap.example.org");
}

TEST_F(AccountsWindowTest, ForgetRemovesTheTrustedCertificate)
{
    TtwAccount* account = Accounts->FindAccount("Work IMAP");
    // Set before the editor opens, because the Forget button shows only for an account that has a
    // fingerprint.
    account->TrustedCertSHA256 = QStringLiteral("AA:BB:CC");
    account->Modified = true;
    auto editor = OpenEditor(*account);
    auto* forget = Child<QPushButton>(*editor, "BtnForgetCert");
    EXPECT_TRUE(forget->isVisible());
    Click(forget);
    EXPECT_FALSE(forget->isVisible());
    Click(editor->BtnOK);
    ASSERT_TRUE(Accounts->SaveAccounts());
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks for the key in the raw text, so a key left behind with an empty value would fail as
    // well.
    EXPECT_FALSE(file.readAll().contains("TrustedCertSHA256"));
}

TEST_F(AccountsWindowTest, RefreshListReadsTheNewsServer)
{
    // The setting is static and outlasts this test, which is why the last line clears it again.
    TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile());
    TPeer& peer = TPeers::Instance().Nntp();
    TtwAccount account;
    account.Name = QStringLiteral("News");
    account.Protocol = apNNTP;
    account.POPServer = QStringLiteral("localhost:%1").arg(peer.Port(QStringLiteral("nntp")));
    account.POPUser = QString::fromLatin1(kPeerUser);
    account.POPPass = QString::fromLatin1(kPeerPassword);
    account.Newsgroup = QStringLiteral("sorla.test");
    auto editor = OpenEditor(account);
    editor->FetchNewsgroups = [](const TNewsgroupFetch& fetch, QWidget* caller) {
        return TFrmNNTPFetchList::FetchGroups(fetch, caller);
    };
    QStringList seen;
    QList<int> counts;
    QTimer watch;
    // A static hook that refers to this test's locals, so it is cleared as soon as the fetch is
    // over.
    TFrmNNTPFetchList::OnFetchStarted = [&](TFrmNNTPFetchList& window) {
        seen << window.windowTitle();
        Screenshot(window, "fetch-list.png");
        // Turns null when the window is destroyed, so a late timer tick does not touch a window
        // that is gone.
        QPointer<TFrmNNTPFetchList> shown(&window);
        QObject::connect(&watch, &QTimer::timeout, [shown, &counts] {
            if (shown && shown->isVisible())
                counts << shown->ProgressBar->format().toInt();
        });
        watch.start(1);
    };
    editor->PC->setCurrentIndex(1);
    // The click runs the whole fetch: FetchGroups returns the finished list, so the hook can be
    // cleared on the next line.
    Click(Child<QPushButton>(*editor, "BtnNNTPRefresh"));
    TFrmNNTPFetchList::OnFetchStarted = nullptr;
    watch.stop();
    EXPECT_EQ(seen, QStringList({"Fetching list"}));
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "the count only rises";
    auto* all = Child<QListWidget>(*editor, "AllGroupTree");
    const QList<QListWidgetItem*> test = all->findItems("sorla.test", Qt::MatchExactly);
    // Asserted, since first() on an empty list is not allowed.
    ASSERT_EQ(test.size(), 1);
    EXPECT_EQ(test.first()->checkState(), Qt::Checked) << "the subscribed group is checked";
    EXPECT_TRUE(editor->PC->isEnabled());

    // Checking another group subscribes it; Unsubscribe takes the first away.
    QListWidgetItem* other = nullptr;
    // Stops at the first group not subscribed yet. The server's other groups are not named here,
    // so any will do.
    for (int i = 0; i < all->count() && !other; ++i)
        if (all->item(i)->checkState() == Qt::Unchecked)
            other = all->item(i);
    ASSERT_NE(other, nullptr);
    other->setCheckState(Qt::Checked);
    auto* subscribed = Child<QListWidget>(*editor, "SubscribedList");
    EXPECT_EQ(subscribed->count(), 2);
    // Row 0 is the group subscribed from the start. Once it is taken away, only the newly checked
    // group is left to store.
    subscribed->item(0)->setSelected(true);
    Click(Child<QPushButton>(*editor, "BtnNNTPUnsub"));
    EXPECT_EQ(test.first()->checkState(), Qt::Unchecked);
    Click(editor->BtnOK);
    EXPECT_EQ(account.Newsgroup, other->text());

    // The lookup selects the first group that begins with the typed text.
    auto* add = Child<QLineEdit>(*editor, "EditNNTPAdd");
    QTest::keyClicks(add, "SORLA.T");
    // Calls the timer's handler directly instead of waiting for it. "SORLA.T" finding "sorla.test"
    // shows that the lookup ignores case.
    editor->TimerNNTPLookupTimer();
    EXPECT_EQ(all->currentItem()->text(), "sorla.test");
    TmsConnection::SetExtraCaFile(QString());
}

TEST_F(AccountsWindowTest, AFailingFetchLeavesTheListAndTheEditor)
{
    TtwAccount account;
    account.Name = QStringLiteral("News");
    account.Protocol = apNNTP;
    // Nothing normally listens on port 1 of the local machine, so the connection is refused at
    // once without a server.
    account.POPServer = QStringLiteral("127.0.0.1:1");
    auto editor = OpenEditor(account);
    editor->FetchNewsgroups = [](const TNewsgroupFetch& fetch, QWidget* caller) {
        return TFrmNNTPFetchList::FetchGroups(fetch, caller);
    };
    editor->PC->setCurrentIndex(1);
    Click(Child<QPushButton>(*editor, "BtnNNTPRefresh"));
    EXPECT_EQ(Child<QListWidget>(*editor, "AllGroupTree")->count(), 0);
    // The pages and OK have to be usable again after a failure as they are after a fetch that
    // worked.
    EXPECT_TRUE(editor->PC->isEnabled());
    EXPECT_TRUE(editor->BtnOK->isEnabled());
}

TEST_F(AccountsWindowTest, CancelEndsTheFetch)
{
    TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile());
    TPeer& peer = TPeers::Instance().Nntp();
    TNewsgroupFetch fetch;
    fetch.Host = QStringLiteral("localhost:%1").arg(peer.Port(QStringLiteral("nntp")));
    bool cancelled = false;
    // Runs once the window is up but before the list has come, so this click always meets a fetch
    // still under way.
    TFrmNNTPFetchList::OnFetchStarted = [&cancelled](TFrmNNTPFetchList& window) {
        Click(window.BtnCancel);
        // Read inside the hook: the window has to be hidden by the click itself, not later by the
        // end of the fetch.
        cancelled = !window.isVisible();
    };
    const QStringList groups = TFrmNNTPFetchList::FetchGroups(fetch, nullptr);
    TFrmNNTPFetchList::OnFetchStarted = nullptr;
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(groups.contains(QStringLiteral("sorla.test"))) << "the fetch ended before its list";
    TmsConnection::SetExtraCaFile(QString());
}

TEST_F(AccountsWindowTest, ARefusedCertificateIsAskedAboutAndTrustedOnlyOnYes)
{
    struct Case { bool yes; bool listed; const char* why; };
    const Case kCases[] = {
        {false, false, "No: nothing fetched, nothing trusted"},
        {true, true, "Yes: trusted for the account and the list fetched again"},
    };
    TPeer& peer = TPeers::Instance().Nntp();
    for (const Case& c : kCases) {
        TtwAccount account;
        account.Name = QStringLiteral("Secure News");
        account.Protocol = apNNTP;
        // The peer's TLS port, and no extra CA file is set in this test, so the certificate is
        // refused and the question comes up.
        account.POPServer = QStringLiteral("localhost:%1").arg(peer.Port(QStringLiteral("nntps")));
        account.SSLIn = 1;
        auto editor = OpenEditor(account);
        editor->FetchNewsgroups = [](const TNewsgroupFetch& fetch, QWidget* caller) {
            return TFrmNNTPFetchList::FetchGroups(fetch, caller);
        };
        QStringList asked;
        editor->ApproveCertificate = [&](const TtwAccount& edited, const QString& fingerprint, const QString&) {
            asked << edited.Name + u' ' + fingerprint;
            return c.yes;
        };
        editor->PC->setCurrentIndex(1);
        Click(Child<QPushButton>(*editor, "BtnNNTPRefresh"));
        // Exactly one question in both cases: after Yes the second fetch goes through without
        // asking again.
        ASSERT_EQ(asked.size(), 1) << c.why;
        EXPECT_TRUE(asked.first().startsWith("Secure News ")) << c.why;
        // The account name has a space of its own, so "Secure News AA" splits into "Secure",
        // "News" and "AA", and the fingerprint begins at section 2.
        const QString fingerprint = asked.first().section(u' ', 2);
        auto* all = Child<QListWidget>(*editor, "AllGroupTree");
        EXPECT_EQ(!all->findItems("sorla.test", Qt::MatchExactly).isEmpty(), c.listed) << c.why;
        EXPECT_EQ(editor->Editor().Fields.TrustedCert, c.yes ? fingerprint : QString()) << c.why;
        // The button is not on the current page, so isVisible() would be false either way.
        // isHidden() tells whether its parent was hidden explicitly.
        EXPECT_EQ(!Child<QPushButton>(*editor, "BtnForgetCert")->parentWidget()->isHidden(), c.yes) << c.why;
        Click(editor->BtnOK);
        // The answer is first held in the editor's fields, and OK carries it into the account.
        // After No there is nothing to store.
        EXPECT_EQ(account.TrustedCertSHA256, c.yes ? fingerprint : QString()) << c.why;
    }
}

TEST_F(AccountsWindowTest, TheSkinColoursThePages)
{
    TtwAccount* account = Accounts->FindAccount("Work IMAP");
    auto editor = OpenEditor(*account);
    TSkin skin;
    // The low byte is red: 0x99, then 0x66 green and 0x33 blue.
    skin.NamedColour(63 - 42) = 0x00336699; // BGR: #996633
    editor->InitSkin(skin);
    QWidget* page = editor->PC->currentWidget();
    const QImage shot = page->grab().toImage();
    // Samples three pixels in from the bottom right corner, where the page's own background shows.
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(0x99, 0x66, 0x33));
    Screenshot(*editor, "account-editor-skin.png");
}
