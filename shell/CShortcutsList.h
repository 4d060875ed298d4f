// The shortcuts pane's list as the setting "MailboxShortcuts" keeps it, and
// its six fixed action rows.
#pragma once
#include <QList>
#include <QString>

// One entry of the setting: a system view by its folder kind (":12"), or a
// folder by its stored path.
struct TShortcutEntry {
    bool SystemView = false;
    int Kind = 0;
    QString Path;
};

// Entries in order; ":" followed by anything but a number is skipped.
QList<TShortcutEntry> ParseShortcutEntries(const QString& text);
QString ShortcutEntryText(const TShortcutEntry& entry);

constexpr int kShortcutActionCount = 6;
// The HTML of action row 1 to 6 ("New appointment..." and so on).
QString ShortcutActionText(int action);
