// The contacts view offscreen on a temporary folder of two books: cards,
// jump bar and preview, the editor handed to the address books for a link's
// target, Delete, drops on the book tree, and a screenshot.
#include "calendar/views/forms/FContacts.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CContactHTML.h"
#include "contacts/tests/RecordingEntryEditor.h"
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/CSkin.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Runs the whole contacts pane on two address books saved in a temporary folder, and checks both
// what the pane shows and what the book files hold. PaneWindow fills and saves the books, then
// makes the pane on them, with recording objects in place of the prompts and the entry editor. The
// pane refreshes on its update timer, so tests call Settle after a change and before they click
// cards, whose rectangles come from painting. Screenshots go to the folder named in
// SORLA_TEST_ARTIFACTS, or to the temporary folder when it is unset.
QString Artifact(const QString& name)
{
    return qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + u'/' + name;
}

// The entry is filled in before it joins the list. Company and telephone are the same for every
// entry made here, so the tests tell entries apart by name or Uid.
TAddressItem* AddEntry(TAddressBook& list, const QString& name, const QString& uid, const QString& email = {})
{
    auto* item = new TAddressItem(&list);
    item->Name = name;
    item->Uid = uid;
    item->Email = email;
    item->Company = "Acme Industries";
    item->Tel = "555-0100";
    list.AddItem(item, false);
    return item;
}

// A file that cannot be opened reads as empty, so a check that a name is absent means something
// only beside one that shows the file has content.
QByteArray FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct PaneWindow {
    QTemporaryDir folder;
    TRecordingPrompts prompts;
    // Declared after the prompts, so the binding ends before the object it points to is gone.
    TScopedBinding<SetUiPrompts> boundPrompts{&prompts};
    TRecordingEntryEditor editor;
    TAddressBookService books;
    TAddressBook* work = new TAddressBook;
    TAddressBook* home = new TAddressBook;
    TAddressItem* link = nullptr;
    TFrmContacts* pane;
    // The program's preview puts business and personal details side by side.
    bool SingleColumn = true;
    PaneWindow()
    {
        books.Editor = &editor;
        for (auto [book, name] : {std::pair{work, "Work"}, std::pair{home, "Home"}}) {
            book->Name = QString::fromLatin1(name);
            // The path comes without a closing slash, so one is added.
            book->Folder = folder.path() + u'/';
            books.AddressBooks.Add(book);
        }
        books.CurrentBook = work;
        const char* names[] = {"Adams, Ann", "Baker, Bob", "Carter, Cy", "Dunn, Di", "Evans, Ed", "Fox, Fay",
                               "Green, Gil", "Hill, Hal", "Irwin, Ivy", "Jones, Jo", "King, Kim", "1st Bank"};
        int n = 0;
        for (const char* name : names) {
            // Counts from 1, which makes "Adams, Ann" W-1 and "1st Bank" W-12.
            ++n;
            AddEntry(*work, QString::fromLatin1(name), QStringLiteral("W-%1").arg(n),
                     QStringLiteral("w%1@example.org").arg(n));
        }
        auto* team = new TAddressItem(work);
        team->Name = "Team";
        team->MakeGroup(true);
        work->AddItem(team, false);
        // The group's members form a list of their own, which can be picked in the tree like a
        // book. The link holds no name, just the Uid W-1, and so stands for "Adams, Ann".
        link = new TAddressItem(team->Members());
        link->IsLink = true;
        link->Uid = "W-1";
        team->Members()->AddItem(link, false);
        AddEntry(*home, "Moss, Max", "H-1");
        // The files must exist before the tests start, as some of them look for a name on disk
        // before they change anything.
        EXPECT_TRUE(work->Save());
        EXPECT_TRUE(home->Save());
        pane = new TFrmContacts(books);
        pane->ShowContactPopupInfo = [this](TAddressItem* entry, QWidget* host) {
            // The browser made on the first call is found again on later ones; otherwise a new one
            // would be added for each entry shown.
            auto* view = host->findChild<QTextBrowser*>();
            if (!view) {
                view = new QTextBrowser(host);
                auto* layout = new QVBoxLayout(host);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(view);
            }
            // SingleColumn is read at each call, so a test may switch it after the pane is built.
            view->setHtml(ContactToHTML(entry, SingleColumn));
        };
        pane->resize(900, 420);
        pane->Init();
        pane->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane));
        Settle();
    }
    // The pane is deleted in the destructor's body, before the members go, so the books, the
    // prompts and the folder still exist while it shuts down.
    ~PaneWindow() { delete pane; }
    // Waits until the update timer is idle, then paints, so that the painted list and the card
    // rectangles match the current cards. An idle timer ends the wait at once, so call this after
    // the change that starts it.
    void Settle()
    {
        // Until the update timer has run: on a busy machine it runs late.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !pane->TimerUpdate.isActive(); }, 30000));
        pane->ContactGrid->repaint();
    }
    // A null list picks the "All" node.
    void SelectNode(TAddressBook* list)
    {
        pane->Tree->setCurrentItem(pane->FindTreeItem(list));
        Settle();
    }
    // Searches the cards the pane has loaded at the moment, by their File as text, and gives null
    // when none matches, as after a deletion.
    TvdContact* Card(const QString& fileAs)
    {
        TvdContacts& c = pane->Model().Contacts();
        for (int i = 0; i < c.Count(); ++i)
            if (c.Items(i)->FileAsText() == fileAs)
                return c.Items(i);
        return nullptr;
    }
    // The card must have been painted, because the click point is taken from its rectangle. For a
    // double-click a plain click comes first and selects the card. A failed ASSERT leaves this
    // method, not the test that called it.
    void ClickCard(TvdContact* card, bool twice = false)
    {
        ASSERT_TRUE(card && pane->Model().Contacts().PaintedList().contains(card))
            << pane->Model().Contacts().IndexCount() << " cards, " << pane->Model().Contacts().PaintedList().size()
            << " painted";
        const QPoint at = card->CardRect.topLeft() + QPoint(20, 8);
        QTest::mouseClick(pane->ContactGrid, Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(pane->ContactGrid, Qt::LeftButton, {}, at);
    }
};

