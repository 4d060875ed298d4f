/*
 * Checks that passwords and login data are masked in protocol traces while the rest of each line
 * stays readable. RedactTraceLine takes one line at a time, and a TRedactState carries what
 * earlier lines announced, such as a login whose answers are still to come. The lines of one
 * exchange must therefore pass through the same state in their real order, replies of the server
 * included. The second table covers the program's own log lines, where ordinary text may hold the
 * same words as a command.
 */
#include "foundation/CRedact.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// One exchange: lines starting "C:" are the client's, "S:" the server's; a
// client line starting "C!" was marked secret by its sender.
QStringList Trace(const QStringList& lines)
{
    // One state for the entire exchange: a line after "AUTH LOGIN" looks like any other word, and
    // only the state tells that it is secret.
    TRedactState state;
    QStringList out;
    for (const QString& l : lines) {
        const TTraceSide side = l.startsWith("S:") ? TTraceSide::Server : TTraceSide::Client;
        // The two-character marker is cut off before the call and put back afterwards, so the
        // expected lists can be written in the same form as the input.
        out << l.left(2) + RedactTraceLine(state, l.mid(2), side, l.startsWith("C!"));
    }
    return out;
}

} // namespace

TEST(Redact, Exchanges)
{
    // After "AUTH LOGIN" two client lines are masked. A user name sent with the command uses up
    // the first, so only one more is masked and QUIT passes, although no final reply came between.
    // A reply such as 235 or 535 ends the waiting at once; for AUTHENTICATE the reply with the
    // command's tag does.
    struct { QStringList in; QStringList out; const char* why; } cases[] = {
        {{"C:USER joe", "C:PASS hunter2"}, {"C:USER joe", "C:PASS ****"}, "POP3 PASS"},
        {{"C:pass hunter 2"}, {"C:pass ****"}, "any case, blanks in the password"},
        {{"C:AUTHINFO USER joe", "C:AUTHINFO PASS pw"}, {"C:AUTHINFO USER joe", "C:AUTHINFO PASS ****"}, "NNTP"},
        {{"C:a1 LOGIN joe secret"}, {"C:a1 LOGIN joe ****"}, "IMAP LOGIN"},
        {{"C:x LOGIN \"j o\" \"s e\""}, {"C:x LOGIN \"j o\" ****"}, "quoted IMAP strings"},
        {{"C:AUTH PLAIN AGpvZQBwdw=="}, {"C:AUTH PLAIN ****"}, "SMTP AUTH PLAIN with initial response"},
        {{"C:AUTH LOGIN", "S:334 VXNlcm5hbWU6", "C:am9l", "S:334 UGFzc3dvcmQ6", "C:cHc=", "S:235 ok", "C:MAIL FROM:<a@b>"},
         {"C:AUTH LOGIN", "S:334 VXNlcm5hbWU6", "C:****", "S:334 UGFzc3dvcmQ6", "C:****", "S:235 ok", "C:MAIL FROM:<a@b>"},
         "the two lines after AUTH LOGIN"},
        {{"C:AUTH LOGIN am9l", "S:334 UGFzc3dvcmQ6", "C:cHc=", "C:QUIT"},
         {"C:AUTH LOGIN ****", "S:334 UGFzc3dvcmQ6", "C:****", "C:QUIT"}, "AUTH LOGIN with the user name"},
        {{"C:AUTH LOGIN", "S:535 no", "C:QUIT"}, {"C:AUTH LOGIN", "S:535 no", "C:QUIT"}, "a refusal ends it"},
        {{"C:a2 AUTHENTICATE CRAM-MD5", "S:+ PDE4OTYu", "C:am9lIDNkYmM4OGYw", "S:a2 OK done", "C:a3 SELECT INBOX"},
         {"C:a2 AUTHENTICATE CRAM-MD5", "S:+ PDE4OTYu", "C:****", "S:a2 OK done", "C:a3 SELECT INBOX"},
         "AUTHENTICATE responses until the tagged reply"},
        {{"C:A AUTHENTICATE PLAIN AGpvZQBwdw==", "S:A OK"}, {"C:A AUTHENTICATE PLAIN ****", "S:A OK"}, "SASL-IR"},
        {{"C!APOP joe c4c9334bac560ecc979e58001b3e22fb"}, {"C!APOP ****"}, "a line marked secret keeps its command word"},
        {{"C!a5 LOGIN {3}"}, {"C!a5 LOGIN ****"}, "marked secret with a tag"},
        {{"C!dXNlcm5hbWU="}, {"C!****"}, "a marked line of one word is the secret itself"},
        {{"C:RETR 1", "S:+OK PASS word in a message"}, {"C:RETR 1", "S:+OK PASS word in a message"}, "server lines stay"},
        {{"C:APOP joe c4c9334bac560ecc979e58001b3e22fb"}, {"C:APOP joe ****"}, "APOP digest, not marked"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trace(c.in), c.out) << c.why;
}

// The debug log holds the program's own lines: errors and reasons are read by
// people and pass; a command line that strays into it still loses its secret.
TEST(Redact, ProgramLines)
{
    // "LOGIN" as a second word is not enough to mask a line: "POP LOGIN error" stays while "a1
    // LOGIN joe secret" loses its last word. A leading blank marks the program's own text, so an
    // indented "PASS rejected" stays, whereas the same command at the start of a line is masked.
    struct { const char* in; const char* out; const char* why; } cases[] = {
        {" POP LOGIN error: The certificate of 127.0.0.1 is not trusted: self-signed certificate",
         " POP LOGIN error: The certificate of 127.0.0.1 is not trusted: self-signed certificate", "a refusal's reason"},
        {"POP LOGIN error: timed out", "POP LOGIN error: timed out", "not indented, still no tag"},
        {"  Certificate SHA-256 4F:0A:9C:11", "  Certificate SHA-256 4F:0A:9C:11", "a fingerprint"},
        {" PASS rejected by server", " PASS rejected by server", "indented: the program's text"},
        {"a1 LOGIN joe secret", "a1 LOGIN joe ****", "IMAP LOGIN"},
        {"PASS hunter2", "PASS ****", "POP3 PASS"},
        {"APOP joe c4c9334bac560ecc979e58001b3e22fb", "APOP joe ****", "APOP digest"},
        {"AUTHINFO PASS pw", "AUTHINFO PASS ****", "NNTP"},
        {"AUTH PLAIN AGpvZQBwdw==", "AUTH PLAIN ****", "AUTH PLAIN"},
    };
    for (const auto& c : cases) {
        // Each line gets a new state, since log lines do not belong to one exchange and a case
        // must not affect the next.
        TRedactState state;
        EXPECT_EQ(RedactTraceLine(state, QString::fromUtf8(c.in), TTraceSide::Program), QString::fromUtf8(c.out))
            << c.why;
    }
}
