// The "View Mail on Server" window against Dovecot's POP3, driven by keys and
// clicks: Connect lists the rows, G, L and D mark one, Enter processes, F5
// adds what arrived, Ctrl+Del starts over, and closing hides or frees it.
#include "mail/transport/tests/CheckMailFixture.h"

#include "foundation/CScopedBinding.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "shell/IMessageFilters.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds the window over a real account and counts finished runs. A test wraps any action that
// talks to the server in WaitRun, and then reads the rows through Cell and RowOfSubject.
class RemoteForm : public CheckMail {
protected:
    void SetUp() override
    {
        CheckMail::SetUp();
        // A news account stands beside the POP one to show that the window's account box leaves it
        // out.
        auto news = std::make_unique<TtwAccount>();
        news->Name = QStringLiteral("News");
        news->Protocol = apNNTP;
        World.Accounts->Add(std::move(news));
        Remote = std::make_unique<TFrmRemote>(*World.Accounts);
        Remote->AccountName = World.Account().Name;
        Remote->OnRunEnded = [this] { ++Runs; };
        // One title for the user columns: column 6 gets it, and column 7 stays without one and is
        // expected to be hidden.
        Form = std::make_unique<TFrmRemoteForm>(*Remote, QStringList {QStringLiteral("Found")});
        Form->show();
    }
    void TearDown() override
    {
        // The form was built on Remote, and Remote on World's accounts, so they go in the reverse
        // order of their making, before the base fixture takes its part down.
        Form.reset();
        Remote.reset();
        CheckMail::TearDown();
    }
    void WaitRun(const std::function<void()>& act)
    {
        // The count is taken before acting, so a run that ends inside act() is noticed too. A
        // failed ASSERT leaves just this helper, and the test continues after it.
        const int before = Runs;
        act();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Runs > before; }, 60000)) << "the run did not end";
    }
    // The row must exist, since topLevelItem gives null outside the list. Check a -1 from
    // RowOfSubject before passing it here.
    QString Cell(int row, int column) const { return Form->IndexTree->topLevelItem(row)->text(column); }
    int RowOfSubject(const QString& subject) const
    {
        for (int i = 0; i < Form->IndexTree->topLevelItemCount(); ++i)
            if (Cell(i, 0) == subject)
                return i;
        return -1;
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Form->IndexTree, Qt::Key(key), modifiers);
    }
    void SelectRow(int row)
    {
        Form->IndexTree->setFocus();
        Form->IndexTree->setCurrentItem(Form->IndexTree->topLevelItem(row));
    }

    // These bindings are made when the fixture is constructed, before SetUp runs, and undone after
    // TearDown. Filters is declared ahead of BoundFilters because the binding takes its address,
    // and members are destroyed in reverse order.
    TScopedBinding<SetNetworkHost> BoundHost {&World.Host};
    TScopedBinding<SetProgressTasks> BoundTasks {World.Errors.get()};
    TPassThroughFilters Filters;
    TScopedBinding<SetMessageFilters> BoundFilters {&Filters};
    std::unique_ptr<TFrmRemote> Remote;
    std::unique_ptr<TFrmRemoteForm> Form;
    int Runs = 0;
};

} // namespace

TEST_F(RemoteForm, ConnectMarkProcessRefreshAndStartOver)
{
    for (int n = 1; n <= 10; ++n)
        Put(n, FixtureMessage(n));
    QStringList accounts;
    for (int i = 0; i < Form->AccountsList->count(); ++i)
        accounts << Form->AccountsList->itemText(i);
    EXPECT_EQ(accounts, QStringList {World.Account().Name}) << "no news or feed account in the box";
    WaitRun([&] { QTest::mouseClick(Form->BtnConnect, Qt::LeftButton); });
    ASSERT_EQ(Form->IndexTree->topLevelItemCount(), 10) << World.Host.Log.join(u'\n').toStdString();
    EXPECT_TRUE(Form->PnlCommands->isVisible());
    EXPECT_FALSE(Form->Toolbar->isVisible());
    EXPECT_FALSE(Form->BtnStop->isVisible());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Viewing mail for: Check"));
    EXPECT_EQ(Form->StatusBar->text(), QStringLiteral("10 messages on the server"));
    // With the newest first, message 10 is on row 0 and message 3 would be on row 7. The test
    // looks rows up by subject and so does not rely on that.
    EXPECT_EQ(Cell(0, 10), QStringLiteral("10")) << "sorted by server order, newest first";
    EXPECT_FALSE(Form->IndexTree->isColumnHidden(6));
    EXPECT_TRUE(Form->IndexTree->isColumnHidden(7)) << "a user column without a title is hidden";

    const int row = RowOfSubject(QStringLiteral("check 3"));
    SelectRow(row);
    QStringList marks;
    // Each key acts on the marks the one before left, so the order matters: G on an unmarked row
    // gives GL, L reduces it to L, D replaces that, and G then joins D as GD.
    for (const int key : {Qt::Key_G, Qt::Key_L, Qt::Key_D, Qt::Key_G}) {
        Press(key);
        marks << Cell(RowOfSubject(QStringLiteral("check 3")), 9);
    }
    EXPECT_EQ(marks, QStringList({QStringLiteral("GL"), QStringLiteral("L"), QStringLiteral("D"), QStringLiteral("GD")}));
    FormsTest::Screenshot(Form.get(), QStringLiteral("view-mail-on-server"));

    // The row is marked GD at this point, so one run must both store the message and take it off
    // the list: 10 - 1 = 9 rows.
    WaitRun([&] { Press(Qt::Key_Return); });
    EXPECT_EQ(Form->IndexTree->topLevelItemCount(), 9);
    EXPECT_EQ(RowOfSubject(QStringLiteral("check 3")), -1);
    const QList<QByteArray> stored = World.StoredMessages();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(Parsed(stored[0])->Subject, QStringLiteral("check 3"));

    Put(11, FixtureMessage(11));
    Put(12, FixtureMessage(12));
    SelectRow(0);
    WaitRun([&] { Press(Qt::Key_F5); });
    // Refreshing keeps the nine rows and adds the two new messages: 9 + 2 = 11.
    EXPECT_EQ(Form->IndexTree->topLevelItemCount(), 11);

    // No WaitRun here: the list is expected to be empty as soon as the key has been handled.
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Form->IndexTree->topLevelItemCount(), 0);
    EXPECT_TRUE(Form->Toolbar->isVisible());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("View Mail on Server"));
}

TEST_F(RemoteForm, ClosingWithRowsHidesAndEmptyFreesAndRemembersTheAccount)
{
    Put(1, FixtureMessage(1));
    QString freed;
    int saves = 0;
    Form->OnFreed = [&](const QString& account) { freed = account; };
    Form->OnSaveSettings = [&] { ++saves; };
    WaitRun([&] { QTest::mouseClick(Form->BtnConnect, Qt::LeftButton); });
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(freed.isEmpty()) << "rows listed: only hidden";
    Form->show();
    // Empties the list while the window is open, so the next close takes the other path and frees
    // it. The account's name must survive this, as OnFreed reports it.
    Remote->StartOver();
    Form->close();
    EXPECT_EQ(freed, World.Account().Name);
    // One save for the close that hid the window and one for the close that freed it.
    EXPECT_EQ(saves, 2);
}
