#include "support/CalendarStorageWorld.h"

#include "calendar/model/CvdAttachmentList.h"

#include <gtest/gtest.h>

namespace {

QString EscapedLines(QString text)
{
    return text.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
}

QString DumpItem(const QString& kind, const TvdCustomEvent& item)
{
    // Generated occurrences get new ids at every load.
    const bool generated = !item.RecurrenceID().isEmpty() && item.ExceptionFields.isEmpty();
    QStringList fields{kind, generated ? QStringLiteral("*") : item.EventID(), item.Subject(),
                       StoredMoment(item.StartDateTime())};
    if (item.EventKind() == 0)
        fields << StoredMoment(item.EndDateTime()) << (item.AllDay() ? "all-day" : "timed") << item.Location();
    else
        fields << StoredMoment(item.DueDate()) << item.Priority() << QString::number(item.PercentComplete())
               << (item.Complete() ? "done" : "open");
    fields << (item.PrivateEvent() ? "private" : "public") << EscapedLines(item.Notes())
           << QStringLiteral("%1 %2 %3").arg(item.Font().Name()).arg(item.Font().Size()).arg(item.Font().Color(), 0, 16)
           << item.RecurrenceID() << item.ExceptionFields.trimmed() << item.Attachments->Paths().join(u';');
    return fields.join(u'|');
}

QStringList Dump(TCalendarStorageWorld& w)
{
    QStringList lines;
    for (int i = 0; i < w.Appointments().Count(); ++i)
        lines.append(DumpItem(QStringLiteral("appt"), *w.Appointments().GetItem(i)));
    for (int i = 0; i < w.Tasks().Count(); ++i)
        lines.append(DumpItem(QStringLiteral("task"), *w.Tasks().GetItem(i)));
    return lines;
}

std::string Golden(const QString& name)
{
    return ReadFileBytes(QString(SORLA_TEST_DATA) + u'/' + name).toStdString();
}

std::string Lines(const QStringList& lines)
{
    return QString(lines.join(u'\n') + u'\n').toStdString();
}

} // namespace

TEST(CalendarStorage, TheHandWrittenFolderLoadsIntoTheGoldenItemsUnderBothProfiles)
{
    for (const TFormatProfile& profile : {UsProfile(), GermanProfile()}) {
        TCalendarStorageWorld w(profile);
        w.Loaded();
        EXPECT_EQ(Lines(Dump(w)), Golden(QStringLiteral("calendar_folder.dump")));
        EXPECT_TRUE(w.Db().LoadFailures().isEmpty());
    }
}
