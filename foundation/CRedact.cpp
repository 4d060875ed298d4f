#include "foundation/CRedact.h"

#include <QStringList>

namespace {

const QString kHidden = QStringLiteral("****");

bool IsTag(const QString& word)
{
    for (QChar c : word) {
        if (c.isDigit() || c == u'.' || c == u'*')
            return true;
    }
    return false;
}

// The words that name the command: the first, and the second when the first is
// an IMAP tag.
int CommandWordCount(const QStringList& words)
{
    if (words.size() < 2)
        return 1;
    const QString second = words.at(1).toUpper();
    const bool imapVerb = (second == u"LOGIN" || second == u"AUTHENTICATE") && words.at(0).toUpper() != u"AUTH";
    return IsTag(words.at(0)) || imapVerb ? 2 : 1;
}

QString KeepWords(const QStringList& words, int count)
{
    return QStringList(words.mid(0, count)).join(u' ') + u' ' + kHidden;
}

// Length of the IMAP user name argument starting at pos (atom or quoted).
qsizetype SkipImapString(const QString& text, qsizetype pos)
{
    if (pos < text.size() && text.at(pos) == u'"') {
        for (qsizetype i = pos + 1; i < text.size(); ++i) {
            if (text.at(i) == u'\\')
                ++i;
            else if (text.at(i) == u'"')
                return i + 1;
        }
        return text.size();
    }
    qsizetype end = text.indexOf(u' ', pos);
    return end < 0 ? text.size() : end;
}

QString RedactClientLine(TRedactState& state, const QString& line)
{
    if (state.SecretLinesAhead > 0) {
        --state.SecretLinesAhead;
        return kHidden;
    }
    if (state.InExchange)
        return line.trimmed() == u'*' ? line : kHidden;   // "*" cancels the exchange

    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return line;
    const int command = CommandWordCount(words);
    const QString verb = words.value(command - 1).toUpper();
    const QString next = words.value(command).toUpper();
    const bool hasMore = words.size() > command + 1;

    if (verb == u"APOP")
        return words.size() > command + 1 ? KeepWords(words, command + 1) : line;
    if (verb == u"PASS" || (verb == u"AUTHINFO" && next == u"PASS"))
        return words.size() > command ? KeepWords(words, verb == u"PASS" ? command : command + 1) : line;
    if (verb == u"LOGIN" && command == 2 && words.size() > 3) {
        // tag LOGIN user password: the user stays, the rest goes.
        const qsizetype userStart = line.indexOf(words.at(2), line.indexOf(words.at(1)) + words.at(1).size());
        const qsizetype userEnd = SkipImapString(line, userStart);
        return line.left(userEnd) + u' ' + kHidden;
    }
    if (verb == u"AUTH" || verb == u"AUTHENTICATE") {
        if (next == u"LOGIN")
            state.SecretLinesAhead = hasMore ? 1 : 2;
        else if (!next.isEmpty())
            state.InExchange = true;
        return hasMore ? KeepWords(words, command + 1) : line;
    }
    return line;
}

// The program's own text is indented or names no command; only a line that
// is a whole client command (an IMAP LOGIN with a real tag) is taken for one.
QString RedactProgramLine(const QString& line)
{
    if (line.isEmpty() || line.front().isSpace())
        return line;
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 1 && words.at(1).toUpper() == u"LOGIN" && !IsTag(words.at(0)))
        return line;
    TRedactState own;
    return RedactClientLine(own, line);
}

} // namespace

QString RedactTraceLine(TRedactState& state, const QString& line, TTraceSide side, bool markedSecret)
{
    if (side == TTraceSide::Program)
        return RedactProgramLine(line);
    if (side == TTraceSide::Server) {
        // A reply that is no continuation ends the exchange.
        const QString t = line.trimmed();
        if (state.InExchange && !t.startsWith(u'+') && !t.startsWith(QLatin1String("334")))
            state.InExchange = false;
        if (state.SecretLinesAhead > 0 && !t.startsWith(u'+') && !t.startsWith(QLatin1String("334")))
            state.SecretLinesAhead = 0;
        return line;
    }
    if (markedSecret) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (state.SecretLinesAhead > 0)
            --state.SecretLinesAhead;
        // A line of a single word is the secret itself (a SASL answer).
        const int command = CommandWordCount(words);
        return words.size() <= command ? kHidden : KeepWords(words, command);
    }
    return RedactClientLine(state, line);
}
