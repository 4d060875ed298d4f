// Quoting of replies and forwards: quote levels, adding and removing a level,
// and re-wrapping quoted text to a width. Plain lines, no state.
#pragma once
#include <QString>
#include <QStringList>

namespace Quoting {

// Only the first 10 characters of a quote prefix are used.
inline constexpr int kMaxPrefixLength = 10;
// Quoted lines never get more prefixes than this, so a hostile line of
// thousands of ">" cannot multiply the output.
inline constexpr int kMaxQuoteLevel = 20;

} // namespace Quoting

// Number of quote levels at the start of line; 0 for an empty prefix.
int GetQuoteLevel(const QString& line, const QString& prefix);

// The line without its leading prefixes, ">" characters and blanks, trimmed.
QString StripQuotePrefix(const QString& line, const QString& prefix);

// Replaces lines by their quoted form: one level more (plus extraLevels),
// paragraphs re-joined with reflow and re-wrapped to width with quoteWrap.
void QuoteLines(QStringList& lines, const QString& prefix, bool reflow, bool quoteWrap, int width,
                int extraLevels);

// Removes one quote level from the lines that have one.
void UnquoteLines(QStringList& lines, const QString& prefix);

// Re-flows quoted text to width, keeping every line's quote level.
void ReflowQuotedText(QStringList& lines, const QString& prefix, int width);
