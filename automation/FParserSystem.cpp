// Programs, boxes, sounds, the clipboard, the folder tree and help. Programs
// get an argument list, never a shell command line.
#include "automation/CScriptArgs.h"
#include "automation/CScriptErrors.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/IUiPrompts.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

// A relative program or document is looked for in the folder first, as the
// old current directory made it.
QString InFolder(const QString& target, const QString& folder)
{
    // Absolute paths and anything with a colon, such as an address, "mailto:" or a drive letter,
    // pass unchanged; a folder put in front would spoil them.
    if (target.startsWith(u'/') || target.contains(QLatin1String("://")) || target.contains(u':'))
        return target;
    // Joined without a separator, so the folder must end with a slash.
    const QString local = folder + target;
    // When the folder has no such file the name is returned as given, so a bare program name can
    // still be found through the system's search path.
    return QFileInfo::exists(local) ? local : target;
}

} // namespace

// Starts a program and does not wait. An executable file with parameters is started directly;
// everything else, documents and addresses included, goes to LaunchTarget, which gets the target
// without parameters.
void TFrmParser::PExecute(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 1, 2, "Execute needs 1 or 2 parameters");
    const QString target = InFolder(QString::fromUtf8(GetValue(tokens.at(1))), BaseFolder);
    const QString parameters = tokens.size() == 3 ? QString::fromUtf8(GetValue(tokens.at(2))) : QString();
    const QFileInfo file(target);
    // splitCommand cuts at blanks and keeps quoted parts together: -a "b c" becomes the two
    // arguments -a and b c.
    if (!parameters.isEmpty() && file.isFile() && file.isExecutable())
        QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(parameters), BaseFolder);
    else
        FHost.LaunchTarget(target);
}

// Waits in a local loop, so timers and windows stay alive; a program that
// cannot start leaves #v as it was.
void TFrmParser::PExecuteAndWait(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 1, 3, "ExecuteAndWait needs 1 to 3 parameters");
    // Checked before the program starts, so a wrong third parameter is reported without having run
    // anything. Size 4 means three parameters, as token 0 is the statement.
    if (tokens.size() == 4)
        NeedSigil(tokens.at(3), '#', "Third parameter for ExecuteAndWait has to be an integer variable (#var)");
    const QString program = InFolder(QString::fromUtf8(GetValue(tokens.at(1))), BaseFolder);
    const QString parameters = tokens.size() > 2 ? QString::fromUtf8(GetValue(tokens.at(2))) : QString();
    QProcess process;
    process.setWorkingDirectory(BaseFolder);
    // The program's output goes straight to this process's own output channels, so nothing has to
    // be read from it during the wait.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot start sends no finished signal, so this error has to end the loop.
    // Other errors don't: after a crash, finished still follows.
    connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(program, QProcess::splitCommand(parameters));
    // start can fail at once, before the loop runs, and a quit sent to a loop that is not running
    // is lost. Entering exec after that would wait without end, so this case skips it.
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec();
    // The variable is created below this line, so a failed start doesn't declare it either.
    if (process.error() == QProcess::FailedToStart || tokens.size() != 4)
        return;
    const int v = CreateVar(tokens.at(3));
    // The exit code is written as an unsigned 32-bit number: -1 is stored as 4294967295.
    Variables.VarValues[v] = QByteArray::number(quint32(process.exitCode()));
}

void TFrmParser::PMessageBox(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "MessageBox needs only one string parameter ($var)");
    const QString text = QString::fromUtf8(GetValue(tokens.at(1)));
    FHost.Beep();
    UiPrompts().ShowMessage(text, TMessageKind::Information);
}

void TFrmParser::PBeep(const QByteArrayList&, int&)
{
    FHost.Beep();
}

// Accepts the words "system" and "user" in any case, or a path that ConvertPath can resolve. The
// last two must lead to an existing file, or error 1025 is set and nothing is played.
void TFrmParser::PPlaySound(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "PlaySound needs only one string parameter ($var)");
    const QByteArray value = GetValue(tokens.at(1));
    const QByteArray lowered = value.toLower();
    if (lowered == "system") {
        // This sound is built into the program as a resource, so it returns before the file test.
        FHost.PlaySound(QStringLiteral(":/artwork/SOUND1.wav"));
        return;
    }
    QString path;
    // Keeps the name for the error text: what the script wrote, or for "user" the configured path,
    // which tells more than the word itself.
    QByteArray shown = value;
    if (lowered == "user") {
        path = FHost.UserSoundFile();
        shown = path.toUtf8();
    } else if (!ConvertPath(value, path)) {
        // Drops whatever a failed conversion left in path, so the test below sees it as not found.
        path.clear();
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        SetError("1025", "Sound file not found: \"" + shown + '"');
        return;
    }
    FHost.PlaySound(path);
}

void TFrmParser::RefreshMailboxes(const QByteArrayList&, int&)
{
    FHost.RefreshMailboxes();
}

void TFrmParser::PCopyToClipboard(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "CopyToClipboard only needs one string parameter ($var)");
    FHost.SetClipboardText(QString::fromUtf8(GetValue(tokens.at(1))));
}

void TFrmParser::PPasteFromClipboard(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "PasteFromClipboard only needs one string parameter ($var)");
    const int v = Target(tokens, '$', "Parameter for PasteFromClipboard has to be a string variable ($var)");
    // Replaces the old value; the text becomes UTF-8, as variables hold bytes.
    Variables.VarValues[v] = FHost.ClipboardText().toUtf8();
}

// A page with a folder part is found from the data folder, any other in the
// help folder; a name without extension tries ".htm", then ".html".
void TFrmParser::PHelp(const QByteArrayList& tokens, int&)
{
    if (tokens.size() > 4)
        Fail("Help needs from none to 3 parameters");
    const QString page = tokens.size() > 1 ? QString::fromUtf8(GetValue(tokens.at(1))) : QString();
    const QString anchor = tokens.size() > 2 ? QString::fromUtf8(GetValue(tokens.at(2))) : QString();
    const bool modal = tokens.size() > 3 && StringToBool(GetValue(tokens.at(3)));
    QString path;
    if (!page.isEmpty()) {
        const TScriptFolders folders = FHost.Folders();
        // Backslashes are accepted as folder separators and turned first, so the tests below look
        // for just one kind.
        const QString relative = QString(page).replace(u'\\', u'/');
        // "setup" becomes the help folder plus "setup", while "docs\setup" becomes the data folder
        // plus "docs/setup". The folders need a trailing slash, as nothing is put between.
        path = relative.startsWith(u'/') ? relative
               : relative.contains(u'/') ? folders.Data + relative
                                         : folders.Help + relative;
        // Extensions are tried for a missing page without one; "setup.txt" stays as written even
        // if it is not there.
        if (!QFileInfo::exists(path) && QFileInfo(path).suffix().isEmpty()) {
            path += QStringLiteral(".htm");
            // Turns ".htm" into ".html". This second name is not tested, so when neither exists
            // ShowHelp receives the ".html" path.
            if (!QFileInfo::exists(path))
                path += u'l';
        }
    }
    FHost.ShowHelp(path, anchor, modal);
}
