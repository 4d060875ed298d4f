// The contacts view in the running program: a card clicked shows its contact
// beside the books, leaving the book buttons and the letters free; an edit
// made in the contact editor reaches the preview and moves the card to its new
// place on the grid; books managed from the view are shown at once, and the
// book shown stays shown when they reload; the editor's captions show whole.
#include "app/tests/ContactBookLine.h"
#include "app/tests/WholeProgramTest.h"

#include "app/contacts/CContactsBindings.h"
#include "app/contacts/CContactsViewBindings.h"
#include "calendar/views/forms/FContacts.h"
#include "calendar/views/forms/FvdContactGrid.h"
#include "contacts/CAddressItem.h"
#include "contacts/forms/FEnterAddress.h"
#include "contacts/forms/FEntryEditors.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FBookList.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FPopupView.h"
#include "shell/forms/FSettingsPIM.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the whole program over address books written by each test and adds readers for what the
// contacts view shows on screen: the cards in drawn order, the preview's text and a widget's place
// in the pane. A test writes its book files first, loads them inside RunProgram, opens the view by
// the menu command and then polls with WaitFor before it reads or clicks, because cards and
// preview need turns of the event loop to appear.
class ContactsViewRoad : public WholeProgramTest {
protected:
    // The cards as the grid last laid them out, in their order on screen.
    static QStringList PaintedCards(TFrmContacts& pane)
    {
        // The order of the painted list is kept, so comparing the result with a literal list
        // checks the places of the cards as well as which cards are there.
        QStringList shown;
        for (const TvdContact* card : pane.Model().Contacts().PaintedList())
            shown.append(card->FileAsText());
        return shown;
    }

    // A popup not made yet and a hidden one both give an empty string, so this can be polled
    // before the first preview. A check that some text is absent would pass on that empty string
    // too, so it belongs after a check that other text is present.
    static QString PreviewText(TFrmApp& frame)
    {
        TFrmPopupInfo* popup = frame.PopupInfo().Popup();
        return popup && popup->isVisible() ? popup->HTML->toPlainText() : QString();
    }

    // Widgets with different parents have geometries that can't be compared, so each is mapped to
    // the pane's coordinates. The widget must be a descendant of the pane, as mapTo requires.
    static QRect InPane(const TFrmContacts& pane, const QWidget* w)
    {
        return QRect(w->mapTo(&pane, QPoint(0, 0)), w->size());
    }
};

} // namespace

