// The address books' pop-ups as the program shows them: the message
// header's address opens the address pop-up, the composer's body and the
// frame's "New Message to &Favourite" list the V.I.P. contacts, messages
// dropped on a contact's row are forwarded to it, and a deletion question
// stops at "No to All".
#include "shell/tests/forms/FrameTestSupport.h"

#include "FindWidget.h"
#include "MessageListRows.h"
#include "app/compose/CComposeBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/contacts/CInsertAddressBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/tests/ContactBookLine.h"
#include "app/tests/StoredMessages.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FAddressModel.h"
#include "foundation/CCommandLink.h"
#include "mail/model/CAccounts.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CInternalCommand.h"
#include "shell/CMessageDrops.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FUiServices.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {

// Checks the places where a contact's address passes between the address books, the mail windows
// and the composer. Run writes a book with the V.I.P. Joanna and the plain contact Bill, creates
// and binds four units, sets up one account to write from and then calls the test. Most tests send
// menu, key or drop events to the widgets and then look at the composer or the body text that
// results. The fixture's unit pointers are filled while the services are bound and emptied when
// AlsoBind gets null, so they can be used only within the test's callback.
QByteArray VipLine(const char* first, const char* last, const char* email, const char* uid)
{
    // trimmed() takes the line end off before the split, or it would end up in the last field. The
    // return puts a CRLF back, so that another line can follow directly.
    QStringList fields = CommaTextToList(QString::fromUtf8(BookLine(first, last, email, uid).trimmed()));
    // Field 12, counted from 0, is the one difference between Joanna's line and Bill's. Assigning
    // through the index does not lengthen the list, so the line must already have at least 13
    // fields.
    fields[12] = QStringLiteral("1");
    return ListToCommaText(fields).toUtf8() + "\r\n";
}

class AddressPopupsRoad : public FrameTest {
protected:
    // The program with the address books, the composer and the mail windows
    // bound; a book "Home" with a V.I.P. and an account to write from.
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The two lines are simply joined, which works because VipLine ends its line with CRLF.
        Write(Data + QStringLiteral("Address/Home.ini"),
              VipLine("Joanna", "Fox", "jo@example.org", "1_0_1") + BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
        // Of the callbacks passed here, the last one runs before the first: it creates the units
        // that the first one uses. RunFrame's result must be 0.
        EXPECT_EQ(RunFrame(
                      [&](TFrmMain& main, TFrmApp& frame) {
                          main.ShowHelpFlyAtStart = false;
                          // DefaultAccount is a plain pointer, so it is emptied before the account
                          // list it may point into is cleared.
                          main.DefaultAccount = nullptr;
                          main.Accounts()->Clear();
                          auto account = std::make_unique<TtwAccount>();
                          account->Name = QStringLiteral("Home");
                          account->Email = QStringLiteral("me@example.org");
                          // Taken before the move below, which leaves account null. The list owns
                          // the account from then on and home merely points to it.
                          TtwAccount* home = account.get();
                          ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
                          main.DefaultAccount = home;
                          // Loaded before during() is called, as the tests expect the contacts to
                          // be there from their first step.
                          Contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
                          during(main, frame);
                          // Closes the composers a test left open while the units behind them
                          // still exist.
                          for (TFrmCompose* composer : Compose->Composers())
                              composer->close();
                      },
                      {},
                      [&](TFormUiServices& ui) {
                          Ui = &ui;
                          Contacts = std::make_unique<TContactsBindings>(&ui);
                          Compose = std::make_unique<TComposeBindings>(&ui);
                          Mail = std::make_unique<TMailUiBindings>(ui);
                          // Built from references to Contacts and Compose, so those two must be
                          // created earlier and destroyed later.
                          Insert = std::make_unique<TInsertAddressBindings>(*Contacts, *Compose);
                          BindServices = [&](TShellServices& services) {
                              Contacts->AddServices(services);
                              Compose->AddServices(services);
                              Mail->AddServices(services);
                          };
                          // Called with the main form to bind the units, and with null to take
                          // them down.
                          AlsoBind = [&](TFrmMain* main) {
                              if (!main) {
                                  // The units go while the UI services they hook into still live.
                                  Insert.reset();
                                  Mail.reset();
                                  Compose.reset();
                                  Contacts.reset();
                                  return;
                              }
                              Contacts->Bind(main);
                              Compose->Bind(main);
                              Mail->Bind(main);
                              Insert->Bind(main);
                          };
                          return std::unique_ptr<IStartupKit>();
                      }),
                  0);
    }

