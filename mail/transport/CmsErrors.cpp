/*
 * Builds the message of each exception as the UTF-8 bytes that what() returns, so Message() can
 * turn them back into text; a server's reply bytes go in unconverted.
 */
#include "mail/transport/CmsErrors.h"

EmsError::EmsError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

EmsServerError::EmsServerError(const QByteArray& reply)
    : std::runtime_error(reply.toStdString())
{
}

EmsTimedOutError::EmsTimedOutError()
    : std::runtime_error("Operation timed out")
{
}

EmsCanceledError::EmsCanceledError()
    : std::runtime_error("Operation has been canceled")
{
}

EWinsockError::EWinsockError(int code, const QString& message)
    : std::runtime_error(message.toStdString())
    , FCode(code)
{
}

// Both values are put in by one arg() call, so a "%2" inside the reason stays as it is.
EmsCertificateError::EmsCertificateError(const QString& reason, const QString& fingerprint)
    : EmsError(QStringLiteral("The server's certificate was not accepted: %1. SHA-256 fingerprint: %2")
                   .arg(reason, fingerprint))
    , FReason(reason)
    , FFingerprint(fingerprint)
{
}