// Zoe's card is the one edited because her new surname changes its place: "Nunez, Zoe" is third of
// four, before "Turing, Alan", and "Zamora, Zoe" is last.
TEST_F(ContactsViewRoad, ThePreviewFollowsAnEditAndLeavesTheButtonsAndLettersFree)
{
    Write(Data + QStringLiteral("Address/Home.ini"),
          BookLine("Bill", "Adams", "bill@example.org", "1_0_1", false) +
              BookLine("Joanna", "Fox", "jo@example.org", "1_0_2", false) +
              BookLine("Zoe", "Nunez", "zoe@example.org", "1_0_3", false) +
              BookLine("Alan", "Turing", "alan@example.org", "1_0_4", false));
    RunProgram([&](TFrmMain&, TFrmApp& frame) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        // The first argument names the books to load, separated by commas, and the second the book
        // made current.
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        frame.resize(1000, 700);
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* pane = Unit<TContactsViewBindings>()->Pane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane, TestGuard(30000)));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 4; }));
        // The book file lists the contacts in this same order, so this list alone doesn't show
        // that the grid sorts. The list expected after the edit does.
        const QStringList before({"Adams, Bill", "Fox, Joanna", "Nunez, Zoe", "Turing, Alan"});
        // A full count says only that the contacts are loaded. The painted list is awaited as
        // well, because the clicks below aim at rectangles that the grid's layout gives the cards.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return PaintedCards(*pane) == before; }))
            << PaintedCards(*pane).join(u'|').toStdString();

        TAddressItem* zoe = contacts->Books.AddressBooks.FindByEmail(QStringLiteral("zoe@example.org"));
        ASSERT_NE(zoe, nullptr);
        // A function rather than a stored point, so each click and check uses the card's place at
        // that moment, even if the grid was laid out again when the preview opened. It is called
        // only before the edit is saved.
        const auto cardOf = [&] { return static_cast<TvdContact*>(zoe->ContactCard)->CardRect.center(); };
        QTest::mouseClick(pane->ContactGrid, Qt::LeftButton, {}, cardOf());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return PreviewText(frame).contains(QStringLiteral("Zoe Nunez")); }))
            << PreviewText(frame).toStdString();
        FormsTest::Screenshot(&frame, QStringLiteral("contacts-preview"));

        // Taken once the preview's text is there, so that the panel has its shown size. The
        // buttons, the letters and the card are all compared with this one rectangle.
        const QRect preview = InPane(*pane, pane->PnlPopup);
        for (QPushButton* button :
             {pane->BtnUseAsDefault, pane->BtnNewGroup, pane->BtnManageBooks, pane->BtnNewContact}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_TRUE(button->isVisible()) << "the preview leaves the book buttons";
            EXPECT_FALSE(preview.intersects(InPane(*pane, button))) << "and does not cover them";
        }
        EXPECT_FALSE(preview.intersects(InPane(*pane, pane->JumpBar))) << "nor the letters";
        // The card's centre is in the grid's coordinates and is mapped to the pane's before the
        // comparison. It is also the point the double click below has to reach.
        EXPECT_FALSE(preview.contains(pane->ContactGrid->mapTo(pane, cardOf()))) << "nor the card it shows";

        // Edited as a user edits: a double click opens the contact's editor.
        QTest::mouseDClick(pane->ContactGrid, Qt::LeftButton, {}, cardOf());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return contacts->Editors()->OpenEditors().size() == 1; }));
        TFrmEnterAddress* editor = contacts->Editors()->OpenEditors().first();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, TestGuard(30000)));
        QLineEdit* last = editor->Field(QStringLiteral("EdLast"));
        ASSERT_NE(last, nullptr);
        // With the old surname selected, the typed keys replace it. Without this they would be
        // inserted into "Nunez".
        last->selectAll();
        QTest::keyClicks(last, QStringLiteral("Zamora"));
        QTest::mouseClick(editor->BtnOK, Qt::LeftButton);
        // The list of open editors running empty marks the end of the edit. The editor pointer
        // isn't used after this.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return contacts->Editors()->OpenEditors().isEmpty(); }));

        EXPECT_TRUE(FormsTest::WaitFor([&] { return PreviewText(frame).contains(QStringLiteral("Zoe Zamora")); }))
            << "the preview shows the edited contact: " << PreviewText(frame).toStdString();
        // This comes after the wait for the new name, since just after OK the preview could still
        // hold the old text.
        EXPECT_FALSE(PreviewText(frame).contains(QStringLiteral("Nunez")));
        const QStringList after({"Adams, Bill", "Fox, Joanna", "Turing, Alan", "Zamora, Zoe"});
        EXPECT_TRUE(FormsTest::WaitFor([&] { return PaintedCards(*pane) == after; }))
            << "the edited card is drawn in its new place: " << PaintedCards(*pane).join(u'|').toStdString();
        FormsTest::Screenshot(&frame, QStringLiteral("contacts-preview-after-edit"));
    });
}

// Manage Books > OK with a book taken off the list loads the books anew: the
// view shows the books left and their cards at once.
TEST_F(ContactsViewRoad, TheViewFollowsTheBooksManagedFromIt)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1") +
                                                         BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    Write(Data + QStringLiteral("Address/Work.ini"), BookLine("Alan", "Turing", "alan@example.org", "2_0_1"));
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        // The setting and the load get the same list, so the settings name the loaded books when
        // the options dialog opens.
        main.Settings.Program.Addresses = QStringLiteral("Home,Work");
        contacts->Books.LoadAddressBooks(main.Settings.Program.Addresses, QStringLiteral("Home"));
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* pane = Unit<TContactsViewBindings>()->Pane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane, TestGuard(30000)));
        // Three contacts are loaded but two are expected: the view shows the current book, Home,
        // and Alan Turing is in Work.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 2; }));
        ASSERT_EQ(pane->Tree->topLevelItem(0)->childCount(), 2);

        // The handler must be set up before the click on Manage Books, because that click returns
        // only when the modal dialog has closed. An ASSERT that fails in here leaves the handler
        // alone, not the test around it.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            QListWidget* books = dialog->BookPage->lbBooks;
            // The entry is matched by its beginning, so text after the book's name doesn't matter.
            // The size check makes first() valid and rules out a second book whose name starts the
            // same way.
            const QList<QListWidgetItem*> work = books->findItems(QStringLiteral("Work"), Qt::MatchStartsWith);
            ASSERT_EQ(work.size(), 1);
            // The delist button works on the current entry, so the entry is made current before
            // the click.
            books->setCurrentItem(work.first());
            QTest::mouseClick(dialog->BookPage->BtnDelist, Qt::LeftButton);
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(pane->BtnManageBooks, Qt::LeftButton);
        ASSERT_EQ(contacts->Books.AddressBooks.Books.size(), 1) << "the books were loaded anew";

        // The top item is fetched anew instead of kept from before the dialog, since a reload may
        // rebuild the tree and delete its old items.
        QTreeWidgetItem* all = pane->Tree->topLevelItem(0);
        ASSERT_NE(all, nullptr);
        ASSERT_EQ(all->childCount(), 1) << "the book taken off the list leaves the tree";
        EXPECT_EQ(all->child(0)->text(0), QStringLiteral("Home"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().Count() == 2; }))
            << "the current book's cards are shown again";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().PaintedList().size() == 2; }));
        FormsTest::Screenshot(pane, QStringLiteral("contacts-after-manage-books"));
    });
}

