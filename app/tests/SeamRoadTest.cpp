// What a shown message's links and the program's pages ask, done by the
// whole program (every unit main() composes, the real controller): one row
// per link verb and per seam the user meets there.
#include "FindWidget.h"
#include "MessageListRows.h"
#include "StoredMessages.h"
#include "ViewerTestSupport.h"
#include "WholeProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/views/CPimController.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "foundation/CDateTime.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/forms/FErrorForm.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CMessageWindowRules.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "foundation/CCommandLink.h"
#include "shell/CInternalCommand.h"
#include "shell/CViewPages.h"
#include "shell/ICalendarCommands.h"
#include "shell/IComposerService.h"
#include "shell/IMailStore.h"
#include "shell/CMainNetworkHost.h"
#include "shell/IProgressTasks.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FSkinColours.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

using ViewerTest::ClickPage;
using ViewerTest::MessageWindows;
using ViewerTest::PageText;

// Sending goes nowhere: nothing listens on port 1.
const QString kNoServer = QStringLiteral("127.0.0.1:1");

TMailController* Controller()
{
    return dynamic_cast<TMailController*>(CommandTargets());
}

QList<TFrmCompose*> Composers()
{
    QList<TFrmCompose*> open;
    if (IComposerService* service = ComposerService())
        for (IComposerWindow* window : service->OpenComposers())
            if (auto* form = dynamic_cast<TFrmCompose*>(window->Form()))
                open << form;
    return open;
}

void AddAccount(TFrmMain& main, const QString& name, const QString& email)
{
    auto account = std::make_unique<TtwAccount>();
    account->Name = name;
    account->FullName = QStringLiteral("Ann Writer");
    account->Email = email;
    account->SMTP = kNoServer;
    ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
}

// "Home" (the default) and "Work", both sending nowhere.
void UseTwoAccounts(TFrmMain& main)
{
    main.ShowHelpFlyAtStart = false;
    main.DefaultAccount = nullptr;
    main.Accounts()->Clear();
    ASSERT_NO_FATAL_FAILURE(AddAccount(main, QStringLiteral("Home"), QStringLiteral("ann@example.org")));
    ASSERT_NO_FATAL_FAILURE(AddAccount(main, QStringLiteral("Work"), QStringLiteral("ann@work.example.org")));
    main.DefaultAccount = main.Accounts()->FindAccount(QStringLiteral("Home"));
}

TtwMailbox* Folder(TFrmMain& main, int type)
{
    return main.MailStore()->SystemMailbox(type);
}

TIndexItem* FirstLive(TtwMailbox* mailbox)
{
    for (TIndexItem* item : std::as_const(mailbox->Items))
        if (!item->Deleted)
            return item;
    return nullptr;
}

QByteArray MessageFrom(const QByteArray& from, const QByteArray& subject, const QByteArray& body,
                       const QByteArray& extraHeaders = {})
{
    return "From: " + from + "\r\nTo: Ann Writer <ann@example.org>\r\nSubject: " + subject + "\r\nMessage-ID: <"
           + subject.toHex() + "@example.org>\r\nDate: Mon, 14 Dec 2026 08:00:00 +0000\r\n" + extraHeaders + "\r\n"
           + body;
}

// In shown in the list, the item in a window of its own with its page loaded.
TFrmMsg* OpenInWindow(TFrmMain& main, TIndexItem* item, const QString& pageText)
{
    TMailController* controller = Controller();
    if (!controller || !item || !controller->OpenMailbox(Folder(main, mtIn), false))
        return nullptr;
    controller->OpenInNewWindow(item);
    if (!FormsTest::WaitFor([] { return MessageWindows().size() == 1; }))
        return nullptr;
    TFrmMsg* window = MessageWindows().first();
    if (!FormsTest::WaitFor([&] { return PageText(window->Viewer()).contains(pageText); }, 20000))
        return nullptr;
    return window;
}

