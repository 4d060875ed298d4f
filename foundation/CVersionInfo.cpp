/*
 * Answers version queries about the running program from constants built into it, without reading
 * a resource from the file. SetFileName stores the path and ReadResource decides whether it is
 * this program; if so, the object becomes valid with one translation selected. GetValue needs both
 * the valid flag and a selected translation before it looks a key up, and ReadProgramVersion cuts
 * a file version into its short form and build number.
 */
#include "foundation/CVersionInfo.h"

#include "platform/CVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The position is the key number: GetVersionString(3) reads FileVersion, so an entry put in the
// middle renumbers those after it.
const char* const kKeyNames[] = {
    "Comments",        "CompanyName", "FileDescription", "FileVersion",    "InternalName",  "LegalCopyright",
    "LegalTrademarks", "OriginalFileName", "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild",
};

// US English in the Western code page, the one translation the program carries.
constexpr quint32 kTranslation = 0x04E40409;

QString FileVersion()
{
    return QString::fromLatin1(SorlaVersion::kVersion) + u'.' + QString::number(SorlaVersion::kBuild);
}

QString ProgramValue(const QString& key)
{
    if (key == u"CompanyName")
        return QStringLiteral("Tavo Works Inc");
    if (key == u"FileDescription" || key == u"ProductName")
        return QString::fromLatin1(SorlaVersion::kProductName);
    if (key == u"FileVersion")
        return FileVersion();
    if (key == u"ProductVersion")
        return QString::fromLatin1(SorlaVersion::kVersion);
    if (key == u"InternalName" || key == u"OriginalFileName")
        return QString::fromLatin1(SorlaVersion::kProductFile);
    return QString();
}

bool IsRunningProgram(const QString& fileName)
{
    const QString program = QCoreApplication::applicationFilePath();
    return fileName.isEmpty() || program.isEmpty()
        || QFileInfo(fileName).canonicalFilePath() == QFileInfo(program).canonicalFilePath();
}

} // namespace

// During construction the virtual calls reach this class's own ClearValid and ReadResource, not an
// override.
TtwVersionInfo::TtwVersionInfo() { SetFileName(QString()); }

void TtwVersionInfo::SetFileName(const QString& fileName)
{
    FFileName = fileName.isEmpty() ? QCoreApplication::applicationFilePath() : fileName;
    ClearValid();
    ReadResource();
}

void TtwVersionInfo::ClearValid() { FValid = false; }

void TtwVersionInfo::ReadResource()
{
    FValid = false;
    FTranslations.clear();
    FCurrentTranslation = -1;
    if (!IsRunningProgram(FFileName))
        return;
    FValid = true;
    FTranslations = {kTranslation};
    FCurrentTranslation = 0;
}

QString TtwVersionInfo::GetTranslationKey() const
{
    if (FCurrentTranslation < 0)
        return QString();
    const quint32 entry = FTranslations[FCurrentTranslation];
    // The low word goes first: 0x04E40409 gives 0409, then 04e4.
    return QStringLiteral("%1%2").arg(entry & 0xFFFF, 4, 16, QLatin1Char('0')).arg(entry >> 16, 4, 16, QLatin1Char('0'));
}

void TtwVersionInfo::SetTranslationIndex(int index)
{
    // An index out of range deselects the translation; GetValue then returns empty though Valid()
    // stays as it was.
    FCurrentTranslation = index >= 0 && index < TranslationCount() ? index : -1;
}

QString TtwVersionInfo::GetValue(const QString& keyName) const
{
    if (!FValid || GetTranslationKey().isEmpty())
        return QString();
    return ProgramValue(keyName);
}

QString TtwVersionInfo::GetVersionString(int key) const { return GetValue(KeyName(key)); }

QString TtwVersionInfo::KeyName(int key)
{
    return key >= 0 && key < int(std::size(kKeyNames)) ? QString::fromLatin1(kKeyNames[key]) : QString();
}

void ReadProgramVersion(const QString& fileVersion, QString& shortVersion, QString& build)
{
    shortVersion = fileVersion.left(5);
    if (shortVersion.endsWith(u'.'))
        shortVersion.chop(1);
    // 2.8.1 loses its second dot and becomes 2.81; 2.8.0 becomes 2.80, and the next step drops the
    // zero.
    if (shortVersion.size() >= 4 && shortVersion[3] == u'.')
        shortVersion.remove(3, 1);
    if (shortVersion.endsWith(u'0'))
        shortVersion.chop(1);
    // With no dot lastIndexOf gives -1, so the whole text is the build.
    build = fileVersion.mid(fileVersion.lastIndexOf(u'.') + 1);
}

void ReadProgramVersion(QString& shortVersion, QString& build)
{
    ReadProgramVersion(TtwVersionInfo().GetVersionString(3), shortVersion, build);
}
