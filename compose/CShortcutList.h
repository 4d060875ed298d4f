// The auto-text shortcuts of "shortcuts.ini": the names in file order and a
// one-line preview of each one's text beside it.
#pragma once
#include <QString>
#include <QStringList>

class TShortcutList {
public:
    // Reads the names of section "Shortcuts" and rebuilds the previews; a
    // missing file gives no shortcuts.
    void LoadShortcutsList(const QString& fileName);

    const QStringList& Names() const { return FNames; }
    // Parallel to Names: CR as a blank, LF removed, at most 100 characters.
    const QStringList& Previews() const { return FPreviews; }

private:
    QStringList FNames;
    QStringList FPreviews;
};
