/*
 * Drives the tray picture with one timer shared by all the animations. An Animate call stores the
 * kind and interval through Start, and TimerTick then sends each timeout to the step method of
 * that kind. The steps share AnimationFrame and hand a picture name to OnSetIcon. Starting one
 * animation replaces the running one, and AnimateStop puts the resting icon back.
 */
#include "shell/CTrayAnimation.h"

#include "shell/CArtwork.h"
#include "shell/CSettingsSections.h"

#include <QFileInfo>

namespace {
const int kBusyInterval = 100;
const int kNewMailInterval = 200;
const int kCheckFrames = 6;
const int kNewMailFrames = 4;
} // namespace

TTrayAnimation::TTrayAnimation(const TProgramSettings& program, QObject* parent) : QObject(parent), FProgram(program)
{
    TimerAnim.setInterval(kNewMailInterval);
    connect(&TimerAnim, &QTimer::timeout, this, &TTrayAnimation::TimerTick);
}

bool TTrayAnimation::AnimateCheckMail()
{
    Start(TTrayAnimationKind::CheckMail, kBusyInterval);
    // Copied before the flag is cleared, or the result would always be false. Two starts in a row
    // after new mail return true and then false.
    NewMailWasAnimating = NewMailAnimating;
    NewMailAnimating = false;
    return NewMailWasAnimating;
}

bool TTrayAnimation::AnimateSendMail()
{
    Start(TTrayAnimationKind::SendMail, kBusyInterval);
    NewMailWasAnimating = NewMailAnimating;
    NewMailAnimating = false;
    return NewMailWasAnimating;
}

void TTrayAnimation::AnimateNewMail()
{
    Start(TTrayAnimationKind::NewMail, kNewMailInterval);
    NewMailAnimating = true;
    NewMailWasAnimating = true;
    NewMailIndicator = true;
    if (SoundPending) {
        // Cleared before the callback runs, so one arrival plays at most once even if the callback
        // leads back here. It is used up as well when there is no sound to play.
        SoundPending = false;
        const QString sound = NewMailSound();
        if (!sound.isEmpty() && OnPlaySound)
            OnPlaySound(sound);
    }
    if (NoticePending) {
        NoticePending = false;
        if (OnShowNotice)
            OnShowNotice();
    }
}

void TTrayAnimation::AnimateStop()
{
    // AnimationFrame is not reset, so the next animation goes on from the number this one reached.
    TimerAnim.stop();
    FKind = TTrayAnimationKind::None;
    SetIcon(QStringLiteral("TRAYICON_0"));
    NewMailAnimating = false;
    NewMailWasAnimating = false;
    NewMailIndicator = false;
}

void TTrayAnimation::StopAnimatingNewMail()
{
    // Both conditions are needed: a running check or send has cleared NewMailAnimating and is left
    // alone. An indicator that was set without an animation also stays.
    if (TimerAnim.isActive() && NewMailAnimating)
        AnimateStop();
}

void TTrayAnimation::ClearAlerts()
{
    SoundPending = NoticePending = LedAlert = ConsolePending = false;
}

QString TTrayAnimation::NewMailSound() const
{
    if (!FProgram.UserSound)
        return Artwork::Path(QStringLiteral("SOUND1"));
    const QString file = FProgram.SoundFile.trimmed();
    // A missing file plays nothing: the built-in sound is not a stand-in.
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

void TTrayAnimation::TimerTick()
{
    switch (FKind) {
    case TTrayAnimationKind::NewMail: TimerAnimNewMail(); break;
    case TTrayAnimationKind::CheckMail: TimerAnimCheckMail(); break;
    case TTrayAnimationKind::SendMail: TimerAnimSendMail(); break;
    case TTrayAnimationKind::None: break;
    }
}

void TTrayAnimation::Start(TTrayAnimationKind kind, int interval)
{
    // Restarting the timer begins a full interval, so the first picture of a check appears after
    // 100 ms, not at once.
    FKind = kind;
    TimerAnim.setInterval(interval);
    TimerAnim.start();
}

void TTrayAnimation::SetIcon(const QString& name)
{
    if (OnSetIcon)
        OnSetIcon(name);
}

void TTrayAnimation::TimerAnimNewMail()
{
    SetIcon(QStringLiteral("TRAYICONNEW_%1").arg(AnimationFrame));
    if (++AnimationFrame > kNewMailFrames)
        AnimationFrame = 1;
}

void TTrayAnimation::TimerAnimCheckMail()
{
    // The frame number is public and shared with the other animations, so it is brought into 1 to
    // 6 before it becomes part of a name.
    if (AnimationFrame < 1 || AnimationFrame > kCheckFrames)
        AnimationFrame = 1;
    SetIcon(QStringLiteral("TRAYICONCHECK_%1").arg(AnimationFrame));
    if (++AnimationFrame > kCheckFrames)
        AnimationFrame = 1;
}

// The check frames backwards; the frame number is taken as it is, so a name
// without artwork shows an empty icon for one step.
void TTrayAnimation::TimerAnimSendMail()
{
    // Starting at 1 this shows frame 1, then wraps to 6 and goes on with 5, 4 and so on.
    SetIcon(QStringLiteral("TRAYICONCHECK_%1").arg(AnimationFrame));
    if (--AnimationFrame < 1)
        AnimationFrame = kCheckFrames;
}
