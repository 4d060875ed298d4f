// The tray icon's animations: checking and sending run the six check frames
// at 100 ms (sending backwards), new mail runs four frames at 200 ms and
// raises its one-time alerts. The window side only sets the icon it is told.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

struct TProgramSettings;

enum class TTrayAnimationKind { None, NewMail, CheckMail, SendMail };

class TTrayAnimation : public QObject {
    Q_OBJECT
public:
    explicit TTrayAnimation(const TProgramSettings& program, QObject* parent = nullptr);

    // Number of the next frame (1-based).
    int AnimationFrame = 1;
    bool NewMailAnimating = false;
    // NewMailAnimating when a check or send animation replaced it.
    bool NewMailWasAnimating = false;
    // One-time alerts of an arrival; the start of a check clears them.
    bool SoundPending = false;
    bool NoticePending = false;
    // There is no portable keyboard light: the flag is kept, the light is not driven.
    bool LedAlert = false;
    bool ConsolePending = false;
    // The controller's new-mail indicator: set by the new-mail animation,
    // cleared by its stop; new mail filed into Trash or Junk Mail sets it
    // without an animation.
    bool NewMailIndicator = false;

    // Sets the tray's picture by its artwork name ("TRAYICON_0").
    std::function<void(const QString& iconName)> OnSetIcon;
    // Plays a sound file without waiting.
    std::function<void(const QString& file)> OnPlaySound;
    // Shows the "New Mail Received" notice without waiting.
    std::function<void()> OnShowNotice;

    QTimer TimerAnim;

    // Both return whether the new-mail animation was running.
    bool AnimateCheckMail();
    bool AnimateSendMail();
    void AnimateNewMail();
    void AnimateStop();
    void StopAnimatingNewMail();
    void ClearAlerts();

    TTrayAnimationKind Kind() const { return FKind; }
    // One step of the running animation, as the timer runs it.
    void TimerTick();

    // The file played for new mail: the user's sound, or the built-in one;
    // empty when the user's file is missing.
    QString NewMailSound() const;

private:
    void Start(TTrayAnimationKind kind, int interval);
    void SetIcon(const QString& name);
    void TimerAnimNewMail();
    void TimerAnimCheckMail();
    void TimerAnimSendMail();

    const TProgramSettings& FProgram;
    TTrayAnimationKind FKind = TTrayAnimationKind::None;
};
