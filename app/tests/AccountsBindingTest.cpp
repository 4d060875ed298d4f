// The accounts dialog reached from the running program: F3 (the frame's
// "&Accounts Setup..." item) opens it, its editor changes an account, OK
// writes the accounts file; an "edit/account" link opens the editor alone.
#include "app/tests/MailUiFrameTest.h"

#include "FindWidget.h"
#include "app/mail/CAccountsBindings.h"
#include "app/tests/StoredMessages.h"
#include "mail/model/CAccounts.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FAccounts.h"
#include "mail/ui/forms/FAccountsService.h"
#include "mail/ui/forms/FEditAccount.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/IAccountsService.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAccBar.h"
#include "shell/CAppBar.h"
#include "shell/CPaneLayout.h"
#include "shell/forms/FSidebar.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "SorlaTestPaths.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Runs the frame with a writable copy of a known accounts file. Dialogs are driven by zero timers
// set in the windows' shown hooks, since the key press or link that opens one returns only after
// it has closed.
class AccountsBindingTest : public MailUiFrameTest {
protected:
    void SetUp() override
    {
        MailUiFrameTest::SetUp();
        ASSERT_TRUE(QFile::copy(SORLA_SOURCE_DIR + QStringLiteral("/mail/model/tests/data/accounts_golden.ini"),
                                Data + QStringLiteral("accounts.ini")));
        // QFile::copy carries the permissions over, so a read-only source tree would give a copy
        // that the dialog's OK could not write.
        QFile::setPermissions(Data + QStringLiteral("accounts.ini"), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The program with the mail windows' and the accounts units bound.
    void RunWithAccounts(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Bindings = std::make_unique<TMailUiBindings>(ui);
                               Accounts = std::make_unique<TAccountsBindings>(ui, *Bindings);
                               // Called with the controller to bind and with null to take down.
                               // Accounts is bound second and destroyed first because it was made
                               // from Bindings.
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       Bindings->Bind(main);
                                       Accounts->Bind(main);
                                       return;
                                   }
                                   Accounts.reset();
                                   Bindings.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    QByteArray AccountsFile() const
    {
        QFile file(Data + QStringLiteral("accounts.ini"));
        // A file that can't be opened reads as empty, so the contains checks fail instead of
        // passing by accident.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TAccountsBindings> Accounts;
};

// Types the full name into the editor and presses its OK, once it runs.
void FillEditor(TFrmEditAccount& editor, const QString& name)
{
    // The zero timer fires once an event loop runs again, which is the editor's own when it opens
    // modally. With the editor as context object it is dropped if the editor goes first.
    QTimer::singleShot(0, &editor, [&editor, name] {
        auto* field = editor.findChild<QLineEdit*>(QStringLiteral("EditName"));
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::mouseClick(editor.BtnOK, Qt::LeftButton);
    });
}

} // namespace

TEST_F(AccountsBindingTest, F3OpensTheDialogWhoseEditorChangesAnAccount)
{
    QStringList seen;
    RunWithAccounts([&](TFrmMain& main, TFrmApp& frame) {
        // The service is there only while the unit is bound; the last check of this test expects
        // null again.
        ASSERT_NE(AccountsService(), nullptr);
        auto* item = frame.findChild<QAction*>(QStringLiteral("Accounts1"));
        ASSERT_NE(item, nullptr);
        TAccountsWindows* windows = Accounts->Windows();
        windows->OnEditorShown = [](TFrmEditAccount& editor) { FillEditor(editor, QStringLiteral("Anna Work")); };
        windows->OnAccountsShown = [&seen](TFrmAccounts& dialog) {
            // Runs inside the dialog's loop. The click on BtnEdit comes back only when the editor
            // has closed, which the timer set by FillEditor brings about, so the click on OK finds
            // the changed account.
            QTimer::singleShot(0, &dialog, [&seen, &dialog] {
                seen << dialog.windowTitle();
                QListWidget* tree = dialog.AccountTree;
                // Row 1 is the second account; the check on Work IMAP below holds only if that is
                // the one in that row.
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->item(1)).center());
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtnEdit")), Qt::LeftButton);
                QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
            });
        };
        QTest::keyClick(&frame, Qt::Key_F3);
        EXPECT_EQ(main.Accounts()->FindAccount(QStringLiteral("Work IMAP"))->FullName, "Anna Work");
        // The check before reads the account in memory, this one the file, so OK must have saved
        // before F3 returned.
        EXPECT_TRUE(AccountsFile().contains("Name=Anna Work"));
        EXPECT_TRUE(item->isEnabled());
    });
    // One title means the dialog opened exactly once.
    EXPECT_EQ(seen, QStringList({"Email, Newsgroup and RSS Accounts"}));
    EXPECT_EQ(AccountsService(), nullptr);
}

