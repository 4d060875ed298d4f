/*
 * Turns the paths into file URIs and sends them in one blocking D-Bus call on the session bus.
 */
#include "platform/CFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

namespace DesktopShell {

namespace {

// Connecting under a name already in use returns the existing connection whatever the address, so
// the name is released after each call.
const QString kConnectionName = QStringLiteral("sorla-file-manager");

// The session bus as the environment names it now; the library's own session
// connection keeps the address it first read.
QDBusConnection SessionBusNow()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(address, kConnectionName);
}

} // namespace

bool ShowItemsInFileManager(const QStringList& paths)
{
    QStringList uris;
    for (const QString& path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    bool shown = false;
    {
        // The inner scope destroys this handle before the named connection is closed below.
        QDBusConnection bus = SessionBusNow();
        shown = bus.isConnected() && bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    return shown;
}

} // namespace DesktopShell
