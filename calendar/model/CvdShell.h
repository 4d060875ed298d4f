// Documents, programs and mail addresses handed to the desktop. A program
// starts with its parameters as separate arguments, never through a shell.
#pragma once
#include <QString>

// Starts an executable file, else opens name with its desktop program; false
// when nothing started.
bool ShellOpenDocument(const QString& name);
// The same with parameters and a working folder; a failure is shown.
void ShellOpenWithParams(const QString& name, const QString& params, const QString& folder);
// The "mailto:" address of these parts, each percent-encoded.
QString MailToAddress(const QString& to, const QString& subject, const QString& body, const QString& fileName);
void OpenMailTo(const QString& to, const QString& subject, const QString& body, const QString& fileName);
