#include "mail/model/CmsStreams.h"

#include <QBuffer>
#include <QDir>
#include <QIODevice>
#include <QDebug>

#include <cstring>
#include <exception>

TmsTempFileStream::TmsTempFileStream()
    : QTemporaryFile(QDir::tempPath() + QStringLiteral("/msXXXXXX"))
{
    setAutoRemove(true);
    open();
}

TmsTimer::TmsTimer() : Timer(std::make_unique<QTimer>())
{
    QObject::connect(Timer.get(), &QTimer::timeout, [this] { Tick(); });
}

TmsTimer::~TmsTimer() { Timer->stop(); }

void TmsTimer::SetInterval(int msecs)
{
    FInterval = msecs;
    Rearm();
}

void TmsTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Rearm();
}

void TmsTimer::SetOnTimer(std::function<void()> handler)
{
    OnTimer = std::move(handler);
    Rearm();
}

void TmsTimer::Rearm()
{
    Timer->stop();
    if (FInterval != 0 && FEnabled && OnTimer)
        Timer->start(FInterval);
}

void TmsTimer::Tick()
{
    if (!OnTimer)
        return;
    try {
        OnTimer();
    } catch (const std::exception& e) {
        qWarning() << "Timer handler failed:" << e.what();
    }
}

TmsTimeCounter::TmsTimeCounter()
{
    Timer.SetEnabled(false);
    Timer.SetOnTimer([this] { Tick(); });
}

void TmsTimeCounter::Tick()
{
    --FRemaining;
    if (FRemaining <= 0)
        FTimedOut = true;
}

void TmsTimeCounter::Start()
{
    FRemaining = TimeOut;
    Timer.SetEnabled(true);
}

void TmsTimeCounter::Stop() { Timer.SetEnabled(false); }

void TmsTimeCounter::Restart()
{
    FRemaining = TimeOut;
    FTimedOut = false;
    Timer.SetEnabled(true);
}

// --- TLineStream ---

void TLineStream::LoadFrom(QIODevice& source)
{
    // A message already in memory is shared, not copied: a 25 MB message
    // would otherwise be copied once more before parsing.
    if (auto* buffer = qobject_cast<QBuffer*>(&source)) {
        Data = buffer->data();
        buffer->seek(buffer->size());
    } else {
        source.seek(0);
        Data = source.readAll();
    }
    Reset();
}

void TLineStream::Reset()
{
    Pos = 0;
    FEnd = false;
    FLastEnded = false;
}

void TLineStream::SetPosition(qsizetype offset)
{
    Pos = std::clamp<qsizetype>(offset, 0, Data.size());
    FEnd = false;
}

bool TLineStream::ReadLine(QByteArray& line)
{
    QByteArrayView view;
    bool got = ReadLine(view);
    line = view.toByteArray();
    return got;
}

bool TLineStream::ReadLine(QByteArrayView& line)
{
    const qsizetype size = Data.size();
    if (Pos >= size) {
        line = {};
        FEnd = true;
        FLastEnded = false;
        return false;
    }
    const char* start = Data.constData() + Pos;
    const qsizetype window = std::min<qsizetype>(BlockSize, size - Pos);
    // Two memchr scans beat a byte loop on long lines such as Base64 blocks.
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', size_t(window)));
    qsizetype length = lf ? lf - start : window;
    if (const auto* cr = static_cast<const char*>(std::memchr(start, '\r', size_t(length))))
        length = cr - start;
    line = QByteArrayView(start, length);
    Pos += length;
    // Read through a const view: indexing the array itself would detach it
    // from the caller's buffer and copy the whole message.
    const QByteArrayView data(Data);
    // A piece of exactly one block that a break follows is a whole line.
    FLastEnded = Pos < size && (data[Pos] == '\r' || data[Pos] == '\n');
    if (FLastEnded) {
        // CR LF counts once.
        if (data[Pos] == '\r' && Pos + 1 < size && data[Pos + 1] == '\n')
            ++Pos;
        ++Pos;
    }
    return true;
}
