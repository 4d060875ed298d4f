// The running program's message list as the user drags its header: a
// section's new width and its new place are what the list saves for the
// folder it leaves and at the close, and the header shows them when the
// folder opens again.
#include "app/tests/FindWidget.h"
#include "app/tests/MailUiFrameTest.h"
#include "app/tests/ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CListColumns.h"
#include "mail/ui/forms/FListHeader.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"

class ListHeaderDrags : public MailUiFrameTest {};

TEST_F(ListHeaderDrags, AWidthAndAPlaceAreSavedWhenTheFolderIsLeft)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        ViewerTest::Store(in, "Note", "A note.\r\n");
        // The wide layout, where the header shows its sections.
        main.Settings.Program.IndexNarrow = false;
        frame.resize(1100, 800);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == 1; }));
        QHeaderView* header = pane->Header();
        // What the drags do: a section's edge moved, a section moved to the front.
        const int width = header->sectionSize(lcFrom) + 37;
        header->resizeSection(lcFrom, width);
        header->moveSection(header->visualIndex(lcSent), 0);
        ASSERT_FALSE(header->stretchLastSection()) << "a stretched section's width is not the user's";

        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/Out"), {});
        EXPECT_EQ(main.Settings.Position.Col[size_t(lcFrom)], width);
        EXPECT_TRUE(main.Settings.Program.ColOrder_v3.startsWith(QString::number(lcSent + 1, 16)))
            << qPrintable(main.Settings.Program.ColOrder_v3);
        // Back in the folder the header shows them again (the widths widened
        // to fill the list as ever).
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        EXPECT_EQ(header->visualIndex(lcSent), 0);
        EXPECT_GE(header->sectionSize(lcFrom), width);
    });
}

TEST_F(ListHeaderDrags, AWidthIsSavedByTheClose)
{
    int savedWidth = 0;
    int width = 0;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        main.Settings.Program.IndexNarrow = false;
        frame.resize(1100, 800);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Header()->sectionSize(lcFrom) > 0; }));
        width = pane->Header()->sectionSize(lcFrom) + 41;
        pane->Header()->resizeSection(lcFrom, width);
        // Read after the close has saved the settings; the close follows at once.
        FormUi->OnCloseToolWindows = [&] { savedWidth = main.Settings.Position.Col[size_t(lcFrom)]; };
    });
    EXPECT_EQ(savedWidth, width);
}
