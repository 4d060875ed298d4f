/*
 * Checks small helpers for mail text: message ids, dates for lists, nicknames, line and stream
 * output, and moving a file to the trash. Most tests pair inputs with exact expected texts.
 * Anything that would vary between machines is passed in or replaced: the current time and locale
 * are arguments, the address books are a stub bound for one scope, and the trash is redirected
 * through an environment variable that is put back afterwards.
 */
#include "foundation/FTavoCommon.h"
#include "foundation/IAddressBooks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

using DateTimeUtil::EncodeDateTime;

} // namespace

TEST(MessageIds, CleanMessageId)
{
    // With brackets, the part from "<" to ">" is kept and blanks inside it are dropped, so "<a
    // b@c> (trailing comment)" becomes "<ab@c>". Text without brackets stays as it is and gains
    // none.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"(comment) < abc @ host.example >", "<abc@host.example>"},
        {"<a b@c> (trailing comment)", "<ab@c>"},
        {"  <x@y>\t", "<x@y>"},
        {"junk<id@h>", "<id@h>"},
        {"x@y", "x@y"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanMessageId(U(c.text)), U(c.expected)) << c.text;
}

TEST(MessageIds, NewMessageIdsAreWellFormedAndDiffer)
{
    // A 14-digit stamp, a dot, 6 digits and a host part. The stamp counts whole seconds, so two
    // ids made back to back need the rest to tell them apart.
    const QRegularExpression shape(QStringLiteral("^<\\d{14}\\.\\d{6}@[^<>@\\s]+>$"));
    const QString first = NewMessageId();
    const QString second = NewMessageId();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    // Cleaning must leave a generated id unchanged, or the stored and the cleaned form would no
    // longer match.
    EXPECT_EQ(CleanMessageId(first), first);
}

// Every field keeps its width, so no two moments of a day share a stamp.
TEST(MessageIds, StampFieldsArePaddedToTheirWidth)
{
    struct Case { QDateTime at; const char* stamp; };
    const QDate day(2026, 3, 4);
    // The cases come in pairs that collide without padding: 1:29:55 and 12:09:55 would both read
    // "12955", and 1 November and 11 January would both read "2026111".
    const Case cases[] = {
        {QDateTime(day, QTime(1, 29, 55)), "20260304012955"},
        {QDateTime(day, QTime(12, 9, 55)), "20260304120955"},
        {QDateTime(QDate(2026, 11, 1), QTime(0, 0, 5)), "20261101000005"},
        {QDateTime(QDate(2026, 1, 11), QTime(0, 0, 5)), "20260111000005"},
    };
    for (const Case& c : cases) {
        const QString id = NewMessageId(c.at);
        EXPECT_TRUE(id.startsWith(u'<' + U(c.stamp) + u'.')) << id.toStdString();
    }
    // 16 characters are "<", the 14 digits and the dot, so the stamps themselves must differ, not
    // just the digits after them.
    EXPECT_NE(NewMessageId(cases[0].at).mid(0, 16), NewMessageId(cases[1].at).mid(0, 16));
}

