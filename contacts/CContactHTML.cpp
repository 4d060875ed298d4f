/*
 * Writes one entry as an HTML card, in a single column or with the business and personal parts
 * side by side. ContactToHTML fixes the order of the sections and gives each its label and value
 * rows; TCardWriter turns them into lines, skips empty values and keeps track of headings that got
 * no row. The layout depends on how many sections came before, so the order of the calls matters.
 * Start comes first, then General, the other sections, and Finish last.
 */
#include "contacts/CContactHTML.h"

#include "contacts/CAddressItem.h"
#include "contacts/CEntryEditorState.h"
#include "foundation/CDateTime.h"
#include "foundation/CHtmlText.h"

#include <QLocale>
#include <QUrl>

namespace {


struct TCardRow {
    QString Label;
    QString Value;
    bool Linked = false; // a mail link with "@", else a web link
};

QString ShortDate(TDateTime value)
{
    if (value <= 0)
        return {};
    return QLocale().toString(QDate(1899, 12, 30).addDays(qint64(value)), QLocale::ShortFormat);
}

// A comma separates recipients in a mail link, so "Lee, Ann" must become "Lee Ann".
QString DisplayNameForLink(const TAddressItem& e) { return e.GetDisplayName().remove(u','); }

// A mail link's target; the address part percent-encoded so that no value
// can end the attribute or add a header.
QString MailHref(const TAddressItem& e, const QString& address)
{
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@+"));
    return QStringLiteral("mailto:") + DisplayNameForLink(e) + QStringLiteral(" <") + encoded + u'>';
}

QString WebHref(const QString& value)
{
    const QString trimmed = value.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://")))
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

// Takes both values unescaped and escapes them here, each for its place; escaping them earlier
// would show the codes to the reader.
QString Anchor(const QString& href, const QString& text)
{
    return QStringLiteral("<a href=\"") + HtmlAttributeEscaped(href) + QStringLiteral("\">") + HtmlEscaped(text)
           + QStringLiteral("</a>");
}

// Collects the card's lines. Each section leaves its inner table open, and the next section or
// Finish closes it. The entry is held by reference and must outlive the writer.
class TCardWriter {
public:
    TCardWriter(const TAddressItem& entry, bool single) : E(entry), Single(single) {}

    QStringList Lines;

    void Start()
    {
        Lines << (Single ? QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">")
                         : QStringLiteral("<table border=\"0\" cellspacing=\"4\" width=\"100%\">"));
    }

    // Opens the cell of the next section. In two columns the first section spans the width, the
    // second starts a row at the left, the third stands beside it at the right, and the fourth
    // spans the width again. In a single column each section has its own row.
    void Section(const QString& name, const QList<TCardRow>& rows)
    {
        // Must run before anything is added, since in a single column it removes the last line,
        // which is still the heading of the section before.
        CloseEmptySection();
        const QString span = Single ? QString() : QStringLiteral(" colspan=\"2\"");
        if (FSection == 0)
            Lines << QStringLiteral("<tr><td valign=\"top\" width=\"100%\"") + span + QStringLiteral("><table width=\"100%\">");
        else if (Single || FSection == 3)
            Lines << QStringLiteral("</table></td></tr><tr><td valign=\"top\" width=\"100%\"") + span
                         + QStringLiteral("><table width=\"100%\">");
        else if (FSection == 1)
            Lines << QStringLiteral("</table></td></tr><tr><td valign=\"top\" width=\"50%\"><table width=\"100%\">");
        else
            Lines << QStringLiteral("</table></td><td valign=\"top\" width=\"50%\"><table width=\"100%\">");
        if (FSection > 0) {
            // The whole heading is one string in Lines, so that removing one line removes all of
            // it.
            Lines << QStringLiteral("<tr><td align=\"left\" valign=\"top\" style=\"border-style: solid; border-width: 0px 0px "
                                    "1px 0px; border-color: #aaaaaa;\" colspan=\"2\">")
                         + (Single ? QStringLiteral("<br>") : QString()) + QStringLiteral("<b>") + HtmlEscaped(name)
                         + QStringLiteral("</b></td></tr>");
            FHeadingWithoutRow = true;
        }
        ++FSection;
        for (const TCardRow& row : rows)
            Row(row);
    }

    void General()
    {
        // The first section gets no heading; this call only opens its cell.
        Section(QString(), {});
        QString name = E.Name;
        if (name.isEmpty())
            name = QStringList({E.Details().Prefix, E.GetDisplayName(), E.Details().Suffix}).join(u' ').trimmed();
        if (!name.isEmpty())
            Lines << QStringLiteral("<font style=\"font-size: 150%;\">") + HtmlEscaped(name) + QStringLiteral("</font><br>");
        if (!E.Company.isEmpty())
            Lines << QStringLiteral("<b>") + HtmlEscaped(E.Company) + QStringLiteral("</b><br>");
        if (!E.Email.isEmpty())
            Lines << Anchor(MailHref(E, E.Email), E.Email) + QStringLiteral("<br>");
    }

    // Before a further section or the end: a heading left without rows.
    void CloseEmptySection()
    {
        if (!FHeadingWithoutRow)
            return;
        FHeadingWithoutRow = false;
        if (Single)
            Lines.removeLast();
        else
            Lines << QStringLiteral("<tr><td align=\"left\" valign=\"top\" colspan=\"2\">") << QStringLiteral("<i>No details.</i>")
                  << QStringLiteral("</td></tr>");
    }

    void EditLink()
    {
        // This is a row of the last section's table, so it has to come before Finish closes that
        // table.
        Lines << QStringLiteral("<tr><td colspan=\"2\" align=\"right\"><a href=\"")
                     + HtmlAttributeEscaped(QStringLiteral("tavocommand:address/edit/") + E.Uid)
                     + QStringLiteral("\">Edit...</a></td></tr>");
    }

    void Finish() { Lines << QStringLiteral("</table>") << QStringLiteral("</td></tr></table>"); }

    bool HeadingWithoutRow() const { return FHeadingWithoutRow; }
    // Does for the last section of a single column what CloseEmptySection does when another
    // section follows. It must run before EditLink, whose line would otherwise be the last one.
    void DropHeading()
    {
        if (FHeadingWithoutRow && Single) {
            Lines.removeLast();
            FHeadingWithoutRow = false;
        }
    }

private:
    void Row(const TCardRow& row)
    {
        if (row.Value.isEmpty())
            return;
        // Cleared only after the test for an empty value, so a section whose values are all empty
        // still counts as a heading without rows.
        FHeadingWithoutRow = false;
        QString line = QStringLiteral("<tr>");
        // In a single column label and value share one cell; in two columns the label has a cell
        // of its own, which is left out when there is no label.
        if (Single)
            line += row.Label.isEmpty() ? QStringLiteral("<td>")
                                        : QStringLiteral("<td><b>") + HtmlEscaped(row.Label) + QStringLiteral("</b> ");
        else {
            if (!row.Label.isEmpty())
                // As narrow as the label, never narrower: a label keeps its one line.
                line += QStringLiteral("<td align=\"right\" valign=\"top\" width=\"1%\" style=\"white-space: nowrap;\"><b>")
                        + HtmlEscaped(row.Label)
                        + QStringLiteral("</b></td>");
            line += QStringLiteral("<td valign=\"top\">");
        }
        if (!row.Linked)
            line += HtmlEscaped(row.Value);
        else if (row.Value.contains(u'@'))
            line += Anchor(MailHref(E, row.Value), row.Value);
        else
            line += Anchor(WebHref(row.Value), row.Value);
        Lines << line + QStringLiteral("</td></tr>");
    }

    const TAddressItem& E;
    bool Single;
    // Sections opened so far; it selects the cell layout in Section.
    int FSection = 0;
    bool FHeadingWithoutRow = false;
};

QList<TCardRow> CustomRows(const TAddressItem& e)
{
    QList<TCardRow> rows;
    const TAddressDetails& d = e.Details();
    for (int i = 0; i < 5; ++i)
        rows.append({d.CustomDesc[i].isEmpty() ? QStringLiteral("Custom %1:").arg(i + 1) : d.CustomDesc[i] + u':',
                     d.CustomData[i]});
    return rows;
}

// A description without data counts as well. If no field has data, the section gets no rows and
// its heading is taken out again.
bool HasCustomFields(const TAddressItem& e)
{
    const TAddressDetails& d = e.Details();
    for (int i = 0; i < 5; ++i)
        if (!d.CustomDesc[i].isEmpty() || !d.CustomData[i].isEmpty())
            return true;
    return false;
}

} // namespace

