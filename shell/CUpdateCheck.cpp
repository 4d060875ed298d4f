/*
 * Prepares the update component and runs its check. SetUpWebFileInfo comes first, as it sets the
 * home address; CompleteUpdateHomeURL then adds the build to it, and CheckForUpdateCommand uses
 * the result.
 */
#include "shell/CUpdateCheck.h"

#include "foundation/CVersionInfo.h"
#include "foundation/IUiPrompts.h"
#include "shell/CSettingsSections.h"
#include "shell/CWebFileInfo.h"

QString UpdateHomeAddress()
{
    return QStringLiteral(SORLA_UPDATE_URL);
}

void SetUpWebFileInfo(TWebFileInfo& info)
{
    TWfiTags& tags = info.InfoTags;
    const std::pair<QString*, const char*> names[] = {
        {&tags.AuthorTag, "_author"},   {&tags.AuthorEMailTag, "_email"},  {&tags.DateTag, "_date"},
        {&tags.DownloadTag, "_download"}, {&tags.ProductNameTag, "_name"}, {&tags.ReadMeTag, "_readme"},
        {&tags.ReadMeExtTag, "_ext"},   {&tags.RedirectTag, "_redir"},    {&tags.RunParamsTag, "_params"},
        {&tags.VersionTag, "_version"}, {&tags.OpenUrlTag, "_openurl"},
    };
    // Each tag name is the prefix and the ending in lower case: "SRL" and "_author" give
    // "srl_author".
    for (const auto& [tag, name] : names)
        *tag = (QStringLiteral("SRL") + QLatin1String(name)).toLower();
    info.Options = wfioDisplayUI | wfioDisplayReadMe | wfioRunUpdate | wfioExitDuringUpdate;
    info.VersionFormat = TWfiVersionFormat::wfivSimpleString;
    QString shortVersion, build;
    ReadProgramVersion(shortVersion, build);
    info.CurrentVersion = shortVersion + QStringLiteral(" (") + build + u')';
    info.SetHomeURL(UpdateHomeAddress());
}

void CompleteUpdateHomeURL(TWebFileInfo& info)
{
    // An empty address must stay empty, or the silent check would no longer be skipped. The query
    // is added to the current address, so a second call would add it twice.
    if (info.HomeURL().isEmpty())
        return;
    QString shortVersion, build;
    ReadProgramVersion(shortVersion, build);
    info.SetHomeURL(info.HomeURL() + QStringLiteral("?TAVOCHECK&V=") + build);
}

void CheckForUpdateCommand(TWebFileInfo& info, TProgramSettings& program, bool silent, int today)
{
    if (silent && info.HomeURL().isEmpty())
        return;
    // Stored before the check runs, so a check that fails counts for the day too.
    program.CheckForUpdateLast = today;
    info.SilentCheck = silent;
    const bool opened = info.CheckForUpdate();
    // Put back so that a later check started by other means is not silent.
    info.SilentCheck = false;
    const QString address = info.OpenURL();
    if (address.isEmpty() || address.compare(program.CheckForUpdateURL, Qt::CaseInsensitive) == 0)
        return;
    // Stored before the question, so an address the user declines is not offered again until the
    // page names another one.
    program.CheckForUpdateURL = address;
    // Taken from the page: opened only when the user wants it.
    if (!opened
        && UiPrompts().Ask(QStringLiteral("Open %1 in the browser?").arg(address), TMessageKind::Confirmation,
                           pbYes | pbNo, pbNo)
               == pbYes)
        info.OpenAddress(address);
}
