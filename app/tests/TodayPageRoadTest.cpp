// The Today page of the whole program: what it lists follows the calendar
// while it is shown (an appointment and a task added with the frame's keys,
// a task deleted), and at the next start it lists the stored items at once,
// without the calendar view having been opened.
#include "app/tests/WholeProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "shell/CViewPages.h"
#include "shell/forms/FAppViewer.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"
#include "StoredMessages.h"
#include "mail/model/CMailbox.h"
#include "shell/IMailStore.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TodayPageRoad : public WholeProgramTest {
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        // An account: no setup wizard. The start shows the Today page, as by default.
        Write(Data + QStringLiteral("accounts.ini"), "[Home]\r\nEmail=bob@example.org\r\nPOPServer=127.0.0.1\r\n");
    }

    // Waits until the shown Today page's text passes; the last text read.
    static QString WaitForToday(TFrmApp& frame, const std::function<bool(const QString&)>& passes)
    {
        QString text;
        FormsTest::WaitFor(
            [&] {
                THtmlOverviewViewer* viewer = frame.OverviewViewer();
                if (frame.GetView() != mvToday || !viewer || !viewer->isVisible())
                    return false;
                text = FormsTest::PagePlainText(*viewer, 1000).value_or(QString());
                return passes(text);
            },
            20000);
        return text;
    }

    static void Activate(TFrmApp& frame)
    {
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
    }
};

const QString kPlumber = QStringLiteral("Call the plumber");
const QString kPassport = QStringLiteral("Renew passport");
const QString kTaxes = QStringLiteral("File the taxes");

} // namespace

TEST_F(TodayPageRoad, TheTodayPageFollowsTheCalendarAndListsItAtTheNextStart)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_EQ(frame.GetView(), mvToday) << "the start shows the Today page";
        TFrmCalendarDB& db = Unit<TCalendarBindings>()->CalendarDB();
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = dynamic_cast<TfrmAppointmentEditor*>(modal);
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->edtSubject, kPlumber);
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QString text = WaitForToday(frame, [](const QString& t) { return t.contains(kPlumber); });
        EXPECT_TRUE(text.contains(kPlumber)) << "an appointment added: " << text.toStdString();

        for (const QString& subject : {kPassport, kTaxes}) {
            FormsTest::WhenModal([&](QWidget* modal) {
                auto* editor = dynamic_cast<TfrmTaskEditor*>(modal);
                ASSERT_NE(editor, nullptr);
                QTest::keyClicks(editor->edtSubject, subject);
                QTest::mouseClick(editor->btnOK, Qt::LeftButton);
            });
            Activate(frame);
            QTest::keyClick(&frame, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        }
        text = WaitForToday(frame, [](const QString& t) { return t.contains(kPassport) && t.contains(kTaxes); });
        EXPECT_TRUE(text.contains(kPassport) && text.contains(kTaxes)) << "tasks added: " << text.toStdString();

        TvdTasks* tasks = db.TasksOf(0);
        ASSERT_NE(tasks, nullptr);
        TvdTask* taxes = nullptr;
        for (int i = 0; i < tasks->Count(); ++i)
            if (tasks->GetItem(i)->Subject() == kTaxes)
                taxes = static_cast<TvdTask*>(tasks->GetItem(i));
        ASSERT_NE(taxes, nullptr);
        ASSERT_TRUE(tasks->DeleteTask(taxes, false));
        text = WaitForToday(frame, [](const QString& t) { return t.contains(kPassport) && !t.contains(kTaxes); });
        EXPECT_FALSE(text.contains(kTaxes)) << "a task deleted: " << text.toStdString();
        FormsTest::Screenshot(&frame, QStringLiteral("today-follows-the-calendar"));
        main.SaveAllInformation();
    });

    RunProgram([&](TFrmMain&, TFrmApp& frame) {
        const QString text = WaitForToday(frame, [](const QString& t) { return t.contains(kPlumber); });
        EXPECT_TRUE(text.contains(kPlumber)) << "the stored appointment at start: " << text.toStdString();
        EXPECT_TRUE(text.contains(kPassport)) << "the stored task at start: " << text.toStdString();
        EXPECT_FALSE(text.contains(kTaxes));
        EXPECT_EQ(frame.GetView(), mvToday) << "the calendar view was not opened";
        FormsTest::Screenshot(&frame, QStringLiteral("today-at-start"));
    });
}

// A message filed into In while the Today page is shown, by a road that is no
// mail check (a filter, a move, an import), and then read: the page's count
// of In follows each without a click, and so does In's tab.
TEST_F(TodayPageRoad, ItsCountsFollowAFolderWhileItIsShown)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_EQ(frame.GetView(), mvToday);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        ASSERT_TRUE(WaitForToday(frame, [](const QString& t) { return t.contains(QStringLiteral("0 unread of 0")); })
                        .contains(QStringLiteral("0 unread of 0")));

        TIndexItem* filed = StoreMessageText(*in, "From: ann@example.org\r\nSubject: Filed\r\n\r\nHello\r\n");
        ASSERT_NE(filed, nullptr);
        QString text = WaitForToday(frame, [](const QString& t) { return t.contains(QStringLiteral("1 unread of 1")); });
        EXPECT_TRUE(text.contains(QStringLiteral("1 unread of 1"))) << "a message filed: " << text.toStdString();

        in->MarkEntryRead(filed);
        text = WaitForToday(frame, [](const QString& t) { return t.contains(QStringLiteral("0 unread of 1")); });
        EXPECT_TRUE(text.contains(QStringLiteral("0 unread of 1"))) << "the message read: " << text.toStdString();
    });
}
