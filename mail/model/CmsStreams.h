// Small support classes of the message library: a self-deleting temporary file,
// the line reader of the parser, a timer with a plain callback and a seconds
// countdown for time-outs.
#pragma once
#include <QByteArray>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <memory>

#include "foundation/CNetworkDefaults.h"

// A fresh temporary file ("ms" prefix) opened for reading and writing; deleted
// when the stream is destroyed.
class TmsTempFileStream : public QTemporaryFile {
public:
    TmsTempFileStream();
    QString FileName() const { return fileName(); }
};

// A message held in memory and read line by line. A line ends at CR LF, CR or
// LF; the break is not returned. Every other byte, NUL included, is text. A
// line longer than a block comes back in pieces of BlockSize bytes.
class TLineStream {
public:
    static constexpr int BlockSize = 32768;

    TLineStream() = default;
    explicit TLineStream(QByteArray data) : Data(std::move(data)) {}

    // Copies the whole device from its start and rewinds.
    void LoadFrom(QIODevice& source);
    const QByteArray& Bytes() const { return Data; }

    // The next line; false (line empty, End set) when the data has run out.
    bool ReadLine(QByteArray& line);
    // The same without a copy; the view lives as long as the stream's data.
    bool ReadLine(QByteArrayView& line);
    // Back to the first line.
    void Reset();
    // Reads on from offset (a line start met before).
    void SetPosition(qsizetype offset);

    bool End() const { return FEnd; }
    // Offset of the first byte not read yet.
    qsizetype Position() const { return Pos; }
    qsizetype Remaining() const { return Data.size() - Pos; }
    // The line last read was ended by a line break (not by the end of the data).
    bool LastLineEnded() const { return FLastEnded; }

private:
    QByteArray Data;
    qsizetype Pos = 0;
    bool FEnd = false;
    bool FLastEnded = false;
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

    int TimeOut = kDefaultTimeOut;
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
