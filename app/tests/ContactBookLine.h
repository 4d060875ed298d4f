// One contact's line in an address-book file, as the program writes it.
#pragma once
#include "foundation/CCommaText.h"

#include <QByteArray>
#include <QStringList>

inline QByteArray BookLine(const char* first, const char* last, const char* email, const char* uid)
{
    QStringList fields(70);
    fields[1] = QLatin1String(first) + u' ' + QLatin1String(last);
    fields[2] = QLatin1String(email);
    fields[5] = QLatin1String(first);
    fields[7] = QLatin1String(last);
    fields[32] = QLatin1String(uid);
    fields[33] = QStringLiteral("3");
    return ListToCommaText(fields).toUtf8() + "\r\n";
}