// The first line of the stored message's header of that name.
QString StoredHeader(TtwMailbox* mailbox, TIndexItem* item, const QString& name)
{
    TmsMessage message;
    mailbox->LoadMessage(item, &message, false);
    return GetHeaderField(message.Headers, name);
}

// An invitation from Olga to a weekly meeting of three dates from tomorrow,
// asking the Work address for a reply, received through the Work account.
QByteArray Invitation()
{
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const QByteArray day = tomorrow.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\n"
                                "UID:budget-review-7@example.org\r\nDTSTAMP:20261214T080000Z\r\n"
                                "DTSTART:" + day + "T100000\r\nDTEND:" + day + "T110000\r\n"
                                "RRULE:FREQ=WEEKLY;COUNT=3\r\n"
                                "SUMMARY:Budget review\r\nORGANIZER:MAILTO:olga@example.org\r\n"
                                "ATTENDEE;RSVP=TRUE:MAILTO:ann@work.example.org\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    return MessageFrom("Olga Organiser <olga@example.org>", "Budget review", calendar,
                       "X-Account: Work\r\nContent-Type: text/calendar; method=REQUEST; charset=UTF-8\r\n");
}

// In's only message shown in the frame's preview, its page loaded.
TFrmMsg* ShowInPreview(TFrmApp& frame, const QString& pageText)
{
    TFrmMsg* preview = ClickInsOnlyMessage(frame);
    if (!preview || !FormsTest::WaitFor([&] { return PageText(preview->Viewer()).contains(pageText); }, 20000))
        return nullptr;
    return preview;
}

// How many focus terms the page marks.
int HighlightedTerms(TFrmMsg& window)
{
    return FormsTest::FrameScriptValue(window.Viewer().Html(), QStringLiteral("tavoAll('font[class^=\"tavo_highlight\"]').length"))
        .value_or(QVariant(-1))
        .toInt();
}

// The header bar's colour where its gradient ends, as the screen shows it.
QColor HeaderBarBottom(TFrmMsg& window)
{
    auto* bar = window.findChild<QWidget*>(QStringLiteral("PnlTitle"));
    if (!bar || !bar->isVisible())
        return {};
    return bar->grab().toImage().pixelColor(2, bar->height() - 2);
}

// Colours as near as a gradient's last line comes to its end colour.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

// The list's mark menu, dropped by a click on the row's mark place.
QMenu* DropMarksMenu(TFrmApp& frame)
{
    auto* pane = FindWidget<TMessageListPane>(frame);
    if (!pane)
        return nullptr;
    QTreeView* view = pane->View();
    const QModelIndex row = view->model()->index(0, 0);
    QRect place = view->visualRect(row.siblingAtColumn(lcMark));
    if (!place.isValid() || view->header()->isSectionHidden(lcMark))
        place = QRect(view->visualRect(row).topLeft(), QSize(12, view->visualRect(row).height()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
    QMenu* menu = nullptr;
    FormsTest::WaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return menu;
}

class SeamRoad : public WholeProgramTest {
protected:
    // The calendar units, their calendars read; none when they are not bound.
    TCalendarBindings* LoadedCalendar() const
    {
        TCalendarBindings* calendar = Unit<TCalendarBindings>();
        if (calendar)
            calendar->CalendarDB().LoadCalendars();
        return calendar;
    }

    // After Accept on an invitation that asks the Work address: the question
    // named the reply, the event of uid is in the calendar, and the reply of
    // subject is the first message in Out, sent (and failed) through Work.
    static void ExpectReplyQueuedThroughWork(TFrmMain& main, TCalendarBindings& calendar, const QString& asked,
                                             const QString& uid, const QString& subject, TIndexItem** queued = nullptr)
    {
        TtwMailbox* out = Folder(main, mtOut);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return FirstLive(out) != nullptr; }, 20000))
            << "no reply queued; asked: " << asked.toStdString();
        // Nothing listens on the account's server: the send ends, failed, and
        // leaves the reply in Out with its own headers.
        EXPECT_TRUE(FormsTest::WaitFor([] { return !ProgressTasks()->Busy(); }, 30000));
        EXPECT_TRUE(asked.contains(QStringLiteral("RSVP"))) << asked.toStdString();
        EXPECT_NE(calendar.Pim().GetEventByUID(uid), nullptr);
        TIndexItem* reply = FirstLive(out);
        EXPECT_EQ(reply->Subject, subject);
        EXPECT_EQ(StoredHeader(out, reply, QStringLiteral("X-Account")), QStringLiteral("Work"));
        if (queued)
            *queued = reply;
    }

    // Bob's "Plans" filed in In.
    static TIndexItem* StorePlans(TFrmMain& main)
    {
        return StoreMessageText(*Folder(main, mtIn), MessageFrom("Bob <bob@example.org>", "Plans", "See you.\r\n"));
    }

    // A note typed at the prompt that ask() brings, kept with the item.
    static void TypeNote(TIndexItem* item, const char* way, const std::function<bool()>& ask, const QString& note)
    {
        FormsTest::WhenModalIs<QInputDialog>([&](QInputDialog* prompt) {
            prompt->setTextValue(note);
            prompt->accept();
        });
        ASSERT_TRUE(ask()) << way;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return item->GetAnnotation() == note; }, 10000))
            << way << ": " << item->GetAnnotation().toStdString();
    }
};

} // namespace

