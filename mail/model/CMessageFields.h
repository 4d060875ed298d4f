// The message variables and the name-based field access of scripts and
// filters, over a message of the library.
#pragma once
#include <QString>
#include <QStringList>

#include "foundation/CMessageVariables.h"

class TmsMessage;
class TVariableSources;

// The values of a message that the variables show; field reads go through
// GetMessageField on the same message, which must outlive the result.
TVariableMessage VariableMessageOf(TmsMessage& message);

// Expands source into destination against message (an empty message when
// null) with the bound variable sources, or with the given ones (a renderer
// passes its snapshot). False with error when a file could not be read.
bool ExpandMessageVariables(TmsMessage* message, QStringList& destination, const QStringList& source,
                            bool asHtml, QString* error = nullptr);
bool ExpandMessageVariables(TmsMessage* message, QStringList& destination, const QStringList& source,
                            bool asHtml, const TVariableSources& sources, QString* error = nullptr);

// For texts that belong to no message: the account of that name (or the
// default account) as sender and "X-Account" of an empty message.
bool ExpandAccountVariables(const QString& accountName, QStringList& destination, const QStringList& source,
                            bool asHtml, const TVariableSources& sources, QString* error = nullptr);

// A field of the message by name ("subject", "to", "priority", "%message%",
// any header name); empty without a message or name.
QString GetMessageField(TmsMessage* message, const QString& name);
// Changes a field by name; any other name appends a header line.
void SetMessageField(TmsMessage* message, const QString& name, const QString& value);
