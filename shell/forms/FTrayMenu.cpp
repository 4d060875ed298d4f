/*
 * Holds the tray's menu, the new-mail notice and the adapter through which the tray controller
 * works the frame. The menu keeps its own copy of the commands and asks their state each time it
 * opens. The notice and the adapter watch their widgets through QPointers, so a destroyed widget
 * turns their calls into no-ops or false answers.
 */
#include "shell/forms/FTrayMenu.h"

#include "shell/forms/FTrayIcon.h"

#include <QMessageBox>
#include <QWidget>

TTrayMenu::TTrayMenu(TTrayControl& tray, const TTrayCommands& commands, QWidget* parent)
    : QMenu(parent), FTray(tray), FCommands(commands)
{
    setObjectName(QStringLiteral("PopupApp"));
    HideApplication1 = addAction(tray.HideItemCaption, this, [this] { FTray.HideApplication1Click(); });
    HideApplication1->setObjectName(QStringLiteral("HideApplication1"));
    addSeparator();
    AddCommand(QStringLiteral("New &Message..."), FCommands.NewMessage);
    AddCommand(QStringLiteral("&Check Mail"), FCommands.CheckMail);
    CancelProcess = AddCommand(QStringLiteral("&Cancel"), FCommands.Cancel);
    CancelProcess->setObjectName(QStringLiteral("CancelProcess"));
    AddCommand(QStringLiteral("&View Mail on Server..."), FCommands.ViewMailOnServer);
    addSeparator();
    AddCommand(QStringLiteral("Contacts..."), FCommands.Contacts);
    AddCommand(QStringLiteral("&Accounts Setup..."), FCommands.AccountsSetup);
    AddCommand(QStringLiteral("&Options..."), FCommands.Options);
    AddCommand(QStringLiteral("&Filters..."), FCommands.Filters);
    addSeparator();
    Exit1 = AddCommand(QStringLiteral("E&xit Program"), FCommands.Exit);
    connect(this, &QMenu::aboutToShow, this, &TTrayMenu::PopupAppPopup);
}

void TTrayMenu::PopupAppPopup()
{
    // The tray goes first, so that the caption copied next is its current one.
    FTray.PopupAppPopup();
    HideApplication1->setText(FTray.HideItemCaption);
    // Calling an empty std::function throws, hence the tests before each call. An unbound
    // ExitLocked counts as not locked.
    Exit1->setEnabled(FCommands.Exit && !(FCommands.ExitLocked && FCommands.ExitLocked()));
    // Both must be bound: a Cancel without Busy stays disabled.
    CancelProcess->setEnabled(FCommands.Cancel && FCommands.Busy && FCommands.Busy());
}

QAction* TTrayMenu::AddCommand(const QString& caption, const std::function<void()>& command)
{
    QAction* action = addAction(caption);
    // Settled here for good, except for Exit1 and CancelProcess, which PopupAppPopup sets again.
    action->setEnabled(bool(command));
    if (command)
        connect(action, &QAction::triggered, this, [command] { command(); });
    return action;
}

void TNewMailNotice::Show(QWidget* owner)
{
    // An open box is reused, so a second mail raises it instead of stacking another, and owner
    // matters only when the box is made.
    if (!FNotifyForm) {
        FNotifyForm = new QMessageBox(QMessageBox::Information, QStringLiteral("New Mail Received"),
                                      QStringLiteral("You have new mail!"), QMessageBox::Ok, owner);
        FNotifyForm->setObjectName(QStringLiteral("NotifyForm"));
        // Closing deletes the box and so clears FNotifyForm; the next Show makes a new one.
        FNotifyForm->setAttribute(Qt::WA_DeleteOnClose);
        // Keeps the program's other windows usable while the notice is up.
        FNotifyForm->setModal(false);
    }
    FNotifyForm->show();
    FNotifyForm->raise();
}

void TNewMailNotice::Close()
{
    if (FNotifyForm)
        FNotifyForm->close();
}

TWidgetTrayFrame::TWidgetTrayFrame(QWidget* frame, std::function<QWidget*()> helpFly)
    : FFrame(frame), FHelpFly(std::move(helpFly))
{
}

bool TWidgetTrayFrame::FrameVisible() const
{
    return FFrame && FFrame->isVisible();
}

bool TWidgetTrayFrame::FrameMinimized() const
{
    return FFrame && FFrame->isMinimized();
}

bool TWidgetTrayFrame::FrameMaximized() const
{
    return FFrame && FFrame->isMaximized();
}

void TWidgetTrayFrame::ShowFrameNormal()
{
    if (FFrame)
        FFrame->showNormal();
}

void TWidgetTrayFrame::ShowFrameMaximized()
{
    if (FFrame)
        FFrame->showMaximized();
}

void TWidgetTrayFrame::MinimizeFrame()
{
    if (FFrame && !FFrame->isMinimized())
        FFrame->showMinimized();
}

void TWidgetTrayFrame::HideFrame()
{
    if (FFrame)
        FFrame->hide();
}

void TWidgetTrayFrame::ActivateFrame()
{
    if (!FFrame)
        return;
    // Raising only changes the stacking order; keyboard focus has to be asked for separately.
    FFrame->raise();
    FFrame->activateWindow();
}

bool TWidgetTrayFrame::TrayAvailable() const
{
    return TTrayIcon::Available();
}

void TWidgetTrayFrame::HideHelpFly()
{
    // Asked for at each call rather than stored, since the help window may be made later or be
    // gone.
    QWidget* help = FHelpFly ? FHelpFly() : nullptr;
    FHelpFlyHidden = help && help->isVisible();
    if (FHelpFlyHidden)
        help->hide();
}

void TWidgetTrayFrame::ShowHelpFly()
{
    // Only what minimising hid comes back: a help window the user closed stays closed.
    QWidget* help = FHelpFly ? FHelpFly() : nullptr;
    if (help && FHelpFlyHidden)
        help->show();
    // The mark serves once: a second call without a new hide shows nothing.
    FHelpFlyHidden = false;
}
