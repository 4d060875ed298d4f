// The tray as the program uses it, in one piece: the icon showing the
// controller's animation, the menu, the new-mail notice, and the frame's
// minimise and restore bound to it.
#pragma once
#include "shell/CTrayAnimation.h"
#include "shell/CTrayControl.h"
#include "shell/forms/FTrayIcon.h"
#include "shell/forms/FTrayMenu.h"

#include <QObject>
#include <QPointer>
#include <memory>

class TTrayKit : public QObject {
    Q_OBJECT
public:
    // The animation is the controller's: the kit shows its icons, plays its
    // sound and shows its notice until the kit goes. tempFolder: where the
    // built-in sound is written for the player.
    TTrayKit(QWidget* frame, TTrayAnimation& animation, const TProgramSettings& program, const QString& tempFolder,
             std::function<QWidget*()> helpFly = {});
    ~TTrayKit() override;

    TTrayIcon TrayIcon;
    TTrayAnimation& Animation;
    TWidgetTrayFrame Frame;
    TTrayControl Control;
    TNewMailNotice Notice;

    // Builds the menu on these commands.
    void SetCommands(const TTrayCommands& commands);
    TTrayMenu* PopupApp() const { return FMenu.get(); }
    // Puts the idle icon with the program's name as tip into the tray.
    void Activate(const QString& toolTip);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TTrayAnimation> FAnimation;
    QWidget* FFrame;
    std::unique_ptr<TTrayMenu> FMenu;
};
