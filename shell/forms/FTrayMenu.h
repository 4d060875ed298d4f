// The tray's menu, the "New Mail Received" notice and the frame as the tray
// sees it.
#pragma once
#include "shell/CTrayControl.h"

#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <functional>

// Commands of the tray menu; an unbound one leaves its item disabled.
struct TTrayCommands {
    std::function<void()> NewMessage;
    std::function<void()> CheckMail;
    // "&Cancel": every running task stopped; enabled while Busy answers true.
    std::function<void()> Cancel;
    std::function<bool()> Busy;
    std::function<void()> ViewMailOnServer;
    std::function<void()> Contacts;
    std::function<void()> AccountsSetup;
    std::function<void()> Options;
    std::function<void()> Filters;
    std::function<void()> Exit;
    // "E&xit Program" is disabled while this answers true.
    std::function<bool()> ExitLocked;
};

class TTrayMenu : public QMenu {
    Q_OBJECT
public:
    TTrayMenu(TTrayControl& tray, const TTrayCommands& commands, QWidget* parent = nullptr);

    QAction* HideApplication1 = nullptr;
    QAction* CancelProcess = nullptr;
    QAction* Exit1 = nullptr;

    // Brings the items up to date, as opening the menu does.
    void PopupAppPopup();

private:
    QAction* AddCommand(const QString& caption, const std::function<void()>& command);

    TTrayControl& FTray;
    TTrayCommands FCommands;
};

// The information box "You have new mail!": at most one, shown without waiting.
class TNewMailNotice {
public:
    void Show(QWidget* owner = nullptr);
    void Close();
    QMessageBox* Box() const { return FNotifyForm; }

private:
    QPointer<QMessageBox> FNotifyForm;
};

// The frame and the floating help behind the tray's commands.
class TWidgetTrayFrame : public ITrayFrame {
public:
    explicit TWidgetTrayFrame(QWidget* frame, std::function<QWidget*()> helpFly = {});

    bool FrameVisible() const override;
    bool FrameMinimized() const override;
    bool FrameMaximized() const override;
    void ShowFrameNormal() override;
    void ShowFrameMaximized() override;
    void MinimizeFrame() override;
    void HideFrame() override;
    void ActivateFrame() override;
    bool TrayAvailable() const override;
    void HideHelpFly() override;
    void ShowHelpFly() override;

private:
    QPointer<QWidget> FFrame;
    std::function<QWidget*()> FHelpFly;
    bool FHelpFlyHidden = false;
};
