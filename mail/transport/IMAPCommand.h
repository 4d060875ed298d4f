// One IMAP command line cut where literals go: the text before each literal
// is sent, the server's "+" awaited, then the literal and the rest.
#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

class TIMAPCommand {
public:
    struct TSegment {
        QByteArray Text;          // ends just before " {n}" (or the command's end)
        QByteArray Literal;       // the literal after it, from memory
        QIODevice* Stream = nullptr; // or from a stream (not owned)
        qint64 StreamSize = 0;
        bool HasLiteral = false;
    };

    explicit TIMAPCommand(const QByteArray& verb);

    // Plain text after a blank: atoms, numbers, message sets, parenthesised lists.
    TIMAPCommand& Atom(const QByteArray& text);
    // A string argument: quoted, or a literal when it holds a control character
    // or an 8-bit byte (CR LF in a quoted string would end the command). Raises
    // EmsError for NUL, which no IMAP string may carry.
    TIMAPCommand& String(const QByteArray& text);
    // A mailbox name in modified UTF-7.
    TIMAPCommand& Mailbox(const QString& name);
    // A literal from a stream of the given size (APPEND).
    TIMAPCommand& Stream(QIODevice* stream, qint64 size);

    // Lines and passwords of LOGIN and AUTHENTICATE stay out of the trace.
    bool Secret = false;
    const std::vector<TSegment>& Segments() const { return FSegments; }
    // The whole command as the trace shows it, literals by their size only.
    QByteArray TraceText() const;

private:
    void AddLiteralSegment();
    std::vector<TSegment> FSegments;
};

// True when the text can travel as a quoted string.
bool IsQuotable(const QByteArray& text);
