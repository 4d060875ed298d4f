/*
 * Underlines the words the speller rejects, paragraph by paragraph as Qt asks for them; changing
 * the quote text or the live switch runs the whole document again.
 */
#include "shell/forms/FSpellHighlighter.h"

#include "foundation/CSpeller.h"

TSpellHighlighter::TSpellHighlighter(QTextDocument* doc, const TSpeller* speller)
    : QSyntaxHighlighter(doc), FSpeller(speller)
{
}

void TSpellHighlighter::SetQuote(const QString& quote)
{
    FQuote = quote;
    rehighlight();
}

void TSpellHighlighter::SetLive(bool on)
{
    if (FLive == on)
        return;
    FLive = on;
    rehighlight();
}

void TSpellHighlighter::highlightBlock(const QString& text)
{
    // Returning without a format also removes old marks when live checking is switched off.
    if (!FLive || !FSpeller || !FSpeller->IsOpen())
        return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    for (const TWordSpan& w : FSpeller->Misspelled(text, FQuote))
        setFormat(int(w.Start), int(w.Length), mark);
}
