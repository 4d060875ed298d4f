/*
 * Wires the tray's parts together: animation events go to the icon, the sound player and the
 * notice, while icon clicks and the frame's state changes go to Control. The constructor hangs
 * callbacks on an animation it does not own, and the destructor takes them off again.
 */
#include "shell/forms/FTrayKit.h"

#include "shell/CSoundPlayer.h"

#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

TTrayKit::TTrayKit(QWidget* frame, TTrayAnimation& animation, const TProgramSettings& program,
                   const QString& tempFolder, std::function<QWidget*()> helpFly)
    : Animation(animation), Frame(frame, std::move(helpFly)), Control(Frame, Animation, program), FAnimation(&animation),
      FFrame(frame)
{
    Animation.OnSetIcon = [this](const QString& name) { TrayIcon.SetIconName(name); };
    Animation.OnPlaySound = [tempFolder](const QString& file) { SoundPlayer::Play(file, tempFolder); };
    Animation.OnShowNotice = [this] { Notice.Show(); };
    TrayIcon.OnClick = [this] { Control.TrayIconClick(); };
    TrayIcon.OnDblClick = [this] { Control.TrayIconDblClick(); };
    if (frame)
        frame->installEventFilter(this);
}

TTrayKit::~TTrayKit()
{
    // The callbacks capture this kit, so a surviving animation must lose them; the QPointer is
    // null if the animation went first.
    if (FAnimation) {
        FAnimation->OnSetIcon = nullptr;
        FAnimation->OnPlaySound = nullptr;
        FAnimation->OnShowNotice = nullptr;
    }
    // FFrame is a plain pointer, so the kit must be destroyed before the frame, as
    // TFormUiServices::Unbind does.
    if (FFrame)
        FFrame->removeEventFilter(this);
}

void TTrayKit::SetCommands(const TTrayCommands& commands)
{
    FMenu = std::make_unique<TTrayMenu>(Control, commands);
    TrayIcon.SetPopupMenu(FMenu.get());
}

void TTrayKit::Activate(const QString& toolTip)
{
    TrayIcon.SetIconName(QStringLiteral("TRAYICON_0"));
    TrayIcon.SetToolTip(toolTip);
    TrayIcon.SetActive(true);
}

// The frame's minimise and restore are the application's.
bool TTrayKit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FFrame && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only crossing the minimised state counts: normal to maximised calls neither, maximised
        // to minimised calls AppMinimize.
        const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
        if (FFrame->isMinimized() && !wasMinimized)
            Control.AppMinimize();
        else if (!FFrame->isMinimized() && wasMinimized)
            Control.AppRestore();
    }
    return QObject::eventFilter(watched, event);
}
