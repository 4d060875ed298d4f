// Small support classes of the message library: a self-deleting temporary file,
// a timer with a plain callback and a seconds countdown for time-outs.
#pragma once
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <memory>

// A fresh temporary file ("ms" prefix) opened for reading and writing; deleted
// when the stream is destroyed.
class TmsTempFileStream : public QTemporaryFile {
public:
    TmsTempFileStream();
    QString FileName() const { return fileName(); }
};

// Calls OnTimer every Interval milliseconds while enabled and a handler is set.
// An exception from the handler is reported and does not stop the timer.
class TmsTimer {
public:
    TmsTimer();
    ~TmsTimer();

    int Interval() const { return FInterval; }
    void SetInterval(int msecs);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    void SetOnTimer(std::function<void()> handler);

private:
    void Rearm();
    void Tick();

    int FInterval = 1000;
    bool FEnabled = true;
    std::function<void()> OnTimer;
    std::unique_ptr<QTimer> Timer;
};

// Counts seconds down from TimeOut; TimedOut is set when it reaches zero.
class TmsTimeCounter {
public:
    TmsTimeCounter();

    int TimeOut = 60;
    int Remaining() const { return FRemaining; }
    bool TimedOut() const { return FTimedOut; }

    void Start();
    void Stop();
    void Restart();
    // One second passed; the timer calls it, tests may too.
    void Tick();

private:
    TmsTimer Timer;
    int FRemaining = 0;
    bool FTimedOut = false;
};
