// Filter actions whose work other parts of the program own, run on incoming
// mail in the whole program: "add to address book" reaches the address book,
// "add appointment" the calendar, where a later message from the organiser
// updates the item and one from anybody else does not; "reply with template"
// queues a reply that the send queue takes to the SMTP peer.
#include "app/tests/ContactBookLine.h"
#include "app/tests/WholeProgramTest.h"

#include "app/automation/CAutomationBindings.h"
#include "app/calendar/CCalendarBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "automation/CFilterBinding.h"
#include "automation/CFilterEngine.h"
#include "automation/CtwFilter.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/views/CPimController.h"
#include "compose/tests/support/MessageCheck.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "contacts/CAddressItem.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/tests/support/TPeers.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The mails of the first test share this UID, which makes the later ones speak of the same
// appointment, and the test finds the item by it.
const QString kUid = QStringLiteral("budget-review-9@example.org");

// A calendar message from that sender, naming no organiser.
std::unique_ptr<TmsMessage> CalendarMail(const QByteArray& from, const QByteArray& summary)
{
    // The day is counted from today, so the appointment lies ahead whenever the test runs: on 30
    // March 2026 it would start at 20260401T100000.
    const QByteArray day = QDate::currentDate().addDays(2).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    QByteArray text = "From: " + from + "\r\nTo: ann@example.org\r\nSubject: Budget\r\n"
                      "Content-Type: text/calendar; charset=UTF-8\r\n\r\n"
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + kUid.toLatin1() + "\r\n"
                      "DTSTART:" + day + "T100000\r\nDTEND:" + day + "T110000\r\nSUMMARY:" + summary + "\r\n"
                      "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // QBuffer reads from the array it is given and keeps no copy, so text has to stay alive until
    // the message is loaded.
    QBuffer raw(&text);
    raw.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(raw);
    return message;
}

// The text is taken by value because QBuffer needs an array of its own to point at, which a
// literal passed by the caller would not give it.
std::unique_ptr<TmsMessage> MessageOf(QByteArray text)
{
    QBuffer raw(&text);
    raw.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(raw);
    return message;
}

// Subject "Budget": the sender to the Home book, then the appointment.
std::unique_ptr<TtwFilter> BudgetRule()
{
    auto rule = std::make_unique<TtwFilter>();
    rule->ConditionFields[0] = QStringLiteral("Subject");
    rule->ConditionValues[0] = QStringLiteral("Budget");
    rule->ActionKinds[0] = faAddToBook;
    rule->ActionArguments[0] = QStringLiteral("Home");
    // This flag joins the second action to the first. The kinds and arguments are parallel arrays:
    // slot 0 adds to the book "Home", slot 1 adds to the calendar.
    rule->NextActionFlags[0] = true;
    rule->ActionKinds[1] = faAddAppt;
    rule->ActionArguments[1] = QStringLiteral("<Main Calendar>");
    return rule;
}

class FilterActionsRoad : public WholeProgramTest {};

} // namespace

