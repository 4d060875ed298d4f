// A news account in the whole program against the INN peer, as a user walks
// it: groups subscribed in the account editor appear as rows of the folder
// tree, a click on one lists its articles, a click on an article shows it, a
// follow-up written in the composer reaches the server, and a later start
// shows the same tree. Also run under Xvfb (the "xvfb" entry).
#include "FindWidget.h"
#include "MessageListRows.h"
#include "ViewerTestSupport.h"
#include "WholeProgramTest.h"

#include "app/compose/CComposeBindings.h"
#include "app/mail/CAccountsBindings.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IStoreRows.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/tests/support/TPeers.h"
#include "mail/ui/forms/FAccountsService.h"
#include "mail/ui/forms/FEditAccount.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QAbstractItemModel>
#include <QDateTime>
#include <QPointer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

QString NewsServer()
{
    return QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
}

// Posts an article to the group as another reader would.
void PostArticle(const QString& group, const QString& subject, const QByteArray& id, const QByteArray& body)
{
    TmsNNTPClient poster;
    poster.SetHost(NewsServer());
    poster.Connect();
    poster.Post("From: Ann <ann@example.org>\r\nNewsgroups: " + group.toUtf8() + "\r\nSubject: " + subject.toUtf8()
                + "\r\nMessage-ID: " + id + "\r\n\r\n" + body);
    poster.Quit();
}

// The subjects the server's group holds now. An article's subject is
// written after two blanks, which the overview keeps one of.
QStringList ServerSubjects(const QString& group)
{
    TmsNNTPClient reader;
    reader.SetHost(NewsServer());
    reader.Connect();
    reader.SetNewsgroup(group);
    QStringList subjects;
    for (const TXoverLine& line : reader.Xover(reader.GroupFirst, reader.GroupLast))
        subjects << QString::fromUtf8(line.Subject).trimmed();
    reader.Quit();
    return subjects;
}

TFolderTreeView* FolderTree(TFrmApp& frame)
{
    auto* pane = FindWidget<TFrmMailboxesPane>(frame);
    return pane ? pane->Tree() : nullptr;
}

// The row of the tree a user sees for the account's group: its mailbox, or
// nullptr while the tree shows none.
TtwMailbox* GroupRow(TFrmApp& frame, const QString& group)
{
    TFolderTreeView* tree = FolderTree(frame);
    if (!tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const IFolderTreeRow* row = tree->RowOf(*it);
        TtwMailbox* mailbox = row ? row->Mailbox() : nullptr;
        if (mailbox && mailbox->StoreType == stNews && mailbox->ServerMailbox == group && !mailbox->AccountRoot)
            return mailbox;
    }
    return nullptr;
}

// What the tree shows, row by row, for a failure's message.
std::string TreeRows(TFrmApp& frame)
{
    std::string rows;
    TFolderTreeView* tree = FolderTree(frame);
    for (QTreeWidgetItemIterator it(tree); tree && *it; ++it) {
        const IFolderTreeRow* row = tree->RowOf(*it);
        TtwMailbox* mailbox = row ? row->Mailbox() : nullptr;
        rows += "\n" + (*it)->text(0).toStdString() + (mailbox ? " [" + mailbox->ServerMailbox.toStdString() + "]" : "");
    }
    return rows;
}

// The subjects the message list holds, answers under their threads included.
QStringList ListSubjects(TFrmApp& frame)
{
    QStringList subjects;
    auto* pane = FindWidget<TMessageListPane>(frame);
    QAbstractItemModel* model = pane ? pane->View()->model() : nullptr;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; model && row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, lcSubject, parent);
            subjects << index.data().toString();
            walk(model->index(row, 0, parent));
        }
    };
    walk({});
    return subjects;
}

// Clicks the group's row as a user opens a folder.
bool ClickGroupRow(TFrmApp& frame, TtwMailbox* group)
{
    TFolderTreeView* tree = FolderTree(frame);
    QTreeWidgetItem* item = group && group->FolderNode ? tree->ItemOf(group->FolderNode) : nullptr;
    if (!item)
        return false;
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    return true;
}

