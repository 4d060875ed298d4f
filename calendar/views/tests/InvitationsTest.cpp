// Invitations mailed from calendar items, replies to invitations received, and
// received items changing the calendar only as their organizer allows.
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/tests/support/CalendarStorageWorld.h"
#include "calendar/views/CPimController.h"
#include "foundation/CCommaText.h"
#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs invitations through a controller over a real calendar storage: text is imported, accepted
// or declined, and outgoing mail is caught instead of sent. The tests then look at three places,
// the captured messages, the items in memory and the calendar files after a save. The variants of
// this one text share its UID, so importing a second one meets the item left by the first. That is
// how duplicates, updates and refused changes are told apart.
const char* const kInvitation[] = {
    "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Other//EN", "METHOD:REQUEST", "BEGIN:VEVENT",
    "UID:party-42@example.org", "ORGANIZER;CN=Olga:MAILTO:olga@example.org",
    "ATTENDEE;CN=Me;RSVP=TRUE:MAILTO:me@example.com", "ATTENDEE;CN=Paul:MAILTO:paul@example.org",
    "DTSTART:20240103T150000Z", "DTEND:20240103T160000Z", "SUMMARY:Party", "END:VEVENT", "END:VCALENDAR"};

// Gives the invitation with another summary and everything else the same, UID and organizer
// included, so a later import counts as news about the same item.
QStringList Invitation(const QString& summary = QStringLiteral("Party"))
{
    QStringList lines;
    for (const char* line : kInvitation)
        lines << QLatin1String(line);
    lines.replaceInStrings(QStringLiteral("SUMMARY:Party"), QStringLiteral("SUMMARY:") + summary);
    return lines;
}

class Invitations : public ::testing::Test {
protected:
    // Replaces the sending road with one that keeps a copy of the message, since the argument is
    // only a reference. It calls done(true) before returning, so whatever the controller does at
    // the end of a send has already happened when SendInvitation or a reply returns.
    Invitations()
    {
        w.Loaded();
        Pim.Roads.SendMessage = [this](const TmsMessage& message, std::function<void(bool)> done) {
            auto copy = std::make_unique<TmsMessage>();
            copy->Assign(message);
            Sent.push_back(std::move(copy));
            done(true);
            return true;
        };
    }
    // Serializes the message as it would go out, headers included; at() throws if fewer messages
    // were sent.
    QByteArray MessageBytes(size_t n)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        Sent.at(n)->SaveToStream(buffer);
        return buffer.data();
    }
    // What python3's mail parser and icalendar read of the sent message.
    QStringList ReadByPython(size_t n)
    {
        // An independent parser judges the message, so a mistake shared by this program's own
        // writer and reader would still show. The result is one line per fact, with empty lines
        // dropped.
        const QString file = w.Path(QStringLiteral("sent.eml"));
        WriteFileBytes(file, MessageBytes(n));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QString(SORLA_TEST_DATA) + QStringLiteral("/read-invitation.py"), file});
        EXPECT_TRUE(python.waitForFinished());
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString BodyText(size_t n) const { return QString::fromUtf8(Sent.at(n)->Body.join('\n')); }
    // A calendar's file as the program's save leaves it.
    QByteArray Saved(const char* name)
    {
        // Saving first brings the file up to date with memory. Two calls around an action
        // therefore differ only by what that action changed.
        EXPECT_TRUE(w.Db().SaveResources(nullptr));
        return ReadFileBytes(w.Path(QLatin1String(name)));
    }

    // The controller is built on this storage, so it has to be declared first and outlive it.
    TCalendarStorageWorld w{UsProfile(), QString()};
    TPimController Pim{w.Db()};
    std::vector<std::unique_ptr<TmsMessage>> Sent;
};