// A new news account made in the dialog keeps no outgoing server: its news
// server is no mail server, and the list shows no "SMTP" line for it.
TEST_F(AccountsBindingTest, ANewNewsAccountTakesNoOutgoingServerFromItsNewsServer)
{
    QString row;
    RunWithAccounts([&](TFrmMain& main, TFrmApp& frame) {
        TAccountsWindows* windows = Accounts->Windows();
        windows->OnEditorShown = [](TFrmEditAccount& editor) {
            QTimer::singleShot(0, &editor, [&editor] {
                auto* name = editor.findChild<QLineEdit*>(QStringLiteral("EditAccountName"));
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Usenet"));
                auto* news = editor.findChild<QRadioButton*>(QStringLiteral("rbNews"));
                // Clicks near the left edge, on the button's indicator, as the middle of a wide
                // radio button can lie outside the part that takes clicks.
                QTest::mouseClick(news, Qt::LeftButton, {}, QPoint(8, news->height() / 2));
                QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("BtnNext")), Qt::LeftButton);
                QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("EditInServer")),
                                 QStringLiteral("127.0.0.1:1190"));
                QTest::mouseClick(editor.BtnOK, Qt::LeftButton);
            });
        };
        windows->OnAccountsShown = [&row](TFrmAccounts& dialog) {
            QTimer::singleShot(0, &dialog, [&row, &dialog] {
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtnNew")), Qt::LeftButton);
                // The row is copied while the dialog still exists and checked after the run. Rows
                // are matched by their accessible text, as the shown text holds the server too;
                // with no match row stays empty and the server check fails.
                for (int i = 0; i < dialog.AccountTree->count(); ++i)
                    if (dialog.AccountTree->item(i)->data(Qt::AccessibleTextRole).toString() == u"Usenet")
                        row = dialog.AccountTree->item(i)->text();
                QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
            });
        };
        QTest::keyClick(&frame, Qt::Key_F3);
        const TtwAccount* usenet = main.Accounts()->FindAccount(QStringLiteral("Usenet"));
        ASSERT_NE(usenet, nullptr);
        EXPECT_EQ(usenet->Protocol, apNNTP);
        // The port stays part of the server text and is not split off.
        EXPECT_EQ(usenet->POPServer, QStringLiteral("127.0.0.1:1190"));
        EXPECT_TRUE(usenet->SMTP.isEmpty()) << usenet->SMTP.toStdString();
        EXPECT_FALSE(usenet->IsOutgoing);
    });
    EXPECT_TRUE(row.contains(QLatin1String("127.0.0.1:1190"))) << row.toStdString();
    EXPECT_FALSE(row.contains(QLatin1String("SMTP"))) << row.toStdString();
}

TEST_F(AccountsBindingTest, AnEditAccountLinkOpensTheEditorAndSaves)
{
    RunWithAccounts([&](TFrmMain& main, TFrmApp&) {
        QStringList titles;
        Accounts->Windows()->OnEditorShown = [&titles](TFrmEditAccount& editor) {
            titles << editor.windowTitle();
            FillEditor(editor, QStringLiteral("Feeds"));
        };
        // The link spells the name in small letters and must still find Home POP, so the lookup
        // has to ignore case.
        ExecuteInternalCommand(QStringLiteral("edit/account/home pop"), {TCommandSender::TKind::Frame, nullptr});
        EXPECT_EQ(titles, QStringList({"Home POP (APOP)"}));
        EXPECT_EQ(main.Accounts()->FindAccount(QStringLiteral("Home POP"))->FullName, "Feeds");
        ExecuteInternalCommand(QStringLiteral("edit/account/Nobody"), {TCommandSender::TKind::Frame, nullptr});
        EXPECT_EQ(titles.size(), 1) << "no account of that name: nothing opens";
    });
    // Read after the run has ended, so the saved name must also outlive the shutdown.
    EXPECT_TRUE(AccountsFile().contains("Name=Feeds"));
}

