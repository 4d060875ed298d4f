/*
 * Builds pieces of HTML pages as lists of lines and loads signature files. An address book is a
 * table whose cells come from ContactCard, and a settings form is a table whose rows come from
 * SettingRow, which asks TakeChoices whether a setting is a text field or a list. Values are
 * escaped on the way in, by Named or HtmlEscaped for visible text and by Attribute inside quoted
 * attributes. The builders append to the caller's list; only an outermost AddressBookToHtml clears
 * it first.
 */
#include "foundation/CPageTemplates.h"

#include "foundation/CCodePages.h"
#include "foundation/CCommandLink.h"
#include "foundation/CCommaText.h"
#include "foundation/CDataPaths.h"
#include "foundation/CHtmlText.h"
#include "foundation/CTextLines.h"
#include "foundation/CTranslate.h"

#include <QFile>

namespace {

// Works on a copy because HtmlEscapeWithNames changes its argument in place.
QString Named(const QString& text) {
    QString escaped = text;
    HtmlEscapeWithNames(escaped);
    return escaped;
}

QString Attribute(const QString& text) { return HtmlAttributeEscaped(text); }

// Needs both last and first name for the "Last, First Middle" form. If either is missing the full
// name is used, and the nickname when that is blank.
QString CardTitle(const TContactCardData& c) {
    if (!c.lastName.isEmpty() && !c.firstName.isEmpty())
        return c.lastName + QStringLiteral(", ") + c.firstName + u' ' + c.middleName;
    return c.fullName.trimmed().isEmpty() ? c.nickName : c.fullName;
}

void AddLabelled(QStringList& lines, const char* label, const QString& value) {
    if (!value.isEmpty())
        lines.append(QStringLiteral("<b>") + Named(SorlaTr(label)) + QStringLiteral(":</b> ") + Named(value)
                     + QStringLiteral("<br>"));
}

void AddPlain(QStringList& lines, const QString& value) {
    if (!value.isEmpty())
        lines.append(Named(value) + QStringLiteral("<br>"));
}

// Shows "name, e-mail" when both are present and otherwise the one that is. A name of blanks
// counts as missing.
void AddMembers(QStringList& lines, const QList<TContactCardData::TMember>& members) {
    for (const auto& m : members) {
        QString text;
        if (m.name.trimmed().isEmpty())
            text = m.email;
        else if (m.email.isEmpty())
            text = m.name;
        else
            text = m.name + QStringLiteral(", ") + m.email;
        lines.append(Named(text) + QStringLiteral("<br>"));
    }
}

void AddContactDetails(QStringList& lines, const TContactCardData& c) {
    const char* const emailLabels[] = {"E-mail", "E-mail 2", "E-mail 3"};
    // value() gives an empty text past the end and AddLabelled skips empty values, so a contact
    // may have fewer than three addresses.
    for (int i = 0; i < 3; ++i)
        AddLabelled(lines, emailLabels[i], c.emails.value(i));
    AddLabelled(lines, "URL", c.urls.value(0));
    AddLabelled(lines, "URL 2", c.urls.value(1));
    lines.append(QStringLiteral("<br>"));
    AddLabelled(lines, "Tel", c.phone);
    AddLabelled(lines, "Fax", c.fax);
    AddLabelled(lines, "Mobile", c.mobile);
    AddLabelled(lines, "Home", c.home);
    lines.append(QStringLiteral("<br>"));
    AddPlain(lines, c.jobTitle);
    AddPlain(lines, c.company);
    for (int i = 0; i < 6; ++i)
        AddPlain(lines, c.businessAddress.value(i));
    // The notes are stored as one comma text; each item becomes a line of its own, and the closing
    // blank line appears only if there was an item.
    const QStringList notes = CommaTextToList(c.notes);
    bool any = false;
    for (const auto& note : notes) {
        lines.append(Named(note) + QStringLiteral("<br>"));
        any = true;
    }
    if (any)
        lines.append(QStringLiteral("<br>"));
}

// The choice list a prompt asks for; the placeholder is removed from it.
QStringList TakeChoices(QString& prompt, const TScriptChoiceLists& lists) {
    // The order of this table decides, not the order in the prompt: the first kind found is used,
    // and placeholders of other kinds stay in the prompt.
    const struct { QLatin1StringView placeholder; std::function<QStringList()> list; } kinds[] = {
        {QLatin1StringView("%mailboxes%"), lists.mailboxes},
        {QLatin1StringView("%bool%"), [] { return QStringList{SorlaTr("Yes"), SorlaTr("No")}; }},
        {QLatin1StringView("%accounts%"), lists.accounts},
        {QLatin1StringView("%headers%"), lists.headers},
        {QLatin1StringView("%addressbooks%"), lists.addressBooks},
        {QLatin1StringView("%addressgroups%"), lists.addressGroups},
    };
    for (const auto& kind : kinds) {
        const qsizetype at = prompt.indexOf(kind.placeholder, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        prompt.remove(at, kind.placeholder.size());
        QStringList choices = kind.list ? kind.list() : QStringList();
        // An empty result tells SettingRow that the prompt has no placeholder. A single empty
        // choice keeps the setting a list even when there is nothing to choose from.
        if (choices.isEmpty())
            choices.append(QString());
        return choices;
    }
    return QStringList();
}

// Returns the cells of one row without the row tags. Each form fills two columns, either with two
// cells or with one that spans both.
QString SettingRow(const TScriptSetting& setting, const TScriptChoiceLists& lists) {
    // Such a setting is not edited in the form: the row is a link that carries the value, and it
    // has no input field to be sent back.
    if (setting.name.startsWith(QLatin1StringView("$userfile"), Qt::CaseInsensitive)) {
        const QString link = MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("file/open/") + setting.value);
        return QStringLiteral("<td align=\"center\" colspan=\"2\"><a href=\"") + Attribute(link) + QStringLiteral("\">")
             + HtmlEscaped(setting.prompt) + QStringLiteral("...</a></td>");
    }
    // TakeChoices removes the placeholder from this copy, so it must run before the prompt is
    // written into the row.
    QString prompt = setting.prompt;
    const QStringList choices = TakeChoices(prompt, lists);
    QString row = QStringLiteral("<td align=\"right\" width=\"50%\">") + HtmlEscaped(prompt)
                + QStringLiteral(" &nbsp; </td>");
    if (choices.isEmpty()) {
        return row + QStringLiteral("<td align=\"left\" width=\"50%\"><input type=\"text\" size=\"20\" name=\"")
             + Attribute(setting.formName) + QStringLiteral("\" value=\"") + Attribute(setting.value)
             + QStringLiteral("\"></td>");
    }
    row += QStringLiteral("<td align=\"left\" width=\"50%\"><select name=\"") + Attribute(setting.formName)
         + QStringLiteral("\">");
    for (const auto& choice : choices) {
        row += QStringLiteral("<option");
        // The comparison is exact, including case. A stored value that is not among the choices
        // leaves every option unmarked.
        if (choice == setting.value)
            row += QStringLiteral(" selected");
        row += u'>' + HtmlEscaped(choice) + QStringLiteral("</option>");
    }
    return row + QStringLiteral("</select></td>");
}

} // namespace

