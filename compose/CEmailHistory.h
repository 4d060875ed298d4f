// The e-mail address history: every address mail went to that no address
// book holds, newest last, offered again while an address is typed. Kept in
// "history.txt", or scrambled in "history.enc" (a file form, no protection).
#pragma once
#include <QString>
#include <QStringList>

// [Program] HistoryLookup, EmailHistoryMax and EmailHistoryEnc.
struct THistorySettings {
    bool HistoryLookup = true;
    int EmailHistoryMax = 100;
    bool EmailHistoryEnc = false;
};

class TEmailHistory {
public:
    // Entries are formatted addresses ("Name <address>"), oldest first.
    const QStringList& Entries() const { return FEntries; }
    void SetEntries(const QStringList& entries);
    void Clear() { SetEntries({}); }

    // Base is the path without extension: ".enc" is read when it exists,
    // else ".txt"; with neither the entries stay as they are.
    void LoadEmailHistoryList(const QString& base);
    // The newest EmailHistoryMax entries into the file of the settings' form;
    // the other form's file is deleted afterwards. False with the reason when
    // the folder is gone or a file could not be written or deleted; a file
    // not yet replaced keeps its old content.
    bool SaveEmailHistoryList(const QString& base, const THistorySettings& settings, QString* error) const;

    // Replaces any entry of the same address (any case) by the new one at the
    // end. Without HistoryLookup nothing changes.
    void AddToEmailHistory(const QString& name, const QString& address, const THistorySettings& settings);

    // Entries whose name or address begins with typed (trimmed, any case),
    // newest first, appended to result unless it holds them already.
    void ListMatchingHistory(const QString& typed, QStringList& result) const;

private:
    struct TKeys {
        QString Name, Address; // trimmed, lower case
    };
    static TKeys KeysOf(const QString& entry);

    QStringList FEntries;
    QList<TKeys> FKeys;
};