class NewsgroupRoad : public WholeProgramTest {
public:
    // The composer the frame's news command opens, once it takes keys.
    QPointer<TFrmCompose> ComposerOf(TFrmApp& frame, const char* command)
    {
        auto* compose = Unit<TComposeBindings>();
        const qsizetype before = compose ? compose->Composers().size() : 0;
        auto* action = frame.findChild<QAction*>(QLatin1String(command));
        if (!compose || !action)
            return nullptr;
        frame.Menus->RefreshStates();
        if (!action->isEnabled())
            return nullptr;
        action->trigger();
        if (!FormsTest::WaitFor([&] { return compose->Composers().size() == before + 1; }))
            return nullptr;
        QPointer<TFrmCompose> w = compose->Composers().last();
        if (!QTest::qWaitForWindowActive(w, TestGuard(30000)))
            return nullptr;
        return w;
    }

    // Types the text into the body and sends with Ctrl+Enter.
    static void SendBody(QPointer<TFrmCompose> w, const QString& text)
    {
        w->Body->setFocus();
        QTest::keyClicks(w->Body, text);
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }, 30000)) << "the composer closes once posted";
    }

protected:
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        Write(Data + QStringLiteral("accounts.ini"),
              "[Home]\r\nEmail=bob@example.org\r\nName=Bob\r\nPOPServer=127.0.0.1\r\n"
              "[Local News]\r\nEmail=bob@example.org\r\nName=Bob\r\nNNTP=1\r\nCheckMail=0\r\nPOPServer="
                  + NewsServer().toUtf8() + "\r\nNewsgroup=\r\n");
    }

    // The account editor on "Local News": the groups fetched from the
    // server, the group ticked, OK.
    void SubscribeInTheEditor(const QString& group)
    {
        auto* accounts = Unit<TAccountsBindings>();
        ASSERT_NE(accounts, nullptr);
        bool ticked = false;
        accounts->Windows()->OnEditorShown = [&](TFrmEditAccount& editor) {
            QTimer::singleShot(0, &editor, [&] {
                QWidget* page = editor.findChild<QWidget*>(QStringLiteral("TabNews"));
                editor.PC->setCurrentWidget(page);
                QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("BtnNNTPRefresh")), Qt::LeftButton);
                auto* list = editor.findChild<QListWidget*>(QStringLiteral("AllGroupTree"));
                const QList<QListWidgetItem*> rows = list->findItems(group, Qt::MatchExactly);
                if (rows.size() == 1) {
                    list->scrollToItem(rows[0]);
                    const QRect rect = list->visualItemRect(rows[0]);
                    // The check box sits at the row's left end.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
                    ticked = rows[0]->checkState() == Qt::Checked;
                }
                QTest::mouseClick(editor.BtnOK, Qt::LeftButton);
            });
        };
        ExecuteInternalCommand(QStringLiteral("edit/account/Local News"), {TCommandSender::TKind::Frame, nullptr});
        accounts->Windows()->OnEditorShown = nullptr;

        ASSERT_TRUE(ticked) << "the server's group list holds " << group.toStdString();
    }
};

} // namespace

