// Filling messages and pages from templates: the reply template of the filter
// actions, an account's signature and the page a message is printed from.
#pragma once
#include <QString>
#include <QStringList>

class TmsMessage;
class TtwAccount;
class TVariableSources;

// Fills newMessage from the template name (in the template folder) against
// source: body, subject, attachments and Date. False when there is no such
// template or a file it names could not be read.
bool ApplyMessageTemplate(TmsMessage& newMessage, TmsMessage& source, const QString& name,
                          const TVariableSources& sources);

// The signature the account names ("Default" when it names none), loaded from
// sigFolder like LoadSignature; name tells which. False and nothing loaded
// without an account or without such a signature.
bool LoadAccountSignature(QStringList& lines, const TtwAccount* account, QString& name, bool& isHtml,
                          const QString& sigFolder);

// The HTML page a message is printed from: "PrintTemplate.htm" of the template
// folder, else the built-in template, expanded against a copy of the message.
bool BuildPrintPage(TmsMessage& message, QStringList& lines, const TVariableSources& sources);