// The books reload after Options on the book the address window showed, not
// on the one [Program] DefaultBook names.
TEST_F(ContactsViewRoad, TheBookShownStaysShownWhenOptionsReloadTheBooks)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    Write(Data + QStringLiteral("Address/Work.ini"), BookLine("Alan", "Turing", "alan@example.org", "2_0_1") +
                                                         BookLine("Ada", "Byron", "ada@example.org", "2_0_2"));
    Write(Data + QStringLiteral("Address/Extra.ini"), BookLine("Carl", "Gauss", "carl@example.org", "3_0_1"));
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        main.Settings.Program.Addresses = QStringLiteral("Home,Work,Extra");
        // The three books have separate parts: Home is the default in the settings, Work becomes
        // the current book and Extra is taken off the list to cause the reload. A reload that went
        // back to the default would therefore give Home where Work is expected.
        main.Settings.Program.DefaultBook = QStringLiteral("Home");
        contacts->Books.LoadAddressBooks(main.Settings.Program.Addresses, main.Settings.Program.DefaultBook);
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* pane = Unit<TContactsViewBindings>()->Pane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane, TestGuard(30000)));
        QTreeWidgetItem* all = pane->Tree->topLevelItem(0);
        ASSERT_NE(all, nullptr);
        ASSERT_EQ(all->childCount(), 3);
        QTreeWidgetItem* work = nullptr;
        // The book is looked up by its name, so the test doesn't depend on the order of the books
        // in the tree. The loop ends at the first match.
        for (int i = 0; i < all->childCount() && !work; ++i)
            if (all->child(i)->text(0) == QStringLiteral("Work"))
                work = all->child(i);
        ASSERT_NE(work, nullptr);
        pane->Tree->setCurrentItem(work);
        ASSERT_TRUE(pane->BtnUseAsDefault->isEnabled());
        // The button changes the current book but not the DefaultBook setting, which the last
        // check still finds as Home.
        QTest::mouseClick(pane->BtnUseAsDefault, Qt::LeftButton);
        ASSERT_EQ(contacts->Books.GetCurrentBookName(), QStringLiteral("Work"));

        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            QListWidget* books = dialog->BookPage->lbBooks;
            const QList<QListWidgetItem*> extra = books->findItems(QStringLiteral("Extra"), Qt::MatchStartsWith);
            ASSERT_EQ(extra.size(), 1);
            books->setCurrentItem(extra.first());
            QTest::mouseClick(dialog->BookPage->BtnDelist, Qt::LeftButton);
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(pane->BtnManageBooks, Qt::LeftButton);
        ASSERT_EQ(contacts->Books.AddressBooks.Books.size(), 2) << "the books were loaded anew";
        EXPECT_EQ(contacts->Books.GetCurrentBookName(), QStringLiteral("Work"));
        EXPECT_EQ(main.Settings.Program.DefaultBook, QStringLiteral("Home"));
    });
}

