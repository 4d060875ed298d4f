// The desktop side of opening things: files and addresses go to the desktop's
// opener (xdg-open), programs run from an argument list, never a shell string.
#pragma once
#include <QString>
#include <QStringList>

namespace DesktopShell {

// Hands a file path or an address to the desktop's opener without waiting for
// it; true when the opener started.
bool OpenWithDesktop(const QString& target);

// Whether the desktop names a default program for the MIME type
// (xdg-mime); false when it names none or cannot be asked.
bool HasDefaultOpener(const QString& mimeType);

// Runs program with its arguments (output goes where ours goes), waits for it
// and returns its exit code; -1 when it could not start or did not exit normally.
int RunAndWait(const QString& program, const QStringList& arguments);

} // namespace DesktopShell