TEST(ListDates, FixedClockAndLocale)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const TDateTime now = EncodeDateTime(2026, 3, 12, 10, 0, 0); // a Thursday
    const TDateTime yesterday = EncodeDateTime(2026, 3, 11, 14, 5, 0);
    // Taken from Qt rather than written out, because the blank before PM depends on Qt's locale
    // data.
    const QString usTime = us.toString(QTime(14, 5), QLocale::ShortFormat);

    EXPECT_EQ(FormatListDate(true, false, EncodeDateTime(2026, 3, 12, 8, 15, 0), now, de), U("08:15"));
    EXPECT_EQ(FormatListDate(true, false, yesterday, now, de), U("Wed 14:05"));
    EXPECT_EQ(FormatListDate(true, true, yesterday, now, de), U("14:05"));
    // Six days ahead still shows the weekday; seven days back, in the next check, already shows
    // day and month.
    EXPECT_EQ(FormatListDate(true, false, EncodeDateTime(2026, 3, 18, 9, 0, 0), now, de), U("Wed 09:00"));
    EXPECT_EQ(FormatListDate(true, false, EncodeDateTime(2026, 3, 5, 14, 5, 0), now, de), U("5.3 14:05"));
    EXPECT_EQ(FormatListDate(true, false, EncodeDateTime(2026, 1, 5, 14, 5, 0), now, us), u"1/5 " + usTime);
    // Another year brings back the full short date, since day and month alone would be ambiguous.
    EXPECT_EQ(FormatListDate(true, false, EncodeDateTime(2025, 3, 5, 14, 5, 0), now, de), U("05.03.25 14:05"));
    EXPECT_EQ(FormatListDate(false, false, yesterday, now, de), U("11.03.26 14:05"));
    // A time of exactly midnight counts as no time and is left out.
    EXPECT_EQ(FormatListDate(false, false, EncodeDateTime(2026, 3, 11, 0, 0, 0), now, de), U("11.03.26"));
    EXPECT_EQ(FormatListDate(true, false, 0, now, de), QString());
    EXPECT_EQ(FormatListDate(true, false, -999, now, de), QString());
}

// The C locale's short formats are "d MMM yyyy" and "HH:mm:ss": its list dates read
// "14 1 12:00:00" when a blank counted as the separator and seconds were kept.
TEST(ListDates, CLocaleShowsDaySlashMonthAndMinutes)
{
    const QLocale c = QLocale::c();
    const TDateTime now = EncodeDateTime(2026, 3, 12, 10, 0, 0);
    EXPECT_EQ(FormatListDate(true, false, EncodeDateTime(2026, 1, 14, 12, 0, 0), now, c), U("14/1 12:00"));
    EXPECT_EQ(FormatListDate(true, false, EncodeDateTime(2026, 3, 12, 8, 15, 30), now, c), U("08:15"));
    // The full form keeps the locale's own date with its month name; the slash is used just for
    // the short day and month.
    EXPECT_EQ(FormatListDate(false, false, EncodeDateTime(2025, 3, 5, 14, 5, 9), now, c), U("5 Mar 2025 14:05"));
}

TEST(ListDates, DayNamesAndFormats)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const TDateTime thursday = EncodeDateTime(2026, 3, 12, 10, 0, 0);
    EXPECT_EQ(GetShortDayName(thursday), U("Thu"));
    EXPECT_EQ(GetLongDayName(thursday), U("Thursday"));
    // A TDateTime counts in days, so adding 3 moves from Thursday to Sunday.
    EXPECT_EQ(GetLongDayName(thursday + 3), U("Sunday"));

    const TDateTime date = EncodeDateTime(2026, 3, 5, 0, 0, 0);
    // The slash in a format stands for the locale's date separator, a dot in German, while the
    // hyphen in the next check is kept literally.
    EXPECT_EQ(FormatDateWith(U("dd/mm/yyyy"), date, de), U("05.03.2026"));
    EXPECT_EQ(FormatDateWith(U("yyyy-mm-dd"), date, de), U("2026-03-05"));
    EXPECT_EQ(FormatDateWith(U("d mmm yy"), date, us), U("5 Mar 26"));
    EXPECT_EQ(FormatDateWith(U("'week' d"), date, us), U("week 5"));
    EXPECT_EQ(FormatDateWith(QString(), date, de), U("05.03.26"));
    EXPECT_EQ(FormatShortTime(EncodeDateTime(2026, 3, 5, 7, 8, 9), de), U("07:08"));

    EXPECT_TRUE(IsDateInRange(date, date + 1, date));
    // The range is half-open: its start belongs to it, its end doesn't, so adjoining days never
    // both claim a midnight.
    EXPECT_FALSE(IsDateInRange(date, date + 1, date + 1));
}

