// The address pop-up while the contacts view's card grid has the keyboard:
// its commands take the selected card's contact, not the address handed over.
#include "app/tests/ContactBookLine.h"
#include "app/tests/WholeProgramTest.h"

#include "app/compose/CComposeBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/contacts/CContactsViewBindings.h"
#include "calendar/views/forms/FContacts.h"
#include "calendar/views/forms/FvdContactGrid.h"
#include "compose/forms/FCompose.h"
#include "contacts/CAddressItem.h"
#include "contacts/forms/FAddress.h"
#include "mail/model/CAccounts.h"
#include "shell/CInternalCommand.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// This address belongs to neither contact in the book, so a result shows at once whether it came
// from the caller or from the card. The part up to the colon is not in the address expected back.
const QString kHandedOver = QStringLiteral("tavoaddress:dee@example.org");

class ContactCardsAddressRoad : public WholeProgramTest {};

} // namespace

TEST_F(ContactCardsAddressRoad, TheFocusedCardGridGivesTheSelectedCardsAddress)
{
    // Written before the program starts, so the file is there when the book is loaded. With two
    // contacts, getting Bill's address shows that the selection was used and not just whatever
    // card exists.
    Write(Data + QStringLiteral("Address/Home.ini"),
          BookLine("Joanna", "Fox", "jo@example.org", "1_0_1") + BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->Email = QStringLiteral("ann@example.org");
        // Set before the move, which leaves account empty.
        main.DefaultAccount = account.get();
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
        TContactsBindings* contacts = Unit<TContactsBindings>();
        TComposeBindings* compose = Unit<TComposeBindings>();
        // A failed ASSERT leaves this lambda early. The guard still deletes the composers then, so
        // none stays open behind the test.
        const auto leftOpen = qScopeGuard([&] { qDeleteAll(compose->Composers()); });
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* pane = Unit<TContactsViewBindings>()->Pane();
        ASSERT_NE(pane, nullptr);
        // The pane may fill after it opens, so the test waits until both contacts have arrived
        // before it selects a card.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 2; }));
        TfrmAddress* window = contacts->Window();
        ASSERT_NE(window, nullptr);
        TAddressItem* bill = contacts->Books.AddressBooks.FindByEmail(QStringLiteral("bill@example.org"));
        ASSERT_NE(bill, nullptr);
        frame.activateWindow();

        // The focus decides, not the selection. With the grid focused and no card selected the
        // result is empty and doesn't fall back to the address handed over. With the focus in the
        // tree, Bill's card is still selected but Dee's address is used.
        const struct {
            const char* Case;
            QWidget* Focus;
            bool CardSelected;
            QString Address;
        } cases[] = {
            {"card grid, no card selected", pane->ContactGrid, false, QString()},
            {"card grid, Bill's card", pane->ContactGrid, true, QStringLiteral("Bill Adams <bill@example.org>")},
            {"the pane's book tree", pane->Tree, true, QStringLiteral("dee@example.org")},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Case);
            // A null contact clears the selection left by an earlier case.
            pane->ContactGrid->SelectContact(c.CardSelected ? static_cast<TvdContact*>(bill->ContactCard) : nullptr);
            c.Focus->setFocus();
            ASSERT_TRUE(FormsTest::WaitFor([&] { return c.Focus->hasFocus(); }));
            window->ShowPopupLists(kHandedOver, frame.mapToGlobal(frame.rect().center()));
            ASSERT_TRUE(FormsTest::WaitFor([&] { return window->PopupLists->isVisible(); }));
            EXPECT_EQ(window->GetPassedAddress(), c.Address);
            // Hidden before the next round, or the wait for a visible pop-up would be met by the
            // old one.
            window->PopupLists->hide();
        }

        // "&New Message To..." from the grid writes to the card's contact.
        pane->ContactGrid->SelectContact(static_cast<TvdContact*>(bill->ContactCard));
        pane->ContactGrid->setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->ContactGrid->hasFocus(); }));
        window->ShowPopupLists(kHandedOver, frame.mapToGlobal(frame.rect().center()));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return window->PopupLists->isVisible(); }));
        window->PopupLists->findChild<QAction*>(QStringLiteral("NewMessageTo1"))->trigger();
        window->PopupLists->hide();
        // The composer may open only after the trigger returns, so the test waits for it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return compose->Composers().size() == 1; })) << "no composer opened";
        EXPECT_TRUE(compose->Composers().first()->MemoTo->toPlainText().contains(QStringLiteral("bill@example.org")))
            << compose->Composers().first()->MemoTo->toPlainText().toStdString();
    });
}
