/*
 * Finds a mailbox's settings file and reads or replaces one value in it, opening the file anew on
 * each call, so no state is kept in memory between calls.
 */
#include "mail/model/CMailboxSyncKey.h"

#include "foundation/CIniFile32.h"
#include "mail/model/CMailbox.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kStore = QStringLiteral("Store");
const QString kKey = QStringLiteral("SyncState");

// Also empty when the folder that would hold the file is missing, so a write never targets a
// folder that is gone.
QString SettingsFile(const TtwMailbox& mailbox)
{
    if (mailbox.NoFiles && !mailbox.OwnSettingsFile)
        return {};
    const QString path = mailbox.GetPath(true);
    if (path.isEmpty() || !QFileInfo(path).dir().exists())
        return {};
    return path + QStringLiteral(".dat");
}

} // namespace

QString ReadServerSyncState(const TtwMailbox& mailbox)
{
    const QString file = SettingsFile(mailbox);
    return file.isEmpty() ? QString() : TIniFile32(file).ReadString(kStore, kKey, {});
}

bool WriteServerSyncState(const TtwMailbox& mailbox, const QString& state)
{
    const QString file = SettingsFile(mailbox);
    if (file.isEmpty())
        return false;
    TIniFile32 ini(file);
    // An unchanged state costs no write, and a file that failed to load is not written back.
    if (ini.LoadFailed() || ini.ReadString(kStore, kKey, {}) == state)
        return !ini.LoadFailed();
    if (state.isEmpty())
        ini.DeleteKey(kStore, kKey);
    else
        ini.WriteString(kStore, kKey, state);
    return ini.UpdateFile();
}
