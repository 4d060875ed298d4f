// A contact dragged from the address list, or a card from the contacts view,
// onto the folder tree of the running program files the contact's mail: on a
// folder a filter moves it there; on the empty space below the folders a
// folder named after the contact is made first. The Options switch for this
// drop turns the filing off. A drag held over the closed "Folders" header of
// the side bar opens it.
#include "app/tests/ContactBookLine.h"
#include "app/tests/FindWidget.h"
#include "app/tests/WholeProgramTest.h"

#include "app/contacts/CContactsBindings.h"
#include "app/contacts/CContactsViewBindings.h"
#include "calendar/views/forms/FContacts.h"
#include "calendar/views/forms/FvdContactGrid.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FAddressModel.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "shell/CAppBar.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FSidebar.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>

namespace {

// A drag carrying data, entering the tree's viewport and dropped at the point.
void DropOnTheFolders(const QMimeData* data, TFrmMailboxesPane& pane, QPoint at)
{
    QWidget* target = pane.Tree()->viewport();
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The drag of the address list's first row.
void DropFirstContact(TfrmAddress& window, TFrmMailboxesPane& pane, QPoint at)
{
    QTreeView* list = window.AddressTree;
    const std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));
    DropOnTheFolders(data.get(), pane, at);
}

} // namespace

class ContactDropRoad : public WholeProgramTest {};

TEST_F(ContactDropRoad, AContactDroppedOnTheFoldersFilesItsMail)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        TfrmAddress* window = contacts->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->AddressTree->model()->rowCount(), 1);
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        frame.resize(1000, 800);
        TFolderTreeView* tree = pane->Tree();
        const auto rowOf = [&](const QString& name) {
            TtwMailbox* box = main.MailStore()->FindMailbox(name);
            EXPECT_NE(box, nullptr) << name.toStdString();
            QTreeWidgetItem* item = box ? tree->ItemOf(box->FolderNode) : nullptr;
            return item ? tree->visualItemRect(item).center() : QPoint();
        };
        const QString filters = main.DataFolder + QStringLiteral("filters.ini");
        const auto filed = [&] { return ReadAll(filters).count("jo@example.org"); };

        main.Settings.DragAndDrop.AutoScript = false;
        DropFirstContact(*window, *pane, rowOf(QStringLiteral("In")));
        EXPECT_EQ(filed(), 0) << "the switch is off: nothing filed";

        main.Settings.DragAndDrop.AutoScript = true;
        DropFirstContact(*window, *pane, rowOf(QStringLiteral("In")));
        EXPECT_EQ(filed(), 1) << "one filter, on incoming mail";

        const QPoint below(10, tree->viewport()->height() - 3);
        ASSERT_EQ(tree->itemAt(below), nullptr) << "the space below the folders";
        DropFirstContact(*window, *pane, below);
        TtwMailbox* made = main.MailStore()->FindMailbox(QStringLiteral("Joanna Fox"));
        ASSERT_NE(made, nullptr) << "a folder named after the contact";
        EXPECT_EQ(filed(), 2);
        FormsTest::Screenshot(&frame, QStringLiteral("contact-dropped-on-folders"));
    });
}

// A card dragged from the contacts view is held over the closed "Folders"
// header, which opens, and dropped on In: a filter files the contact's mail.
TEST_F(ContactDropRoad, ACardFromTheContactsViewOpensTheFoldersAndFilesItsMail)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        main.Settings.DragAndDrop.AutoScript = true;
        frame.resize(1000, 800);
        ExecuteInternalCommand(QStringLiteral("menu/addressbook"));
        TFrmContacts* view = Unit<TContactsViewBindings>()->Pane();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return view->Model().Contacts().PaintedList().size() == 1; }));
        view->ContactGrid->SelectContact(view->Model().Contacts().PaintedList().first());
        const std::unique_ptr<QMimeData> data(view->CardDragData());
        ASSERT_NE(data, nullptr);

        // The bar holding the folder tree, with another of its sections open.
        constexpr int kFolders = 4;
        TFrmSidebar* bar = nullptr;
        for (TFrmSidebar* b : frame.findChildren<TFrmSidebar*>())
            if (b->Bar().FindSection(kFolders)->Visible)
                bar = b;
        ASSERT_NE(bar, nullptr);
        int other = -1;
        for (const TtwAppSection* s : bar->Bar().Sections())
            if (s->Visible && s->Id != kFolders)
                other = s->Id;
        ASSERT_GE(other, 0);
        bar->Bar().ExpandSection(other);
        ASSERT_TRUE(bar->Bar().FindSection(kFolders)->Collapsed);

        QWidget* header = bar->HeaderPaintBox(kFolders);
        const QPoint middle = header->rect().center();
        QDragEnterEvent enter(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header, &enter);
        QDragMoveEvent move(middle, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header, &move);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !bar->Bar().FindSection(kFolders)->Collapsed; }))
            << "the drag held over the header opens the folders";
        QDragLeaveEvent leave;
        QApplication::sendEvent(header, &leave);

        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Tree()->isVisible() && pane->Tree()->height() > 100; }));
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        QTreeWidgetItem* row = pane->Tree()->ItemOf(in->FolderNode);
        ASSERT_NE(row, nullptr);
        DropOnTheFolders(data.get(), *pane, pane->Tree()->visualItemRect(row).center());
        EXPECT_EQ(ReadAll(main.DataFolder + QStringLiteral("filters.ini")).count("jo@example.org"), 1)
            << "one filter files the contact's mail in In";
    });
}
