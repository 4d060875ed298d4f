/*
 * Checks how special days are read from a grouped file and from component text. The Active section
 * of such a file names the group to load, and each group carries a whole component as text under
 * one key. Most tests write a file, load it through LoadSpecialDays and compare the days, the
 * active group or the error. The fixture holds the clock on 1 March 2024 and gives each test its
 * own temporary folder, so file tests cannot disturb each other.
 */
#include "TestSupport.h"
#include "calendar/model/CvdSpecialDays.h"
#include "foundation/CIniFile32.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return DateTimeOfDate(QDate(y, m, d));
}

// A file that cannot be opened gives an empty array, so a missing file looks the same as an empty
// one.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion leaves only this function when opening fails; the calling test records the failure
// and runs on. The file is closed when f goes out of scope, so the data can be read as soon as the
// function returns.
void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Pass a date that exists in the clock's year: SetMonth keeps the old month when the day held does
// not fit the new one. Day 30 with month 2 would stay in March under this fixture's clock.
void AddDay(TvdSpecialDays& c, int day, int month, const QString& name)
{
    TSpecialDay* d = c.SpecialDays().Add();
    d->SetDay(day);
    d->SetMonth(month);
    d->SpecialDateName = name;
}

// A file of groups, each holding the component's object text, the first
// group the active one.
QByteArray FileOf(const QList<std::pair<QString, const TvdSpecialDays*>>& groups)
{
    // value(0) yields an empty name for an empty list, where at(0) would fail.
    QString text = QStringLiteral("[Active]\r\nValue=") + groups.value(0).first + QStringLiteral("\r\n");
    for (const auto& [name, component] : groups)
        text += u'[' + name + QStringLiteral("]\r\nSpecialDaysObject=") + ComponentToText(*component) + QStringLiteral("\r\n");
    return text.toUtf8();
}

class SpecialDaysFile : public ::testing::Test {
protected:
    TFixedClock Clock{D(2024, 3, 1)};
    // Must be declared after Clock: members are destroyed in reverse order, so the binding ends
    // while the clock it refers to still exists.
    TCalendarClockBinding Bind{Clock};
    QTemporaryDir Folder;
    QString Path() const { return Folder.filePath(QStringLiteral("SpecialDays.spd")); }
};

} // namespace