// A left click on an address in the page starts a message to it.
TEST_F(SeamRoad, AnAddressInAShownMessageOpensAComposerAddressedToIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        const auto leftOpen = qScopeGuard([] { qDeleteAll(Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TIndexItem* item = StoreMessageText(*Folder(main, mtIn),
            MessageFrom("Bob <bob@example.org>", "Contacts", "Please write to carol@example.org about it.\r\n"));
        TFrmMsg* window = OpenInWindow(main, item, QStringLiteral("Please write to"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ClickPage(window->Viewer(), QStringLiteral("a[href$=\"/carol@example.org\"]"), Qt::LeftButton));
        ASSERT_TRUE(FormsTest::WaitFor([] { return Composers().size() == 1; }, 10000)) << "no composer opened";
        EXPECT_EQ(Composers().first()->MemoTo->toPlainText().trimmed(), QStringLiteral("carol@example.org"));
        window->close();
    });
}

// The page's Reply link answers the window's own message (not the row the
// list selects), marks it read first and, with close-on-reply, closes the window.
TEST_F(SeamRoad, ReplyFromTheWindowsPageAnswersItsMessageAndClosesTheWindow)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        const auto leftOpen = qScopeGuard([] { qDeleteAll(Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        main.Settings.Program.CloseOnReply = true;
        main.Settings.Program.MarkReadAuto = false;
        TtwMailbox* in = Folder(main, mtIn);
        TIndexItem* other = StoreMessageText(*in, MessageFrom("Dora <dora@example.org>", "Other", "Another.\r\n"));
        TIndexItem* item = StoreMessageText(*in, MessageFrom("Bob <bob@example.org>", "Lunch", "Noon?\r\n"));
        TFrmMsg* opened = OpenInWindow(main, item, QStringLiteral("Noon?"));
        ASSERT_NE(opened, nullptr);
        QPointer<TFrmMsg> window = opened;
        // Opening the window marked it read; it is unread again before the answer.
        TtwMailbox::Holding(item)->SetEntryUnread(item, true);
        Controller()->MessageList()->SelectOnly(RowOfItem(other));
        ASSERT_TRUE(ClickPage(window->Viewer(), QStringLiteral("a[href$=\"/perform/reply\"]"), Qt::LeftButton));
        ASSERT_TRUE(FormsTest::WaitFor([] { return Composers().size() == 1; }, 10000)) << "no composer opened";
        EXPECT_TRUE(Composers().first()->MemoTo->toPlainText().contains(QStringLiteral("bob@example.org")))
            << Composers().first()->MemoTo->toPlainText().toStdString();
        EXPECT_FALSE(item->Unread) << "marked read before the reply";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return window.isNull() || !window->isVisible(); }))
            << "close-on-reply is on";
    });
}

