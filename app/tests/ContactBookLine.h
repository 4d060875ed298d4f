// One contact's line in an address-book file, as the program writes it.
#pragma once
#include "foundation/CCommaText.h"

#include <QByteArray>
#include <QStringList>

// Without a display name the card files the contact as "Last, First".
inline QByteArray BookLine(const char* first, const char* last, const char* email, const char* uid,
                           bool displayName = true)
{
    QStringList fields(70);
    if (displayName)
        fields[1] = QString::fromUtf8(first) + u' ' + QString::fromUtf8(last);
    fields[2] = QLatin1String(email);
    fields[5] = QString::fromUtf8(first);
    fields[7] = QString::fromUtf8(last);
    fields[32] = QLatin1String(uid);
    fields[33] = QStringLiteral("3");
    return ListToCommaText(fields).toUtf8() + "\r\n";
}
