/*
 * Owns at most one progress window; its cancel mark outlives the window and is cleared by the next
 * CreateProgressWindow.
 */
#include "shell/CProgressWindow.h"

void TProgressWindows::CreateProgressWindow(const QString& text)
{
    FreeProgressWindow();
    FCancel = false;
    if (FMaker)
        FWindow = FMaker(text, [this] { Cancel(); });
}

void TProgressWindows::FreeProgressWindow()
{
    FWindow.reset();
}

void TProgressWindows::SetProgress(int percent)
{
    if (FWindow)
        FWindow->SetProgress(percent);
}