TEST_F(Invitations, ThreeContactsGiveThreeRecipientsAndAttendees)
{
    TvdAppointment* item = w.Appointments().AddAppointment(
        QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1, false, false, false, QString(),
        QString::fromUtf8("Café planning"), kStorageMonday + 1, kStorageMonday + 1);
    // The third name holds a comma inside quotes. Splitting at every comma would give four entries
    // instead of three.
    item->SetContact(QStringLiteral("Ann <ann@example.org>, bob@example.org, \"Carl, C\" <carl@example.org>"));
    item->SetEventOwner(QStringLiteral("me@example.com"));
    Pim.SendInvitation(item);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0]->Recipients.Count(), 3);
    EXPECT_EQ(Sent[0]->Subject, QString::fromUtf8("Café planning"));
    const QStringList read = ReadByPython(0);
    EXPECT_TRUE(read.contains(QStringLiteral("type text/calendar REQUEST"))) << read.join(u'\n').toStdString();
    EXPECT_TRUE(read.contains(QString::fromUtf8("subject Café planning")));
    EXPECT_TRUE(read.contains(QStringLiteral("to ann@example.org, bob@example.org, carl@example.org")));
    EXPECT_TRUE(read.contains(QString::fromUtf8("summary Café planning")));
    EXPECT_EQ(read.filter(QStringLiteral("attendee MAILTO:")).size(), 3);
    EXPECT_TRUE(MessageBytes(0).contains("Content-Transfer-Encoding: quoted-printable"));
    // The send's end marks the item so that saving it again mails nothing.
    EXPECT_EQ(item->EventCode(), QStringLiteral("invited"));
}

TEST_F(Invitations, SubjectsAreCutTo255)
{
    // "Accepted: " takes 10 characters, so 245 of these 300 remain in a subject of 255.
    const QString summary(300, u's');
    QString code;
    ASSERT_TRUE(Pim.ImportCalendarText(Invitation(summary), false, QString(), QString(), QString(), &code));
    // No own address was passed as the last text argument, so no reply is asked for. The recurring
    // test passes one and gets "rsvp".
    EXPECT_EQ(code, QString());
    Pim.AcceptInvitation(Invitation(summary), QStringLiteral("me@example.com"));
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0]->Subject, QString(QStringLiteral("Accepted: ") + summary).left(255));
    // The reply goes to the organizer, with the MAILTO: prefix taken off the address.
    EXPECT_EQ(Sent[0]->Recipients.Items(0)->Address, QStringLiteral("olga@example.org"));
    const QStringList read = ReadByPython(0);
    EXPECT_TRUE(read.contains(QStringLiteral("method REPLY")));
    EXPECT_TRUE(read.contains(QStringLiteral("attendee MAILTO:me@example.com ACCEPTED ")))
        << read.join(u'\n').toStdString();
    // The invitation names two attendees, but a reply speaks for the one who answers; the other
    // must not appear in it.
    EXPECT_EQ(read.filter(QStringLiteral("attendee ")).size(), 1);
}

TEST_F(Invitations, AcceptingTwiceAddsOnceAndSaysSo)
{
    const int before = w.Appointments().Count();
    QString code;
    ASSERT_TRUE(Pim.ImportCalendarText(Invitation(), false, QString(), QString(), QString(), &code));
    // With the second argument false, an item whose UID is already stored is refused and the user
    // is told. The tests below pass true, which lets the same UID update the item.
    EXPECT_FALSE(Pim.ImportCalendarText(Invitation(), false, QString(), QString(), QString(), &code));
    EXPECT_EQ(w.Appointments().Count(), before + 1);
    EXPECT_EQ(w.Prompts.TextsOf(QStringLiteral("message")),
              QStringList{QStringLiteral("This invitation is already in your calendar.")});
}