    // In's one message, from Ann, selected in the list and shown in the preview.
    TFrmMsg* ShowAMessage(TFrmMain& main, TFrmApp& frame)
    {
        // The pop-up test expects the name and address of this From line back from
        // GetPassedAddress, and the drop test looks for the subject "Hello" in the forwarded
        // message.
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: Ann Example <ann@example.org>\r\nTo: me@example.org\r\nSubject: Hello\r\n"
                         "Message-ID: <hello@example.org>\r\n\r\nHi there.\r\n");
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        // The label's tool tip serves as the sign that the header has been filled in. Failure is
        // returned as nullptr, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. The callers assert on the result.
        auto* label = preview ? preview->findChild<QLabel*>(QStringLiteral("LblShortEmail")) : nullptr;
        if (!label || !FormsTest::WaitFor([&] { return !label->toolTip().isEmpty(); }))
            return nullptr;
        return preview;
    }

    // The address window in the side bar (F6).
    TfrmAddress* ShowAddressWindow(TFrmApp& frame)
    {
        TfrmAddress* window = Contacts->Window();
        if (!window)
            return nullptr;
        // The second press covers the case where the first one left the window hidden, as it would
        // if F6 had just switched off a window that was open.
        QTest::keyClick(&frame, Qt::Key_F6);
        if (!window->isVisible())
            QTest::keyClick(&frame, Qt::Key_F6);
        return FormsTest::WaitFor([&] { return window->isVisible(); }) ? window : nullptr;
    }

    // Searches the top-level rows for an exact, case-sensitive match of the address. Without a
    // match it returns an invalid index, which the caller has to check. EntryOf is dereferenced
    // for the rows it passes, so they must stand for contacts.
    static QModelIndex RowOf(QTreeView* tree, const QString& email)
    {
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            const QModelIndex index = tree->model()->index(row, 0);
            if (TAddressTreeModel::EntryOf(index)->Email == email)
                return index;
        }
        return {};
    }

    // Borrowed from the program, not owned, and set when the services are bound.
    TFormUiServices* Ui = nullptr;
    std::unique_ptr<TContactsBindings> Contacts;
    std::unique_ptr<TComposeBindings> Compose;
    std::unique_ptr<TMailUiBindings> Mail;
    std::unique_ptr<TInsertAddressBindings> Insert;
};

} // namespace

// A right click on the header's address shows the address pop-up for the
// sender; "&New Message To..." writes to them.
TEST_F(AddressPopupsRoad, TheHeadersAddressOpensTheAddressPopup)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = ShowAMessage(main, frame);
        ASSERT_NE(preview, nullptr);
        auto* label = preview->findChild<QLabel*>(QStringLiteral("LblShortEmail"));
        const QPoint at = label->rect().center();
        // The context menu event is sent itself instead of a right click. It carries the spot
        // twice, in the label's coordinates and on the screen, where the pop-up belongs.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &event);
        TfrmAddress* window = Contacts->Window();
        // This menu does not block: sendEvent has returned and the test goes on while the pop-up
        // is open. The composer's body menu differs, and is answered from a timer.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->PopupLists->isVisible(); }));
        EXPECT_EQ(window->GetPassedAddress(), QStringLiteral("Ann Example <ann@example.org>"));
        FormsTest::Screenshot(window->PopupLists, QStringLiteral("address-lists-popup-in-program"));
        QAction* newMessage = window->PopupLists->findChild<QAction*>(QStringLiteral("NewMessageTo1"));
        // Return runs the highlighted action, so the action is made active first.
        window->PopupLists->setActiveAction(newMessage);
        QTest::keyClick(window->PopupLists, Qt::Key_Return);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !Compose->Composers().isEmpty(); }));
        EXPECT_TRUE(Compose->Composers().first()->MemoTo->toPlainText().contains(QStringLiteral("ann@example.org")));

        // A right click on an address link of the page: the same pop-up for that address.
        preview->Viewer().HTMLRightClick(MakeCommandLink(QStringLiteral("tavoaddress:"), QStringLiteral("dee%40example.org")),
                                         label->mapToGlobal(at));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->PopupLists->isVisible(); }));
        // The link carries the address as "dee%40example.org". The pop-up must hold it decoded,
        // with "@" in place of "%40".
        EXPECT_EQ(window->GetPassedAddress(), QStringLiteral("dee@example.org"));
        window->PopupLists->hide();
    });
}

