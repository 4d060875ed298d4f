/*
 * Loads groups of special days from an ini file in which each group's section holds a component
 * written as text. LoadSpecialDays chooses file and group, gets the first line of the text through
 * TIniFile32 and the rest from the raw lines, and lets TextToComponent build a temporary object
 * whose days are then copied. Loading also starts from SetAutoLoad and Loaded.
 */
#include "calendar/model/CvdSpecialDays.h"

#include "foundation/CCodePages.h"
#include "foundation/CIniFile32.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString kActive = QStringLiteral("Active");
const QString kValue = QStringLiteral("Value");
const QString kObjectKey = QStringLiteral("SpecialDaysObject");

QStringList FileLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = CodePages::DecodeUtf8OrSystem(file.readAll());
    // The pair has to go first; replacing single returns first would turn each \r\n into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text.split(u'\n');
}

// The value of the key, then the raw lines from the second line after the
// section header up to and including the first line "end".
QString ObjectText(const QStringList& lines, const QString& group, const QString& value)
{
    const QString header = u'[' + group + u']';
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size() && at < 0; ++i) {
        if (lines.at(i).trimmed().compare(header, Qt::CaseInsensitive) == 0)
            at = i;
    }
    QStringList text{value};
    // Skips the header and the key line, whose value is already in the text: a header at index 4
    // continues at 6. Without a header the text is the value alone.
    for (qsizetype i = at < 0 ? lines.size() : at + 2; i < lines.size(); ++i) {
        text << lines.at(i);
        // Compared untrimmed, so an indented "end" of a nested object does not stop the copy.
        if (lines.at(i) == QLatin1String("end"))
            break;
    }
    return text.join(QLatin1String("\r\n"));
}

} // namespace

void TvdSpecialDayGroups::Delete(int index)
{
    if (index >= 0 && index < size())
        removeAt(index);
}

TvdSpecialDays::TvdSpecialDays()
    : FileName(QCoreApplication::applicationDirPath() + QStringLiteral("/SpecialDays.spd"))
{
}

void TvdSpecialDays::SetAutoLoad(bool value)
{
    // Only the change from off to on loads; setting true again does not read the file a second
    // time.
    const bool load = value && !FAutoLoad;
    FAutoLoad = value;
    if (load)
        LoadSpecialDays();
}

void TvdSpecialDays::SetSpecialDayGroups(const QStringList& names)
{
    FGroups.clear();
    FGroups.append(names);
}

void TvdSpecialDays::Loaded()
{
    if (FAutoLoad)
        LoadSpecialDays();
}

bool TvdSpecialDays::LoadSpecialDays(const QString& fileName, const QString& group, QString* error)
{
    const QString file = fileName.isEmpty() ? FileName : fileName;
    // True means that nothing failed, not that days were loaded: a missing file name, group or
    // object also returns true and keeps the current days.
    if (file.isEmpty())
        return true;
    const TIniFile32 ini(file);
    if (ini.LoadFailed()) {
        qWarning("Special days: \"%s\" could not be read: %s", qPrintable(file), qPrintable(ini.LoadError()));
        if (error)
            *error = ini.LoadError();
        return false;
    }
    ActiveGroup = group.isEmpty() ? ini.ReadString(kActive, kValue, QString()) : group;
    if (ActiveGroup.isEmpty())
        return true;
    const QString value = ini.ReadString(ActiveGroup, kObjectKey, QString());
    if (value.isEmpty())
        return true;
    const QString text = ObjectText(FileLines(file), ActiveGroup, value);
    QStringList sections;
    ini.ReadSections(sections);
    // This section only names the group to use by default, so it is not offered as a group.
    sections.removeIf([](const QString& s) { return s.compare(kActive, Qt::CaseInsensitive) == 0; });
    sections.sort();
    SetSpecialDayGroups(sections);
    QString reason;
    const std::unique_ptr<TvdSpecialDays> read = TextToComponent(text, &reason);
    if (!read) {
        qWarning("Special days: group \"%s\" of \"%s\" does not read (%s); it is kept as it is",
                 qPrintable(ActiveGroup), qPrintable(file), qPrintable(reason));
        if (error)
            *error = reason;
        return false;
    }
    // Reached only once the whole text has been read, so a text that does not parse leaves the
    // present days in place.
    FSpecialDays.Assign(read->SpecialDays());
    return true;
}
