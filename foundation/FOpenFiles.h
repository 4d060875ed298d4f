// The one road by which the program opens files and addresses with other
// programs, and runs the programs it waits for. Programs, scripts, shared
// libraries and launchers are never opened; addresses only with the schemes
// http, https, ftp, news and mailto.
#pragma once
#include <QString>
#include <QStringList>

// Opens a saved attachment: refuses programs and scripts, asks first about
// file types that are not plainly harmless (when queryAttach), shows ".eml"
// files in the message window and hands the rest to the desktop. False when
// nothing was opened.
bool OpenAttachmentFile(const QString& fileName, bool queryAttach = true);

// Opens a file or an address at once; false when refused or the opener did not start.
bool ShellOpenFile(const QString& target);
// Opens on a thread of its own and returns at once; refusals are shown to the user.
void StartShellThread(const QString& target, int mode);
// The same; false when the target was refused.
bool ShellOpenInThread(const QString& target, int mode);

// Creates the file when missing, then opens it.
bool OpenFileWithShell(const QString& fileName);

// Runs a program with its arguments and waits for it; its exit code, or -1.
int RunAndWait(const QString& program, const QStringList& arguments);

// Whether the message window shows such a part itself.
bool IsDisplayableAttachment(const QString& fileName, const QString& contentType);

// Why a target may not be opened (empty when it may): a missing file, a
// program, script, shared library or launcher by content or name, or an
// address whose scheme is not allowed.
QString RefusalOfTarget(const QString& target);
