// An invitation in the running program: a calendar item sent as a REQUEST
// leaves through the program's send road and reaches the SMTP peer as a
// "text/calendar" mail that python3's email and icalendar read back.
#include "app/tests/CalendarProgramTest.h"

#include "app/mail/CNetworkBindings.h"
#include "app/calendar/CPimBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/views/CPimController.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QProcess>
#include <cmath>

namespace {

// Sends calendar items as invitations through the running program to a local SMTP peer and checks
// both the delivered mail and the mark on the item. Run adds the network and calendar bindings to
// the program. Each test first makes the peer's account the default with UseSmtpPeer, then creates
// an appointment for tomorrow and hands it to SendInvitation. The send goes on after that call
// returns, so results are waited for, not read at once.
class InvitationRoad : public CalendarProgramTest {
protected:
    // The calendar bindings take the mail and calendar bindings of the base fixture by reference,
    // so they are added in the setup callback, where those exist.
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram(
            [this](TFormUiServices& ui) {
                Add<TNetworkBindings>();
                Add<TPimBindings>(ui, *Mail, *Calendar);
            },
            during);
    }

    // The default account sends through the SMTP peer.
    static void UseSmtpPeer(TFrmMain& main)
    {
        // Clearing the accounts first leaves this one as the only sender, so the mail cannot leave
        // through another server.
        main.Accounts()->Clear();
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->FullName = QStringLiteral("Ann Writer");
        account->Email = QStringLiteral("ann@example.org");
        account->SMTP = QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Smtp().Port(QStringLiteral("smtp")));
        // The plain pointer is taken before the account is moved into the list, which owns it from
        // then on. A failed Add returns from this helper alone, which is why the tests wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        TtwAccount* home = account.get();
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
        main.DefaultAccount = home;
    }

    // What python3's email and icalendar read from the delivered mail.
    QString ReadWithIcalendar(const QByteArray& data)
    {
        const QString file = Root() + QStringLiteral("/invitation.eml");
        Write(file, data);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import email, sys, icalendar\n"
                                     "m = email.message_from_bytes(open(sys.argv[1], 'rb').read())\n"
                                     "c = icalendar.Calendar.from_ical(m.get_payload(decode=True))\n"
                                     "print(m.get_content_type(), m.get_param('method'), c.get('method'))\n"
                                     "for e in c.walk('VEVENT'):\n"
                                     "    print(e.get('summary'), ','.join(str(a) for a in [e.get('attendee')]))\n"),
                      file});
        python.waitForFinished(30000);
        // Error output is appended, so a Python traceback shows up in the failure text of the
        // checks.
        return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
    }
};

} // namespace

TEST_F(InvitationRoad, ARequestReachesTheSmtpPeerAsACalendarMail)
{
    Run([&](TFrmMain& main, TFrmApp&) {
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        TvdAppointments& items = *db.AppointmentsOf(0);
        auto* item = static_cast<TvdAppointment*>(items.Add());
        // TDateTime counts days, so trunc drops the time of day and 1 is a day. If today is
        // 46000.6, tomorrow is 46001, and adding 10.0 / 24 gives 10:00, about 46001.417.
        const TDateTime tomorrow = std::trunc(CalendarToday()) + 1;
        item->SetStartDateTime(tomorrow + 10.0 / 24);
        item->SetEndDateTime(tomorrow + 11.0 / 24);
        item->SetSubject(QStringLiteral("Budget review"));
        item->SetContact(QStringLiteral("Bob Reader <bob@example.org>"));

        // Deliveries are counted from here because the peer may already hold mail; the invitation
        // is then number before + 1.
        const int before = SmtpDelivered();
        Calendar->Pim().SendInvitation(item);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return SmtpDelivered() == before + 1; }, 30000));
        // A second wait, since the peer can have the mail before the program has handled the end
        // of the send and marked the item.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return item->EventCode() == QStringLiteral("invited"); }, 30000))
            << "the end of the send marks the item";
        QJsonObject envelope;
        const QByteArray data = SmtpDeliveredData(before + 1, &envelope);
        EXPECT_TRUE(data.contains("Subject: Budget review")) << data.toStdString();
        const QString read = ReadWithIcalendar(data);
        EXPECT_TRUE(read.startsWith(QStringLiteral("text/calendar REQUEST REQUEST"))) << read.toStdString();
        EXPECT_TRUE(read.contains(QStringLiteral("Budget review"))) << read.toStdString();
        EXPECT_TRUE(read.contains(QStringLiteral("bob@example.org"), Qt::CaseInsensitive)) << read.toStdString();
    });
}

// A refused invitation waits in Out, queued, and its item is not marked.
TEST_F(InvitationRoad, ARefusedInvitationIsQueuedAndLeftUnmarked)
{
    Run([&](TFrmMain& main, TFrmApp&) {
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        auto* item = static_cast<TvdAppointment*>(db.AppointmentsOf(0)->Add());
        const TDateTime tomorrow = std::trunc(CalendarToday()) + 1;
        item->SetStartDateTime(tomorrow + 10.0 / 24);
        item->SetEndDateTime(tomorrow + 11.0 / 24);
        item->SetSubject(QStringLiteral("Budget review"));
        item->SetContact(QStringLiteral("Rita <refuse@example.org>"));
        // The code is compared with its own earlier value, so the test does not depend on what a
        // new item starts with.
        const QString before = item->EventCode();

        Calendar->Pim().SendInvitation(item);
        TtwMailbox* out = main.GetSystemMailbox(mtOut);
        ASSERT_NE(out, nullptr);
        // The queued copy in Out is the sign that the refusal has been handled; checking the
        // item's code before that would prove nothing.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return out->CountTotal() == 1; }, 30000));
        // A change of the code would follow the queueing within the turn; nothing marks one that does not.
        FormsTest::Turn(200);
        EXPECT_EQ(item->EventCode(), before);

    });
}
