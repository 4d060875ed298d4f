// The link scanner of the message document: web, mail and file addresses in
// escaped text become links; and the marking of the list's focus terms in
// the raw header lines.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct TLinkScan {
    // HTML text: comments are skipped and "<?" is defused.
    bool Html = false;
    // Asked at every position; true ends the scan where it is.
    std::function<bool()> Canceled;
    // The percentage scanned, every 50 positions.
    std::function<void(int percent)> Progress;
};

// Texts longer than this are scanned only in their first and last half of it.
inline constexpr int kLinkScanWindow = 61440;

// Joins the lines (line breaks kept), links what it finds and splits them again.
void LinkifyLines(QStringList& lines, const TLinkScan& scan = {});
// The same over one text.
QString LinkifyText(const QString& text, const TLinkScan& scan = {});

// Any character but digits, letters, "<", "=" and ">".
bool IsWordBoundary(QChar c);
// Marks the first six focus terms (one per line) in one escaped line, term k
// as class "tavo_highlight{k}"; only whole-word matches outside tags.
QString HighlightTerms(const QString& line, const QStringList& terms);
