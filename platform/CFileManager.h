// The desktop's file manager over D-Bus: showing files selected in their
// folder, as "Open Containing Folder" does.
#pragma once
#include <QStringList>

namespace DesktopShell {

// Asks the session's file manager (org.freedesktop.FileManager1.ShowItems) to
// show the files selected in their folder; false when no file manager answered.
bool ShowItemsInFileManager(const QStringList& paths);

} // namespace DesktopShell
