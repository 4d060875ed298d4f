/*
 * Starts programs and opens documents and mail addresses through the desktop. Launch makes the
 * choice for both ShellOpen functions; one returns the outcome, the other turns a failure into a
 * message. OpenMailTo builds its address with MailToAddress and goes straight to ShellOpenFile,
 * ignoring the result.
 */
#include "calendar/model/CvdShell.h"

#include "foundation/FOpenFiles.h"
#include "foundation/IUiPrompts.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

bool Launch(const QString& name, const QString& params, const QString& folder)
{
    const QFileInfo file(name);
    // Folders often carry the execute permission too, so isFile keeps them out and they are opened
    // by the desktop instead.
    if (file.isFile() && file.isExecutable())
        return QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(params), folder);
    // Parameters and folder have no use on this path and are dropped.
    return ShellOpenFile(name);
}

QString Encoded(const QString& text, const QByteArray& keep = QByteArray())
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

bool ShellOpenDocument(const QString& name)
{
    return Launch(name, QString(), QString());
}

void ShellOpenWithParams(const QString& name, const QString& params, const QString& folder)
{
    if (name.isEmpty())
        return;
    if (!Launch(name, params, folder))
        UiPrompts().ShowMessage(QStringLiteral("Cannot open \"%1\".").arg(name), TMessageKind::Error);
}

QString MailToAddress(const QString& to, const QString& subject, const QString& body, const QString& fileName)
{
    QStringList query;
    if (!subject.isEmpty())
        query << QStringLiteral("subject=") + Encoded(subject);
    if (!body.isEmpty())
        query << QStringLiteral("body=") + Encoded(body);
    if (!fileName.isEmpty())
        query << QStringLiteral("file=") + Encoded(u'"' + fileName + u'"');
    // The @ is kept literal so that the recipient stays a recognisable address.
    QString address = QStringLiteral("mailto:") + Encoded(to, "@");
    if (!query.isEmpty())
        address += u'?' + query.join(u'&');
    return address;
}

void OpenMailTo(const QString& to, const QString& subject, const QString& body, const QString& fileName)
{
    ShellOpenFile(MailToAddress(to, subject, body, fileName));
}
