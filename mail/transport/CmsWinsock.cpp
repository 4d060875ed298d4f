/*
 * Turns host names into numeric addresses and system error numbers into the bracketed texts shown
 * to the user. When gethostname or getaddrinfo fails, its error is first mapped to a code such as
 * 10060 by CodeOfErrno or CodeOfResolverError; RaiseError then looks up the text and throws code
 * and text together as one EWinsockError. GetLocalIPAddress chains the two lookups, so a failure
 * in either leaves as the same exception type. The functions are static and share nothing but
 * constant tables.
 */
#include "mail/transport/CmsWinsock.h"

#include "mail/transport/CmsErrors.h"

#include <QHash>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct TCodeText {
    int Code;
    const char* Text;
};

// Order does not matter here, since FindText compares entry by entry. A code added to CodeOfErrno
// needs a row here too, or its text falls back to the bare number.
const TCodeText kTexts[] = {
    {0, "[0] No Error"},
    {10004, "[10004] Interrupted function call"},
    {10009, "[10009] Bad file number"},
    {10013, "[10013] Permission denied."},
    {10014, "[10014] Bad address"},
    {10022, "[10022] Invalid argument"},
    {10024, "[10024] Too many open files"},
    {10035, "[10035] Resource temporarily not available"},
    {10036, "[10036] Operation now in progress"},
    {10037, "[10037] Operation already in progress"},
    {10038, "[10038] Socket operation on non-socket"},
    {10039, "[10039] Destination address required"},
    {10040, "[10040] Message too long"},
    {10041, "[10041] Protocol wrong type for socket"},
    {10042, "[10042] Bad protocol option"},
    {10043, "[10043] Protocol not supported"},
    {10044, "[10044] Socket type not supported"},
    {10045, "[10045] Operation not supported"},
    {10046, "[10046] Protocol family not supported"},
    {10047, "[10047] Address family not supported by protocol family"},
    {10048, "[10048] Address already in use"},
    {10049, "[10049] Cannot assign requested address"},
    {10050, "[10050] Network is down"},
    {10051, "[10051] Network is unreachable"},
    {10052, "[10052] Network dropped connection or reset"},
    {10053, "[10053] Software caused connection abort"},
    {10054, "[10054] Connection reset by peer"},
    {10055, "[10055] No buffer space available"},
    {10056, "[10056] Socket is already connected"},
    {10057, "[10057] Socket is not connected"},
    {10058, "[10058] Can't send after socket shutdown"},
    {10059, "[10059] Too many references, can't splice"},
    {10060, "[10060] Connection timed out"},
    {10061, "[10061] Connection refused"},
    {10062, "[10062] Too many levels of symbolic links"},
    {10063, "[10063] File name too long"},
    {10064, "[10064] Host is down"},
    {10065, "[10065] No Route to Host"},
    {10066, "[10066] Directory not empty"},
    {10067, "[10067] Too many processes"},
    {10068, "[10068] Too many users"},
    {10069, "[10069] Disc Quota Exceeded"},
    {10070, "[10070] Stale NFS file handle"},
    {10071, "[10071] Too many levels of remote in path"},
    {10091, "[10091] Network subsystem is unavailable"},
    {10092, "[10092] WINSOCK DLL Version out of range"},
    {10093, "[10093] Successful WSAStartup() not yet performed"},
    {10094, "[10094] Graceful shutdown in progress"},
    {11001, "[11001] Host not found"},
    {11002, "[11002] Non-Authoritative Host not found"},
    {11003, "[11003] Non-Recoverable errors: FORMERR, REFUSED, NOTIMP"},
    {11004, "[11004] Valid name, no data record of requested type"},
};

// Returns a pointer into the static table, so the caller has nothing to free; null means the code
// has no text of its own.
const TCodeText* FindText(int code)
{
    for (const auto& entry : kTexts)
        if (entry.Code == code)
            return &entry;
    return nullptr;
}

} // namespace

QString TmsWinsock::ErrorText(int code)
{
    if (const TCodeText* entry = FindText(code))
        return QString::fromLatin1(entry->Text);
    // Reached as well by errno values that CodeOfErrno passes through: ENOENT is 2 on Linux and
    // reads "Winsock error no 2".
    return QStringLiteral("Winsock error no %1").arg(code);
}

void TmsWinsock::RaiseError(int code)
{
    throw EWinsockError(code, ErrorText(code));
}

// Several errno values may share a code: EPERM and EACCES both give 10013, EPIPE and ECONNRESET
// both 10054. The map is built at the first call and not changed after that.
int TmsWinsock::CodeOfErrno(int err)
{
    static const QHash<int, int> kMap = {
        {0, 0}, {EINTR, 10004}, {EBADF, 10009}, {EACCES, 10013}, {EPERM, 10013},
        {EFAULT, 10014}, {EINVAL, 10022}, {EMFILE, 10024}, {ENFILE, 10024},
        {EAGAIN, 10035}, {EINPROGRESS, 10036}, {EALREADY, 10037}, {ENOTSOCK, 10038},
        {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040}, {EPROTOTYPE, 10041},
        {ENOPROTOOPT, 10042}, {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
        {EOPNOTSUPP, 10045}, {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},
        {EADDRINUSE, 10048}, {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},
        {ENETUNREACH, 10051}, {ENETRESET, 10052}, {ECONNABORTED, 10053},
        {ECONNRESET, 10054}, {EPIPE, 10054}, {ENOBUFS, 10055}, {EISCONN, 10056},
        {ENOTCONN, 10057}, {ESHUTDOWN, 10058}, {ETOOMANYREFS, 10059},
        {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061}, {ELOOP, 10062},
        {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064}, {EHOSTUNREACH, 10065},
        {ENOTEMPTY, 10066}, {EUSERS, 10068}, {EDQUOT, 10069}, {ESTALE, 10070},
        {EREMOTE, 10071},
    };
    // An errno without an entry comes back as it is, so its number still shows in the error text.
    return kMap.value(err, err);
}

int TmsWinsock::CodeOfResolverError(int eaiCode)
{
    switch (eaiCode) {
    case 0:
        return 0;
    case EAI_AGAIN:
        return 11002;
    case EAI_FAIL:
        return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return 11004;
#endif
    case EAI_SYSTEM:
        // With EAI_SYSTEM the real cause is in errno, so no other call may come between
        // getaddrinfo and this read.
        return CodeOfErrno(errno);
    default:
        return 11001;
    }
}

QString TmsWinsock::GetLocalHostName()
{
    char name[256] = {};
    // One byte less than the buffer is offered, so the zero fill leaves a terminator even when the
    // name is cut.
    if (gethostname(name, sizeof name - 1) != 0)
        RaiseError(CodeOfErrno(errno));
    return QString::fromLocal8Bit(name);
}

QString TmsWinsock::ResolveHost(const QString& name)
{
    QByteArray host = name.toUtf8();
    // An IPv6 literal may come in brackets as in a URL, which getaddrinfo does not take: "[::1]"
    // has 5 characters and mid(1, 3) leaves "::1".
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the same address would be listed once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(host.constData(), nullptr, &hints, &found); rc != 0)
        RaiseError(CodeOfResolverError(rc));
    char text[INET6_ADDRSTRLEN] = {};
    const void* addr = found->ai_family == AF_INET6
        ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
        : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
    inet_ntop(found->ai_family, addr, text, sizeof text);
    // The list may go now because inet_ntop has copied the address into text.
    freeaddrinfo(found);
    return QString::fromLatin1(text);
}

QString TmsWinsock::GetLocalIPAddress()
{
    return ResolveHost(GetLocalHostName());
}
