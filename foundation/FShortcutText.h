// Auto-text shortcuts: the text a shortcut stands for and its one-line preview.
#pragma once
#include <QString>
#include <QStringList>

class TIniFile32;

// [Shortcuts] name of the shortcuts file as text: its comma-text items joined
// by CR LF; with noLineFeeds every LF removed.
QString GetShortcutText(const TIniFile32& shortcuts, const QString& name, bool noLineFeeds);
// The one-line preview of a shortcut text: CR as a blank, LF removed, at most
// 100 characters.
QString ShortcutPreview(const QString& text);
// The preview at the name's place in the sorted shortcut names; empty when the
// name is not there.
QString GetShortcutPreview(const QString& name, const QStringList& sortedNames, const QStringList& previews);