// A program link clicked in a window's page (Reply: a composer opens) turns
// the engine's navigation away; the page stays as it was and the window shows
// no display-error bar over it. A page that really did not load still does.
TEST_F(SeamRoad, AProgramLinkInAWindowsPageShowsNoDisplayErrorBar)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        const auto leftOpen = qScopeGuard([] { qDeleteAll(Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        main.Settings.Program.CloseOnReply = false;
        TIndexItem* item =
            StoreMessageText(*Folder(main, mtIn), MessageFrom("Bob <bob@example.org>", "Lunch", "Noon?\r\n"));
        QPointer<TFrmMsg> window = OpenInWindow(main, item, QStringLiteral("Noon?"));
        ASSERT_FALSE(window.isNull());
        THtmlOverviewViewer& html = window->Viewer().Html();
        const auto engineEnds = FormsTest::EngineLoadEnds(html);
        ASSERT_TRUE(ClickPage(window->Viewer(), QStringLiteral("a[href$=\"/perform/reply\"]"), Qt::LeftButton));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Composers().size() == 1 && *engineEnds == 1; }, 20000))
            << "the reply opened and the engine ended the turned-away navigation";
        EXPECT_FALSE(window->PnlDisplayError->isVisible());
        EXPECT_TRUE(PageText(window->Viewer()).contains(QStringLiteral("Noon?")));
        FormsTest::Screenshot(window, QStringLiteral("program-link-no-error-bar"));

        // A data address past the engine's size limit does not load.
        html.LoadHtml(QStringLiteral("<html><body><p>%1</p></body></html>").arg(QString(3 * 1024 * 1024, u'x')));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return window->PnlDisplayError->isVisible(); }, 20000))
            << "a page that did not load shows the bar";
        FormsTest::Screenshot(window, QStringLiteral("failed-page-error-bar"));
        window->close();
    });
}

// "tavocommand:perform/opentoday" shows the Today page, whose unread and
// total counts of In are In's.
TEST_F(SeamRoad, TheTodayPageCountsInAsInHoldsIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TtwMailbox* in = Folder(main, mtIn);
        for (const char* subject : {"One", "Two", "Three"})
            StoreMessageText(*in, MessageFrom("Bob <bob@example.org>", subject, "Hi.\r\n"));
        in->SetEntryUnread(FirstLive(in), false);
        ASSERT_EQ(in->CountUnread(), 2);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"));
        ExecuteInternalCommand(QStringLiteral("perform/opentoday"));
        THtmlOverviewViewer* viewer = frame.OverviewViewer();
        ASSERT_NE(viewer, nullptr);
        QString text;
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] {
                text = FormsTest::PagePlainText(*viewer).value_or(QString());
                return viewer->isVisible() && text.contains(QStringLiteral("unread of"));
            },

            20000))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2 unread of 3"))) << text.toStdString();
    });
}

// "perform/openmailbox": the folder opens and the frame's folder button names it.
TEST_F(SeamRoad, AnOpenedFolderIsNamedOnTheFramesFolderButton)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/Sent"));
        EXPECT_EQ(Controller()->ShownMailbox(), Folder(main, mtSent));
        ASSERT_NE(frame.BtnMailbox, nullptr);
        EXPECT_EQ(frame.BtnMailbox->text(), Folder(main, mtSent)->GetDisplayName());
    });
}

