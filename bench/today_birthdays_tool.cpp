// The Today page's list with many birthdays: GetNextAppointments in Today
// mode over 10,000 contacts in 20 books, each with a birthday and an
// anniversary, and 500 appointments, for 7 and 30 days (best of three each,
// milliseconds). It also writes the same 20,000 dates as "MM/DD<TAB>text"
// lines for calendar(1), and each list as "today-DAYS.html". Seeded, so every
// run builds the same books.
// Usage: today_birthdays_tool <work folder>
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/CTodayLists.h"
#include "contacts/CAddressBook.h"
#include "contacts/CAddressBooks.h"
#include "contacts/CAddressItem.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>

namespace {

using DateTimeUtil::EncodeDate;

// 2024-03-01, as calendar -t 20240301 takes it.
const QDate kToday(2024, 3, 1);

// A linear congruential generator whose unsigned state wraps on overflow. The low bits of such a
// state repeat after short periods, and the callers take small remainders, so Next drops the
// lowest eight. The results depend on the order of the calls: one more call in MakeBooks shifts
// every appointment made after it.
class TSeeded {
public:
    unsigned Next()
    {
        FState = FState * 1103515245u + 12345u;
        return FState >> 8;
    }

private:
    unsigned FState = 20240301u;
};

// Drops the year and pads month and day to two digits: 7 March 1975 becomes "03/07", a tab and the
// text.
QByteArray CalendarLine(TDateTime date, const QString& text)
{
    const QDate d = DateOfDateTime(date);
    return QStringLiteral("%1/%2\t%3\n")
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(text)
        .toUtf8();
}

void MakeBooks(TAddressBooks& books, QFile& lines, TSeeded& random)
{
    for (int b = 0; b < 20; ++b) {
        auto* book = new TAddressBook;
        for (int i = 0; i < 500; ++i) {
            auto* person = new TAddressItem(book);
            person->Name = QStringLiteral("Person %1-%2").arg(b).arg(i);
            // Days stop at 28, so the date exists in every month, February included. Birthdays
            // fall in 1940 to 2009 and anniversaries in 1970 to 2019, before kToday.
            person->Birthday = EncodeDate(1940 + int(random.Next() % 70), 1 + int(random.Next() % 12),
                                          1 + int(random.Next() % 28));
            person->Anniversary = EncodeDate(1970 + int(random.Next() % 50), 1 + int(random.Next() % 12),
                                             1 + int(random.Next() % 28));
            lines.write(CalendarLine(person->Birthday, person->Name + QStringLiteral(" birthday")));
            lines.write(CalendarLine(person->Anniversary, person->Name + QStringLiteral(" anniversary")));
            book->AddItem(person, false);
        }
        books.Add(book);
    }
}

// Spreads the starts over 60 days from kToday, on the full hours from 8 to 16, so that even the
// 30-day list has later appointments to leave out. Dates count in days, so 1.0 / 24 is one hour:
// with remainders 3 and 2 the appointment runs on 4 March from 10:00 to 11:00.
void MakeAppointments(TvdAppointments& appointments, TSeeded& random)
{
    const TDateTime today = DateTimeOfDate(kToday);
    for (int i = 0; i < 500; ++i) {
        auto* item = static_cast<TvdAppointment*>(appointments.Add());
        const TDateTime start = today + int(random.Next() % 60) + (8 + int(random.Next() % 9)) / 24.0;
        item->SetStartDateTime(start);
        item->SetEndDateTime(start + 1.0 / 24);
        item->SetSubject(QStringLiteral("Appointment %1").arg(i));
    }
}

// Returns the shortest of three runs, the one least disturbed by other work on the machine, and
// leaves the last run's list in html. An empty list ends the measurement with -1 in place of a
// time.
double BestOfThreeMs(const TTodaySources& sources, QString& html)
{
    double best = 1e12;
    for (int run = 0; run < 3; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        html = GetNextAppointments(sources, true, -1);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (html.isEmpty())
            return -1;
        best = std::min(best, ms);
    }
    return best;
}

// The list as shown, for comparing one build's lists with another's.
bool WriteList(const QString& fileName, const QString& html)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(html.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: today_birthdays_tool <work folder>\n");
        return 2;
    }
    // Sets US English formats whatever the machine's locale, so that lists written on different
    // machines can be compared.
    TFormatProfileBinding profile(TFormatProfile::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    // Opening the file does not create the folder: the work folder must exist already, or the tool
    // ends with 1.
    QFile lines(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/dates.txt"));
    if (!lines.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(lines.fileName()));
        return 1;
    }
    TSeeded random;
    TAddressBooks books;
    MakeBooks(books, lines, random);
    // Closing writes out the buffered dates before the timing starts.
    lines.close();
    TvdAppointments appointments;
    TvdTasks tasks;
    MakeAppointments(appointments, random);
    // The sources hold plain pointers to the appointments, tasks and books, which therefore have
    // to outlive them. The task list stays empty.
    TTodaySources sources;
    sources.Calendars << TTodayCalendar{QStringLiteral("Main"), &appointments, &tasks};
    sources.Books = &books;
    sources.Today = DateTimeOfDate(kToday);
    for (int days : {7, 30}) {
        sources.TodayDays = days;
        QString html;
        std::printf("ours %d %.3f\n", days, BestOfThreeMs(sources, html));
        // Writing comes after the measurement, so the disk does not count in the printed time.
        if (!WriteList(QStringLiteral("%1/today-%2.html").arg(QString::fromLocal8Bit(argv[1])).arg(days), html))
            return 1;
    }
    return 0;
}