TEST_F(NewsgroupRoad, SubscribedGroupsAreRowsWhoseArticlesAreReadAndAnswered)
{
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString subject = QStringLiteral("road question ") + stamp;
    PostArticle(QStringLiteral("sorla.test"), subject, "<q" + stamp.toUtf8() + "@road.sorla.test>",
                "Which way to the station?\r\n");

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        frame.resize(1200, 800);
        ASSERT_NO_FATAL_FAILURE(SubscribeInTheEditor(QStringLiteral("sorla.test")));
        EXPECT_EQ(main.Accounts()->FindAccount(QStringLiteral("Local News"))->Newsgroup, QStringLiteral("sorla.test"));
        TtwMailbox* group = nullptr;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return (group = GroupRow(frame, QStringLiteral("sorla.test"))); }))
            << "the subscribed group is a row of the folder tree; it shows:" << TreeRows(frame);
        FormsTest::Screenshot(&frame, QStringLiteral("news-group-row"));

        ASSERT_TRUE(ClickGroupRow(frame, group));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, subject, Qt::NoModifier); }, 60000))
            << "the group's articles are listed";
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(ViewerTest::kSchemesRegistered);
        QString page;
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] {
                page = ViewerTest::PageText(preview->Viewer());
                return page.contains(QStringLiteral("Which way to the station?"));
            },
            60000))
            << "the article is shown; the page says: " << page.toStdString();

        // A follow-up: the composer is addressed to the group, and what is
        // posted reaches the server.
        QPointer<TFrmCompose> reply = ComposerOf(frame, "MenuFollowupArticle");
        ASSERT_FALSE(reply.isNull()) << "Follow-up Article opens a composer";
        EXPECT_TRUE(reply->PnlGroup->isVisible());
        EXPECT_EQ(reply->EditGroup->text(), QStringLiteral("sorla.test"));
        SendBody(reply, QStringLiteral("Take the second left."));
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] { return ServerSubjects(QStringLiteral("sorla.test")).contains(QStringLiteral("Re: ") + subject); }, 30000))
            << "the follow-up is on the server; it holds: "
            << ServerSubjects(QStringLiteral("sorla.test")).join(u'|').toStdString();

        // A new article from the group's folder is addressed to it too.
        QPointer<TFrmCompose> article = ComposerOf(frame, "MenuNewArticle");
        ASSERT_FALSE(article.isNull()) << "New Article opens a composer";
        EXPECT_TRUE(article->PnlGroup->isVisible());
        EXPECT_EQ(article->EditGroup->text(), QStringLiteral("sorla.test"));
        article->EditSubject->setFocus();
        QTest::keyClicks(article->EditSubject, QStringLiteral("road notice ") + stamp);
        SendBody(article, QStringLiteral("The station moved."));
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] { return ServerSubjects(QStringLiteral("sorla.test")).contains(QStringLiteral("road notice ") + stamp); },
            30000))
            << "the new article is on the server";
    });

    // A later start shows the same row, whose folder lists what was read.
    RunProgram([&](TFrmMain&, TFrmApp& frame) {
        frame.resize(1200, 800);
        TtwMailbox* group = nullptr;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return (group = GroupRow(frame, QStringLiteral("sorla.test"))); }))
            << "after a restart the tree shows:" << TreeRows(frame);
        ASSERT_TRUE(ClickGroupRow(frame, group));
        const QStringList listed = {subject, QStringLiteral("Re: ") + subject, QStringLiteral("road notice ") + stamp};
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] {
                const QStringList shown = ListSubjects(frame);
                return std::all_of(listed.cbegin(), listed.cend(), [&](const QString& s) { return shown.contains(s); });
            },
            60000))
            << "the list shows: " << ListSubjects(frame).join(u'|').toStdString();

        // Unsubscribed in the editor, the group leaves the tree.
        auto* accounts = Unit<TAccountsBindings>();
        accounts->Windows()->OnEditorShown = [&](TFrmEditAccount& editor) {
            QTimer::singleShot(0, &editor, [&] {
                editor.PC->setCurrentWidget(editor.findChild<QWidget*>(QStringLiteral("TabNews")));
                auto* subscribed = editor.findChild<QListWidget*>(QStringLiteral("SubscribedList"));
                const QList<QListWidgetItem*> rows = subscribed->findItems(QStringLiteral("sorla.test"), Qt::MatchExactly);
                if (rows.size() == 1)
                    QTest::mouseClick(subscribed->viewport(), Qt::LeftButton, {}, subscribed->visualItemRect(rows[0]).center());
                QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("BtnNNTPUnsub")), Qt::LeftButton);
                QTest::mouseClick(editor.BtnOK, Qt::LeftButton);
            });
        };
        ExecuteInternalCommand(QStringLiteral("edit/account/Local News"), {TCommandSender::TKind::Frame, nullptr});
        accounts->Windows()->OnEditorShown = nullptr;
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !GroupRow(frame, QStringLiteral("sorla.test")); }))
            << "after unsubscribing the tree shows:" << TreeRows(frame);
    });
}
