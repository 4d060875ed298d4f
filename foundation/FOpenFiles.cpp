/*
 * Decides which files and addresses may be passed to the desktop, and passes on those that may.
 * RefusalOfTarget is the gate for ShellOpenFile and ShellOpenInThread, and StartShellThread and
 * OpenFileWithShell reach it through these two. Attachments take their own path in
 * OpenAttachmentFile, which uses the same content and name tests but can put a question to the
 * user in between. Refusals are shown through UiPrompts and come back to the caller as false.
 */
#include "foundation/FOpenFiles.h"

#include "foundation/CShellThread.h"
#include "foundation/CTranslate.h"
#include "foundation/IUiPrompts.h"
#include "platform/CDesktopShell.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>

namespace {

// Endings that skip the question in OpenAttachmentFile; the program tests still apply to them.
const QStringList kHarmlessExtensions {".gif", ".jpg", ".bmp", ".png", ".tif", ".tiff", ".txt", ".eml", ".rtf"};

// Lower case only, because SchemeOf lowers what it finds before the lookup.
const QSet<QString> kAllowedSchemes {"http", "https", "ftp", "news", "mailto"};

// Types that run code when the desktop opens them.
const QStringList kProgramTypes {
    "application/x-executable",   "application/x-pie-executable",   "application/x-sharedlib",
    "application/x-shellscript",  "application/x-desktop",          "application/x-ms-dos-executable",
    "application/x-msdownload",   "application/vnd.microsoft.portable-executable", "application/x-msi",
    "application/x-perl",         "text/x-python",                  "text/x-python3",
    "application/x-ruby",         "application/x-java-archive",     "application/x-csh",
    "application/x-appimage",     "application/vnd.debian.binary-package", "application/x-rpm",
    "application/x-object",       "application/x-ms-shortcut",      "application/x-executable-script",
};

// Without dots and in lower case, to match what QFileInfo::suffix() gives for the lowered name in
// HasProgramName.
const QSet<QString> kProgramExtensions {
    "exe", "com", "bat", "cmd", "scr", "pif", "msi", "msp", "cpl", "hta", "reg", "lnk", "vbs", "vbe", "js", "jse",
    "wsf", "wsh", "ps1", "psm1", "sh", "bash", "zsh", "csh", "ksh", "run", "appimage", "desktop", "so", "py",
    "pyc", "pl", "rb", "jar", "deb", "rpm", "apk", "elf", "out",
};

const QStringList kDisplayableExtensions {".vcf", ".gif", ".jpg",  ".jpeg", ".bmp", ".png", ".txt",
                                          ".text", ".eml", ".htm", ".html", ".ics", ".vcs"};
const QStringList kDisplayableTypes {"image/gif",  "image/jpg",      "image/jpeg", "image/png",
                                     "image/bmp",  "image/bitmap",   "text/plain", "text/html",
                                     "message/rfc822", "text/calendar"};

// The entries carry their dot, so "photo.JPG" matches ".jpg" but a file named plainly "jpg" does
// not.
bool EndsWithOneOf(const QString& name, const QStringList& extensions)
{
    for (const QString& extension : extensions)
        if (name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    return false;
}

// "http:…", "javascript:…"; a path (also "C:\…" of old data) is no address.
QString SchemeOf(const QString& target)
{
    // The pattern wants at least two characters before the colon, which is why "C:\x" yields no
    // scheme. A path starting with "/" cannot match either, but a relative name such as
    // "notes:1.txt" is read as scheme "notes".
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = scheme.match(target);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool IsProgramType(const QMimeType& type)
{
    // inherits() also follows parent types, so a type derived from a listed one counts as a
    // program too.
    for (const QString& name : kProgramTypes)
        if (type.inherits(name))
            return true;
    return false;
}

bool HasProgramContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split because "E" is a hex digit and would otherwise be taken into the \x
    // escape.
    if (head.startsWith("\x7f" "ELF") || head.startsWith("#!") || head.startsWith("MZ"))
        return true;
    // MatchContent leaves the name out of account, so a script saved as "photo.jpg" is judged by
    // its bytes alone.
    return IsProgramType(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent));
}

bool HasProgramName(const QString& path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    // A versioned library such as "libx.so.1.2" has the suffix "2", which the extension set cannot
    // catch; this pattern does.
    static const QRegularExpression sharedLibrary(QStringLiteral("\\.so(\\.\\d+)*$"));
    if (kProgramExtensions.contains(QFileInfo(name).suffix()) || sharedLibrary.match(name).hasMatch())
        return true;
    return IsProgramType(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension));
}

