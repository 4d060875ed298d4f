// The running program closed with a folder shown in the message list and one
// of its messages in the preview: the list and the preview let go of the
// folder before the close saves and frees the folders, and the list empties
// in one pass, not once for each freed message.
#include "app/tests/MailUiFrameTest.h"
#include "app/tests/MessageListRows.h"
#include "app/tests/ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/IMailWindows.h"
#include "shell/IMailStore.h"

class CloseReleasesList : public MailUiFrameTest {};

TEST_F(CloseReleasesList, TheShownFolderIsLetGoAtOnceBeforeTheSaves)
{
    constexpr int kMessages = 30;
    int resetsInClose = 0;
    int rowsAtSaves = -1;
    const TtwMailbox* shownAtSaves = nullptr;
    bool previewAtSaves = true;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(ViewerTest::kSchemesRegistered);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        for (int n = 0; n < kMessages; ++n)
            ViewerTest::Store(in, "Note " + QByteArray::number(n), "A note.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, QStringLiteral("Note 7"), Qt::NoModifier); }));
        ASSERT_TRUE(
            FormsTest::WaitFor([&] { return ViewerTest::PageText(preview->Viewer()).contains(QStringLiteral("A note.")); }));
        TMailController* controller = Bindings->Controller();
        QAbstractItemModel* rows = FindWidget<TMessageListPane>(frame)->View()->model();
        ASSERT_EQ(rows->rowCount(), kMessages);
        ASSERT_NE(controller->Windows()->PreviewItem(), nullptr);
        // The close follows at once.
        QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resetsInClose; });
        FormUi->OnCloseToolWindows = [&, controller, rows] {
            rowsAtSaves = rows->rowCount();
            shownAtSaves = controller->ShownMailbox();
            previewAtSaves = controller->Windows() && controller->Windows()->PreviewItem();
        };
    });
    EXPECT_EQ(shownAtSaves, nullptr) << "the list still showed the folder as the close saved";
    EXPECT_EQ(rowsAtSaves, 0);
    EXPECT_FALSE(previewAtSaves) << "the preview still held a message as the close saved";
    // Counted up to the pane's own end, which empties the list once more.
    EXPECT_LT(resetsInClose, kMessages) << "the list was emptied message by message";
}
