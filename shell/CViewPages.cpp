/*
 * Maps view numbers to panels and refresh intervals, and builds HTML pages as lists of lines.
 * Account and note pages are put together here from shared head pieces, with their texts escaped
 * on the way in. The guide and Today pages take another road: LoadOverviewTemplate reads a
 * template and treats its command links, then ExpandedPage fills in the account's variables and
 * adds the charset line. Command links on both roads go through MakeCommandLink.
 */
#include "shell/CViewPages.h"

#include "foundation/CCommandLink.h"
#include "foundation/CHtmlBody.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageFields.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

TViewPanel PanelForView(int view)
{
    // A view without a case of its own, unknown numbers included, gets the Overview panel.
    switch (view) {
    case mvMessages: return TViewPanel::Mail;
    case mvCalendar: case mvTasks: case mvYear: return TViewPanel::Calendar;
    case mvPlanner: return TViewPanel::Planner;
    case mvContacts: return TViewPanel::Contacts;
    default: return TViewPanel::Overview;
    }
}

int RefreshIntervalForView(int view)
{
    if (view == mvMessages)
        return 0;
    return view == mvContacts ? 250 : 1000;
}

QString CommandHref(const QString& command, const QString& name)
{
    // Percent encoding keeps a name in one piece of the path: "Home/Work" after "edit/account/"
    // becomes "edit/account/Home%2FWork". The finished link is then escaped for use inside an
    // attribute.
    const QString text = name.isNull() ? command : command + QString::fromLatin1(QUrl::toPercentEncoding(name));
    return MakeCommandLink(QStringLiteral("tavocommand:"), text).toHtmlEscaped();
}

namespace {

QString Link(const QString& href, const QString& text)
{
    // Inserts both values as they are, so callers must escape them first. One arg call fills both
    // places, so percent codes in the href are not taken for place markers.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, text);
}

QString Esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// Leaves the head open: the charset line has to come between this and kStyle, which closes the
// head and opens the body.
const QString kPageStart = QStringLiteral("<html><head>");
const QString kStyle = QStringLiteral(
    "<style>body{font-family:sans-serif;font-size:10pt;margin:16px}"
    "h1{font-size:16pt;font-weight:normal}td{padding:2px 8px}</style></head><body>");

} // namespace

QString CharsetLine()
{
    return QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
}

QStringList AccountsOverviewPage(const QList<const TtwAccount*>& accounts)
{
    QStringList lines{kPageStart, CharsetLine(), kStyle};
    lines << QStringLiteral("<h1>Accounts</h1>")
          << QStringLiteral("<p>") + Link(CommandHref(QStringLiteral("edit/account")), QStringLiteral("Accounts Setup")) +
                 QStringLiteral("</p>")
          << QStringLiteral("<p>Your current list of e-mail accounts:</p>") << QStringLiteral("<table>");
    for (const TtwAccount* account : accounts)
        lines << QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                     .arg(Esc(account->Name),
                          Link(CommandHref(QStringLiteral("edit/account/"), account->Name), QStringLiteral("Edit...")));
    lines << QStringLiteral("</table></body></html>");
    return lines;
}

QStringList AccountOverviewPage(const TtwAccount* account)
{
    // No account gives an empty list, not the blank document of EmptyPage.
    if (!account)
        return {};
    const auto row = [](const QString& label, const QString& value) {
        return QStringLiteral("<tr><td>%1</td><td><b>%2</b></td></tr>").arg(label, Esc(value));
    };
    QStringList lines{kPageStart, CharsetLine(), kStyle};
    lines << QStringLiteral("<h1>Details for %1</h1>").arg(Esc(account->Name)) << QStringLiteral("<table>")
          << row(QStringLiteral("Name:"), account->FullName) << row(QStringLiteral("E-mail:"), account->Email)
          << row(QStringLiteral("Server:"), account->POPServer) << row(QStringLiteral("Username:"), account->POPUser)
          << QStringLiteral("</table>")
          << QStringLiteral("<p>") +
                 Link(CommandHref(QStringLiteral("edit/account/"), account->Name),
                      QStringLiteral("Edit this account...")) +
                 QStringLiteral("</p>")
          << QStringLiteral("<h2>Online Tools</h2><ul>")
          << QStringLiteral("<li>") +
                 Link(CommandHref(QStringLiteral("online/refresh/"), account->Name),
                      QStringLiteral("Refresh all mailboxes")) +
                 QStringLiteral(": purges the locally cached copies and fetches new information from the "
                                "server.</li>")
          << QStringLiteral("<li>") +
                 Link(CommandHref(QStringLiteral("online/stop/"), account->Name),
                      QStringLiteral("Disconnect online folders")) +
                 QStringLiteral(": disconnects all folders currently connected to the server.</li>")
          << QStringLiteral("</ul></body></html>");
    return lines;
}

