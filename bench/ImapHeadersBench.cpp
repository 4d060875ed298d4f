// IMAP header sync: with --sync, one session connects, logs in, selects INBOX
// and fetches UID, RFC822.SIZE, FLAGS and ENVELOPE of every message into the
// model, and prints the count (bench/imap_headers.sh times it against mbsync).
// Without it, Google Benchmark runs the reader and model over a recorded-style
// FETCH stream in memory.
#include "mail/transport/IMAPModel.h"
#include "mail/transport/IMAPReader.h"
#include "mail/transport/IMAPResponses.h"
#include "mail/transport/IMAPSession.h"

#include "PeerBenchMain.h"

#include <cstdlib>
#include <cstring>

namespace {

// Sequence number and UID are both i, rising from 1 without gaps, so the stream agrees with the
// message count that BM_ParseEnvelopes puts into the model. Each response is one line ending in
// CRLF, with its strings quoted.
QByteArray FetchStream(int messages)
{
    QByteArray data;
    for (int i = 1; i <= messages; ++i)
        data += "* " + QByteArray::number(i) + " FETCH (UID " + QByteArray::number(i) + " RFC822.SIZE 4123 FLAGS (\\Seen) "
            "ENVELOPE (\"Tue, 3 Jul 2007 10:15:00 +0200\" \"Status report number " + QByteArray::number(i) + "\" "
            "((\"Ann Example\" NIL \"ann\" \"example.org\")) ((\"Ann Example\" NIL \"ann\" \"example.org\")) "
            "((\"Ann Example\" NIL \"ann\" \"example.org\")) ((NIL NIL \"bob\" \"example.org\")) NIL NIL NIL "
            "\"<m" + QByteArray::number(i) + "@example.org>\"))\r\n";
    return data;
}

void BM_ParseEnvelopes(benchmark::State& state)
{
    const int messages = 20000;
    QByteArray data = FetchStream(messages);
    IIMAPResponseEvents quiet;
    for (auto _ : state) {
        TIMAPModel model;
        // The stream holds only FETCH responses, so the state that a greeting and a SELECT reply
        // would have set is put in by hand; LastExists is filled before SelectCompleted runs.
        model.GreetingPending = false;
        model.LastExists = messages;
        model.SelectCompleted();
        qint64 pos = 0;
        // Stands in for the socket: it hands over at most max bytes and moves pos on, and at the
        // end of the data n is 0. Reader and pos are new in each iteration, so each one parses the
        // stream from its first byte.
        TIMAPReader reader([&](char* buffer, qint64 max) -> qint64 {
            qint64 n = std::min<qint64>(max, data.size() - pos);
            memcpy(buffer, data.constData() + pos, size_t(n));
            pos += n;
            return n;
        });
        for (int i = 0; i < messages; ++i) {
            TIMAPResponse response;
            if (reader.ReadResponse(response) != 0 || HandleIMAPResponse(response, model, quiet) != 0)
                state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(model.MessageCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ParseEnvelopes)->Unit(benchmark::kMillisecond);

// PeerBenchMain calls this only with exactly four arguments after the flag, so args[0] to args[3]
// exist. A std::exception thrown here ends in RunPeerJob, which prints it and returns 1.
int Sync(char** args)
{
    TIMAPSession session;
    session.Host = QString::fromLatin1(args[0]);
    session.Port = atoi(args[1]);
    session.UserName = QString::fromLatin1(args[2]);
    session.Password = QString::fromLatin1(args[3]);
    session.Connect();
    session.Login();
    session.Select(QStringLiteral("INBOX"));
    session.FetchItems("1:*", TIMAPSession::fiUID | TIMAPSession::fiSize | TIMAPSession::fiFlags
                                  | TIMAPSession::fiEnvelope, false);
    // The count is read before Logout, so it does not depend on what logging out leaves in the
    // model.
    const int count = session.Model().MessageCount();
    session.Logout();
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    return PeerBenchMain(argc, argv, "--sync", 4, Sync);
}