TEST_F(SpecialDaysFile, TheActiveGroupLoadsWithoutAGroupArgument)
{
    TvdSpecialDays holidays;
    AddDay(holidays, 25, 12, QStringLiteral("Christmas"));
    // Quotes, a hash sign, a tab and a non-ASCII letter sit in one name, so the writer and the
    // reader of the object text have to agree on how each is written.
    AddDay(holidays, 1, 5, QStringLiteral("May Day 'n' #1\tcafé"));
    holidays.SpecialDays().Items(1)->SetYear(2025);
    holidays.SpecialDays().Items(1)->SetColor(clRed);
    holidays.SpecialDays().Items(1)->Font().SetStyle(fsBold | fsItalic);
    holidays.SpecialDays().Items(1)->IsHoliday = false;
    TvdSpecialDays other;
    AddDay(other, 4, 7, QStringLiteral("Independence Day"));
    Write(Path(), FileOf({{QStringLiteral("Holidays"), &holidays}, {QStringLiteral("American"), &other}}));

    TvdSpecialDays loaded;
    ASSERT_TRUE(loaded.LoadSpecialDays(Path()));
    EXPECT_EQ(loaded.ActiveGroup, QStringLiteral("Holidays"));
    // The names come back in alphabetical order although Holidays stands first in the file, and
    // the Active section is not listed as a group.
    EXPECT_EQ(QStringList(loaded.SpecialDayGroups()), QStringList({"American", "Holidays"}));
    ASSERT_EQ(loaded.SpecialDays().Count(), 2);
    const TSpecialDay* may = loaded.SpecialDays().Items(1);
    EXPECT_EQ(may->SpecialDateName, QStringLiteral("May Day 'n' #1\tcafé"));
    EXPECT_EQ(may->Year(), 2025);
    EXPECT_EQ(may->Color(), clRed);
    EXPECT_EQ(may->Font().Style(), TFontStyles(fsBold | fsItalic));
    // The test never sets the font's name or size, so these are the defaults, which have to
    // survive the trip through text next to the changed style.
    EXPECT_EQ(may->Font().Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(may->Font().Size(), 8);
    EXPECT_FALSE(may->IsHoliday);
    // Loading set the active group on the loaded component only. The source needs the same value
    // before the two texts can be equal.
    holidays.ActiveGroup = loaded.ActiveGroup;
    EXPECT_EQ(ComponentToText(loaded), ComponentToText(holidays));
    TvdSpecialDays american;
    ASSERT_TRUE(american.LoadSpecialDays(Path(), QStringLiteral("American")));
    EXPECT_EQ(american.SpecialDays().Items(0)->SpecialDateName, QStringLiteral("Independence Day"));
}

TEST_F(SpecialDaysFile, TheFileLayoutReads)
{
    // The text is spelled out by hand instead of coming from ComponentToText, so a matching
    // mistake in writer and reader cannot hide here.
    Write(Path(), "[Active]\r\nValue=Default Group\r\n[Default Group]\r\nSpecialDaysObject=object TvdSpecialDays\r\n"
                  "  SpecialDays = <\r\n    item\r\n      Day = 1\r\n      Month = 1\r\n"
                  "      SpecialDateName = 'New Year'\r\n    end>\r\nend\r\n");
    TvdSpecialDays c;
    ASSERT_TRUE(c.LoadSpecialDays(Path()));
    EXPECT_EQ(c.ActiveGroup, QStringLiteral("Default Group"));
    ASSERT_EQ(c.SpecialDays().Count(), 1);
    EXPECT_EQ(c.SpecialDays().Items(0)->SpecialDateName, QStringLiteral("New Year"));
    EXPECT_EQ(c.SpecialDays().Items(0)->Month(), 1);
}

TEST_F(SpecialDaysFile, ABrokenGroupSaysWhyAndLoadsNothing)
{
    const QByteArray broken = QByteArray("[Active]\r\nValue=Broken\r\n\r\n[Other]\r\nSpecialDaysObject=object TvdSpecialDays\r\n"
                                         "  SpecialDays = <>\r\nend\r\n\r\n[Broken]\r\nSpecialDaysObject=object TvdSpecialDays\r\n"
                                         "  SpecialDays = <\r\n    item\r\n      Day = 3\r\n      Mood = Happy\r\n    end>\r\nend\r\n");
    Write(Path(), broken);
    TvdSpecialDays c;
    QString error;
    // The handler stays swapped only around the load. Use no ASSERT between the two calls: it
    // would return early and leave the silent handler in place for later tests.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    EXPECT_FALSE(c.LoadSpecialDays(Path(), QString(), &error));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(error.contains(QStringLiteral("Mood"))) << error.toStdString();
    // Day = 3 is read before the unknown Mood is met, yet no half-read item may remain.
    EXPECT_EQ(c.SpecialDays().Count(), 0);
    EXPECT_EQ(Bytes(Path()), broken) << "reading never writes the file";
}

TEST_F(SpecialDaysFile, AGroupWithoutObjectKeepsTheDays)
{
    // The active group exists but has no object text. That counts as success, and the days already
    // held stay as they are.
    Write(Path(), "[Active]\r\nValue=Empty\r\n[Empty]\r\nOther=1\r\n");
    TvdSpecialDays c;
    AddDay(c, 2, 2, QStringLiteral("Kept"));
    EXPECT_TRUE(c.LoadSpecialDays(Path()));
    EXPECT_EQ(c.SpecialDays().Count(), 1);
    TvdSpecialDayGroups groups;
    groups << QStringLiteral("a");
    // An index out of range is ignored, so the single name remains.
    groups.Delete(-1);
    EXPECT_EQ(groups.size(), 1);
}

TEST(ComponentText, OnlySpecialDaysRead)
{
    struct Case {
        const char* Text;
        bool Reads;
        const char* Why;
    } cases[] = {
        {"object TvdSpecialDays\r\n  SpecialDays = <>\r\nend", true, "empty list"},
        {"object Holidays1: TvdSpecialDays\r\n  AutoLoad = False\r\n  SpecialDays = <\r\n    item\r\n      Day = 4\r\n"
         "      Month = 7\r\n      Font.Charset = DEFAULT_CHARSET\r\n      Font.Height = -13\r\n      Font.Name = 'Ta' +\r\n"
         "        'homa'\r\n    end>\r\nend",
         true, "named, with a wrapped text"},
        {"object TForm\r\nend", false, "another class"},
        {"object TvdSpecialDays\r\n  Password = 'x'\r\nend", false, "an unknown property"},
        {"object TvdSpecialDays\r\n  SpecialDays = <\r\n    item\r\n      Day = 'x'\r\n    end>\r\nend", false, "wrong type"},
        {"object TvdSpecialDays\r\n  SpecialDays = <\r\n    item\r\n      Day = 4", false, "cut short"},
        {"object TvdSpecialDays\r\n  ActiveGroup = 'open\r\nend", false, "unterminated text"},
        {"", false, "nothing"},
    };
    // The result and the error must agree: a component comes with an empty error, and a null
    // result comes with a message.
    for (const Case& c : cases) {
        QString error;
        const auto component = TextToComponent(QString::fromUtf8(c.Text), &error);
        EXPECT_EQ(component != nullptr, c.Reads) << c.Why << ": " << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.Reads) << c.Why;
    }
    // Refers to the named case by position, so that case must stay second in the table.
    const auto named = TextToComponent(QString::fromUtf8(cases[1].Text));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Name, QStringLiteral("Holidays1"));
    EXPECT_EQ(named->SpecialDays().Items(0)->Font().Name(), QStringLiteral("Tahoma"));
    // A height of -13 means 13 pixels; at 96 pixels per inch that is 13 * 72 / 96 = 9.75 points,
    // rounded to 10.
    EXPECT_EQ(named->SpecialDays().Items(0)->Font().Size(), 10);
}

