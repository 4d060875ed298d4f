// Finding pages of the program's help folder: by a word of their title or
// keywords, or by a topic name (a page, an anchor, or a page's title). The
// help window shows what these return.
#pragma once
#include <QList>
#include <QString>

// A page of the help folder (path relative to it, "/" separators) with an
// anchor to scroll to, or a page made here (Html) whose links are relative to
// the help folder. Empty: nothing to show.
struct THelpTarget {
    QString File;
    QString Anchor;
    QString Html;

    bool IsEmpty() const { return File.isEmpty() && Html.isEmpty(); }
};

namespace HelpIndex {

// The help's contents page.
inline constexpr const char* kContentsPage = "index.html";

struct THelpPage {
    QString File;  // relative to the help folder
    QString Title; // the page's <title>, else its file name
    QString Keywords;
};

// The ".html"/".htm" pages inside the folder and its subfolders, by title;
// links leading outside the folder are skipped.
QList<THelpPage> ReadPages(const QString& helpFolder);

// Pages whose title or keywords hold the word, ignoring case.
QList<THelpPage> FindPages(const QList<THelpPage>& pages, const QString& word);

// One match: that page; several: a page listing them; none: the contents.
THelpTarget HelpOnWord(const QString& helpFolder, const QString& word);

// "page.html#anchor", "page" (".html" added), "anchor" of any page, or a
// page's title; the contents when none fits, nothing for an empty name.
THelpTarget HelpOnTopic(const QString& helpFolder, const QString& topic);

// The list page of several matches of word.
QString MatchListPage(const QString& word, const QList<THelpPage>& pages);

} // namespace HelpIndex
