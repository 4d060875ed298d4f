// Statements on the headers and recipient lists of message variables.
#include "automation/CScriptArgs.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

// Carries out the script statements that read or change the headers and the To, CC and BCC lists
// of a message variable. Parameter counts and sigils are checked first, then MessageOf finds the
// message, and the result goes either into a string variable or into the message itself, followed
// by MarkChanged. The recipient statements at the end are thin wrappers that pass a list index to
// three shared methods.
QString HeaderName(const QByteArray& value)
{
    QString name = QString::fromUtf8(value).trimmed();
    // "Subject" and "Subject:" both end up as "Subject:", so a script may write either.
    if (!name.endsWith(u':'))
        name += u':';
    return name;
}

// Index 0 is To, 1 is CC and anything else BCC. The result is a reference into the message, so
// callers change its own list and not a copy.
TmsAddressList& ListOf(TmsMessage& message, int which)
{
    return which == 0 ? message.Recipients : which == 1 ? message.CC : message.BCC;
}

// These three tables are read with the same index as ListOf, so their order has to stay To, CC,
// BCC.
const char* const kAddNames[] = {"AddTo", "AddCC", "AddBCC"};
const char* const kClearNames[] = {"ClearTo", "ClearCC", "ClearBCC"};
const char* const kReadNames[] = {"ReadTo", "ReadCC", "ReadBCC"};

} // namespace

// "addheader" reports under the name of "setheader", whose twin it is.
void TFrmParser::SetHeader(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 3, "SetHeader");
    NeedKind(tokens, 1, '%', "SetHeader");
    TmsMessage& message = MessageOf(tokens.at(1));
    const QString name = HeaderName(GetValue(tokens.at(2)));
    SetMessageField(&message, name, QString::fromUtf8(GetValue(tokens.at(3))));
    MarkChanged(tokens.at(1));
}

void TFrmParser::ReadHeader(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 3, "ReadHeader");
    NeedKind(tokens, 1, '$', "ReadHeader");
    NeedKind(tokens, 3, '%', "ReadHeader");
    const int v = CreateVar(tokens.at(1));
    // Only blanks are trimmed here; unlike in SetHeader, no colon is added to the name.
    const QString name = QString::fromUtf8(GetValue(tokens.at(2))).trimmed();
    Variables.VarValues[v] = GetMessageField(&MessageOf(tokens.at(3)), name).toUtf8();
}

void TFrmParser::ReadAllHeaders(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "ReadAllHeaders");
    NeedKind(tokens, 1, '$', "ReadAllHeaders");
    NeedKind(tokens, 2, '%', "ReadAllHeaders");
    const int v = CreateVar(tokens.at(1));
    Variables.VarValues[v] = JoinLines(MessageOf(tokens.at(2)).Headers);
}

void TFrmParser::DeleteHeader(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "DeleteHeader");
    NeedKind(tokens, 2, '%', "DeleteHeader");
    QString name = QString::fromUtf8(GetValue(tokens.at(1))).trimmed();
    // The reverse of HeaderName: "Subject:" is looked up as "Subject".
    if (name.endsWith(u':'))
        name.chop(1);
    DeleteHeaderField(MessageOf(tokens.at(2)).Headers, name);
    MarkChanged(tokens.at(2));
}

void TFrmParser::AddRecipients(const QByteArrayList& tokens, int which)
{
    const char* name = kAddNames[which];
    NeedMessageCount(tokens, 2, name);
    NeedKind(tokens, 1, '%', name);
    TmsAddressList& list = ListOf(MessageOf(tokens.at(1)), which);
    // One value can carry several recipients, one on each line.
    for (const QByteArray& line : Lines(GetValue(tokens.at(2)))) {
        QString address = QString::fromUtf8(line);
        // Both texts start as the full line; one is cut down to the address, the other to the
        // display name.
        QString display = address;
        StripToEmailAddress(address);
        StripToDisplayName(display);
        // Text that holds no address comes back whole, blanks and all.
        address = address.trimmed();
        if (address.isEmpty() || address.contains(u' '))
            continue;
        // The change is marked per added address, so a value whose lines are all skipped leaves
        // the message unmarked.
        list.AddAddress(address, display);
        MarkChanged(tokens.at(1));
    }
}

void TFrmParser::ClearRecipients(const QByteArrayList& tokens, int which)
{
    // Kept in a local because NeedCount gets a bare pointer into it.
    const QByteArray countText = QByteArray(kClearNames[which]) + " needs only 1 parameter";
    NeedCount(tokens, 1, countText.constData());
    NeedKind(tokens, 1, '%', kClearNames[which]);
    TmsMessage& message = MessageOf(tokens.at(1));
    ListOf(message, which).Clear();
    // Blind recipients can also stand in X-Bcc header lines; left there, they would outlive the
    // cleared list.
    if (which == 2)
        DeleteAllHeaderFields(message.Headers, QStringLiteral("X-Bcc"));
    MarkChanged(tokens.at(1));
}

void TFrmParser::ReadRecipients(const QByteArrayList& tokens, int which)
{
    const char* name = kReadNames[which];
    NeedMessageCount(tokens, 2, name);
    NeedKind(tokens, 1, '$', name);
    NeedKind(tokens, 2, '%', name);
    const int v = CreateVar(tokens.at(1));
    const TmsAddressList& list = ListOf(MessageOf(tokens.at(2)), which);
    QByteArrayList addresses;
    // Display names are left out; the variable gets bare addresses.
    for (int i = 0; i < list.Count(); ++i)
        addresses.append(list.Items(i)->Address.toUtf8());
    Variables.VarValues[v] = JoinLines(addresses);
}

// The number picks both the list and the statement name used in error texts.
void TFrmParser::AddTo(const QByteArrayList& tokens, int&) { AddRecipients(tokens, 0); }
void TFrmParser::AddCC(const QByteArrayList& tokens, int&) { AddRecipients(tokens, 1); }
void TFrmParser::AddBCC(const QByteArrayList& tokens, int&) { AddRecipients(tokens, 2); }
void TFrmParser::ClearTo(const QByteArrayList& tokens, int&) { ClearRecipients(tokens, 0); }
void TFrmParser::ClearCC(const QByteArrayList& tokens, int&) { ClearRecipients(tokens, 1); }
void TFrmParser::ClearBCC(const QByteArrayList& tokens, int&) { ClearRecipients(tokens, 2); }
void TFrmParser::ReadTo(const QByteArrayList& tokens, int&) { ReadRecipients(tokens, 0); }
void TFrmParser::ReadCC(const QByteArrayList& tokens, int&) { ReadRecipients(tokens, 1); }
void TFrmParser::ReadBCC(const QByteArrayList& tokens, int&) { ReadRecipients(tokens, 2); }
