/*
 * Builds the list in a fixed order, the system folders first and then the user's own, with one
 * shortcut prefix for both groups.
 */
#include "shell/CUserFolderMenus.h"

#include "shell/CSettingsSections.h"

QList<TFolderMenuItem> UserFolderMenuItems(const TProgramSettings& program)
{
    const QString prefix = program.UseAltForMbx ? QStringLiteral("Ctrl+Alt+") : QStringLiteral("Shift+Ctrl+");
    QList<TFolderMenuItem> items;
    const std::pair<const char*, char> systemFolders[] = {
        {"In3", 'I'}, {"Out3", 'O'}, {"Draft1", 'D'}, {"Sent3", 'S'}, {"Trash3", 'T'}};
    for (const auto& [name, key] : systemFolders)
        items.append({QLatin1String(name), QString(), prefix + QLatin1Char(key)});
    // One key for each user folder, in order: the first is MUserMbx1 with Q, so with the default
    // prefix Shift+Ctrl+Q. kUserMailboxes must not exceed these five keys.
    const char userKeys[] = {'Q', 'A', 'Z', 'X', 'C'};
    for (int n = 0; n < kUserMailboxes; ++n) {
        const QString folder = program.UserMbx[size_t(n)].trimmed();
        // A folder name is shown as it is, not read as a menu accelerator.
        items.append({QStringLiteral("MUserMbx%1").arg(n + 1),
                      folder.isEmpty() ? QStringLiteral("Not defined") : QString(folder).replace(u'&', QLatin1String("&&")),
                      prefix + QLatin1Char(userKeys[n]), !folder.isEmpty()});
    }
    return items;
}