// The composer's body menu lists the V.I.P. contacts; one chosen goes into
// the body as its address.
TEST_F(AddressPopupsRoad, TheComposersBodyInsertsAVipContact)
{
    Run([&](TFrmMain&, TFrmApp&) {
        TFrmCompose* composer = Compose->OpenComposer({});
        ASSERT_NE(composer, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(composer));
        TWPBody* body = composer->Body;
        body->setFocus();
        QString listed;
        // Queued before the event is sent, because the body's menu runs its own event loop.
        // sendEvent returns once the menu has closed, and by then this callback must have chosen
        // an entry.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(FormsTest::WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QMenu* vip = menu->findChild<QMenu*>(QStringLiteral("MenuInsert"));
            ASSERT_NE(vip, nullptr);
            // The book holds two contacts, but Bill is no V.I.P., so one entry is expected.
            ASSERT_EQ(vip->actions().size(), 1);
            listed = vip->actions().first()->text();
            // The Right key opens the submenu of the active action. The submenu must be visible
            // before Return is sent to it.
            menu->setActiveAction(vip->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return vip->isVisible(); }));
            FormsTest::Screenshot(menu, QStringLiteral("composer-body-vip-menu"));
            vip->setActiveAction(vip->actions().first());
            QTest::keyClick(vip, Qt::Key_Return);
        });
        const QPoint at(10, 10);
        // Sent to the viewport, since that is the widget on which a text edit receives its mouse
        // and menu events.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, body->viewport()->mapToGlobal(at));
        QApplication::sendEvent(body->viewport(), &event);
        EXPECT_EQ(listed, QStringLiteral("Joanna Fox <jo@example.org>"));
        EXPECT_TRUE(body->toPlainText().contains(QStringLiteral("jo@example.org"))) << body->toPlainText().toStdString();
        EXPECT_FALSE(body->toPlainText().contains(QStringLiteral("Joanna"))) << "the body gets the bare address";
    });
}

// The list's message dropped on Bill's row in the address window is
// forwarded to Bill.
TEST_F(AddressPopupsRoad, AMessageDroppedOnAContactIsForwardedToIt)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NE(ShowAMessage(main, frame), nullptr);
        TfrmAddress* window = ShowAddressWindow(frame);
        ASSERT_NE(window, nullptr);
        QTreeView* tree = window->AddressTree;
        const QModelIndex bill = RowOf(tree, QStringLiteral("bill@example.org"));
        ASSERT_TRUE(bill.isValid());
        // Both events below keep a pointer to this object without owning it, so it has to outlive
        // them.
        QMimeData data;
        data.setData(QLatin1String(kMessagesDragFormat), QByteArray("1"));
        const QPointF at = tree->visualRect(bill).center();
        // A real drop follows an accepted drag enter, so the enter event is sent first and its
        // acceptance checked. Its position is in whole pixels, hence toPoint(), while the drop
        // takes the QPointF as it is.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &drop);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !Compose->Composers().isEmpty(); }));
        TFrmCompose* composer = Compose->Composers().first();
        EXPECT_TRUE(composer->MemoTo->toPlainText().contains(QStringLiteral("bill@example.org")))
            << composer->MemoTo->toPlainText().toStdString();
        // Looks for the subject inside the text, which leaves room for a forwarding prefix.
        EXPECT_TRUE(composer->EditSubject->text().contains(QStringLiteral("Hello")));
    });
}

