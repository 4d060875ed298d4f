// A step of the load sequence that cannot go on; the text is for the user.
#pragma once
#include <QString>
#include <stdexcept>

class ELoadError : public std::runtime_error {
public:
    explicit ELoadError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};