// Tries the extensions in table order, so an HTML signature wins over a text file of the same
// name. The folder must end with a separator, as the name is added directly. On false, lines and
// isHtml keep their old values.
bool LoadSignature(QStringList& lines, const QString& name, bool& isHtml, const QString& sigFolder) {
    const struct { const char* extension; bool html; } kinds[] = {{".htm", true}, {".html", true}, {".txt", false}};
    for (const auto& kind : kinds) {
        const QString path = DataPaths::ResolveDataFile(sigFolder + name + QLatin1StringView(kind.extension));
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        QFile file(path);
        // A file that exists but cannot be opened ends the search; the later extensions are not
        // tried.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        lines = TextLines::SplitLines(CodePages::DecodeUtf8OrSystem(file.readAll()));
        isHtml = kind.html;
        return true;
    }
    return false;
}

// Produces a single table cell, so the caller has to supply the table and the row around it.
void ContactCard(const TContactCardData& contact, QStringList& lines) {
    lines.append(QStringLiteral("<td><table width=\"100%\">"));
    lines.append(QStringLiteral("<tr><td bgcolor=\"#cccccc\"><b>") + Named(CardTitle(contact))
                 + QStringLiteral("</b></td></tr>"));
    lines.append(QStringLiteral("<tr><td>"));
    if (contact.isGroup)
        AddMembers(lines, contact.members);
    else
        AddContactDetails(lines, contact);
    lines.append(QStringLiteral("</td></tr>"));
    lines.append(QStringLiteral("</table></td>"));
}

// Entries of a group are written by a nested call into the same table, each in its own row. The
// nested call must not clear the list or write the page frame, as that would destroy or split the
// page being built.
void AddressBookToHtml(const QList<TContactCardData>& book, QStringList& lines, bool nested) {
    if (!nested) {
        lines.clear();
        lines << QStringLiteral("<html>") << QStringLiteral("<body>") << QString()
              << QStringLiteral("<table width=\"100%\"><tr>");
    }
    for (const auto& entry : book) {
        if (entry.isGroup)
            AddressBookToHtml(entry.groupEntries, lines, true);
        else
            ContactCard(entry, lines);
        // Closes the row of this entry and opens the next, which pairs with the row opened in the
        // header and the one closed in the footer. The last row is therefore empty.
        lines.append(QStringLiteral("</tr><tr>"));
    }
    if (!nested)
        lines << QStringLiteral("</tr></table>") << QStringLiteral("</body></html>");
}

// Expects names in formName that suit a form, since the fields are sent under them to the command
// link in the action.
void ScriptSettingsForm(const QList<TScriptSetting>& settings, QStringList& lines,
                        const TScriptChoiceLists& choices) {
    lines.append(QStringLiteral("<form name=\"ScriptSettings\" method=\"POST\" action=\"")
                 + Attribute(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("ScriptSettings")))
                 + QStringLiteral("\">"));
    lines.append(QStringLiteral("<table width=\"100%\">"));
    for (const auto& setting : settings)
        lines.append(QStringLiteral("<tr>") + SettingRow(setting, choices) + QStringLiteral("</tr>"));
    lines.append(QStringLiteral("</table>"));
    lines.append(QStringLiteral("</form>"));
}

// Positions 0 to 7 map to themselves and 8 maps to 9, so 8 is not returned. A position outside the
// table, such as -1 or 9, gives 0.
int FilterListIndex(int creationOrder) {
    static const int kNumbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 9};
    return creationOrder >= 0 && creationOrder < int(std::size(kNumbers)) ? kNumbers[creationOrder] : 0;
}
