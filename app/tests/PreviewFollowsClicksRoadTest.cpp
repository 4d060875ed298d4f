// Rows of the running program's message list clicked one after another: the
// preview shows each in turn, also a row clicked right after the one it shows.
#include "app/tests/MailUiFrameTest.h"
#include "app/tests/MessageListRows.h"
#include "app/tests/ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "shell/IMailStore.h"

class PreviewFollowsClicks : public MailUiFrameTest {};

TEST_F(PreviewFollowsClicks, EachClickedRowIsShown)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(ViewerTest::kSchemesRegistered);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        const char* const subjects[] = {"Apples", "Pears", "Plums"};
        for (const char* subject : subjects)
            ViewerTest::Store(in, subject, QByteArray("All about ") + subject + ".\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        for (const char* subject : {"Apples", "Pears", "Plums", "Apples"}) {
            const QString row = QLatin1String(subject);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, row, Qt::NoModifier); })) << subject;
            QString page;
            EXPECT_TRUE(FormsTest::WaitFor(
                [&] {
                    page = ViewerTest::PageText(preview->Viewer());
                    return page.contains(QStringLiteral("All about ") + row);
                },
                10000))
                << subject << " not shown; the page says: " << page.toStdString();
        }
    });
}
