#include "shell/CInstanceCommand.h"

#include <QFileInfo>

namespace {

QString Absolute(const QString& file)
{
    return QFileInfo(file).absoluteFilePath();
}

// "/m", "-m", "/M", "-M": the switch written exactly in one case.
bool IsSwitch(const QString& argument, const QString& name)
{
    const QString rest = argument.mid(1);
    return (argument.startsWith(u'/') || argument.startsWith(u'-')) && (rest == name || rest == name.toUpper());
}

bool IsSwitchIgnoringCase(const QString& argument, const QString& name)
{
    return argument.compare(u'/' + name, Qt::CaseInsensitive) == 0
        || argument.compare(u'-' + name, Qt::CaseInsensitive) == 0;
}

// Plain files: each in double quotes (a quote inside doubled, as comma text
// reads it), separated by ", ".
QString QuotedFileList(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& file : arguments)
        quoted << u'"' + QString(Absolute(file)).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return quoted.join(QStringLiteral(", "));
}

} // namespace

QString BuildInstanceCommand(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return QStringLiteral("/show");
    const QString& first = arguments.first();
    const QString second = arguments.value(1);
    for (const char* name : {"reinstallmailer", "hideiconscommand", "showiconscommand"})
        if (IsSwitchIgnoringCase(first, QLatin1String(name)))
            return u'/' + QLatin1String(name) + QStringLiteral(" /nosplash");
    // Mail work the running program does without coming to the front.
    if (IsSwitch(first, QStringLiteral("c")))
        return QStringLiteral("/checkmail");
    if (IsSwitch(first, QStringLiteral("s")))
        return QStringLiteral("/sendqueued");
    if (IsSwitch(first, QStringLiteral("m")))
        return second.isEmpty() ? QStringLiteral("/show") : QStringLiteral("/m ") + second;
    // The desktop's news handler starts us with "/nntp <address>": the
    // running program opens the group.
    if (IsSwitch(first, QStringLiteral("nntp")))
        return second.isEmpty() ? QStringLiteral("/show") : QStringLiteral("/nntp ") + second;
    for (const char* name : {"eml", "edit", "r"})
        if (IsSwitch(first, QLatin1String(name)))
            return second.isEmpty() ? QStringLiteral("/show") : u'/' + QLatin1String(name) + u' ' + Absolute(second);
    if (first.compare(u"/saveallandwait", Qt::CaseInsensitive) == 0
        || first.compare(u"/restorefromwait", Qt::CaseInsensitive) == 0)
        return first;
    // An absolute path holds "/" here; only a switch that names no file is one.
    if (!first.contains(u'/') || QFileInfo(first).isFile())
        return QuotedFileList(arguments);
    return QStringLiteral("/show");
}
