// The command line as a letter string: position n holds the letter of
// argument n ("s" send, "c" check, "m" mail to, "q" quit, "r" script,
// "e" message file, "d" edit file, "x" in position 1: attach every argument).
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

constexpr int kCommandLetters = 53;

struct TCommandLine {
    QString Letters = QString(kCommandLetters, QLatin1Char(' '));
    // "/reinstallmailer": register silently, then end.
    bool ReinstallMailer = false;

    bool Has(QChar letter) const { return Letters.contains(letter); }
    // The argument after the first occurrence of the letter; none when the
    // letter is missing or nothing follows it.
    bool Value(const QStringList& arguments, QChar letter, QString& value) const;
};

// Switches count only by their exact names, with "/" or "-", in any letter
// case, and only in the first 53 positions. A first argument that is no switch
// attaches files when it holds no "/" or names an existing file (isFile).
TCommandLine CompileCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& isFile);
