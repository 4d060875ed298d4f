#include "foundation/CCommandLink.h"

#include <QByteArray>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>

QString CommandLinkToken() {
    static const QString token = [] {
        QByteArray bytes(16, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
            throw std::runtime_error("no random bytes for the command-link token");
        return QString::fromLatin1(bytes.toHex());
    }();
    return token;
}

QString MakeCommandLink(const QString& scheme, const QString& text) {
    return scheme + u'@' + CommandLinkToken() + u'/' + text;
}

bool ParseCommandLink(const QString& link, const QString& scheme, QString* text) {
    const QString token = CommandLinkToken();
    const qsizetype head = scheme.size() + 1 + token.size() + 1;
    if (link.size() < head || !link.startsWith(scheme, Qt::CaseInsensitive) || link[scheme.size()] != u'@'
        || link[head - 1] != u'/')
        return false;
    const QByteArray given = link.mid(scheme.size() + 1, token.size()).toLatin1().toLower();
    const QByteArray ours = token.toLatin1();
    if (CRYPTO_memcmp(given.constData(), ours.constData(), ours.size()) != 0)
        return false;
    if (text)
        *text = link.mid(head);
    return true;
}
