// The exceptions every client of the message library raises.
#pragma once
#include <QString>

#include <stdexcept>

// Message texts are kept as UTF-8 in what(); Message() gives them back as text.
class EmsError : public std::runtime_error {
public:
    explicit EmsError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A server answered with a failure; the message is its reply line as received.
class EmsServerError : public std::runtime_error {
public:
    explicit EmsServerError(const QByteArray& reply);
    QString Message() const { return QString::fromUtf8(what()); }
};

class EmsTimedOutError : public std::runtime_error {
public:
    EmsTimedOutError();
};

class EmsCanceledError : public std::runtime_error {
public:
    EmsCanceledError();
};

// A failed socket call: the "[100xx] ..." text of its code.
class EWinsockError : public std::runtime_error {
public:
    EWinsockError(int code, const QString& message);
    int Code() const { return FCode; }

private:
    int FCode;
};

// The server's certificate did not pass: the reason and the SHA-256
// fingerprint the user may approve for this account.
class EmsCertificateError : public EmsError {
public:
    EmsCertificateError(const QString& reason, const QString& fingerprint);
    QString Reason() const { return FReason; }
    QString Fingerprint() const { return FFingerprint; }

private:
    QString FReason;
    QString FFingerprint;
};
