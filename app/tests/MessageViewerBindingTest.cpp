// The preview pane in the running program: a message chosen in the list with
// the mouse and the keyboard shows in the viewer below it.
#include "MailUiFrameTest.h"
#include "ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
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

        QAbstractItemView* list = pane->View();
        ASSERT_GE(list->model()->rowCount(), 2);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        const QString firstSubject = list->model()->index(0, 0).data().toString();
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            const QString text = PageText(*viewer);
            return text.contains(QLatin1String("Lunch on Friday")) || text.contains(QLatin1String("Quarterly numbers"));
        }, 15000));
        const bool lunchFirst = PageText(*viewer).contains(QLatin1String("Lunch on Friday"));

        // The other message with the keyboard.
        list->setFocus();
        QTest::keyClick(list, lunchFirst ? Qt::Key_Down : Qt::Key_Up);
        if (list->currentIndex().row() == 0)
            QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            return PageText(*viewer).contains(lunchFirst ? QLatin1String("Quarterly numbers") : QLatin1String("Lunch on Friday"));
        }, 15000)) << firstSubject.toStdString();
        const QString text = PageText(*viewer);
        EXPECT_TRUE(text.contains(QLatin1String("Ann Example")));
        FormsTest::Turn(500);
        FormsTest::Screenshot(&frame, QStringLiteral("preview-pane"));
    });
}
