/*
 * Builds a command as a list of segments that breaks wherever a literal must be announced. The
 * builder calls add to the last segment, so arguments keep their call order, and String chooses
 * between quoting and a literal by the bytes it finds. TraceText walks the same segments but gives
 * only literal sizes.
 */
#include "IMAPCommand.h"
#include "CmsErrors.h"
#include "IMAPMailboxName.h"
#include "IMAPReader.h"

bool IsQuotable(const QByteArray& text)
{
    for (char c : text)
        if (uchar(c) < 0x20 || uchar(c) >= 0x7F)
            return false;
    return true;
}

TIMAPCommand::TIMAPCommand(const QByteArray& verb)
{
    FSegments.push_back({verb, {}, nullptr, 0, false});
}

TIMAPCommand& TIMAPCommand::Atom(const QByteArray& text)
{
    FSegments.back().Text += ' ' + text;
    return *this;
}

TIMAPCommand& TIMAPCommand::String(const QByteArray& text)
{
    if (text.contains('\0'))
        throw EmsError(QStringLiteral("A command argument holds a NUL byte"));
    if (IsQuotable(text))
        return Atom(QuoteString(text));
    AddLiteralSegment();
    // AddLiteralSegment has just appended an empty segment for whatever follows, so the one that
    // announces this literal is second from the end.
    FSegments[FSegments.size() - 2].Literal = text;
    return *this;
}

TIMAPCommand& TIMAPCommand::Mailbox(const QString& name)
{
    return String(EncodeMailboxName(name));
}

TIMAPCommand& TIMAPCommand::Stream(QIODevice* stream, qint64 size)
{
    AddLiteralSegment();
    TSegment& s = FSegments[FSegments.size() - 2];
    s.Stream = stream;
    s.StreamSize = size;
    return *this;
}

void TIMAPCommand::AddLiteralSegment()
{
    FSegments.back().HasLiteral = true;
    FSegments.push_back({{}, {}, nullptr, 0, false});
}

QByteArray TIMAPCommand::TraceText() const
{
    QByteArray text;
    for (const TSegment& s : FSegments) {
        text += s.Text;
        if (s.HasLiteral)
            text += " {" + QByteArray::number(s.Stream ? s.StreamSize : s.Literal.size()) + "}";
    }
    return text;
}
