// The cipher's failures: texts beginning "TCryptLib: ".
#pragma once
#include <QString>
#include <stdexcept>

class ECryptLibError : public std::runtime_error {
public:
    explicit ECryptLibError(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};
