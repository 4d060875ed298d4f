// Message variables: "%name%" placeholders, and "%name%:"argument"", in
// templates, signatures, auto-text, generated pages and actions, replaced by
// values of a message, its account, the program's folders and the clock.
//
// Tokens are found only in the template text, left to right, each once.
// Values are inserted as they are and never searched for tokens again, so a
// received subject holding "%file%:"..."" stays text. Only the user's own files
// (the content of "%file%" and the line "%random%" picks) are expanded again,
// down to kMaxFileDepth.
//
// This is the text engine; the message library fills TVariableMessage from a
// message (ExpandMessageVariables).
#pragma once
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

#include "foundation/CDateTime.h"

class TVariableSources;

namespace MessageVariables {
// How deep files included by "%file%" and "%random%" are expanded.
inline constexpr int kMaxFileDepth = 4;
// Files larger than this are refused.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
} // namespace MessageVariables

// The values of one message that the variables show.
struct TVariableMessage {
    QString accountName;   // "X-Account"
    QString senderName;    // display name of the sender
    QString senderAddress;
    QString sent;          // raw "Date" header
    QString subject;
    QStringList toNames, toAddresses; // in order; a missing name is empty
    QStringList ccNames, ccAddresses;
    QStringList bccNames, bccAddresses;
    QStringList attachments;  // attachment names
    QStringList headerLines;  // the raw header lines
    QByteArrayList bodyLines; // the body in its charset
    QString bodyContentType;
    int codePage = -1;        // of the body; -1 is UTF-8
    // A header or named field of the message (GetMessageField).
    std::function<QString(const QString& name)> field;
};

// Expands source into destination (appended; when both are the same list the
// result replaces it). False when a file could not be read: error says why,
// destination keeps what was added before.
bool ExpandVariables(const TVariableMessage& message, const TVariableSources& sources,
                     QStringList& destination, const QStringList& source, bool asHtml,
                     QString* error = nullptr);

// Replaces every occurrence of one complete variable text (with ":" and the
// quoted argument for a parameterised one) in text by value, escaped in HTML
// mode. Inserted values are not searched again.
void ReplaceVariable(const QString& variable, const QString& value, QString& text, bool asHtml);

// A value as HTML mode inserts it: escaped, its lines joined by "<br>" and CR LF.
QString HtmlVariableValue(const QString& value);

// The count that "%nextappointments%" and "%nexttasks%" ask for: the
// argument's number, 5 when it is none.
int NextItemsCount(const QString& argument);

// The name of the day of the week, from the program's own texts.
QString GetDayName(TDateTime date);

// The parameterised variables in texts as (lower-case token name without "%",
// argument) pairs, for taking a snapshot of what they will read.
QList<std::pair<QString, QString>> ParameterisedVariables(const QStringList& texts);