// Deleting two contacts asks with "No to All": that answer keeps both and
// asks no more.
TEST_F(AddressPopupsRoad, NoToAllKeepsTheRestOfTheSelection)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TfrmAddress* window = ShowAddressWindow(frame);
        ASSERT_NE(window, nullptr);
        QTreeView* tree = window->AddressTree;
        tree->setFocus();
        // Two contacts are selected, so there would be a second question if the first answer did
        // not hold for the rest.
        tree->selectAll();
        // As the program binds its questions (CWindowBindings).
        TScopedBinding<SetUiPrompts> prompts(Ui);
        // On while the deletion runs, so that the question comes up as a message box that the
        // timer can find.
        Ui->ModalPrompts = true;
        int questions = 0;
        QStringList buttons;
        // Looks for the message box and, while there is none, queues itself again after 20 ms. It
        // is a std::function so that the lambda can refer to itself by name. The timers use it by
        // reference, so it must stay alive until the question has been answered.
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(20, answer);
                return;
            }
            ++questions;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            FormsTest::Screenshot(box, QStringLiteral("contacts-delete-question"));
            // Comes last, because the click closes the box and ends the question.
            box->button(QMessageBox::NoToAll)->click();
        };
        QTimer::singleShot(0, answer);
        // Returns after the question has been answered, so the count and the rows can be checked
        // at once.
        QTest::keyClick(tree, Qt::Key_Delete);
        Ui->ModalPrompts = false;
        EXPECT_EQ(questions, 1);
        // The button text may come with or without the "&" that marks its shortcut letter, so both
        // forms are accepted.
        EXPECT_TRUE(buttons.contains(QStringLiteral("N&o to All")) || buttons.contains(QStringLiteral("No to All")))
            << buttons.join(u',').toStdString();
        // Checked in two places: the tree still shows both rows, and the book's file on disk still
        // holds Bill.
        EXPECT_EQ(tree->model()->rowCount(), 2);
        EXPECT_TRUE(ReadAll(main.AddressFolder + QStringLiteral("Home.ini")).contains("bill@example.org"));
    });
}

// "New Message to &Favourite" lists the V.I.P. contacts when the Message menu
// opens; a click starts a message to the contact.
TEST_F(AddressPopupsRoad, NewMessageToFavouriteStartsAMessageToTheContact)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        QMenu* message = frame.Menus->Menu(QStringLiteral("Message1"));
        QMenu* favourites = frame.Menus->Menu(QStringLiteral("NewToFavourite1"));
        ASSERT_TRUE(message && favourites);
        QMenuBar* bar = frame.menuBar();
        // Opened with a real click on the menu bar, because the favourites are listed when the
        // Message menu opens. They are therefore examined only after it has become visible.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(message->menuAction()).center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return message->isVisible(); }));
        EXPECT_TRUE(favourites->menuAction()->isEnabled());
        message->setActiveAction(favourites->menuAction());
        QTest::keyClick(message, Qt::Key_Right);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return favourites->isVisible(); }));
        ASSERT_EQ(favourites->actions().size(), 1) << "only the V.I.P.";
        EXPECT_EQ(favourites->actions().first()->text(), QStringLiteral("Joanna Fox <jo@example.org>"));
        FormsTest::Screenshot(favourites, QStringLiteral("favourite-menu"));
        // The submenu is open at this point, so Return goes to it and not to the Message menu.
        favourites->setActiveAction(favourites->actions().first());
        QTest::keyClick(favourites, Qt::Key_Return);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !Compose->Composers().isEmpty(); }));
        TFrmCompose* composer = Compose->Composers().first();
        EXPECT_TRUE(composer->MemoTo->toPlainText().contains(QStringLiteral("jo@example.org")))
            << composer->MemoTo->toPlainText().toStdString();
    });
}
