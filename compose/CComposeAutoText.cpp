// The composer's side of auto-text: a shortcut's text made ready for the body.
#include "compose/CCompose.h"

#include "foundation/CIniFile32.h"
#include "foundation/FShortcutText.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsHeaders.h"
#include "shell/IComposeServices.h"

// Prepares a shortcut's text for insertion. GetParsedShortcut has MakeVariableMessage fill a
// scratch message only when the text holds a percent sign. With no source, that runs SaveToMessage
// with resolve on, so expanding a shortcut can rewrite the composer's own address fields.
void TComposeModel::MakeVariableMessage(TmsMessage& variables, const TmsMessage* source)
{
    if (source)
        variables.Assign(*source);
    else
        SaveToMessage(variables, true);
    // A copied or freshly built message can already carry this line; removing it first leaves one,
    // naming the current account.
    DeleteAllHeaderFields(variables.Headers, QStringLiteral("X-Account"));
    QString accountName = GetCurrentAccountName();
    if (accountName.isEmpty())
        if (TtwAccount* account = FServices.DefaultAccount())
            accountName = account->Name;
    variables.Headers.append(QStringLiteral("%1: %2").arg(QStringLiteral("X-Account"), accountName).toUtf8());
}

QString TComposeModel::GetParsedShortcut(const QString& shortcutsFile, const QString& name)
{
    const TIniFile32 shortcuts(shortcutsFile);
    QString text = GetShortcutText(shortcuts, name, false);
    if (text.contains(u'%')) {
        const bool answered = AnswerKind == 1 || AnswerKind == 3 || AnswerKind == 4 || AnswerKind == 5;
        TmsMessage variables;
        MakeVariableMessage(variables, answered ? &SourceMessage : nullptr);
        QStringList expanded;
        ExpandMessageVariables(&variables, expanded, text.split(QStringLiteral("\r\n")), false);
        text = expanded.join(QStringLiteral("\r\n"));
    }
    // CR LF pairs shrink to CR here, so "a\r\nb\r\n" ends as "a\rb"; a second trailing CR would
    // stay.
    text.remove(u'\n');
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}
