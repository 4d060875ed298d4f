/*
 * Hands the composer's history and shortcut calls to the two lists it holds, remembering the
 * loaded history's file name for later saves.
 */
#include "compose/CTextLists.h"

void TTextLists::LoadShortcuts(const QString& fileName) { FShortcuts.LoadShortcutsList(fileName); }

void TTextLists::LoadEmailHistory(const QString& fileName)
{
    FHistoryBase = fileName;
    FHistory.LoadEmailHistoryList(fileName);
}

bool TTextLists::SaveEmailHistory(QString* error)
{
    // Nothing was loaded: there is no history file to keep up to date.
    if (FHistoryBase.isEmpty())
        return true;
    return FHistory.SaveEmailHistoryList(FHistoryBase, CurrentSettings(), error);
}

void TTextLists::ListMatchingHistory(const QString& typed, QStringList& result) const
{
    FHistory.ListMatchingHistory(typed, result);
}

bool TTextLists::AddToEmailHistory(const QString& name, const QString& address)
{
    // Settings are fetched anew for each change, so a changed history setting applies without a
    // reload.
    FHistory.AddToEmailHistory(name, address, CurrentSettings());
    return true;
}