// Accept on an invitation shown in a window: after the question, the series
// is in the calendar with each of its dates, the reply waits in Out for the organiser, sent through the
// account the invitation came to, and the invitation is deleted.
TEST_F(SeamRoad, AcceptOnAShownInvitationFilesItAndQueuesTheReplyThroughItsAccount)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TCalendarBindings* calendar = LoadedCalendar();
        ASSERT_NE(calendar, nullptr);
        TtwMailbox* in = Folder(main, mtIn);
        TIndexItem* item = StoreMessageText(*in, Invitation());
        QPointer<TFrmMsg> window = OpenInWindow(main, item, QStringLiteral("Budget review"));
        ASSERT_FALSE(window.isNull());
        FormUi->ModalPrompts = true;
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        QString asked;
        FormsTest::WhenModalIs<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        ASSERT_TRUE(ClickPage(window->Viewer(), QStringLiteral("input[value=\"Accept\"]"), Qt::LeftButton));

        TIndexItem* reply = nullptr;
        ASSERT_NO_FATAL_FAILURE(ExpectReplyQueuedThroughWork(main, *calendar, asked,
                                                             QStringLiteral("budget-review-7@example.org"),
                                                             QStringLiteral("Accepted: Budget review"), &reply));
        QList<TDateTime> dates;
        const TvdAppointments& items = *calendar->CalendarDB().AppointmentsOf(0);
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetItem(i)->Subject() == QStringLiteral("Budget review"))
                dates << std::floor(items.GetItem(i)->StartDate()) - CalendarToday();
        std::sort(dates.begin(), dates.end());
        EXPECT_EQ(dates, (QList<TDateTime>{1, 8, 15})) << "the series' dates";
        EXPECT_TRUE(StoredHeader(Folder(main, mtOut), reply, QStringLiteral("To")).contains(QStringLiteral("olga@example.org")));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return item->Deleted || !FirstLive(in); }))
            << "the answered invitation is deleted";
        if (window)
            window->close();
    });
}

// An invitation in its common shape, the calendar data the alternative of a
// plain text (RFC 6047), filed as received mail is (here imported: no
// account named): the window shows its card with Accept, Tentative and
// Decline, and Accept offers the reply, as the invitation asks one of the
// accounts for it, and queues it through that account.
TEST_F(SeamRoad, AnInvitationAsACalendarAlternativeIsFiledShownAndAnswered)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TCalendarBindings* calendar = LoadedCalendar();
        ASSERT_NE(calendar, nullptr);
        const QByteArray day = QDate::currentDate().addDays(2).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray raw = MessageFrom(
            "Olga Organiser <olga@example.org>", "Invitation: Planning",
            "--inv\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nYou are invited to the planning.\r\n"
            "--inv\r\nContent-Type: text/calendar; charset=utf-8; method=REQUEST\r\n\r\n"
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\nUID:planning-3@example.org\r\n"
            "DTSTAMP:20261214T080000Z\r\nDTSTART:" + day + "T140000\r\nDTEND:" + day + "T150000\r\n"
            "SUMMARY:Planning\r\nORGANIZER:MAILTO:olga@example.org\r\n"
            "ATTENDEE;RSVP=TRUE:MAILTO:ann@work.example.org\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n--inv--\r\n",
            "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=inv\r\n");
        QByteArray copy = raw;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        bool scan = false;
        bool detached = false;
        PrepareReceivedMessage(message, nullptr, scan, detached, QString());
        EXPECT_TRUE(detached) << "the calendar data is kept as a file";
        TtwMailbox* in = Folder(main, mtIn);
        TIndexItem* item = in->AddMessage(&message, false, false);
        QPointer<TFrmMsg> window = OpenInWindow(main, item, QStringLiteral("Planning"));
        ASSERT_FALSE(window.isNull());
        const QString page = PageText(window->Viewer());
        EXPECT_TRUE(page.contains(QStringLiteral("You are invited"))) << page.toStdString();
        FormUi->ModalPrompts = true;
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        // The reply is wanted; the next question (the kept invitation file
        // goes with the deleted message) is answered by its default.
        const auto asked = std::make_shared<QString>();
        FormsTest::WhenModalIs<QMessageBox>([asked](QMessageBox* box) {
            *asked = box->text();
            FormsTest::WhenModalIs<QMessageBox>(
                [](QMessageBox* next) { next->done(next->standardButton(next->defaultButton())); });
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        const QString buttons =
            FormsTest::FrameScriptValue(window->Viewer().Html(),
                                        QStringLiteral("tavoAll('input[type=submit]')"
                                                       ".map(function(e){return e.value;}).join(',')"))
                .value_or(QVariant())
                .toString();
        EXPECT_EQ(buttons, QStringLiteral("Accept,Tentative,Decline"));
        ASSERT_TRUE(ClickPage(window->Viewer(), QStringLiteral("input[value=\"Accept\"]"), Qt::LeftButton));
        ASSERT_NO_FATAL_FAILURE(ExpectReplyQueuedThroughWork(main, *calendar, *asked,
                                                             QStringLiteral("planning-3@example.org"),
                                                             QStringLiteral("Accepted: Planning")));
        if (window)
            window->close();
    });
}

