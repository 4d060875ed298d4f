/*
 * Turns a prompt and a list of field descriptions into what an input window needs. Markers are cut
 * out of the prompt in place and leave a list kind behind, while a form becomes an HTML page held
 * as a list of strings, two for each field. Texts from outside go through one escaping helper on
 * their way into the markup, and nothing is remembered between calls.
 */
#include "automation/CScriptInput.h"

#include "automation/CScriptText.h"

namespace {

// The order here is the precedence: a later entry overrides an earlier one wherever the two stand
// in the prompt, so "%var% %bool%" gives Var.
const std::pair<const char*, TListKind> kMarkers[] = {
    {"%mailboxes%", TListKind::Mailboxes}, {"%bool%", TListKind::Bool},
    {"%accounts%", TListKind::Accounts},   {"%headers%", TListKind::Headers},
    {"%var%", TListKind::Var},             {"%addressbooks%", TListKind::AddressBooks},
};

// Attribute values too: quotes are escaped as well as the angle brackets.
QString Escaped(const QString& text)
{
    // Double quotes are escaped but single quotes are not, so attribute values built from this
    // must stay in double quotes.
    return text.toHtmlEscaped();
}

QStringList FieldRow(const TDialogField& field)
{
    const QString name = u'"' + Escaped(field.Variable) + u'"';
    if (field.Variable.startsWith(u'&')) {
        // An empty default leaves the box unchecked without asking StringToBool.
        const bool checked = !field.Default.isEmpty() && StringToBool(field.Default.toUtf8());
        return {QStringLiteral("<tr><td colspan=\"2\">&nbsp; "),
                QStringLiteral("<input type=\"checkbox\" name=") + name + (checked ? QStringLiteral(" checked") : QString())
                    + QStringLiteral("> ") + Escaped(field.Label) + QStringLiteral("</td></tr>")};
    }
    QStringList row{QStringLiteral("<tr><td>") + Escaped(field.Label) + QStringLiteral("</td>")};
    if (field.Choices.isEmpty()) {
        row << QStringLiteral("<td> &nbsp; <input name=") + name + QStringLiteral(" value=\"") + Escaped(field.Default)
                   + QStringLiteral("\"></td></tr>");
        return row;
    }
    QString select = QStringLiteral("<td> &nbsp; <select name=") + name + u'>';
    // The options carry no value attribute, so the form hands back the choice's own text. A
    // default that equals none of the choices exactly marks no option.
    for (const QString& choice : field.Choices)
        select += (choice == field.Default ? QStringLiteral("<option selected>") : QStringLiteral("<option>"))
                  + Escaped(choice) + QStringLiteral("</option>");
    row << select + QStringLiteral("</select></td></tr>");
    return row;
}

} // namespace

TListKind TakeListMarkers(QString& text)
{
    TListKind kind = TListKind::None;
    for (const auto& [marker, markerKind] : kMarkers) {
        const QString m = QString::fromLatin1(marker);
        if (!text.contains(m, Qt::CaseInsensitive))
            continue;
        text.remove(m, Qt::CaseInsensitive);
        kind = markerKind;
    }
    return kind;
}

QStringList BuildDialogPage(const QString& text, const QList<TDialogField>& fields)
{
    QStringList page{QStringLiteral("<html><body>"), QStringLiteral("<p>") + Escaped(text) + QStringLiteral("</p>"),
                     QStringLiteral("<form name=\"main\">"), QStringLiteral("<table>")};
    for (const TDialogField& field : fields)
        page << FieldRow(field);
    page << QStringLiteral("</table>") << QStringLiteral("</form>") << QStringLiteral("</body></html>");
    return page;
}
