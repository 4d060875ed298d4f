// A contact dragged from the address list onto the folder tree of the running
// program files the contact's mail: on a folder a filter moves it there; on
// the empty space below the folders a folder named after the contact is made
// first. The Options switch for this drop turns the filing off.
#include "app/tests/ContactBookLine.h"
#include "app/tests/FindWidget.h"
#include "app/tests/WholeProgramTest.h"

#include "app/contacts/CContactsBindings.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FAddressModel.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "shell/IMailStore.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>

namespace {

// The drag of the address list's first row, entering the tree's viewport and dropped at the point.
void DropFirstContact(TfrmAddress& window, TFrmMailboxesPane& pane, QPoint at)
{
    QTreeView* list = window.AddressTree;
    const std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));
    QWidget* target = pane.Tree()->viewport();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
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