// A window's "Annotate Message", then the note's own "edit" link on the page:
// each note typed at the prompt is kept with the message and shown on the page.
TEST_F(SeamRoad, AnnotatingFromAWindowKeepsTheNoteAndShowsIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TIndexItem* item = StorePlans(main);
        QPointer<TFrmMsg> window = OpenInWindow(main, item, QStringLiteral("See you."));
        ASSERT_FALSE(window.isNull());
        FormUi->ModalPrompts = true;
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        const struct {
            const char* Way;
            std::function<bool()> Ask;
            QString Note;
        } steps[] = {
            {"window menu",
             [&] {
                 auto* annotate = window->findChild<QAction*>(QStringLiteral("AnnotateMessage1"));
                 if (annotate)
                     annotate->trigger();
                 return annotate != nullptr;
             },
             QStringLiteral("call back friday")},
            {"page link",
             [&] { return ClickPage(window->Viewer(), QStringLiteral("a[href*=\"/perform/annotate/current\"]"), Qt::LeftButton); },
             QStringLiteral("called, all settled")},
        };
        for (const auto& step : steps) {
            ASSERT_NO_FATAL_FAILURE(TypeNote(item, step.Way, step.Ask, step.Note));
            EXPECT_TRUE(FormsTest::WaitFor(
                [&] { return window && PageText(window->Viewer()).contains(step.Note); }, 20000))
                << step.Way << ": the window's page shows the note";
        }
        EXPECT_EQ(StoredHeader(Folder(main, mtIn), item, QStringLiteral("X-Tavo-Annotation")), steps[1].Note);
        if (window)
            window->close();
    });
}

// A note typed in a separate window, then one typed from the list's menu,
// reaches the preview that shows the same message, without another click.
TEST_F(SeamRoad, ANoteTypedElsewhereShowsInThePreviewOfItsMessage)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TIndexItem* item = StorePlans(main);
        TFrmMsg* preview = ShowInPreview(frame, QStringLiteral("See you."));
        ASSERT_NE(preview, nullptr);
        QPointer<TFrmMsg> window = OpenInWindow(main, item, QStringLiteral("See you."));
        ASSERT_FALSE(window.isNull());
        FormUi->ModalPrompts = true;
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        const struct {
            const char* Way;
            QWidget* From;
            QString Note;
        } steps[] = {
            {"the window's menu", window, QStringLiteral("call back friday")},
            {"the frame's menu, the list's row chosen", &frame, QStringLiteral("called, all settled")},
        };
        for (const auto& step : steps) {
            const auto annotate = [&step] {
                auto* action = step.From->findChild<QAction*>(QStringLiteral("AnnotateMessage1"));
                if (action)
                    action->trigger();
                return action != nullptr;
            };
            ASSERT_NO_FATAL_FAILURE(TypeNote(item, step.Way, annotate, step.Note));
            EXPECT_TRUE(FormsTest::WaitFor([&] { return PageText(preview->Viewer()).contains(step.Note); }, 20000))
                << step.Way << ": the preview shows the note";
        }
        if (window)
            window->close();
    });
}

