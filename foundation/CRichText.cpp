/*
 * Keeps a paragraph's runs as few as possible by joining neighbours of one look, and gives back
 * the bare text of paragraphs and documents.
 */
#include "foundation/CRichText.h"

bool TRichRun::SameLook(const TRichRun& other) const
{
    // A picture never matches, not even an equal one, so pictures stay runs of their own.
    return !Picture && !other.Picture && FontName == other.FontName && HalfPoints == other.HalfPoints
           && Bold == other.Bold && Italic == other.Italic && Underline == other.Underline
           && Strike == other.Strike && Color == other.Color && Background == other.Background
           && Link == other.Link;
}

void TRichParagraph::Append(const TRichRun& run)
{
    // A picture run has no text but must still be kept.
    if (run.Text.isEmpty() && !run.Picture)
        return;
    if (!Runs.isEmpty() && Runs.last().SameLook(run))
        Runs.last().Text += run.Text;
    else
        Runs.append(run);
}

QString TRichParagraph::Text() const
{
    QString text;
    for (const TRichRun& run : Runs)
        text += run.Text;
    return text;
}

QString TRichDocument::PlainText() const
{
    QStringList lines;
    for (const TRichParagraph& p : Paragraphs)
        lines << p.Text();
    return lines.join(u'\n');
}
