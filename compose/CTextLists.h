// The controller's two text lists for the composer's typing aids: the
// address history and the auto-text shortcuts. The program binds one object
// as the shell's text lists and as the history the message model feeds.
#pragma once
#include "compose/CEmailHistory.h"
#include "compose/CShortcutList.h"
#include "mail/model/IEmailHistory.h"
#include "shell/IPimServices.h"

#include <functional>

class TTextLists final : public ITextLists, public IEmailHistory {
public:
    // The history settings in force when a list is changed or saved; the
    // defaults until the program sets it.
    std::function<THistorySettings()> Settings;

    void LoadShortcuts(const QString& fileName) override;
    void LoadEmailHistory(const QString& fileName) override;
    bool SaveEmailHistory(QString* error) override;
    void ClearEmailHistory() override { FHistory.Clear(); }
    QStringList EmailHistoryList() const override { return FHistory.Entries(); }
    QStringList ShortcutNames() const override { return FShortcuts.Names(); }
    QStringList ShortcutPreviews() const override { return FShortcuts.Previews(); }
    void ListMatchingHistory(const QString& typed, QStringList& result) const override;

    bool AddToEmailHistory(const QString& name, const QString& address) override;

    const TEmailHistory& History() const { return FHistory; }

private:
    THistorySettings CurrentSettings() const { return Settings ? Settings() : THistorySettings(); }

    QString FHistoryBase;
    TEmailHistory FHistory;
    TShortcutList FShortcuts;
};