TEST_F(Invitations, DeclineSendsOnlyTheOwnAttendeeAndChangesNothing)
{
    // Taken before the decline, so the comparison at the end covers everything the reply might
    // have stored.
    const QByteArray calendar = Saved("Calendar.dat");
    // The own attendee line carries RSVP=TRUE and Paul's does not, which is the difference between
    // these two answers.
    EXPECT_TRUE(Pim.InvitationAsksReply(Invitation(), QStringLiteral("me@example.com")));
    EXPECT_FALSE(Pim.InvitationAsksReply(Invitation(), QStringLiteral("paul@example.org")));
    // Nothing was imported before this, so the reply is made from the invitation's text alone.
    Pim.DeclineInvitation(Invitation(), QStringLiteral("me@example.com"));
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0]->Subject, QStringLiteral("Declined: Party"));
    const QString body = BodyText(0);
    EXPECT_EQ(body.count(QStringLiteral("ATTENDEE")), 1);
    EXPECT_TRUE(body.contains(QStringLiteral("ATTENDEE;PARTSTAT=DECLINED:MAILTO:me@example.com")));
    EXPECT_EQ(Saved("Calendar.dat"), calendar);
}

TEST_F(Invitations, OnlyTheOrganizerChangesAnItem)
{
    ASSERT_TRUE(Pim.ImportCalendarText(Invitation(), false, QString(), QString(), QString(), nullptr));
    const QByteArray stored = Saved("Calendar.dat");
    // The text still names the true organizer, so only the sender in the fourth argument can give
    // the change away. The refused import must leave the file byte for byte as it was.
    EXPECT_FALSE(Pim.ImportCalendarText(Invitation(QStringLiteral("Hijacked")), true, QString(),
                                        QStringLiteral("Mallory <mallory@example.net>"), QString(), nullptr));
    EXPECT_EQ(Saved("Calendar.dat"), stored);
    // The sender matches although the address is in capitals and comes with a display name.
    EXPECT_TRUE(Pim.ImportCalendarText(Invitation(QStringLiteral("Moved party")), true, QString(),
                                       QStringLiteral("Olga <OLGA@example.org>"), QString(), nullptr));
    EXPECT_TRUE(Saved("Calendar.dat").contains("Subject=Moved party"));
}

TEST_F(Invitations, AnItemOfTheSecondCalendarIsUpdatedInItsOwnFile)
{
    // Each entry is itself a comma text of name and path, hence the nested call. The calendars are
    // loaded again so that the new entry takes effect.
    w.Host.Shared.AdditionalCalendars = ListToCommaText({ListToCommaText({"Team", w.Path("Team.pcal")})});
    w.Db().LoadResources();
    EXPECT_EQ(Pim.ActiveCalendars(), (QStringList{QStringLiteral("<Main Calendar>"), QStringLiteral("Team")}))
        << "the names a filter offers";
    // The calendar is chosen by name without regard to case: "team" finds "Team".
    ASSERT_TRUE(Pim.ImportCalendarText(Invitation(), false, QStringLiteral("team"), QString(), QString(), nullptr));
    ASSERT_TRUE(Saved("Team.pcal").contains("Subject=Party"));
    const QByteArray main = Saved("Calendar.dat");
    // No calendar is named this time, so the item has to be found by its UID. An update put into
    // the main calendar would change Calendar.dat, and the last check would fail.
    ASSERT_TRUE(Pim.ImportCalendarText(Invitation(QStringLiteral("Party, later")), true, QString(), QString(), QString(), nullptr));
    EXPECT_TRUE(Saved("Team.pcal").contains("Subject=Party, later"));
    EXPECT_EQ(Saved("Calendar.dat"), main);
}

