#include "shell/CPlannerEvents.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr int kFirstYear = 2004;
constexpr int kLastYear = 2100;
constexpr int kFallbackYear = 2005;

QDate DateOfDays(int days) { return QDate(1899, 12, 30).addDays(days); }
int DaysOfDate(const QDate& date) { return int(QDate(1899, 12, 30).daysTo(date)); }

QString DateText(int days) { return QLocale().toString(DateOfDays(days), QLocale::ShortFormat); }

// The whole-day number, else the date text; false when neither reads.
bool ReadDate(const TIniFile32& ini, const QString& section, const QString& key, int* days)
{
    *days = ini.ReadInteger(section, key + QStringLiteral("Int"), 0);
    if (*days != 0)
        return true;
    const QDate date = QLocale().toDate(ini.ReadString(section, key, QString()), QLocale::ShortFormat);
    if (!date.isValid())
        return false;
    *days = DaysOfDate(date);
    return true;
}

QString SectionText(const TPlannerEvent& e)
{
    QString text;
    const auto key = [&](const char* name, const QString& value) {
        text += QLatin1String(name) + QLatin1Char('=') + value + QStringLiteral("\r\n");
    };
    text += QStringLiteral("[%1-%2]\r\n").arg(DateOfDays(e.StartDate).year()).arg(e.EventID);
    key("EventID", e.EventID);
    key("Description", e.Description);
    key("StartDateInt", QString::number(e.StartDate));
    key("EndDateInt", QString::number(e.EndDate));
    key("StartDate", DateText(e.StartDate));
    key("EndDate", DateText(e.EndDate));
    key("EventTypeIndex", QString::number(e.EventTypeIndex));
    key("EventCategory", e.EventCategory);
    key("Confidential", e.Confidential ? QStringLiteral("1") : QStringLiteral("0"));
    key("Notes", QString::fromUtf8(EncodeQuotedPrintableText(e.Notes.toUtf8(), 0, false)));
    return text;
}

} // namespace

void TPlannerEvents::LoadPlannerEvents(const QString& fileName, TDateTime today)
{
    Items.clear();
    const int year = DateOfDays(DateTimeUtil::DatePart(today)).year();
    Year = year >= kFirstYear && year <= kLastYear ? year : kFallbackYear;
    const TIniFile32 ini(fileName);
    QStringList sections;
    ini.ReadSections(sections);
    // A section without an identifier or a type takes the previous one's.
    QString id;
    int type = -1;
    for (const QString& section : sections) {
        id = ini.ReadString(section, QStringLiteral("EventID"), id);
        type = ini.ReadInteger(section, QStringLiteral("EventTypeIndex"), type);
        TPlannerEvent e;
        if (!ReadDate(ini, section, QStringLiteral("StartDate"), &e.StartDate) ||
            !ReadDate(ini, section, QStringLiteral("EndDate"), &e.EndDate)) {
            if (OnDebug)
                OnDebug(QStringLiteral("  Planner event skipped, its date does not read: [%1]").arg(section));
            continue;
        }
        e.EventID = id;
        e.EventTypeIndex = type;
        e.EventCategory = ini.ReadString(section, QStringLiteral("EventCategory"), QString());
        e.Description = ini.ReadString(section, QStringLiteral("Description"), QString());
        e.Confidential = ini.ReadBool(section, QStringLiteral("Confidential"), false);
        e.Notes = QString::fromUtf8(
            DecodeQuotedPrintableText(ini.ReadString(section, QStringLiteral("Notes"), QString()).toUtf8()));
        Items.push_back(e);
    }
}

bool TPlannerEvents::SavePlannerEvents(const QString& fileName, bool backup, QString* error) const
{
    if (backup && QFileInfo(fileName).isFile()) {
        const QString copy = BackupFileName(fileName);
        QFile::remove(copy);
        if (!QFile::copy(fileName, copy)) {
            if (error)
                *error = QStringLiteral("the backup copy \"%1\" could not be made").arg(copy);
            return false;
        }
    }
    QString text;
    for (const TPlannerEvent& e : Items)
        text += SectionText(e);
    return ReplaceFile(fileName, text.toUtf8(), error);
}
