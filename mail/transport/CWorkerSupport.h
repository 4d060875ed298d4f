// Small things the network workers share.
#pragma once
#include <QString>

#include <exception>

// Waits until the file's bytes are on disk; false when it cannot be opened or synced.
bool SyncFileToDisk(const QString& path);

// The text of any error the libraries raise.
QString ErrorText(const std::exception& e);

// A Message-ID goes into a SEARCH only when it cannot change the command.
bool SearchableId(const QString& id);

// The date and time as log headings show them.
QString LogDateTime();

class EmsCertificateError;
// From any thread: the bound network host hears of the refused certificate
// on the main thread, without the worker waiting for the user's answer.
void ReportRefusedCertificate(const QString& account, const EmsCertificateError& error);
