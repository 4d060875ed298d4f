// The two date forms of IMAP: the RFC 822 date of an envelope and INTERNALDATE.
#pragma once
#include "foundation/CDateTime.h"

#include <QByteArray>
#include <QDateTime>

// Local date-time of an envelope date such as "Tue, 3 Jul 2007 10:15:00 +0200".
// Fields that are missing keep those of now; a date that cannot exist gives now.
TDateTime ParseEnvelopeDate(const QByteArray& text, const QDateTime& now = QDateTime::currentDateTime());

// Local date-time of "dd-Mon-yyyy hh:mm:ss +zzzz"; raises EmsError when the
// date or time cannot exist.
TDateTime ParseInternalDate(const QByteArray& text);