TEST(ContactsPaneWindow, CardsJumpBarAndPreview)
{
    PaneWindow w;
    EXPECT_EQ(w.pane->Tree->currentItem()->text(0), "Work") << "the current book's node";
    w.SelectNode(nullptr);
    // Twelve entries in Work and one in Home make 13; the group itself is not counted either.
    EXPECT_EQ(w.pane->Model().Contacts().Count(), 13) << "All: every contact, the link left out";
    EXPECT_EQ(w.pane->Model().Contacts().ColumnCounts().size(), 3) << "three columns";
    EXPECT_FALSE(w.pane->BtnUseAsDefault->isEnabled());

    // Button 0 stands for names that start with a digit, here "1st Bank", so button 1 leads to the
    // first name under a letter.
    QTest::mouseClick(w.pane->JumpBar->Button(1), Qt::LeftButton);
    EXPECT_EQ(w.pane->Model().GetSelected()->Name, "Adams, Ann");
    // The preview follows on the pane's update timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.pane->PnlPopup->isVisible(); }, 5000)) << "the selection shows its preview";
    w.Settle();
    EXPECT_TRUE(w.pane->PnlButtons->isVisible()) << "the book buttons stay beside the preview";
    w.pane->grab().save(Artifact("contacts-pane.png"));
    QTest::mouseClick(w.pane->PnlCloseHTML, Qt::LeftButton);
    EXPECT_FALSE(w.pane->PnlPopup->isVisible());
    EXPECT_TRUE(w.pane->PnlButtons->isVisible());
}

// The preview beside the books shows each label of the card on one line.
TEST(ContactsPaneWindow, ThePreviewKeepsEachLabelOnOneLine)
{
    PaneWindow w;
    w.SingleColumn = false;
    // The first entry added, "Adams, Ann", which is also the one that the jump button below
    // selects.
    TAddressItem* ann = w.work->Items.first();
    ann->Mobile = "+49 170 555 0020";
    ann->Home = "+49 30 1234 0020";
    ann->EditDetails().Mobile2 = "+49 171 555 0021";
    // The entry was changed in place, so the books have to be told before the preview is built
    // from it.
    w.books.AddressBooks.NotifyChanged(ann);
    QTest::mouseClick(w.pane->JumpBar->Button(1), Qt::LeftButton);
    ASSERT_EQ(w.pane->Model().GetSelected(), ann);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pane->PnlPopup->isVisible(); }, 5000));
    auto* view = w.pane->PnlPopup->findChild<QTextBrowser*>();
    ASSERT_NE(view, nullptr);
    // Line counts mean nothing until the document has been laid out, which a width above zero
    // shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->document()->size().width() > 0; }, 5000));
    w.pane->grab().save(Artifact("contacts-preview.png"));
    // A block ending in a colon is taken as a label, and a line count above 1 means it wrapped.
    // The counter keeps the test from passing on a preview in which no label was found.
    int labels = 0;
    for (QTextBlock block = view->document()->begin(); block != view->document()->end(); block = block.next()) {
        if (!block.text().endsWith(u':'))
            continue;
        ++labels;
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString() << " wraps in "
                                                  << w.pane->PnlPopup->width() << " pixels";
    }
    EXPECT_GE(labels, 4) << "Tel and Mobile in both columns";
}