TEST_F(AccountsBindingTest, AloneInTheAccountsBarShowsOnlyThatAccountsMessages)
{
    RunWithAccounts([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        // The X-Account header ties the first two messages to an account; the third has none and
        // so shows only while no account is alone.
        StoreMessageText(*in, "From: a@example.org\r\nX-Account: Home POP\r\nSubject: Home\r\n\r\nA\r\n");
        StoreMessageText(*in, "From: b@example.org\r\nX-Account: Work IMAP\r\nSubject: Work\r\n\r\nB\r\n");
        StoreMessageText(*in, "From: c@example.org\r\nSubject: Nobody's\r\n\r\nC\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* pane = FindWidget<TMessageListPane>(frame);
        auto* bar = FindWidget<TFrmAccBar>(frame);
        ASSERT_TRUE(pane && bar);
        // All three rows must be there first, or a later count of 1 could come from a list still
        // filling.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == 3; }));
        // The "Accounts" section opened in its side bar, as a click on its header does.
        TFrmSidebar* side = frame.GetSidebarForSection(ssAccounts);
        ASSERT_NE(side, nullptr);
        side->EnsureSectionVisible(ssAccounts);
        side->Bar().ExpandSection(ssAccounts);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return bar->AccountTree->isVisible(); }));
        // Looks through every cell, so it needs no column number, and keeps only the three known
        // subjects. Sorting makes the result independent of the list's order.
        const auto shownSubjects = [&] {
            QStringList subjects;
            QAbstractItemModel* model = pane->View()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    if (const QString text = model->index(r, c).data().toString();
                        text == u"Home" || text == u"Work" || text == u"Nobody's")
                        subjects << text;
            subjects.sort();
            return subjects;
        };
        // A release over the account's "Alone" button, as the user clicks it.
        const auto clickAlone = [&](const char* name) {
            // A failed ASSERT leaves only this lambda, not the test.
            TtwAccount* account = main.Accounts()->FindAccount(QLatin1String(name));
            ASSERT_TRUE(account && account->BarNode);
            QTreeWidget* tree = bar->AccountTree;
            const QRect row = tree->visualItemRect(static_cast<QTreeWidgetItem*>(account->BarNode));
            tree->viewport()->repaint(); // the buttons sit at the painted width
            ASSERT_GT(bar->PaintedRowWidth, 0);
            // Aims at the middle of the second button from the right: past one button and a gap of
            // 4, then half a button. With a painted width of 200 and a button width of 20, that is
            // 200 - 20 - 4 - 10 = 166.
            const int x = bar->PaintedRowWidth - bar->ButtonWidth - 4 - bar->ButtonWidth / 2;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
        };

        clickAlone("Home POP");
        EXPECT_TRUE(main.Accounts()->FindAccount(QStringLiteral("Home POP"))->ViewFilter);
        // The list may filter later than the click, so the count is waited for.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane->List().VisibleCount() == 1; })) << pane->List().VisibleCount();
        EXPECT_EQ(shownSubjects(), QStringList({"Home"}));
        // Alone adds up: a second account joins the first instead of replacing it, giving 2 rows.
        clickAlone("Work IMAP");
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane->List().VisibleCount() == 2; })) << pane->List().VisibleCount();
        EXPECT_EQ(shownSubjects(), QStringList({"Home", "Work"}));
        // A second click takes the mark off again. With both off no filter is left, and the
        // message without an account returns, giving 3.
        clickAlone("Home POP");
        clickAlone("Work IMAP");
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane->List().VisibleCount() == 3; }))
            << "no account alone: every message again";
        EXPECT_EQ(shownSubjects(), QStringList({"Home", "Nobody's", "Work"}));
    });
}