TEST_F(FilterActionsRoad, AddressBookAndAppointmentActionsReachTheirOwners)
{
    // Jo is in the book before the rule runs, so the last check can show that adding senders keeps
    // the entries already there.
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        // The book and the calendars are loaded before the rule is added, so that both actions
        // find their targets in place.
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        TCalendarBindings* calendar = Unit<TCalendarBindings>();
        calendar->CalendarDB().LoadCalendars();
        TFilterEngine* engine = Unit<TAutomationBindings>()->Filters.Engine();
        ASSERT_NE(engine, nullptr);
        engine->AddToFiltersIn(BudgetRule());
        TtwMailbox* in = main.MailStore()->SystemMailbox(mtIn);

        // The order of the mails matters, as each one meets the item the mail before it left. The
        // first creates it, the second comes from the same sender and changes its subject, the
        // third comes from another sender and must leave "(moved)" standing.
        const struct {
            const char* From;
            const char* Summary;
            const char* Shown; // the item's subject afterwards
        } mails[] = {
            {"Olga Organiser <olga@example.org>", "Budget review", "Budget review"},
            {"Olga Organiser <olga@example.org>", "Budget review (moved)", "Budget review (moved)"},
            {"Mallory <mallory@example.org>", "Budget review (hijacked)", "Budget review (moved)"},
        };
        for (const auto& mail : mails) {
            SCOPED_TRACE(mail.Summary);
            std::unique_ptr<TmsMessage> message = CalendarMail(mail.From, mail.Summary);
            // The message is handed straight to the incoming filters, so no mail server takes
            // part. The checks follow at once, without a wait: both actions must be done when this
            // call returns.
            engine->RunFilterList(*message, nullptr, flkIncoming, in, nullptr, 1);
            // The item is looked up afresh for each mail, so the test does not depend on whether
            // an update keeps the object or replaces it.
            TvdCustomEvent* item = calendar->Pim().GetEventByUID(kUid);
            ASSERT_NE(item, nullptr) << "the appointment is in the calendar";
            EXPECT_EQ(item->Subject(), QString::fromLatin1(mail.Shown));
            // The calendar data names no organiser, so the owner can only come from the From line
            // of the first mail. After the third mail it must still be Olga.
            EXPECT_TRUE(item->EventOwner().contains(QStringLiteral("olga@example.org")))
                << item->EventOwner().toStdString();
        }
        const TAddressItem* olga = contacts->Books.AddressBooks.FindByEmail(QStringLiteral("olga@example.org"));
        ASSERT_NE(olga, nullptr) << "the sender is in the Home book";
        EXPECT_EQ(olga->GetDisplayName(), QStringLiteral("Olga Organiser"));
        // Mallory's address in the book shows that the rule did run on the third mail, and that
        // only the change to the appointment was refused.
        EXPECT_NE(contacts->Books.AddressBooks.FindByEmail(QStringLiteral("mallory@example.org")), nullptr);
        EXPECT_NE(contacts->Books.AddressBooks.FindByEmail(QStringLiteral("jo@example.org")), nullptr);
    });
}

