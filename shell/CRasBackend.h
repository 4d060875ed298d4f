// What the dial-up object asks of the system's dial-up networking. The only
// backend shipped here finds no phone book: Linux has no such service, and the
// network is used as the system has set it up.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TRasConnection {
    QString Entry;
    int Handle = -1;
    QString Address; // empty: no IP address yet
};

class IRasBackend {
public:
    virtual ~IRasBackend() = default;
    // The phone-book entry names.
    virtual QStringList Entries() = 0;
    virtual QList<TRasConnection> Connections() = 0;
    // Dialling is possible at all.
    virtual bool CanDial() const = 0;
    // Starts dialling entry; 0 and the new handle, or the error code.
    virtual int Dial(const QString& entry, const QString& password, bool removePassword, int& handle) = 0;
    // Waits at most ms for the dial's progress; each step arrives as (state, error).
    virtual void Wait(int ms, const std::function<void(int state, int error)>& progress) = 0;
    virtual void HangUp(int handle) = 0;
    // The service's own text of an error code; empty when it has none.
    virtual QString ErrorText(int code) = 0;
    // The service's own text of a dial state; empty: the built-in text is used.
    virtual QString StateText(int state) = 0;
    // A monotonic clock in milliseconds.
    virtual qint64 Now() const = 0;
};

// No dial-up networking on this system.
class TNoRasBackend final : public IRasBackend {
public:
    QStringList Entries() override { return {}; }
    QList<TRasConnection> Connections() override { return {}; }
    bool CanDial() const override { return false; }
    int Dial(const QString&, const QString&, bool, int&) override { return -1; }
    void Wait(int, const std::function<void(int, int)>&) override {}
    void HangUp(int) override {}
    QString ErrorText(int) override { return {}; }
    QString StateText(int) override { return {}; }
    qint64 Now() const override;
};
