/*
 * Builds the script language's help as three HTML pages that link to each other. ReadKeywordHelp
 * joins the keyword table with the keyword texts, FormMessages finds a keyword's error texts by
 * running it wrongly, and MakePages turns the finished list into pages. The messages are left
 * empty by ReadKeywordHelp, so the caller has to fill them in between for the reference to show
 * any. Text from the list is escaped where it is put into a page, except the keyword, which serves
 * as the anchor.
 */
#include "automation/CScriptHelpPages.h"

#include "automation/CScriptErrors.h"
#include "automation/CScriptKeywords.h"
#include "automation/FParser.h"
#include "foundation/FtwCommon.h"

#include <QHash>
#include <algorithm>

namespace {

const char* const kStyle = "<style>body{font-family:sans-serif} code{font-weight:bold} "
                           "h3{margin-bottom:2px} .what{margin:2px 0 2px 0}</style>";

QString Page(const QString& title, const QStringList& body)
{
    // One arg call fills both places at once, so a "%2" within the title is not taken for a place.
    // The body lines go in as they are and must already be valid HTML.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title>%2</head><body>\n")
               .arg(title.toHtmlEscaped(), QLatin1String(kStyle)) +
           body.join(QLatin1Char('\n')) + QStringLiteral("\n</body></html>\n");
}

QString StartPage()
{
    return Page(QStringLiteral("TavoScript"),
                {QStringLiteral("<h1>TavoScript</h1>"),
                 QStringLiteral("<p>Scripts are text files of statements, one per line: a keyword and its "
                                "parameters, separated by blanks; a parameter with blanks is written in double "
                                "quotes. A line ending in \":\" is a label for Goto, Call and If.</p>"),
                 QStringLiteral("<p>Variables carry their kind in their first character: <code>$text</code>, "
                                "<code>#number</code>, <code>&amp;yes-or-no</code> and <code>%message</code>. A "
                                "statement declares the variable it writes.</p>"),
                 QStringLiteral("<ul><li><a href=\"keywords.html\">Keywords A to Z</a></li>"),
                 QStringLiteral("<li><a href=\"tavoscript.html\">Every statement, in groups</a></li></ul>")});
}

QString IndexPage(QList<TKeywordHelp> keywords)
{
    // Sorts its own copy, so the reference page still follows the order of the table.
    std::sort(keywords.begin(), keywords.end(),
              [](const TKeywordHelp& a, const TKeywordHelp& b) { return a.Keyword < b.Keyword; });
    QStringList body{QStringLiteral("<h1>Keywords</h1>"), QStringLiteral("<p>")};
    for (const TKeywordHelp& k : std::as_const(keywords))
        body << QStringLiteral("<a href=\"tavoscript.html#%1\">%2</a><br>").arg(k.Keyword, k.Name.toHtmlEscaped());
    body << QStringLiteral("</p>");
    return Page(QStringLiteral("TavoScript keywords"), body);
}

QString ReferencePage(const QList<TKeywordHelp>& keywords)
{
    QStringList body{QStringLiteral("<h1>TavoScript statements</h1>"),
                     QStringLiteral("<p><a href=\"keywords.html\">Keywords A to Z</a></p>")};
    for (const TKeywordHelp& k : keywords) {
        // The anchor is the same keyword that IndexPage puts after "#"; change both together or
        // the links lead nowhere.
        body << QStringLiteral("<a name=\"%1\"></a><h3>%2</h3>").arg(k.Keyword, k.Name.toHtmlEscaped())
             << QStringLiteral("<p><code>%1</code> %2</p>").arg(k.Name.toHtmlEscaped(), k.Parameters.toHtmlEscaped());
        if (!k.Description.isEmpty())
            body << QStringLiteral("<p class=\"what\">%1</p>").arg(k.Description.toHtmlEscaped());
        if (k.Messages.isEmpty())
            continue;
        body << QStringLiteral("<p>Messages:</p><ul>");
        for (const QString& message : k.Messages)
            body << QStringLiteral("<li>%1</li>").arg(message.toHtmlEscaped());
        body << QStringLiteral("</ul>");
    }
    return Page(QStringLiteral("TavoScript statements"), body);
}

} // namespace

namespace ScriptHelp {

QList<TKeywordHelp> ReadKeywordHelp()
{
    QHash<QString, QStringList> texts;
    QStringList lines;
    LoadTextResource(QStringLiteral("SCRIPTKEYWORDS"), &lines);
    for (const QString& line : std::as_const(lines)) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        // The columns are keyword, name, parameters and description. If a keyword has two lines,
        // the later one replaces the earlier.
        const QStringList fields = line.split(QLatin1Char('\t'));
        texts.insert(fields.value(0), fields);
    }
    QList<TKeywordHelp> keywords;
    for (int k = 0; k < kKeywordCount; ++k) {
        const QString keyword = QLatin1String(KeywordName(k));
        const QStringList fields = texts.value(keyword);
        // value() stands in for what is lacking: a keyword without a line, or with a short one,
        // gets itself as name and empty texts for the rest.
        keywords.append({keyword, fields.value(1, keyword), fields.value(2), fields.value(3), {}});
    }
    return keywords;
}

QStringList FormMessages(TFrmParser& parser, const QString& keyword)
{
    QStringList messages;
    const QByteArray word = keyword.toUtf8();
    // Different counts bring out different complaints, such as too few parameters, too many or one
    // of the wrong kind. A count of 2 runs the keyword followed by " x x", and x has no sigil, so
    // it is no variable.
    for (int count : {0, 1, 2, 3, 12}) {
        QByteArray line = word;
        for (int i = 0; i < count; ++i)
            line += " x";
        try {
            parser.RunScript({line}, nullptr, QString(), QStringLiteral("help"), false, nullptr);
        } catch (const ESyntaxError& e) {
            // Several counts can end in the same text; it is kept once, in the order first met. A
            // form that raises no ESyntaxError adds nothing.
            if (!messages.contains(e.Message()))
                messages << e.Message();
        }
    }
    return messages;
}

QList<QPair<QString, QString>> MakePages(const QList<TKeywordHelp>& keywords)
{
    // The file names are also written out in the links of the pages above, so a new name has to be
    // changed there too.
    return {{QStringLiteral("tavoscriptindex.html"), StartPage()},
            {QStringLiteral("keywords.html"), IndexPage(keywords)},
            {QStringLiteral("tavoscript.html"), ReferencePage(keywords)}};
}

} // namespace ScriptHelp
