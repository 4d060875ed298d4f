#include "foundation/CCommandLink.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace {

// Compared to the end whatever differs, so the time taken tells nothing of
// how much of a guessed token was right.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString CommandLinkToken() {
    // The system's generator, not the crypto library's: that library's 21,000
    // relocations would be paid at the start of every program linking this.
    static const QString token = [] {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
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
    if (!SameBytes(given, ours))
        return false;
    if (text)
        *text = link.mid(head);
    return true;
}
