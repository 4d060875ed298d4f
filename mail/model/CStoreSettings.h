// The program settings the mail store reads, as one value: the controller
// hands it over after it loaded its settings file and after the options
// changed. Main thread only.
#pragma once
#include <QString>
#include <QStringList>

struct TStoreSettings {
    bool BackupOnCompress = true;            // [Program] BackupOnCompress: compaction keeps ".~mbx"
    bool EncodeAttIn = false;                // [Program] EncodeAttIn: received attachments stay inside
    bool EncodeAttOut = false;               // [Program] EncodeAttOut: sent ones too
    QString AttachPath = QStringLiteral("Attach\\"); // [Mail] AttachPath, stored form, data-folder relative
    bool OverwriteAttach = false;            // [Mail] OverwriteAttach
    QString OverwriteExt;                    // [Mail] OverwriteExt: the extensions that may overwrite
    QStringList UserColumnNames;             // [Program] UserCol1-3
    bool DebugLog = false;                   // the program runs with /debug: mailboxes keep trace lines
    bool ShowChildrenTotals = true;          // [Program] ShowChildrenTotals
    QString ListFontName = QStringLiteral("Tahoma"); // [Program] IndexFont
    int ListFontSize = 8;                    // [Program] IndexFontSize

    // The name of user column 1-3; empty when not set.
    QString UserColumnName(int column) const;
};

// The settings in force; the defaults until some are handed over.
const TStoreSettings& StoreSettings();

// Hands settings to the store for its own life; the settings in force before
// come back when it goes.
class TScopedStoreSettings {
public:
    explicit TScopedStoreSettings(const TStoreSettings& settings = StoreSettings());
    ~TScopedStoreSettings();
    TScopedStoreSettings(const TScopedStoreSettings&) = delete;
    TScopedStoreSettings& operator=(const TScopedStoreSettings&) = delete;
    void Set(const TStoreSettings& settings);

private:
    TStoreSettings FPrevious;
};
