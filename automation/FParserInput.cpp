// InputBox and DialogBox: the run waits while the host shows the input
// dialog; cancelling it stops the run after the statement.
#include "automation/CScriptArgs.h"
#include "automation/CScriptErrors.h"
#include "automation/CScriptInput.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/FListFillers.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailStore.h"

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

// Asks the user for values during a script run and stores the answers in script variables.
// InputBox puts a single question through AskInput, while DialogBox builds a page of fields and
// leaves showing it and storing the submitted pairs to ShowDialogPage. Both fill their choices
// through ListChoices, with a list kind that TakeListMarkers finds in the prompt or label. A
// cancelled dialog sets StopRequested and stores no answer.
QStringList VarChoices(const QString& text)
{
    // Empty parts are dropped: "red||blue" gives "red" and "blue".
    return text.split(u'|', Qt::SkipEmptyParts);
}

} // namespace

QStringList TFrmParser::ListChoices(TListKind kind, const QString& defaultText) const
{
    QStringList list;
    switch (kind) {
    case TListKind::Mailboxes:
        // Without a mail store the list stays empty.
        if (IMailStore* store = FHost.MailStore())
            FillMailboxList(store->LocalTree(), list);
        break;
    case TListKind::Bool:
        list << QStringLiteral("Yes") << QStringLiteral("No");
        break;
    case TListKind::Accounts:
        if (const TtwAccounts* accounts = FHost.Accounts())
            FillAccountList(*accounts, list, false);
        break;
    case TListKind::Headers:
        FillHeaderNames(list);
        break;
    case TListKind::Var:
        // For this kind the default text is itself the list of choices, so callers must pick a new
        // default afterwards.
        list = VarChoices(defaultText);
        break;
    case TListKind::AddressBooks:
        list = FHost.AddressBookNames();
        break;
    case TListKind::None:
        break;
    }
    return list;
}

void TFrmParser::InputBox(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 2, 3, "InputBox needs at least 2, and at most 3 parameters");
    const int v = Target(tokens, '$', "First parameter for InputBox has to be a string variable ($var)");
    TInputRequest request;
    request.Prompt = QString::fromUtf8(GetValue(tokens.at(2)));
    const TListKind kind = TakeListMarkers(request.Prompt);
    // Four tokens mean that the optional third parameter was given.
    const QString defaultText = tokens.size() == 4 ? QString::fromUtf8(GetValue(tokens.at(3))) : QString();
    request.Choices = ListChoices(kind, defaultText);
    request.SelectFirst = kind == TListKind::Var;
    // A default of "red|blue" must not show up as text, so the first choice, "red", takes its
    // place; value(0) gives an empty string when there are no choices.
    request.Text = kind == TListKind::Var ? request.Choices.value(0) : defaultText;
    const std::optional<QString> answer = FHost.AskInput(request);
    // No value means cancelled. An empty answer is still an answer and is stored below.
    if (!answer) {
        StopRequested = true;
        return;
    }
    Variables.VarValues[v] = answer->toUtf8();
}

void TFrmParser::DialogBox(const QByteArrayList& tokens, int&)
{
    if (tokens.size() < 2 || tokens.size() == 3)
        Fail("DialogBox needs at least 4 parameters, or just 1 parameter");
    // The short form shows the text as the whole page. It has no fields, so no check boxes are
    // passed on.
    if (tokens.size() == 2) {
        const QByteArrayList page = Lines(GetValue(tokens.at(1)));
        QStringList lines;
        for (const QByteArray& line : page)
            lines.append(QString::fromUtf8(line));
        ShowDialogPage(QString(), lines, {});
        return;
    }
    QList<TDialogField> fields;
    // Labels and variables alternate from token 3 on: with seven tokens the pairs are 3/4 and 5/6.
    // This pass checks the variables before the next one calls CreateVar, so a wrong one is found
    // before any field is built.
    for (qsizetype i = 3; i + 1 < tokens.size(); i += 2) {
        const QByteArray& variable = tokens.at(i + 1);
        if (!variable.startsWith('#') && !variable.startsWith('$') && !variable.startsWith('&'))
            Fail("DialogBox parameters are incorrect");
    }
    for (qsizetype i = 3; i + 1 < tokens.size(); i += 2) {
        TDialogField field;
        field.Label = QString::fromUtf8(GetValue(tokens.at(i)));
        field.Variable = QString::fromUtf8(tokens.at(i + 1));
        // The variable's present value is what the field starts with.
        field.Default = QString::fromUtf8(Variables.VarValues.at(CreateVar(tokens.at(i + 1))));
        const TListKind kind = TakeListMarkers(field.Label);
        field.Choices = ListChoices(kind, field.Default);
        if (kind == TListKind::Var)
            field.Default = field.Choices.value(0);
        fields.append(field);
    }
    const QString title = QString::fromUtf8(GetValue(tokens.at(1)));
    const QStringList page = BuildDialogPage(QString::fromUtf8(GetValue(tokens.at(2))), fields);
    // A form does not submit a cleared check box, so the names have to be remembered here.
    QStringList boxes;
    for (const TDialogField& field : std::as_const(fields))
        if (field.Variable.startsWith(u'&'))
            boxes.append(field.Variable);
    ShowDialogPage(title, page, boxes);
}

// Stores the submitted pairs; a check box of the form that was not submitted
// was cleared, so it stores "0".
void TFrmParser::ShowDialogPage(const QString& caption, const QStringList& page, const QStringList& checkBoxes)
{
    TFormPairs pairs;
    if (!FHost.ShowInputPage(caption, page, pairs)) {
        StopRequested = true;
        return;
    }
    QStringList submitted;
    for (const auto& [name, value] : std::as_const(pairs)) {
        const QByteArray variable = name.toUtf8();
        // Other form controls may submit pairs too; names that are no variables are passed over.
        if (!IsVariableToken(variable))
            continue;
        const int v = CreateVar(variable);
        // "on" is what a checked box submits when it has no value of its own.
        Variables.VarValues[v] = variable.startsWith('&') ? BoolToStr(value == QLatin1String("on")) : value.toUtf8();
        // Lowercased here and in the loop below, so a difference in case does not make a checked
        // box count as cleared.
        submitted.append(name.toLower());
    }
    for (const QString& box : checkBoxes)
        if (!submitted.contains(box.toLower()))
            Variables.VarValues[CreateVar(box.toUtf8())] = "0";
}
