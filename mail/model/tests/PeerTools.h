// Runs the reference tools the codings are checked against (python3, qprint,
// base64, uuencode, iconv) and hands back what they print.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's standard output for the given input; fails the running test
// when the program cannot be started or exits with an error.
QByteArray RunPeer(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// Debian's python3 running the script with the input on stdin.
QByteArray RunPython(const QByteArray& script, const QByteArray& input = {});
bool PeerAvailable(const QString& program);

#include <ostream>

// Readable QString and QByteArray values in test failures.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);

// Empty when equal, else where and how two byte texts first differ.
std::string FirstDifference(const QByteArray& ours, const QByteArray& theirs);
