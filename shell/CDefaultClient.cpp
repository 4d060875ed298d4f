/*
 * Writes one desktop entry file per role and makes it the default handler by running xdg-mime. The
 * three registering functions each fill a TDesktopEntry and hand it to Register, which builds the
 * text, stores the file and then claims its MIME types. ReportFailure passes the result on and
 * shows an error unless the caller asked for silence. IsDefaultMailer goes the other way and asks
 * xdg-mime which entry holds mailto.
 */
#include "shell/CDefaultClient.h"

#include "foundation/CReplaceFile.h"
#include "foundation/IUiPrompts.h"
#include "platform/CDesktopShell.h"
#include "platform/CVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

struct TDesktopEntry {
    const char* FileName;
    const char* Name;
    // Goes into the Exec line unescaped, so field codes such as %u keep their meaning there.
    const char* Arguments;
    QStringList MimeTypes;
    bool Hidden;
};

QString ProductName()
{
    return QString::fromLatin1(SorlaVersion::kProductName);
}

QString ApplicationsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}

// An empty argument needs quotes too, or it would vanish from the command line. "%" is not listed
// because DesktopExecLine doubles it whether or not there are quotes.
bool NeedsQuoting(const QString& argument)
{
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (QChar c : argument)
        if (kReserved.contains(c))
            return true;
    return argument.isEmpty();
}

QByteArray EntryText(const TDesktopEntry& entry, const QString& executable)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + QLatin1String(entry.Name) + u'\n';
    text += QStringLiteral("Exec=") + DesktopExecLine(executable, QLatin1String(entry.Arguments)) + u'\n';
    text += QStringLiteral("Terminal=false\nCategories=Network;Email;\n");
    // join puts ";" only between the types, so the last one gets its own: two types give "a;b;".
    text += QStringLiteral("MimeType=") + entry.MimeTypes.join(u';') + QStringLiteral(";\n");
    if (entry.Hidden)
        text += QStringLiteral("NoDisplay=true\n");
    return text.toUtf8();
}

// Stops at the first type xdg-mime refuses; types set before it stay set.
bool SetDefault(const QString& fileName, const QStringList& mimeTypes)
{
    for (const QString& type : mimeTypes)
        if (DesktopShell::RunAndWait(QStringLiteral("xdg-mime"), {QStringLiteral("default"), fileName, type}) != 0)
            return false;
    return true;
}

bool Register(const TDesktopEntry& entry)
{
    const QString executable = QCoreApplication::applicationFilePath();
    // A line break in the path would end the Exec line early.
    for (QChar c : executable)
        if (c.unicode() < 32)
            return false;
    const QString folder = ApplicationsFolder();
    if (!QDir().mkpath(folder))
        return false;
    const QString fileName = QLatin1String(entry.FileName);
    // The file has to be in place before xdg-mime is told its name, and a failed write leaves the
    // defaults untouched.
    return ReplaceFile(folder + u'/' + fileName, EntryText(entry, executable))
        && SetDefault(fileName, entry.MimeTypes);
}

bool ReportFailure(bool registered, bool silent)
{
    if (!registered && !silent)
        UiPrompts().ShowMessage(ProductName() + QStringLiteral(" could not register itself with the desktop."),
                                TMessageKind::Error);
    return registered;
}

} // namespace

// The order of the steps matters: quoting adds backslashes, and the last replacement must double
// those as well. The path /opt/a $b becomes "/opt/a \$b" when quoted and "/opt/a \\$b" in the
// result. The arguments are appended after all escaping.
QString DesktopExecLine(const QString& executable, const QString& arguments)
{
    QString program = executable;
    if (NeedsQuoting(program)) {
        QString quoted;
        for (QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        program = u'"' + quoted + u'"';
    }
    program.replace(u'%', QStringLiteral("%%"));
    // The value itself is a desktop-entry string, where "\" is escaped again.
    program.replace(u'\\', QStringLiteral("\\\\"));
    return arguments.isEmpty() ? program : program + u' ' + arguments;
}

bool RegisterDefaultMailer(bool silent)
{
    const TDesktopEntry entry {"sorla.desktop", "Sorla", "/m %u", {QStringLiteral("x-scheme-handler/mailto")}, false};
    return ReportFailure(Register(entry), silent);
}

bool RegisterDefaultNewsReader()
{
    const TDesktopEntry entry {"sorla-news.desktop",
                               "Sorla News",
                               "/nntp %u",
                               {QStringLiteral("x-scheme-handler/news"), QStringLiteral("x-scheme-handler/nntp")},
                               true};
    return ReportFailure(Register(entry), false);
}

bool RegisterEmlAssociation(bool silent)
{
    const TDesktopEntry entry {"sorla-eml.desktop", "Sorla Email Message", "/eml %f",
                               {QStringLiteral("message/rfc822")}, true};
    return ReportFailure(Register(entry), silent);
}

bool IsDefaultMailer()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    // False also when xdg-mime cannot be started or takes longer than ten seconds.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit)
        return false;
    return query.readAllStandardOutput().trimmed() == "sorla.desktop";
}
