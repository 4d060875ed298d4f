// The one redaction of secrets in protocol traces and debug logs. Each
// connection keeps its own state, since some secrets follow on later lines.
#pragma once
#include <QString>

struct TRedactState {
    int SecretLinesAhead = 0;     // client lines still to hide (AUTH LOGIN)
    bool InExchange = false;      // inside a SASL exchange: hide client lines
};

// Program: the program's own log text (errors, reasons, fingerprints), which
// passes unless it is itself a command line carrying a secret.
enum class TTraceSide { Client, Server, Program };

// Gives the line as it may be written to a trace: the password of "PASS x",
// "AUTH PLAIN x", "AUTHINFO PASS x" and "tag LOGIN user pw", the digest of
// "APOP user digest", the two lines after "AUTH LOGIN" and the client's
// answers in an AUTH/AUTHENTICATE exchange become "****". A line its sender
// marked secret keeps only its command word.
QString RedactTraceLine(TRedactState& state, const QString& line, TTraceSide side = TTraceSide::Client,
                        bool markedSecret = false);