QString ContactToHTML(const TAddressItem* entry, bool singleColumn)
{
    if (!entry)
        return {};
    const TAddressItem& e = *entry;
    TCardWriter card(e, singleColumn);
    card.Start();
    card.General();
    card.Section(QStringLiteral("Business"),
                 {{QStringLiteral("Dept:"), e.Details().Department},
                  {QStringLiteral("Email:"), e.Email2, true},
                  {QStringLiteral("Web:"), e.Details().Url1, true},
                  {QStringLiteral("Address:"), FormatPostalAddress(e.Details().BusinessAddress)},
                  {QStringLiteral("Tel:"), e.Tel},
                  {QStringLiteral("Mobile:"), e.Mobile},
                  {QStringLiteral("Fax:"), e.Details().Fax},
                  {QStringLiteral("Pager:"), e.Details().Pager},
                  {QStringLiteral("IM:"), e.Details().Im[0]}});
    card.Section(QStringLiteral("Personal"),
                 {{QStringLiteral("Nickname:"), e.Nick},
                  {QStringLiteral("Birthday:"), ShortDate(e.Birthday)},
                  {QStringLiteral("Spouse:"), e.Details().Spouse},
                  {QStringLiteral("Anniv.:"), ShortDate(e.Anniversary)},
                  {QStringLiteral("Email:"), e.Email3, true},
                  {QStringLiteral("Web:"), e.Details().Url2, true},
                  {QStringLiteral("Tel:"), e.Home},
                  {QStringLiteral("Mobile:"), e.Details().Mobile2},
                  {QStringLiteral("Address:"), FormatPostalAddress(e.Details().HomeAddress)},
                  {QStringLiteral("IM:"), e.Details().Im[1]}});
    // Only for the single column: in two columns this section would take the fourth place, which
    // spans the width and belongs to the notes.
    if (singleColumn && HasCustomFields(e))
        card.Section(QStringLiteral("Custom"), CustomRows(e));
    const QString notes = NotesToLines(e.Notes).join(QStringLiteral("\r"));
    // In two columns the notes section is written even when empty; in a single column only when
    // the notes hold more than white space.
    if (!singleColumn || !notes.trimmed().isEmpty())
        card.Section(QStringLiteral("Notes"), {{QString(), notes}});
    else
        card.DropHeading();
    if (singleColumn)
        card.EditLink();
    card.Finish();
    return card.Lines.join(QStringLiteral("\r\n"));
}