namespace {

// A stub in which just ResolveNick does any work; the other overrides exist because the interface
// asks for them. An unknown nick gives an empty list.
class NickBooks : public IAddressBooks {
public:
    int AutoCompleteOptions() const override { return 0; }
    TAddressItem* Complete(TCompletionField, QString&, bool, bool) override { return nullptr; }
    QStringList ResolveNick(const QString& nick) override
    {
        // One entry may hold several addresses on separate lines. The second entry is there to
        // show that only the first is used.
        if (nick == u"team")
            return {U("a@x.org\r\nb@x.org\r\nc@x.org"), U("ignored@x.org")};
        if (nick == u"bob")
            return {U("Bob <bob@x.org>")};
        return {};
    }
};

} // namespace

TEST(NickNames, ResolvedThroughTheAddressBooks)
{
    NickBooks books;
    QStringList list {"stale"};
    {
        // The binding lasts until the end of this block, and books is declared outside it so that
        // it outlives the binding.
        const TScopedBinding<SetAddressBooks> binding(&books);
        // Three addresses from "team" and one from "bob" make 4, and the stale entry must be gone.
        EXPECT_EQ(ResolveNickNames(U("team; bob"), list, false), 4);
        EXPECT_EQ(list, QStringList({"a@x.org", "b@x.org", "c@x.org", "Bob <bob@x.org>"}));

        // Commas, semicolons and line breaks all separate, empty parts are dropped and a quoted
        // comma doesn't split. The unknown "zed" stays as typed. With true, every entry but the
        // last gets a comma.
        EXPECT_EQ(ResolveNickNames(U("bob,, ;\r\n\"Doe, Jane\" <jd@x.org>\nzed"), list, true), 3);
        EXPECT_EQ(list, QStringList({"Bob <bob@x.org>,", "\"Doe, Jane\" <jd@x.org>,", "zed"}));

        QString text = U("bob, carol@x.org");
        ResolveNickNamesInText(text);
        EXPECT_EQ(text, U("Bob <bob@x.org>,\r\ncarol@x.org\r\n"));

        EXPECT_EQ(ResolveNickNames(U("  ;  "), list, true), 0);
        EXPECT_TRUE(list.isEmpty());
    }
    // With the books unbound again, a nick passes through unresolved.
    EXPECT_EQ(ResolveNickNames(U("bob"), list, true), 1);
    EXPECT_EQ(list, QStringList({"bob"}));
}

TEST(MailText, StreamsAndLines)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Writing stops at the first NUL, so of these 5 bytes just "ab" arrives. A null device, as in
    // the next call, must be tolerated.
    WriteStringToStream(QByteArray("ab\0cd", 5), &buffer);
    WriteStringToStream(QByteArray("ef"), nullptr);
    EXPECT_EQ(buffer.data(), QByteArray("ab"));

    EXPECT_EQ(FirstLinesText({"one", "two", "three"}, 2), U("one\r\ntwo\r\n"));
    // A count above the number of lines gives all of them, each ended by CR LF, the last included.
    EXPECT_EQ(FirstLinesText({"one"}, 5), U("one\r\n"));
    EXPECT_EQ(FirstLinesText({"one"}, 0), QString());
}

TEST(MailText, RecycleFileMovesToTheTrash)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    // Points the trash into the temporary directory, so that the test doesn't touch the user's
    // own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp.filePath(U("data"))));
    QDir().mkpath(temp.filePath(U("data")));
    const QString file = temp.filePath(U("old letter.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_TRUE(RecycleFile(file));
    EXPECT_FALSE(QFile::exists(file));
    // The freedesktop trash keeps the file under files and a .trashinfo record of the same name
    // under info; both must be there for a desktop to restore it.
    EXPECT_TRUE(QFile::exists(temp.filePath(U("data/Trash/files/old letter.txt"))));
    EXPECT_TRUE(QFile::exists(temp.filePath(U("data/Trash/info/old letter.txt.trashinfo"))));
    EXPECT_FALSE(RecycleFile(temp.filePath(U("missing.txt"))));
    EXPECT_FALSE(RecycleFile(QString()));
    // qgetenv gives an empty array for an unset variable, so an empty value is restored by
    // unsetting it.
    if (savedHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedHome);
}