// A send from the composer that fails turns the progress window to its Log
// page; "errors to front" also brings the window forward. The composer stays.
TEST_F(SeamRoad, AFailedSendFromTheComposerShowsTheLogPage)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([] { qDeleteAll(Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        const auto progressWindow = [] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* form = dynamic_cast<TFrmErrorsForm*>(w))
                    return form;
            return static_cast<TFrmErrorsForm*>(nullptr);
        };
        for (const bool toFront : {false, true}) {
            SCOPED_TRACE(toFront ? "errors to front" : "errors stay behind");
            main.Settings.Program.ErrorsToFront = toFront;
            if (TFrmErrorsForm* window = progressWindow()) {
                window->HideProgressWindow();
                window->PC->setCurrentIndex(0);
            }
            frame.activateWindow();
            Controller()->btnSendClick(QString(), QStringLiteral("bob@example.org"));
            ASSERT_TRUE(FormsTest::WaitFor([] { return Composers().size() == 1; })) << "no composer opened";
            QPointer<TFrmCompose> composer = Composers().first();
            composer->EditSubject->setText(QStringLiteral("Not going anywhere"));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(composer));
            QTest::mouseClick(composer->BtnSend, Qt::LeftButton);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return Folder(main, mtOut)->CountTotal() == (toFront ? 2 : 1); }, 30000))
                << "the unsent message waits in Out";
            ASSERT_TRUE(FormsTest::WaitFor([&] { return !ProgressTasks()->Busy(); }, 30000));
            ASSERT_TRUE(FormsTest::WaitFor([&] { return progressWindow() != nullptr; })) << "no progress window made";
            TFrmErrorsForm* window = progressWindow();
            EXPECT_TRUE(FormsTest::WaitFor([&] { return window->PC->currentWidget() == window->HTMLErrors; }))
                << "the Log page is in front";
            if (toFront)
                EXPECT_TRUE(FormsTest::WaitFor([&] { return window->Showing(); })) << "the window is brought forward";
            else
                EXPECT_FALSE(window->Showing());
            EXPECT_TRUE(composer) << "the composer keeps the unsent message";
            qDeleteAll(Composers());
        }
    });
}

// The page links that open a view of the frame, clicked in a message window.
TEST_F(SeamRoad, ViewLinksOfAWindowsPageOpenTheirViews)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        Unit<TCalendarBindings>()->CalendarDB().LoadCalendars();
        TIndexItem* item = StoreMessageText(*Folder(main, mtIn),
            MessageFrom("Bob <bob@example.org>", "Links", "Where to go.\r\n"));
        QPointer<TFrmMsg> window = OpenInWindow(main, item, QStringLiteral("Where to go."));
        ASSERT_FALSE(window.isNull());
        const TCommandSender sender{TCommandSender::TKind::MessageWindow, window.data()};
        const struct {
            const char* Link;
            int View;
        } links[] = {
            {"perform/opentasks", mvTasks},     {"perform/opencalendar", mvCalendar},
            {"perform/openplanner", mvPlanner}, {"menu/addressbook", mvContacts},
            {"perform/opentoday", mvToday},     {"perform/openmailbox/Sent", mvMessages},
        };
        for (const auto& link : links) {
            EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavocommand:"), QLatin1String(link.Link)),
                                           sender))
                << link.Link;
            EXPECT_TRUE(FormsTest::WaitFor([&] { return frame.GetView() == link.View; }))
                << link.Link << " shows view " << frame.GetView();
        }
        EXPECT_EQ(Controller()->ShownMailbox(), Folder(main, mtSent));
        if (window)
            window->close();
    });
}

