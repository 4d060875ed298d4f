// The rules of the composer's small dialogs without their windows: the split
// dialog's message count, the emoticon picker's list and page, and the
// auto-text window's completion characters, label and file changes.
#pragma once
#include <QString>
#include <QStringList>

// --- Split dialog ---

// Messages needed for recipients at perMessage each (the last one takes the
// rest); none (-1) for perMessage 0 or less, so the caller keeps its count.
int SplitMessageCount(int recipients, int perMessage);

// --- Emoticon picker ---

constexpr int kMaxEmoticons = 500;

// The pictures below folder, subfolders first, each folder's own pictures
// followed by an empty entry; at most kMaxEmoticons entries. A missing folder
// gives none.
QStringList LoadEmoticonList(const QString& folder);
// The picker's page: each picture a link to itself, a rule for each empty
// entry but a last one; background an HTML colour ("#RRGGBB").
QString EmoticonPage(const QStringList& entries, const QString& background);
// The file a clicked link names.
QString EmoticonChoice(const QString& link);

// --- Auto-text window ---

// The completion characters the window offers; "<space>" first.
const QStringList& CompletionCharacters();
// The entry for the [Program] ShortcutsChar value: its own when listed after
// the first, else 0 ("<space>").
int CompletionCharIndex(const QString& shortcutsChar);
// The value stored for an entry: a blank for "<space>" or none.
QString CompletionCharValue(int index);
// "Typing \"word.\" will instead insert the following text:".
QString AutoTextLabel(const QString& word, int charIndex);

// Writes the word (as typed) with the text's lines as quoted comma text into
// the [Shortcuts] section of the file; false with error when it cannot save.
bool SaveAutoText(const QString& fileName, const QString& word, const QStringList& lines, QString* error);
bool DeleteAutoText(const QString& fileName, const QString& word, QString* error);
// The text a word stands for, lines kept.
QString AutoTextOf(const QString& fileName, const QString& word);
