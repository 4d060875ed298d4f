// The message list in the running program paints its rows with the list's
// own row painter: unread rows bold, the hint of a marked row its mark name.
#include "MailUiFrameTest.h"
#include "FindWidget.h"
#include "ViewerTestSupport.h"

#include "mail/model/CIndexItem.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CListColumns.h"
#include "mail/ui/CListPainting.h"
#include "mail/ui/forms/FIndexDelegate.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"

#include <QTreeView>

using ListPaintingRoad = MailUiFrameTest;

TEST_F(ListPaintingRoad, TheListPaintsItsRowsWithTheRowPainter)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // The column layout: each cell painted on its own.
        main.Settings.Program.IndexNarrow = false;
        ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Painted row", "Body.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() >= 1; }));
        EXPECT_EQ(list->itemDelegate(), &pane->Rows());
        const QModelIndex first = list->model()->index(0, lcSubject);
        auto* item = static_cast<TIndexItem*>(first.data(TIndexModel::ItemRole).value<void*>());
        ASSERT_NE(item, nullptr);
        item->Mark = 1;
        EXPECT_EQ(IndexRowHint(*item, main.Settings.Marks), QStringLiteral("Reply"));
        // The marked row is painted in its mark's colour (a grab paints anew).

        const QImage image = list->viewport()->grab().toImage();
        const QRect cell = list->visualRect(first);
        const QColor back = image.pixelColor(cell.right() - 2, cell.center().y());
        EXPECT_GT(back.red(), back.blue());
        FormsTest::Screenshot(list, QStringLiteral("list-running"));
    });
}