QString ProgramRefusal(const QString& path)
{
    return SorlaTr("\"%1\" is a program or script and was not opened.").arg(QFileInfo(path).fileName());
}

// Returns false so that callers can show the reason and leave in one statement.
bool Refuse(const QString& reason)
{
    UiPrompts().ShowMessage(reason, TMessageKind::Warning);
    return false;
}

bool AskToOpen(const QString& path)
{
    const QString question = SorlaTr("You are about to execute a file on this computer:") + u'\n' + path + u'\n'
        + SorlaTr("Opening infected files can introduce a virus to your computer.") + u'\n'
        + SorlaTr("Are you sure you want to open this file?");
    // Any answer other than pbYes counts as a no.
    return UiPrompts().Ask(question, TMessageKind::Warning, pbYes | pbNo, pbNo) == pbYes;
}

} // namespace

QString RefusalOfTarget(const QString& target)
{
    if (target.trimmed().isEmpty())
        return SorlaTr("There is nothing to open.");
    const QString scheme = SchemeOf(target);
    if (!scheme.isEmpty() && scheme.size() > 1) {
        if (kAllowedSchemes.contains(scheme))
            return QString();
        // Only the first 200 characters are quoted, which keeps a very long address from swelling
        // the message.
        return SorlaTr("The address \"%1\" was not opened.").arg(target.left(200));
    }
    const QFileInfo info(target);
    if (!info.exists())
        return SorlaTr("The file \"%1\" does not exist.").arg(target);
    // Folders are accepted here, before the content and name tests, which are meant for files.
    if (info.isDir())
        return QString();
    if (HasProgramContent(target) || HasProgramName(target))
        return ProgramRefusal(target);
    return QString();
}

bool OpenAttachmentFile(const QString& fileName, bool queryAttach)
{
    const QFileInfo info(fileName);
    // Unlike RefusalOfTarget, this turns folders away as well as missing files, and does so
    // without a message.
    if (!info.isFile())
        return false;
    const QString path = info.absoluteFilePath();
    // Tested before the question, so a program disguised as a picture is refused without the user
    // being asked to decide.
    if (HasProgramContent(path))
        return Refuse(ProgramRefusal(path));
    if (queryAttach && !EndsWithOneOf(path, kHarmlessExtensions) && !AskToOpen(path))
        return false;
    if (HasProgramName(path))
        return Refuse(ProgramRefusal(path));
    if (path.endsWith(u".eml", Qt::CaseInsensitive)) {
        // Mail files stay inside the program; true here means that the window was requested.
        UiPrompts().RequestWindow({TWindowRequestKind::OpenMessageFile, path});
        return true;
    }
    TShellThread::Create(0, path);
    return true;
}

bool ShellOpenFile(const QString& target)
{
    const QString refusal = RefusalOfTarget(target);
    if (!refusal.isEmpty())
        return Refuse(refusal);
    return DesktopShell::OpenWithDesktop(target);
}

// The result can be dropped because a refusal has already been shown by the time the call returns.
void StartShellThread(const QString& target, int mode) { ShellOpenInThread(target, mode); }

bool ShellOpenInThread(const QString& target, int mode)
{
    const QString refusal = RefusalOfTarget(target);
    if (!refusal.isEmpty())
        return Refuse(refusal);
    // From here on the thread does the opening, so true says only that the target passed the gate.
    TShellThread::Create(mode, target);
    return true;
}

bool OpenFileWithShell(const QString& fileName)
{
    if (!QFileInfo::exists(fileName)) {
        // The gate refuses missing files, so an empty one, readable and writable by its owner
        // only, is made first. The QFile closes at the end of this block, before the opener gets
        // the path.
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    return ShellOpenFile(QFileInfo(fileName).absoluteFilePath());
}

int RunAndWait(const QString& program, const QStringList& arguments)
{
    return DesktopShell::RunAndWait(program, arguments);
}

bool IsDisplayableAttachment(const QString& fileName, const QString& contentType)
{
    // Either the ending or the type is enough. The type is compared whole, so "text/plain;
    // charset=utf-8" is recognised only through the file's ending.
    return EndsWithOneOf(fileName, kDisplayableExtensions)
        || kDisplayableTypes.contains(contentType.trimmed().toLower());
}
