/*
 * Wraps the controller pointer in a callback, so the controller must outlive it.
 */
#include "automation/CDebugTrace.h"

#include "shell/FMain.h"

std::function<void(const QString&)> DebugTrace(TFrmMain* main)
{
    if (!main)
        return nullptr;
    return [main](const QString& text) {
        if (main->DebugLog)
            main->AddDebug(text);
    };
}
