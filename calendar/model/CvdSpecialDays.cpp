#include "calendar/model/CvdSpecialDays.h"

#include "foundation/CCodePages.h"
#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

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
    for (qsizetype i = at < 0 ? lines.size() : at + 2; i < lines.size(); ++i) {
        text << lines.at(i);
        if (lines.at(i) == QLatin1String("end"))
            break;
    }
    return text.join(QLatin1String("\r\n"));
}

// The special days alone, to tell whether they changed since the load.
QString DaysText(const TvdSpecialDays& component)
{
    QStringList lines = ComponentToText(component).split(QLatin1String("\r\n"));
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("  ActiveGroup = ")); });
    return lines.mid(1).join(u'\n');
}

// Writes through a fresh settings file and puts its bytes over fileName:
// used when the old file could not be read at all.
bool WriteFresh(const QString& fileName, const std::function<void(TIniFile32&)>& fill, QString* error)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        if (error)
            *error = folder.errorString();
        return false;
    }
    const QString scratch = folder.filePath(QStringLiteral("SpecialDays.spd"));
    {
        TIniFile32 ini(scratch);
        fill(ini);
        if (!ini.UpdateFile(error))
            return false;
    }
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return ReplaceFile(fileName, file.readAll(), error);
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
    FTextAtLoad = DaysText(*this);
}

void TvdSpecialDays::SetAutoLoad(bool value)
{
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
    if (file.isEmpty())
        return true;
    const TIniFile32 ini(file);
    if (ini.LoadFailed()) {
        FUnreadFile = file;
        FTextAtLoad = DaysText(*this);
        qWarning("Special days: \"%s\" could not be read: %s", qPrintable(file), qPrintable(ini.LoadError()));
        if (error)
            *error = ini.LoadError();
        return false;
    }
    FUnreadFile.clear();
    ActiveGroup = group.isEmpty() ? ini.ReadString(kActive, kValue, QString()) : group;
    if (ActiveGroup.isEmpty())
        return true;
    const QString value = ini.ReadString(ActiveGroup, kObjectKey, QString());
    if (value.isEmpty())
        return true;
    const QString text = ObjectText(FileLines(file), ActiveGroup, value);
    QStringList sections;
    ini.ReadSections(sections);
    sections.removeIf([](const QString& s) { return s.compare(kActive, Qt::CaseInsensitive) == 0; });
    sections.sort();
    SetSpecialDayGroups(sections);
    QString reason;
    const std::unique_ptr<TvdSpecialDays> read = TextToComponent(text, &reason);
    if (!read) {
        FUnreadGroup = ActiveGroup;
        FTextAtLoad = DaysText(*this);
        qWarning("Special days: group \"%s\" of \"%s\" does not read (%s); it is kept as it is",
                 qPrintable(ActiveGroup), qPrintable(file), qPrintable(reason));
        if (error)
            *error = reason;
        return false;
    }
    FUnreadGroup.clear();
    FSpecialDays.Assign(read->SpecialDays());
    FTextAtLoad = DaysText(*this);
    return true;
}

bool TvdSpecialDays::SaveSpecialDays(const QString& fileName, const QString& group, QString* error)
{
    const QString file = fileName.isEmpty() ? FileName : fileName;
    if (file.isEmpty())
        return true;
    if (!group.isEmpty())
        ActiveGroup = group;
    if (ActiveGroup.isEmpty())
        ActiveGroup = QStringLiteral("Default Group");
    const bool unchanged = DaysText(*this) == FTextAtLoad;
    if (unchanged && FUnreadFile == file) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be read, so it is not saved over").arg(file);
        return false;
    }
    const bool keepGroup = unchanged && !FUnreadGroup.isEmpty()
        && FUnreadGroup.compare(ActiveGroup, Qt::CaseInsensitive) == 0;
    const QString objectText = ComponentToText(*this);
    auto fill = [&](TIniFile32& ini) {
        if (!keepGroup)
            ini.EraseSection(ActiveGroup);
        ini.WriteString(kActive, kValue, ActiveGroup);
        if (!keepGroup)
            ini.WriteString(ActiveGroup, kObjectKey, objectText);
    };
    bool saved;
    {
        TIniFile32 ini(file);
        if (ini.LoadFailed()) {
            saved = WriteFresh(file, fill, error);
        } else {
            fill(ini);
            saved = ini.UpdateFile(error);
        }
    }
    if (saved) {
        FUnreadFile.clear();
        if (!keepGroup)
            FUnreadGroup.clear();
        FTextAtLoad = DaysText(*this);
    }
    return saved;
}