QStringList EmptyPage()
{
    return {QStringLiteral("<html><body></body></html>")};
}

namespace {

// Escaped, with its line breaks as "<br>".
QString NoteHtml(const QString& text)
{
    // "\r\n" stands first so that a Windows line end gives one break instead of two. The text is
    // escaped before the breaks go in, or the "<br>" tags would be shown as text.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return Esc(text).replace(lineBreak, QStringLiteral("<br>"));
}

QString NoteDate(TDateTime when)
{
    return Esc(QLocale().toString(DateTimeUtil::ToQDateTime(when), QLocale::ShortFormat));
}

} // namespace

QStringList NotesPage(const QList<TNotePageEntry>& notes)
{
    QStringList lines{kPageStart, CharsetLine(), kStyle, QStringLiteral("<table width=\"100%\" cellspacing=\"4\">")};
    for (const TNotePageEntry& note : notes)
        lines << QStringLiteral("<tr><td bgcolor=\"#%1\"><b>%2</b><br>Created on <b>%3</b>, last edited on <b>%4</b>"
                                "<hr>%5</td></tr>")
                     .arg(ColorToHtmlHex(note.Colour), NoteHtml(note.Title), NoteDate(note.Created),
                          NoteDate(note.Modified), NoteHtml(note.Text));
    lines << QStringLiteral("</table></body></html>");
    return lines;
}

QString TokenizeCommandLinks(const QString& html)
{
    // The address ends at the first quote, angle bracket or white space: from
    // "tavocommand:edit/account" the captured part is edit/account. The prefix matches in any
    // letter case, but MakeCommandLink is given the lower-case one.
    static const QRegularExpression link(QStringLiteral("tavocommand:([^\"'<>\\s]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    auto it = link.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between two matches unchanged; last is the end of the previous match,
        // and the rest follows after the loop.
        out += QStringView(html).mid(last, m.capturedStart() - last);
        out += MakeCommandLink(QStringLiteral("tavocommand:"), m.captured(1));
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

QStringList LoadOverviewTemplate(const QString& dataFolder, const QString& baseName, const QString& resourceName)
{
    QStringList lines;
    bool loaded = false;
    // A file in the data folder goes before the built-in resource, and .html before .htm. Opening
    // decides: an empty file that opens still counts as loaded.
    for (const char* ext : {".html", ".htm"}) {
        QFile file(QDir(dataFolder).filePath(baseName + QLatin1String(ext)));
        if (file.open(QIODevice::ReadOnly)) {
            // Takes both kinds of line end; a final line break leaves one empty line at the end of
            // the list.
            lines = QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
            loaded = true;
            break;
        }
    }
    if (!loaded)
        LoadTextResource(resourceName, &lines);
    // Done on the template before ExpandedPage fills in variables, so a command address that
    // arrives in a variable's value is not converted here.
    for (QString& line : lines)
        line = TokenizeCommandLinks(line);
    return lines;
}

namespace {

QStringList ExpandedPage(const QStringList& source, const QString& accountName, const TVariableSources& sources)
{
    QStringList page;
    // When the expansion fails, whatever it put into page is dropped and the template is shown
    // with its variables unfilled.
    if (!ExpandAccountVariables(accountName, page, source, true, sources))
        page = source;
    // The charset line becomes the third line: a, b, c turns into a, b, charset, c. A page of two
    // lines or fewer gets none.
    if (page.size() > 2)
        page.insert(2, CharsetLine());
    return page;
}

} // namespace

QStringList QuickGuidePage(const QString& dataFolder, const QString& accountName, const TVariableSources& sources)
{
    return ExpandedPage(LoadOverviewTemplate(dataFolder, QStringLiteral("QuickGuide"), QStringLiteral("QUICKGUIDESTR")),
                        accountName, sources);
}

QStringList TodayPage(const QString& dataFolder, int todayLayout, const QString& accountName,
                      const TVariableSources& sources)
{
    // A layout outside 0 to 3 falls back to 0, so 7 loads TODAYSTR_0.
    const int layout = todayLayout >= 0 && todayLayout <= 3 ? todayLayout : 0;
    // The layout picks only the built-in resource; a Today.html or Today.htm that opens in the
    // data folder is used for every layout.
    QStringList page = ExpandedPage(LoadOverviewTemplate(dataFolder, QStringLiteral("Today"),
                                                         QStringLiteral("TODAYSTR_%1").arg(layout)),
                                    accountName, sources);
    // An account without a name greets without one.
    for (QString& line : page)
        line.replace(QLatin1String("Good day, ."), QLatin1String("Good day."));
    return page;
}
