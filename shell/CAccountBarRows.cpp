/*
 * Turns an account into the HTML of its side bar row, a click's x into one of three zones, and a
 * long name into one that fits. The functions keep no state, so the row and button widths, and the
 * test of what fits, must come from the caller.
 */
#include "shell/CAccountBarRows.h"

#include "mail/model/CAccounts.h"

bool AccountHasBarRow(const TtwAccount& account)
{
    return account.Enabled &&
           (account.Protocol == apPOP3 || account.Protocol == apAPOP || account.Protocol == apIMAP4);
}

namespace {

QString ProtocolName(TAccountProtocol protocol)
{
    switch (protocol) {
    case apPOP3: case apAPOP: return QStringLiteral("POP");
    case apIMAP4: return QStringLiteral("IMAP");
    case apNNTP: return QStringLiteral("NEWS");
    case apRSS: return QStringLiteral("RSS");
    }
    return QString();
}

QString IntervalUnit(int type)
{
    // Types other than 0 and 2 count as minutes.
    switch (type) {
    case 0: return QStringLiteral("second(s)");
    case 2: return QStringLiteral("hour(s)");
    default: return QStringLiteral("minute(s)");
    }
}

} // namespace

QString AccountBarHtml(const TtwAccount& account)
{
    const QString grey = QStringLiteral("<font size=\"-1\" color=\"#808080\">");
    QString html = QStringLiteral("<html><b><font color=\"clNavy\">") + account.Name.toHtmlEscaped() +
                   QStringLiteral("</font></b>");
    if (!account.Enabled)
        html += QStringLiteral(" <i>(disabled)</i> ");
    html += grey;
    if (account.Enabled && account.CheckMail)
        html += QStringLiteral(", check");
    if (account.Enabled && account.CheckMailTimed)
        html += QStringLiteral(" every %1 %2").arg(account.CheckMailInterval).arg(IntervalUnit(account.CheckMailTimedType));
    // Counts the server lines written, so that the loop below can pad them to two: an account with
    // only SMTP gets one blank line, one with neither server gets two.
    int lines = 0;
    if (account.IsIncoming && !account.POPServer.isEmpty()) {
        html += QStringLiteral("<br><b>") + ProtocolName(account.Protocol) + QStringLiteral("</b>: ") +
                account.POPServer.toHtmlEscaped();
        ++lines;
    }
    if (account.IsOutgoing && !account.SMTP.isEmpty() && account.Protocol != apRSS) {
        html += QStringLiteral("<br><b>SMTP</b>: ") + account.SMTP.toHtmlEscaped();
        ++lines;
    }
    for (; lines < 2; ++lines)
        html += QStringLiteral("<br>&nbsp;");
    return html;
}

TAccountBarHit AccountBarHitAt(int x, int rowWidth, int buttonWidth)
{
    // With rowWidth 200 and buttonWidth 20, x up to 151 is Name, 152 to 176 is Alone and 177 on is
    // Check.
    if (x < rowWidth - 2 * buttonWidth - 8)
        return TAccountBarHit::Name;
    if (x <= rowWidth - buttonWidth - 4)
        return TAccountBarHit::Alone;
    return TAccountBarHit::Check;
}

QString CutToFit(const QString& text, const std::function<bool(const QString&)>& fits)
{
    if (fits(text))
        return text;
    // At least one character goes before the dots are added. The last try, n = 0, is ".." alone;
    // an empty text that does not fit skips the loop.
    for (qsizetype n = text.size() - 1; n >= 0; --n) {
        const QString cut = text.left(n) + QStringLiteral("..");
        if (fits(cut))
            return cut;
    }
    return QString();
}
