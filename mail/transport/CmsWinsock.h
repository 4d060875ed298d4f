// Name and address services of the message library and the "[100xx] ..."
// error texts its clients show; system error numbers are mapped to them.
#pragma once
#include <QString>

class TmsWinsock {
public:
    static QString GetLocalHostName();
    // The numeric form of the first address of Name (Name itself when numeric).
    static QString ResolveHost(const QString& name);
    static QString GetLocalIPAddress();

    [[noreturn]] static void RaiseError(int code);
    static QString ErrorText(int code);

    // The code of a system errno value and of a getaddrinfo answer.
    static int CodeOfErrno(int err);
    static int CodeOfResolverError(int eaiCode);
};