// A message kept as headers only, in a window: its page's server links mark
// the copy the account's server folder lists, and the page then shows each
// mark in place of its link.
TEST_F(SeamRoad, AServerMarkLinkRedrawsTheWindowsPageWithTheMark)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TtwMailbox* server = main.MainNetworkHost().FindAccountMailbox(*main.Accounts()->FindAccount(QStringLiteral("Home")));
        ASSERT_NE(server, nullptr);
        const QByteArray headers = MessageFrom("Bob <bob@example.org>", "Holiday film", "",
                                               "X-Account: Home\r\nX-Tavo-ServerStatus: S\r\n");
        TIndexItem* copy = StoreMessageText(*server, headers);
        ASSERT_NE(copy, nullptr);
        TIndexItem* item = StoreMessageText(*Folder(main, mtIn), headers);
        QPointer<TFrmMsg> window = OpenInWindow(main, item, QStringLiteral("It was left on the server due to its size."));
        ASSERT_FALSE(window.isNull());
        const struct {
            const char* Link;
            int Mark;
            const char* Shown;
        } links[] = {
            {"server/mark/get/", sfDownload, "The message will be downloaded on the next mail check."},
            {"server/mark/delete/", sfDelete, "The message will be deleted on the next mail check."},
        };
        for (const auto& link : links) {
            const QString selector = QStringLiteral("a[href*=\"%1\"]").arg(QLatin1String(link.Link));
            ASSERT_TRUE(ClickPage(window->Viewer(), selector, Qt::LeftButton)) << link.Link;
            EXPECT_TRUE(FormsTest::WaitFor([&] { return (copy->ServerFlags & link.Mark) != 0; })) << link.Link;
            EXPECT_TRUE(FormsTest::WaitFor(
                [&] { return window && PageText(window->Viewer()).contains(QLatin1String(link.Shown)); }, 20000))
                << link.Link << ": " << PageText(window->Viewer()).toStdString();
        }
        EXPECT_FALSE(PageText(window->Viewer()).contains(QStringLiteral("on next mail check."))) << "no link is left";
        window->close();
    });
}

// The focus box narrows the list to the shown message: the shown page is
// drawn again with the typed term marked in its headers.
TEST_F(SeamRoad, AFocusFilterMarksItsTermsOnTheShownPage)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        main.Settings.Mail.HeaderMode = THeaderMode::Full;
        StoreMessageText(*Folder(main, mtIn), MessageFrom("Bob <bob@example.org>", "Lunch plans", "Noon?\r\n"));
        TFrmMsg* preview = ShowInPreview(frame, QStringLiteral("Noon?"));
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(HighlightedTerms(*preview), 0);
        QLineEdit* box = frame.EditView;
        box->setFocus();
        QTest::keyClicks(box, "lunch");
        EXPECT_TRUE(FormsTest::WaitFor([&] { return HighlightedTerms(*preview) > 0; }, 20000))
            << "the page marks the focus term";
        EXPECT_EQ(Controller()->MessageList()->VisibleCount(), 1);
    });
}

// A mark chosen for the shown message colours the header bar above its page.
TEST_F(SeamRoad, AMarkOnTheShownMessageColoursItsHeaderBar)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TIndexItem* item =
            StoreMessageText(*Folder(main, mtIn), MessageFrom("Bob <bob@example.org>", "Quarterly report", "Numbers.\r\n"));
        TFrmMsg* preview = ShowInPreview(frame, QStringLiteral("Numbers."));
        ASSERT_NE(preview, nullptr);
        const TSkin& skin = main.Settings.Skin;
        const TMarksSettings& marks = main.Settings.Marks;
        const QColor plain = ToQColor(HeaderBarColour(0, false, marks, skin.SmallToolbarBack1, skin.TagBack));
        const QColor marked = ToQColor(HeaderBarColour(3, false, marks, skin.SmallToolbarBack1, skin.TagBack));
        ASSERT_FALSE(Near(plain, marked));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Near(HeaderBarBottom(*preview), plain); }))
            << HeaderBarBottom(*preview).name().toStdString() << " not " << plain.name().toStdString();
        QMenu* menu = DropMarksMenu(frame);
        ASSERT_NE(menu, nullptr) << "no marks menu";
        QAction* third = nullptr;
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator() && entry->data().toInt() == 3 && entry->menu() == nullptr)
                third = entry;
        ASSERT_NE(third, nullptr);
        third->trigger();
        menu->close();
        ASSERT_EQ(item->Mark, 3);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return Near(HeaderBarBottom(*preview), marked); }))
            << HeaderBarBottom(*preview).name().toStdString() << " not " << marked.name().toStdString();
    });
}
