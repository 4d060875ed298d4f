// The interpreter's one exception: a statement written wrongly, or a value a
// statement cannot work with. It ends the run; its text is the statement's own.
#pragma once
#include <QString>

#include <stdexcept>

class ESyntaxError : public std::runtime_error {
public:
    explicit ESyntaxError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Raises the statement's fixed text.
[[noreturn]] inline void Fail(const char* text)
{
    throw ESyntaxError(QString::fromUtf8(text));
}
