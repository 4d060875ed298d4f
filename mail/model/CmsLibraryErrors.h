// The error classes the message library raises where the platform's own would
// (the protocol clients' own are in mail/transport/CmsErrors.h).
#pragma once
#include <QString>

#include <stdexcept>

// Base of the library's errors; the text is what the user may be shown.
class EmsLibraryError : public std::runtime_error {
public:
    explicit EmsLibraryError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Bad input met by a character reader of the codings.
class EInOutError : public EmsLibraryError {
public:
    using EmsLibraryError::EmsLibraryError;
};

// An index outside a list.
class EListError : public EmsLibraryError {
public:
    explicit EListError(qsizetype index)
        : EmsLibraryError(QStringLiteral("List index out of bounds (%1)").arg(index)) {}
};
