// Filter actions whose work other parts of the program own, run on incoming
// mail in the whole program: "add to address book" reaches the address book,
// "add appointment" the calendar, where a later message from the organiser
// updates the item and one from anybody else does not.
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
#include "contacts/CAddressItem.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"

#include <QBuffer>

namespace {

const QString kUid = QStringLiteral("budget-review-9@example.org");

// A calendar message from that sender, naming no organiser.
std::unique_ptr<TmsMessage> CalendarMail(const QByteArray& from, const QByteArray& summary)
{
    const QByteArray day = QDate::currentDate().addDays(2).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    QByteArray text = "From: " + from + "\r\nTo: ann@example.org\r\nSubject: Budget\r\n"
                      "Content-Type: text/calendar; charset=UTF-8\r\n\r\n"
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + kUid.toLatin1() + "\r\n"
                      "DTSTART:" + day + "T100000\r\nDTEND:" + day + "T110000\r\nSUMMARY:" + summary + "\r\n"
                      "END:VEVENT\r\nEND:VCALENDAR\r\n";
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
    rule->NextActionFlags[0] = true;
    rule->ActionKinds[1] = faAddAppt;
    rule->ActionArguments[1] = QStringLiteral("<Main Calendar>");
    return rule;
}

class FilterActionsRoad : public WholeProgramTest {};

} // namespace

TEST_F(FilterActionsRoad, AddressBookAndAppointmentActionsReachTheirOwners)
{
    Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TContactsBindings* contacts = Unit<TContactsBindings>();
        contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
        TCalendarBindings* calendar = Unit<TCalendarBindings>();
        calendar->CalendarDB().LoadCalendars();
        TFilterEngine* engine = Unit<TAutomationBindings>()->Filters.Engine();
        ASSERT_NE(engine, nullptr);
        engine->AddToFiltersIn(BudgetRule());
        TtwMailbox* in = main.MailStore()->SystemMailbox(mtIn);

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
            engine->RunFilterList(*message, nullptr, flkIncoming, in, nullptr, 1);
            TvdCustomEvent* item = calendar->Pim().GetEventByUID(kUid);
            ASSERT_NE(item, nullptr) << "the appointment is in the calendar";
            EXPECT_EQ(item->Subject(), QString::fromLatin1(mail.Shown));
            EXPECT_TRUE(item->EventOwner().contains(QStringLiteral("olga@example.org")))
                << item->EventOwner().toStdString();
        }
        const TAddressItem* olga = contacts->Books.AddressBooks.FindByEmail(QStringLiteral("olga@example.org"));
        ASSERT_NE(olga, nullptr) << "the sender is in the Home book";
        EXPECT_EQ(olga->GetDisplayName(), QStringLiteral("Olga Organiser"));
        EXPECT_NE(contacts->Books.AddressBooks.FindByEmail(QStringLiteral("mallory@example.org")), nullptr);
        EXPECT_NE(contacts->Books.AddressBooks.FindByEmail(QStringLiteral("jo@example.org")), nullptr);
    });
}