// An invitation to a series is kept as the calendar's own series, read as an
// iCalendar file is: every date of its rule but the one taken out, the
// reminder's lead as written; a later one from its organiser replaces it.
TEST_F(Invitations, ARecurringInvitationIsKeptAsItsSeries)
{
    const auto series = [](const char* rule, const QString& summary) {
        QStringList lines = Invitation(summary);
        // Taken once, before the inserts. The first line goes in at this index and pushes
        // END:VEVENT down, and the following offsets keep the new lines in order inside the event.
        const int end = int(lines.indexOf(QStringLiteral("END:VEVENT")));
        lines.insert(end, QLatin1String(rule));
        lines.insert(end + 1, QStringLiteral("EXDATE:20240110T150000Z"));
        lines.insert(end + 2, QStringLiteral("BEGIN:VALARM"));
        lines.insert(end + 3, QStringLiteral("TRIGGER:-PT25M"));
        lines.insert(end + 4, QStringLiteral("END:VALARM"));
        return lines;
    };
    // Collects the dates of all items with this summary as days after the storage Monday, dropping
    // the time of day, and checks the reminder of each on the way.
    const auto days = [this](const QString& summary) {
        QList<int> found;
        for (int i = 0; i < w.Appointments().Count(); ++i) {
            const TvdAppointment& a = *w.Appointments().GetItem(i);
            if (a.Subject() == summary) {
                found << int(std::floor(a.StartDate()) - kStorageMonday);
                EXPECT_EQ(a.ReminderLeadMinutes(), 25);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    // Counts the stored rules, so a series that was added can be told from one that was replaced.
    const auto rules = [this] { return static_cast<TvdRecurrences*>(w.Appointments().Recurrences())->Count(); };
    const int before = rules();
    QString code;
    ASSERT_TRUE(Pim.ImportCalendarText(series("RRULE:FREQ=WEEKLY;COUNT=4", QStringLiteral("Standup")), false,
                                       QString(), QString(), QStringLiteral("me@example.com"), &code));
    EXPECT_EQ(code, QStringLiteral("rsvp"));
    // The start, 3 January, is day 2. Four weekly dates give 2, 9, 16 and 23, and the EXDATE of 10
    // January takes out 9.
    EXPECT_EQ(days(QStringLiteral("Standup")), (QList<int>{2, 16, 23}));
    EXPECT_EQ(rules(), before + 1);
    Pim.AcceptInvitation(series("RRULE:FREQ=WEEKLY;COUNT=4", QStringLiteral("Standup")),
                         QStringLiteral("me@example.com"));
    ASSERT_EQ(Sent.size(), 1u) << "the reply finds the series";
    EXPECT_EQ(Sent[0]->Subject, QStringLiteral("Accepted: Standup"));

    EXPECT_FALSE(Pim.ImportCalendarText(series("RRULE:FREQ=WEEKLY;COUNT=2", QStringLiteral("Hijacked")), true,
                                        QString(), QStringLiteral("mallory@example.net"), QString(), nullptr));
    // Three dates give 2, 9 and 16, less the excluded 9. The old summary must be gone and the rule
    // count unchanged, which shows the series was replaced rather than joined by a second.
    EXPECT_TRUE(Pim.ImportCalendarText(series("RRULE:FREQ=WEEKLY;COUNT=3", QStringLiteral("Standup, shorter")), true,
                                       QString(), QStringLiteral("olga@example.org"), QString(), nullptr));
    EXPECT_EQ(days(QStringLiteral("Standup")), QList<int>());
    EXPECT_EQ(days(QStringLiteral("Standup, shorter")), (QList<int>{2, 16}));
    EXPECT_EQ(rules(), before + 1);
    // Reading back from the files shows that the shortened rule and its exception were stored, not
    // just held in memory.
    w.Db().SaveResources(nullptr);
    w.Db().LoadResources();
    EXPECT_EQ(days(QStringLiteral("Standup, shorter")), (QList<int>{2, 16})) << "after loading again";
}

TEST_F(Invitations, ATextWithoutAnItemAddsNothing)
{
    const int before = w.Appointments().Count();
    // The update flag is true here, so the refusal comes from the lack of an event and not from
    // the check for duplicates.
    EXPECT_FALSE(Pim.ImportCalendarText({QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("END:VCALENDAR")}, true,
                                        QString(), QString(), QString(), nullptr));
    EXPECT_FALSE(Pim.ImportCalendarText({}, true, QString(), QString(), QString(), nullptr));
    EXPECT_EQ(w.Appointments().Count(), before);
}

} // namespace