// The jump bar's letters are drawn in the skin's text colour on its background,
// so they stand out on light and dark skins alike.
TEST(ContactsPaneWindow, TheJumpBarsLettersStandOutInEverySkin)
{
    PaneWindow w;
    struct TCase {
        const char* Name;
        TColor Back, Text;
    } cases[] = {{"light", 0xE8E8E8, 0x000000}, {"dark", 0x303030, 0xF0F0F0}, {"blue", 0x803010, 0xFFFFFF}};
    for (const TCase& c : cases) {
        TSkin skin;
        skin.WndBack = c.Back;
        skin.WndText = c.Text;
        w.pane->InitSkin(skin);
        const QImage letter = w.pane->JumpBar->Button(1)->grab().toImage();
        // The pixel near the corner is taken as the background, and the largest grey difference
        // from it as the contrast. On the dark skin the background is grey 48 and the text 240, so
        // a fully drawn letter gives 192, above the 128 asked for.
        const int back = qGray(letter.pixel(1, 1));
        int contrast = 0;
        for (int y = 0; y < letter.height(); ++y)
            for (int x = 0; x < letter.width(); ++x)
                contrast = std::max(contrast, std::abs(qGray(letter.pixel(x, y)) - back));
        EXPECT_GT(contrast, 128) << c.Name;
        if (QByteArray(c.Name) == "dark")
            w.pane->grab().save(Artifact("contacts-dark-skin.png"));
    }
}

// The group's node shows a single card, the link. Its double-click has to end in the address
// books' own editor with the entry W-1.
TEST(ContactsPaneWindow, DoubleClickOnALinkEditsItsTarget)
{
    PaneWindow w;
    w.SelectNode(w.link->Owner);
    TvdContact* card = static_cast<TvdContact*>(w.link->ContactCard);
    ASSERT_NE(card, nullptr);
    w.ClickCard(card, true);
    EXPECT_TRUE(w.editor.Log.isEmpty()) << "the edit waits for the queue";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.editor.Log.isEmpty(); }, 5000));
    EXPECT_EQ(w.editor.Log, QStringList({"display W-1"}));
    EXPECT_EQ(w.pane->Model().Contacts().Count(), 1) << "the card model made no editor of its own";
}

TEST(ContactsPaneWindow, DeleteRemovesTheEntryFromItsBookFile)
{
    PaneWindow w;
    // The answer must be queued before the key press, as the question is put while the key is
    // being handled.
    w.prompts.Answers.append(pbYes);
    // Shows that the name was in the file, so that its absence at the end proves the deletion.
    ASSERT_TRUE(FileText(w.work->BookFilePath()).contains("Baker, Bob"));
    w.ClickCard(w.Card("Baker, Bob"));
    QTest::keyClick(w.pane->ContactGrid, Qt::Key_Delete);
    EXPECT_FALSE(w.prompts.TextsOf("ask").isEmpty()) << "asked first";
    EXPECT_EQ(w.Card("Baker, Bob"), nullptr);
    EXPECT_FALSE(FileText(w.work->BookFilePath()).contains("Baker, Bob"));
}

// Plays a card drag that ends on a book's node. The data carries no card, just a marker under the
// card type, so what is dropped is the card selected in the pane and the caller has to click it
// first. The modifier keys decide between copy and move.
void DropCard(PaneWindow& w, TAddressBook* target, Qt::KeyboardModifiers keys)
{
    QMimeData data;
    data.setData("application/x-sorla-contact-card", "x");
    // Item rectangles are in viewport coordinates, so the events go to the viewport and not to the
    // tree.
    const QPoint at = w.pane->Tree->visualItemRect(w.pane->FindTreeItem(target)).center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(w.pane->Tree->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "a card may be dropped on another book";
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(w.pane->Tree->viewport(), &drop);
}

TEST(ContactsPaneWindow, DropsOnTheTreeMoveOrCopy)
{
    PaneWindow w;
    w.ClickCard(w.Card("Carter, Cy"));
    DropCard(w, w.home, Qt::ControlModifier);
    // The books are saved before the files are read, since the checks look at the disk and not at
    // the lists in memory.
    ASSERT_TRUE(w.books.SaveChangedBooks(nullptr));
    EXPECT_TRUE(FileText(w.home->BookFilePath()).contains("Carter, Cy")) << "Ctrl copies";
    EXPECT_TRUE(FileText(w.work->BookFilePath()).contains("Carter, Cy"));
    // The drop changed a book, so the cards are brought up to date and painted before the next one
    // is clicked.
    w.Settle();
    w.ClickCard(w.Card("Dunn, Di"));
    DropCard(w, w.home, Qt::NoModifier);
    ASSERT_TRUE(w.books.SaveChangedBooks(nullptr));
    EXPECT_TRUE(FileText(w.home->BookFilePath()).contains("Dunn, Di")) << "a plain drop moves";
    EXPECT_FALSE(FileText(w.work->BookFilePath()).contains("Dunn, Di"));
}

} // namespace