TEST_F(SpecialDaysFile, CutAndScrambledFilesNeverCrash)
{
    TvdSpecialDays source;
    for (int i = 1; i <= 5; ++i)
        AddDay(source, i, i, QStringLiteral("Day %1").arg(i));
    const QByteArray whole = FileOf({{QStringLiteral("G"), &source}});
    // Every unreadable group says so in the log; keep the run quiet.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QList<QByteArray> lines = whole.split('\n');
    // Runs from no lines, which is an empty file, up to and including all of them. Whatever the
    // cut, no more than the five source days can appear.
    for (qsizetype n = 0; n <= lines.size(); ++n) {
        Write(Path(), lines.mid(0, n).join('\n'));
        TvdSpecialDays c;
        c.LoadSpecialDays(Path());
        EXPECT_LE(c.SpecialDays().Count(), 5);
    }
    // The fixed seed gives the same damaged files in every run, so a failing round can be
    // repeated.
    QRandomGenerator random(57);
    for (int round = 0; round < 300; ++round) {
        QByteArray data = whole;
        // Overwrites 1 to 8 bytes depending on the round; every third round also cuts the file to
        // a random shorter length.
        for (int k = 0; k < 1 + round % 8; ++k)
            data[random.bounded(int(data.size()))] = char(random.bounded(256));
        if (round % 3 == 0)
            data.truncate(random.bounded(int(data.size())));
        Write(Path(), data);
        TvdSpecialDays c;
        c.LoadSpecialDays(Path());
        // The damage may hit the Active section, so the group is also asked for by name. The
        // results are not compared, as the loads only have to return.
        c.LoadSpecialDays(Path(), QStringLiteral("G"));
    }
    qInstallMessageHandler(previous);
}