// The reply takes from its template the attached file, the body (made plain
// for an HTML original) and, without a subject line, "Re: " and the original's
// subject; it goes from the account to the original's sender with a Date.
TEST_F(FilterActionsRoad, ReplyWithTemplateGoesToTheSenderThroughThePeer)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        main.DefaultAccount = nullptr;
        main.Accounts()->Clear();
        auto home = std::make_unique<TtwAccount>();
        home->Name = QStringLiteral("Home");
        home->FullName = QStringLiteral("Ann Writer");
        home->Email = QStringLiteral("ann@example.org");
        home->ReplyTo = QStringLiteral("replies@example.org");
        home->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        // The pointer is set while home still owns the account. The move below hands over
        // ownership and leaves the account at the same address.
        main.DefaultAccount = home.get();
        ASSERT_TRUE(main.Accounts()->Add(std::move(home)));

        const QString notes = Root() + QStringLiteral("/notes.txt");
        Write(notes, "the minutes\n");
        // The rule names the template "Thanks", without the ending of its file. The template has
        // no subject line on purpose, and its attachment is given by full path.
        Write(main.TemplatesFolder + QStringLiteral("Thanks.txt"),
              "%attached%:" + notes.toUtf8() + "\r\n%body%\r\nThanks, %senderfirst%.\r\n%qbody%\r\n");
        auto rule = std::make_unique<TtwFilter>();
        rule->ConditionFields[0] = QStringLiteral("Subject");
        rule->ConditionValues[0] = QStringLiteral("Lunch");
        rule->ActionKinds[0] = faReply;
        rule->ActionArguments[0] = QStringLiteral("Thanks");
        TFilterEngine* engine = Unit<TAutomationBindings>()->Filters.Engine();
        ASSERT_NE(engine, nullptr);
        engine->AddToFiltersIn(std::move(rule));

        // The word "noon" stands inside a tag, so the checks on the reply's text can tell whether
        // the words were kept and the markup dropped.
        std::unique_ptr<TmsMessage> original =
            MessageOf("From: Bob Smith <bob@example.org>\r\nTo: ann@example.org\r\nSubject: Lunch\r\n"
                      "Content-Type: text/html; charset=UTF-8\r\n\r\n"
                      "<html><body><p>Lunch at <b>noon</b>?</p></body></html>\r\n");
        TtwMailbox* in = main.MailStore()->SystemMailbox(mtIn);
        engine->RunFilterList(*original, nullptr, flkIncoming, in, nullptr, 1);

        TtwMailbox* out = main.MailStore()->SystemMailbox(mtOut);
        // The items are counted directly below, so the index of Out has to be loaded first.
        ASSERT_TRUE(out && out->EnsureIndexLoaded());
        // The lambda holds only the folder's pointer and counts anew on each call, so the same
        // lambda serves the check for one waiting reply and the wait for none.
        const auto queued = [out] {
            return std::count_if(out->Items.cbegin(), out->Items.cend(), [](const TIndexItem* i) { return !i->Deleted; });
        };
        ASSERT_EQ(queued(), 1) << "the reply waits in Out";
        // The peer is shared and may have taken mail from other tests, so the count is compared
        // with its value before sending.
        const int before = SmtpDelivered();
        ExecuteInternalCommand(QStringLiteral("menu/sendqueued"));
        // Out lets go of the reply once the peer has taken it whole.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return queued() == 0; }, 60000))
            << main.ProgressLog.join(u'\n').toStdString();
        ASSERT_EQ(SmtpDelivered(), before + 1);
        QJsonObject envelope;
        // The number of the delivery is the new count: with 4 deliveries before, the reply is
        // number 5. The envelope is filled in through the pointer.
        const QByteArray data = SmtpDeliveredData(before + 1, &envelope);
        const QJsonObject read = CheckMessageBytes(data);
        // A missing key would read as an empty array here too, so it is the header checks below
        // that show the message was really read.
        EXPECT_TRUE(read.value(QStringLiteral("defects")).toArray().isEmpty()) << data.toStdString();
        const QJsonObject headers = read.value(QStringLiteral("headers")).toObject();
        EXPECT_EQ(headers.value(QStringLiteral("Subject")).toString(), QStringLiteral("Re: Lunch"));
        EXPECT_EQ(headers.value(QStringLiteral("To")).toString(), QStringLiteral("Bob Smith <bob@example.org>"));
        EXPECT_EQ(headers.value(QStringLiteral("From")).toString(), QStringLiteral("Ann Writer <ann@example.org>"));
        // The account's reply address differs from its own address, so mixing up the two would
        // show.
        EXPECT_EQ(headers.value(QStringLiteral("Reply-To")).toString(), QStringLiteral("replies@example.org"));
        EXPECT_FALSE(headers.value(QStringLiteral("Date")).toString().isEmpty());
        const QString text = read.value(QStringLiteral("text")).toString();
        // The first name is taken from the original's sender: "Bob Smith" gives "Bob".
        EXPECT_TRUE(text.contains(QStringLiteral("Thanks, Bob."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("noon"))) << text.toStdString();
        // Neither the template nor the words of the original contain this character, so a single
        // one would be markup left over.
        EXPECT_FALSE(text.contains(u'<')) << "the HTML original is quoted as plain text: " << text.toStdString();
        QStringList names;
        for (const QJsonValue& part : read.value(QStringLiteral("parts")).toArray())
            names << part.toObject().value(QStringLiteral("name")).toString();
        // The part carries the bare file name, although the template gave the full path.
        EXPECT_TRUE(names.contains(QStringLiteral("notes.txt"))) << names.join(u',').toStdString();
        // The whole array is compared, so a second recipient would fail as surely as a wrong one.
        // The envelope has the bare address, without the name shown in To.
        EXPECT_EQ(envelope.value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{QStringLiteral("bob@example.org")});
    });
}
