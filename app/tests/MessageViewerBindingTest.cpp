// The preview pane in the running program: a message chosen in the list with
// the mouse and the keyboard shows in the viewer below it.
#include "MailUiFrameTest.h"
#include "ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QTreeView>

namespace {

using ViewerTest::PageText;
using ViewerTest::Store;

} // namespace

using MessageViewerBinding = MailUiFrameTest;

TEST_F(MessageViewerBinding, AMessageChosenInTheListShowsInThePreview)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        Store(in, "Lunch on Friday", "Shall we meet at noon?\r\n\r\n> last time was fun\r\n");
        Store(in, "Quarterly numbers", "The numbers are in: see www.example.org/q4.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = nullptr;
        TMessageViewer* viewer = nullptr;
        for (QWidget* w : frame.findChildren<QWidget*>()) {
            if (auto* p = dynamic_cast<TMessageListPane*>(w))
                pane = p;
            if (auto* v = dynamic_cast<TMessageViewer*>(w))
                viewer = v;
        }
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return viewer->isVisible(); }));

        // The page of the row the list now selects: opening the folder chose a
        // row of its own, whose page may still show while the next one loads.
        TFrmIndex* index = Bindings->Controller()->MessageList();
        const auto showsSelected = [&] {
            const TIndexItem* selected = index->GetSelected();
            return selected && PageText(*viewer).contains(selected->Subject);
        };
        QAbstractItemView* list = pane->View();
        ASSERT_EQ(list->model()->rowCount(), 2);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        ASSERT_EQ(list->currentIndex().row(), 0);
        const QString firstSubject = index->GetSelected()->Subject;
        EXPECT_TRUE(FormsTest::WaitFor(showsSelected, 15000)) << firstSubject.toStdString();

        // The other message with the keyboard.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().row(), 1);
        ASSERT_NE(index->GetSelected()->Subject, firstSubject);
        EXPECT_TRUE(FormsTest::WaitFor(showsSelected, 15000)) << index->GetSelected()->Subject.toStdString();
        const QString text = PageText(*viewer);
        EXPECT_TRUE(text.contains(QLatin1String("Ann Example")));
        EXPECT_TRUE(FormsTest::WaitForPageFrame(viewer->Html()));
        FormsTest::Screenshot(&frame, QStringLiteral("preview-pane"));

    });
}