namespace {

// Pixels of a grab darker than the label's background: its text.
int Ink(const QImage& image)
{
    // Each comparison adds 0 or 1. qGray weighs the channels, so pure red gives 255 * 11 / 32 = 87
    // and counts, while a grey of 128 does not. This measures text only where it is dark on a
    // light ground, and an empty image gives 0.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

} // namespace

// Every caption of the contact editor's pages shows whole, the underlined
// letter's too ("&Tel" lost its "l" to the kerning its own run leaves out):
// each draws as much as the same caption given room to spare.
TEST_F(ContactsViewRoad, TheEditorsCaptionsShowWhole)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Zoe", "Nunez", "zoe@example.org", "1_0_1"));
    RunProgram([&](TFrmMain&, TFrmApp&) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* pane = Unit<TContactsViewBindings>()->Pane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane, TestGuard(30000)));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().PaintedList().size() == 1; }));
        const QPoint card = pane->Model().Contacts().PaintedList().first()->CardRect.center();
        QTest::mouseClick(pane->ContactGrid, Qt::LeftButton, {}, card);
        QTest::mouseDClick(pane->ContactGrid, Qt::LeftButton, {}, card);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return contacts->Editors()->OpenEditors().size() == 1; }));
        TFrmEnterAddress* editor = contacts->Editors()->OpenEditors().first();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, TestGuard(30000)));
        for (int page = 1; page < editor->Pages->count(); ++page) {
            if (!editor->Pages->isTabVisible(page))
                continue;
            // The page must be current before its labels are looked at: labels on other pages are
            // not visible, and the loop below would pass over them without checking anything.
            editor->Pages->setCurrentIndex(page);
            SCOPED_TRACE(editor->Pages->tabText(page).toStdString());
            for (QLabel* label : editor->Pages->widget(page)->findChildren<QLabel*>()) {
                if (label->text().isEmpty() || !label->isVisible())
                    continue;
                // The copy takes the text, font, palette and underlining of the real label, so
                // only the room differs. It is 40 pixels wider than the size hint: a hint of 30 by
                // 16 gives a copy of 70 by 16, in which nothing is cut.
                QLabel roomy(label->text());
                QLineEdit buddy; // a mnemonic is drawn underlined only with one
                roomy.setBuddy(label->buddy() ? &buddy : nullptr);
                roomy.setFont(label->font());
                roomy.setPalette(label->palette());
                roomy.resize(label->sizeHint() + QSize(40, 0));
                // A cut caption loses dark pixels and falls below the copy. More ink than the copy
                // is accepted, so the check fails only for missing text.
                EXPECT_GE(Ink(label->grab().toImage()), Ink(roomy.grab().toImage()))
                    << '"' << label->text().toStdString() << "\" is cut at " << label->width() << " pixels";
            }
        }
        editor->Pages->setCurrentIndex(2);
        FormsTest::Screenshot(editor, QStringLiteral("contact-editor-business"));
        editor->close();
    });
}

// Shown with a card's preview and left alone, the view comes to rest: a turn
// of the event loop passes without the card grid being painted again (under
// the preview each paint of the grid asked for the next one, and the program
// never went idle).
TEST_F(ContactsViewRoad, TheShownViewComesToRest)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Zoe", "Nunez", "zoe@example.org", "1_0_1"));
    RunProgram([&](TFrmMain&, TFrmApp& frame) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        frame.resize(1000, 800);
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* pane = Unit<TContactsViewBindings>()->Pane();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane, TestGuard(30000)));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Model().Contacts().PaintedList().size() == 1; }));
        QTest::mouseClick(pane->ContactGrid, Qt::LeftButton, {},
                          pane->Model().Contacts().PaintedList().first()->CardRect.center());
        // The preview has to be up before the counting starts, because the grid is to come to rest
        // beneath it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->PnlPopup->isVisible(); }));
        struct TPaints : QObject {
            int Count = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                Count += event->type() == QEvent::Paint;
                // Returning false lets the paint go on to the grid. Returning true would swallow
                // it, and a grid that never paints can't ask for its next paint, so the test would
                // pass for the wrong reason.
                return false;
            }
        } paints;
        pane->ContactGrid->installEventFilter(&paints);
        // Each try takes a fresh count, runs the waiting events and succeeds if no paint was
        // added. A grid whose every paint asks for another goes from, say, 5 to 6 and then from 6
        // to 7, so no try succeeds and the wait runs out.
        const bool rests = FormsTest::WaitFor([&] {
            const int before = paints.Count;
            QCoreApplication::processEvents();
            return paints.Count == before;
        });
        pane->ContactGrid->removeEventFilter(&paints);
        EXPECT_TRUE(rests) << paints.Count << " paints of the grid";
    });
}
