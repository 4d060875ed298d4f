#include "mail/model/CmsStreams.h"

#include <QDir>
#include <QDebug>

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
