#include "foundation/CShellThread.h"

#include "platform/CDesktopShell.h"

#include <thread>

void TShellThread::Create(int mode, const QString& text)
{
    // Both modes end at the desktop's opener here; the mode only says what the text is.
    Q_UNUSED(mode);
    std::thread([text] { DesktopShell::OpenWithDesktop(text); }).detach();
}
