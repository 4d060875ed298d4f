// The tray as the program uses it, in one piece: the icon, its animations,
// its menu, the new-mail notice, and the frame's minimise and restore bound
// to it. app/ makes one for the frame and binds the menu's commands.
#pragma once
#include "shell/CTrayAnimation.h"
#include "shell/CTrayControl.h"
#include "shell/forms/FTrayIcon.h"
#include "shell/forms/FTrayMenu.h"

#include <QObject>
#include <memory>

class TTrayKit : public QObject {
    Q_OBJECT
public:
    // tempFolder: where the built-in sound is written for the player.
    TTrayKit(QWidget* frame, const TProgramSettings& program, const QString& tempFolder,
             std::function<QWidget*()> helpFly = {});
    ~TTrayKit() override;

    TTrayIcon TrayIcon;
    TTrayAnimation Animation;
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
    QWidget* FFrame;
    std::unique_ptr<TTrayMenu> FMenu;
};
