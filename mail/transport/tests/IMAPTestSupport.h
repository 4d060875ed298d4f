// Replays recorded server bytes into the IMAP reader and records what the
// response handling reports.
#pragma once
#include "mail/transport/IMAPModel.h"
#include "mail/transport/IMAPReader.h"
#include "mail/transport/IMAPResponses.h"
#include "SorlaTestPaths.h"

#include <QFile>
#include <QStringList>

// Hands out the bytes in small pieces so that tokens straddle reads.
struct TReplaySource {
    QByteArray Data;
    // Bytes handed out so far; ReplayInto reads it to tell whether input is left.
    qint64 Pos = 0;
    qint64 Piece = 7;
    qint64 operator()(char* buffer, qint64 max)
    {
        // The smallest of the reader's room, the piece size and what is left: 10 bytes with a
        // piece of 7 give 7, then 3, then 0 at the end.
        qint64 n = std::min({max, Piece, qint64(Data.size()) - Pos});
        // Clamped because a negative n would become a huge size_t.
        memcpy(buffer, Data.constData() + Pos, size_t(std::max<qint64>(n, 0)));
        Pos += std::max<qint64>(n, 0);
        return n;
    }
};

// A fixture that can't be opened reads as empty, and ReplayInto answers 0 for empty data without
// any event, so only a check on the events shows a wrong name.
inline QByteArray ImapFixture(const char* name)
{
    QFile f(SORLA_TEST_DATA + QStringLiteral("/imap/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns each callback into one line of text at the time of the call, so Log keeps the order of the
// events and holds no pointer into the model.
struct TRecordingEvents : IIMAPResponseEvents {
    QStringList Log;
    void Greeting(int result, const QByteArray& text) override { Log << QStringLiteral("greeting %1 %2").arg(result).arg(QString::fromLatin1(text)); }
    void GotCapability() override { Log << QStringLiteral("capability"); }
    void GotFlags(bool permanent, const QByteArray&) override { Log << (permanent ? QStringLiteral("permanentflags") : QStringLiteral("flags")); }
    void GotMailbox(TIMAPMailbox* node, bool lsub) override { Log << QStringLiteral("%1 %2").arg(lsub ? "lsub" : "list", QString::fromLatin1(node->FullName())); }
    void GotStatus(TIMAPMailbox* node) override { Log << QStringLiteral("status %1").arg(QString::fromLatin1(node->Name())); }
    void NewMessageCount(qint64 count) override { Log << QStringLiteral("count %1").arg(count); }
    void Expunged(int position, quint32 uid) override { Log << QStringLiteral("expunged %1 uid %2").arg(position).arg(uid); }
    void GotMessageFlags(int position, quint32 uid) override { Log << QStringLiteral("flags %1 uid %2").arg(position).arg(uid); }
    void GotMessageStructure(int position, quint32 uid) override { Log << QStringLiteral("structure %1 uid %2").arg(position).arg(uid); }
    void GotSearch(const QList<qint64>& numbers) override
    {
        QStringList n;
        for (qint64 v : numbers)
            n << QString::number(v);
        Log << QStringLiteral("search ") + n.join(' ');
    }
    void Alert(const QByteArray& text) override { Log << QStringLiteral("alert ") + QString::fromLatin1(text); }
    void ReadOnlyChanged(bool readOnly) override { Log << (readOnly ? QStringLiteral("read-only") : QStringLiteral("read-write")); }
    void Bye(const QByteArray& text) override { Log << QStringLiteral("bye ") + QString::fromLatin1(text); }
    void Completed(char letter, qint64 tag, int result, const QByteArray& text) override
    {
        Log << QStringLiteral("%1%2 %3 %4").arg(QChar::fromLatin1(letter)).arg(tag).arg(result).arg(QString::fromLatin1(text));
    }
};

// Reads every response of the data into the model; answers the reader's
// final result (0 when all data was read cleanly).
inline int ReplayInto(const QByteArray& data, TIMAPModel& model, IIMAPResponseEvents& events, qint64 piece = 7)
{
    TReplaySource source{data, 0, piece};
    // Passed by reference, so that the reader moves the same Pos that the loop below tests.
    TIMAPReader reader(std::ref(source));
    // The reader can still hold responses after the source has run dry, so the loop goes on until
    // both are empty.
    while (source.Pos < data.size() || reader.Buffered() > 0) {
        TIMAPResponse response;
        if (int rc = reader.ReadResponse(response))
            return rc;
        // Handled before the next response is read; on a failure the model and the log keep what
        // earlier responses put there.
        if (int rc = HandleIMAPResponse(response, model, events))
            return rc;
    }
    return 0;
}
