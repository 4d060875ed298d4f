#include "shell/forms/FUiServices.h"

#include "foundation/CIniFile32.h"
#include "shell/CPaneLayout.h"
#include "shell/CSkinnedWindows.h"
#include "mail/model/CMailbox.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAccBar.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FDefaultMailer.h"
#include "shell/forms/FHelpFly.h"
#include "shell/forms/FHint.h"
#include "shell/forms/FHintBalloon.h"
#include "shell/ICalendarViews.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FShortcuts.h"
#include "shell/forms/FSpellOptions.h"
#include "shell/forms/FSplashPIM.h"
#include "shell/forms/FStatusPanels.h"
#include "shell/forms/FTavoConsole.h"
#include "shell/forms/FTavoConsoleHost.h"
#include "shell/forms/FTrayKit.h"
#include "shell/CMainNetworkHost.h"
#include "shell/forms/FUser.h"
#include "shell/forms/FWizardPIM.h"
#include "shell/forms/FWidgetSettings.h"
#include "shell/forms/FWindowKit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QCheckBox>
#include <QCursor>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QStatusBar>

#include <utility>

namespace {

void RunWhenNoModalWindow(const std::function<void()>& fn);

// Runs fn again once the modal window that was open has gone.
class TModalEndWatch final : public QObject {
public:
    TModalEndWatch(QWidget& modal, std::function<void()> fn) : QObject(&modal), FFn(std::move(fn))
    {
        modal.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(qApp, [fn = std::move(FFn)] { RunWhenNoModalWindow(fn); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> FFn;
};

// A question asked later, as the default-mailer one, waits for the window
// that asks the user now: opened inside its wait, the two stacked.
void RunWhenNoModalWindow(const std::function<void()>& fn)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        new TModalEndWatch(*modal, fn);
    else
        fn();
}

} // namespace

// Runs what waits for the frame's first paint once that paint is done.
class TFirstPaintWatch : public QObject {
public:
    explicit TFirstPaintWatch(QWidget& frame) : QObject(&frame) { frame.installEventFilter(this); }

    bool Painted = false;
    std::vector<std::function<void()>> Waiting;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        Painted = true;
        watched->removeEventFilter(this);
        // Queued, so that this paint reaches the screen first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (const std::function<void()>& fn : std::exchange(Waiting, {}))
                    RunWhenNoModalWindow(fn);
            },
            Qt::QueuedConnection);
        return false;
    }
};

namespace {
const int kSplashStatusKind = 6;
} // namespace

TFormUiServices::TFormUiServices() : ModalPrompts(QGuiApplication::platformName() != u"offscreen") {}

TFormUiServices::~TFormUiServices()
{
    Unbind();
}

void TFormUiServices::SetController(TFrmMain* main)
{
    Unbind();
    FMain = main;
    if (!main)
        return;
    FFrame = new TFrmApp(*main);
    FStatusPanels = new TStatusPanelsBar(FFrame->statusBar());
    FFrame->statusBar()->addWidget(FStatusPanels, 1);
    FFrame->OnToggleStatusWindow = [this] {
        if (FSplash)
            FSplash->setVisible(!FSplash->isVisible());
    };
    qApp->installEventFilter(new TInputNoteFilter([main] { main->NoteUserInput(); }, FFrame));
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, FFrame, [this](QSessionManager& manager) {
        if (!EndSession())
            manager.cancel();
    });
}

TStatusPanelsBar* TFormUiServices::StatusPanels() const
{
    return FStatusPanels.data();
}

// The tray goes first: it watches the frame and shows the controller's animation.
void TFormUiServices::Unbind()
{
    if (FMain) {
        TMainNetworkHost& host = FMain->MainNetworkHost();
        host.OnConsoleAlert = nullptr;
        host.ConsoleInFront = nullptr;
        host.RefillConsole = nullptr;
    }
    FTray.reset();
    delete FFrame;
    FFrame = nullptr;
    FPlaced = false;
    FMain = nullptr;
}

bool TFormUiServices::EndSession()
{
    return !FMain || FMain->QueryEndSession();
}

// Where windows can be shown, a message or question is shown to the user
// even before the frame is up or after it has gone (start-up questions, the
// exit's backup): nobody reads the program's standard output.
bool TFormUiServices::HasWindow() const
{
    return ModalPrompts;
}

// A prompt stands over the window in use (a dialog, the Scripts window): when
// it closes, the window manager gives that window back instead of raising
// the frame over it. Else over the frame while it shows.
QWidget* TFormUiServices::PromptOwner() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && active->windowType() != Qt::Popup && active->windowType() != Qt::ToolTip)
        return active;
    return FFrame && FFrame->isVisible() ? FFrame : nullptr;
}

// The splash stays on top of everything: it steps aside while a prompt waits.
TFormUiServices::TSplashAside::TSplashAside(TFrmSplashPIM* splash)
    : FSplash(splash && splash->isVisible() ? splash : nullptr)
{
    if (FSplash)
        FSplash->hide();
}

TFormUiServices::TSplashAside::~TSplashAside()
{
    if (FSplash)
        FSplash->show();
}

namespace {

QMessageBox::Icon IconOf(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Warning: return QMessageBox::Warning;
    case TMessageKind::Error: return QMessageBox::Critical;
    case TMessageKind::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}

const std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {pbOK, QMessageBox::Ok},       {pbCancel, QMessageBox::Cancel}, {pbYes, QMessageBox::Yes},
    {pbNo, QMessageBox::No},       {pbAbort, QMessageBox::Abort},   {pbRetry, QMessageBox::Retry},
    {pbIgnore, QMessageBox::Ignore}, {pbAll, QMessageBox::YesToAll},
    {pbNoToAll, QMessageBox::NoToAll},
};

} // namespace

void TFormUiServices::ShowMessage(const QString& text, TMessageKind kind)
{
    if (!HasWindow())
        return TConsoleUiServices::ShowMessage(text, kind);
    const TSplashAside aside(FSplash.get());
    QMessageBox box(IconOf(kind), QStringLiteral("Sorla"), text, QMessageBox::Ok, PromptOwner());
    box.exec();
}

int TFormUiServices::Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain)
{
    if (!HasWindow())
        return TConsoleUiServices::Ask(text, kind, buttons, defaultButton, dontAskAgain);
    const TSplashAside aside(FSplash.get());
    // A Yes/No question that may be silenced is the program's own prompt.
    if (dontAskAgain && (buttons & pbYes) && (buttons & pbNo)) {
        bool askAgain = !*dontAskAgain;
        const bool yes = ShowGenericPrompt(QStringLiteral("Sorla"), text, &askAgain, PromptOwner());
        *dontAskAgain = !askAgain;
        return yes ? pbYes : pbNo;
    }
    QMessageBox box(IconOf(kind), QStringLiteral("Sorla"), text, QMessageBox::NoButton, PromptOwner());
    for (const auto& [flag, button] : kButtons)
        if (buttons & flag) {
            box.addButton(button);
            if (flag == defaultButton)
                box.setDefaultButton(button);
        }
    QCheckBox* again = nullptr;
    if (dontAskAgain) {
        again = new QCheckBox(QStringLiteral("Please, don't ask again"));
        again->setChecked(*dontAskAgain);
        box.setCheckBox(again);
    }
    const int pressed = box.exec();
    if (dontAskAgain)
        *dontAskAgain = again->isChecked();
    for (const auto& [flag, button] : kButtons)
        if (pressed == button)
            return flag;
    return buttons & pbCancel ? pbCancel : pbNo;
}

namespace {

// A one-line prompt at least as wide as its title bar needs: the window
// manager shows the title with the program's name after it and its buttons
// beside it, and cut the title of a narrower box ("New fold…").
QString AskLine(QWidget* owner, const QString& caption, const QString& prompt, QLineEdit::EchoMode mode,
                const QString& value, bool* ok)
{
    QInputDialog dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(mode);
    dialog.setTextValue(value);
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    const QString shown = caption + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    constexpr int kTitleBarButtons = 140;
    const int width = QFontMetrics(titleFont).horizontalAdvance(shown) + kTitleBarButtons;
    // The dialog's layout sets its own minimum from its fields: the box's
    // field takes the width, less the margins around it.
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        field->setMinimumWidth(width - margins.left() - margins.right());
    }
    *ok = dialog.exec() == QDialog::Accepted;
    return dialog.textValue();
}

} // namespace

bool TFormUiServices::AskPassword(const QString& caption, const QString& prompt, QString& password)
{
    if (!HasWindow())
        return TConsoleUiServices::AskPassword(caption, prompt, password);
    bool ok = false;
    const QString typed = AskLine(PromptOwner(), caption, prompt, QLineEdit::Password, QString(), &ok);
    if (ok)
        password = typed;
    return ok;
}

bool TFormUiServices::AskText(const QString& caption, const QString& prompt, QString& value)
{
    if (!HasWindow())
        return TConsoleUiServices::AskText(caption, prompt, value);
    bool ok = false;
    const QString typed = AskLine(PromptOwner(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}

void TFormUiServices::SetStatusText(int kind, const QString& text)
{
    // The load's progress texts feed the splash window while it shows.
    if (kind == kSplashStatusKind && FSplash && FSplash->isVisible())
        FSplash->SetProgress(text);
    if (FStatusPanels)
        FStatusPanels->Update(kind, text);
    else
        TConsoleUiServices::SetStatusText(kind, text);
}

void TFormUiServices::ShowFrame()
{
    if (!FFrame)
        return;
    if (!FPlaced) {
        FFrame->PlaceAtStart();
        FPlaced = true;
        FFirstPaint = new TFirstPaintWatch(*FFrame);
    }
    if (FMain)
        FFrame->setWindowTitle(FMain->Caption.isEmpty() ? QStringLiteral("Sorla") : FMain->Caption);
    if (FMain && FMain->Settings.Position.Maximized)
        FFrame->showMaximized();
    else
        FFrame->show();
}

void TFormUiServices::AfterFramePainted(const std::function<void()>& fn)
{
    if (FFrame && FFrame->isVisible() && FFirstPaint && !FFirstPaint->Painted)
        FFirstPaint->Waiting.push_back(fn);
    else
        RunWhenNoModalWindow(fn);
}

void TFormUiServices::HideFrame()
{
    // The floating help goes with the frame it describes.
    if (FHelpFly)
        FHelpFly->hide();
    if (FFrame)
        FFrame->hide();
}

void TFormUiServices::RestoreFrame()
{
    if (!FFrame)
        return;
    FFrame->setWindowState(FFrame->windowState() & ~Qt::WindowMinimized);
    FFrame->show();
    FFrame->raise();
    FFrame->activateWindow();
}

void TFormUiServices::RunSetupWizard(TSetupWizardModel& model)
{
    if (!ModalPrompts)
        return TConsoleUiServices::RunSetupWizard(model);
    TFrmSetupWizardPIM wizard(model);
    wizard.exec();
}

bool TFormUiServices::SelectUser(TUserProfiles& profiles, QString& chosen)
{
    TFrmUser dialog(profiles, FFrame);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.Chosen();
    return true;
}

// With the frame shown, a notice is a balloon at the pointer, where the user looks.
void TFormUiServices::ShowNotice(const QString& text)
{
    if (!ModalPrompts || !FMain || !FFrame || !FFrame->isVisible())
        return TConsoleUiServices::ShowNotice(text);
    QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : FFrame;
    ::ShowHintBalloon(over, QCursor::pos(), text, 0, FMain->Settings.Skin);
}

void TFormUiServices::ShowHintBalloon(const QString& text, int kind)
{
    if (!FMain || !FFrame || !FFrame->isVisible())
        return TConsoleUiServices::ShowHintBalloon(text, kind);
    if (!ModalPrompts)
        TConsoleUiServices::ShowNotice(text);
    QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : FFrame;
    ::ShowHintBalloon(over, QCursor::pos(), text, kind, FMain->Settings.Skin);
}

void TFormUiServices::OpenComposeWindow(const TComposeRequest& request)
{
    if (!OpenCompose)
        return TConsoleUiServices::OpenComposeWindow(request);
    OpenCompose(request);
    // Offscreen nobody sees the window: the run's log says that it opened.
    if (!ModalPrompts)
        TConsoleUiServices::ShowNotice(QStringLiteral("Compose window opened")
                                       + (request.Address.isEmpty() ? QString()
                                                                    : QStringLiteral(" (to ") + request.Address + u')'));
}

void TFormUiServices::OpenMessageWindow(const QString& fileName)
{
    if (!OpenMessageFile)
        return TConsoleUiServices::OpenMessageWindow(fileName);
    OpenMessageFile(fileName);
}

bool TFormUiServices::CloseChildWindows()
{
    if (CloseComposers && !CloseComposers())
        return false;
    if (FFrame)
        FFrame->SaveLayout();
    return true;
}

QWidget* TFormUiServices::DefaultPane(int section, TFrmApp& frame)
{
    switch (section) {
    case ssShortcuts: return new TFrmShortcuts(*FMain);
    case ssAccounts: {
        auto* bar = new TFrmAccBar(FMain->Settings.Skin);
        bar->RefreshAccounts(FMain->Accounts());
        return bar;
    }
    default: return nullptr;
    }
}

namespace {

// The folder or view the settings name ("In" when none) opens.
void OpenStartFolder(TFrmMain& main)
{
    IMailStore* store = main.MailStore();
    const QString opened = main.Settings.Program.Opened.trimmed();
    TtwMailbox* folder = store ? store->FindMailbox(opened.isEmpty() ? QStringLiteral("In") : opened) : nullptr;
    if (ICommandTargets* targets = CommandTargets(); targets && folder)
        targets->OpenMailboxByName(folder->GetPath(false));
}

} // namespace

void TFormUiServices::StartupStep(TStartupStep step)
{
    if (!FFrame || !FMain)
        return;
    switch (step) {
    case TStartupStep::HideNewsMenus:
        // Nothing under it runs yet; the folder pane's news items are hidden as it is made.
        if (FFrame->Menus)
            FFrame->Menus->SetItemVisible(QStringLiteral("Newsgroups1"), false);
        break;
    case TStartupStep::RebuildFolderTree:
        // At the start the folder pane is not made yet and builds its own tree.
        RunMenuCommand(TMenuCommand::RefreshListofMailboxes1Click);
        break;
    case TStartupStep::DockPanes: {
        QList<QWidget*> panes;
        for (int section = 0; section < kSidebarSectionCount; ++section) {
            QWidget* pane = CreatePane ? CreatePane(section, *FFrame) : nullptr;
            panes << (pane ? pane : DefaultPane(section, *FFrame));
        }
        FFrame->SetPaneLayout(panes);
        FFrame->LoadLayout();
        break;
    }
    case TStartupStep::FillScriptsMenu:
        FFrame->InitUserButtons();
        FFrame->InitWinToolbar();
        break;
    case TStartupStep::LoadToolbarResources:
        FFrame->InitSkin();
        break;
    case TStartupStep::ApplySkinColours:
        FFrame->InitColours();
        break;
    case TStartupStep::BuildWindowsToolbar:
        FFrame->ShowOnlineState(FMain->Settings.Program.OnLine);
        FFrame->InitWinToolbar();
        break;
    case TStartupStep::OpenStartMailbox:
        OpenStartFolder(*FMain);
        break;
    case TStartupStep::ApplyInterfaceOptions:
        FFrame->SetInterfaceOptionsVisibility();
        break;
    case TStartupStep::ActivateTrayIcon:
        ActivateTray();
        break;
    case TStartupStep::ShowAuxWindows:
        ShowAuxWindows();
        break;
    }
}

// The windows that were open at the last close come back.
void TFormUiServices::ShowAuxWindows()
{
    const TProgramSettings& program = FMain->Settings.Program;
    if (INetworkBusyView* busy = FMain->MainNetworkHost().Busy.View; busy && program.ErrorVisible)
        busy->ShowProgressWindow();
    if (program.RemoteVisible)
        RunMenuCommand(TMenuCommand::ViewMessagesonServer1Click);
    if (program.TavoConsoleVisible && FFrame->Console)
        FFrame->Console->DisplayTavoConsole(true, false);
}

// --- Splash window ---

void TFormUiServices::ShowSplash()
{
    // The program block asks only when the command line wants a splash.
    if (!FSplash)
        FSplash = std::make_unique<TFrmSplashPIM>();
    FSplash->Init({});
}

void TFormUiServices::HideSplash()
{
    if (FSplash)
        FSplash->hide();
}

void TFormUiServices::FreeSplash()
{
    FSplash.reset();
}

void TFormUiServices::SetSplashProgress(const QString& text)
{
    if (FSplash)
        FSplash->SetProgressText(text);
}

void TFormUiServices::AddSplashLine(const QString& text)
{
    if (FSplash)
        FSplash->Memo->appendPlainText(text);
}

void TFormUiServices::SetSplashVersion(const QString& text)
{
    if (FSplash)
        FSplash->SetVersion(text);
}

// --- Tray ---

namespace {

// The tray menu's commands; those whose targets are not bound stay disabled.
TTrayCommands TrayCommands(TFrmMain& main)
{
    TTrayCommands commands;
    // As the menu's Exit: the command's owner refuses while a dialog box is
    // open. Without one the tray still closes the program.
    commands.Exit = [&main] {
        if (!RunMenuCommand(TMenuCommand::Exit1Click, {}))
            main.Exit1Click();
    };
    // Not while the spelling options are open.
    commands.ExitLocked = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmSpellOptions*>(window) && window->isVisible())
                return true;
        return false;
    };
    commands.Cancel = [&main] { main.MainNetworkHost().StopAllTasks(); };
    commands.Busy = [&main] { return main.MainNetworkHost().Busy.ControlsBusy(); };
    ICommandTargets* targets = CommandTargets();
    const TCommandRouter* router = CommandRouter();
    if (!targets || !router)
        return commands;
    // Items whose owner cannot run them stay disabled, as the frame's do.
    const auto menu = [router](TMenuCommand command) -> std::function<void()> {
        if (!router->CanRun(command))
            return {};
        return [router, command] { router->Run(command, {}); };
    };
    commands.NewMessage = menu(TMenuCommand::NewMessage);
    commands.CheckMail = [targets] { targets->CheckMail(QString()); };
    commands.ViewMailOnServer = menu(TMenuCommand::ViewMessagesonServer1Click);
    commands.Contacts = menu(TMenuCommand::OpenContacts);
    commands.AccountsSetup = menu(TMenuCommand::Accounts1Click);
    commands.Options = menu(TMenuCommand::Programpreferences1Click);
    commands.Filters = menu(TMenuCommand::Scripts1Click);
    return commands;
}

} // namespace

void TFormUiServices::ActivateTray()
{
    FTray = std::make_unique<TTrayKit>(FFrame, FMain->TrayAnimation(), FMain->Settings.Program, FMain->TempFolder,
                                       [this]() -> QWidget* { return FHelpFly; });
    FTray->Control.IsStarting = [main = FMain] { return main->Starting; };
    BindConsole();
    FTray->SetCommands(TrayCommands(*FMain));
    FTray->Activate(FMain->ProductName);
}

// The tray's clicks and the arrival of new mail reach the frame's console.
void TFormUiServices::BindConsole()
{
    TConsoleDisplay* console = FFrame ? FFrame->Console : nullptr;
    if (!console)
        return;
    TTrayConsole& hooks = FTray->Control.Console;
    hooks.Exists = [console] { return console->Exists(); };
    hooks.IsActive = [console] { return console->IsActive(); };
    hooks.BringToFront = [console] { console->BringToFront(); };
    hooks.Display = [console] { console->DisplayTavoConsole(false, false); };
    TMainNetworkHost& host = FMain->MainNetworkHost();
    host.OnConsoleAlert = [console, main = FMain] {
        console->DisplayTavoConsole(!main->Settings.Program.TavoConsoleForce, true);
    };
    host.ConsoleInFront = [console] {
        return console->IsActive() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    host.RefillConsole = [console] {
        if (TFrmTavoConsoleW* window = console->Console())
            window->InitMessages();
    };
}

bool TFormUiServices::CloseConsole()
{
    return FFrame && FFrame->Console && FFrame->Console->CloseTavoConsole();
}

void TFormUiServices::HideToTray()
{
    if (FTray)
        FTray->Control.HideToTray();
    else if (FFrame)
        FFrame->showMinimized();
}

// --- Floating help ---

TFrmHelpFly* TFormUiServices::HelpFly() const
{
    return FHelpFly;
}

void TFormUiServices::ShowHelpFly()
{
    if (!FFrame)
        return;
    if (!FHelpFly) {
        FHelpFly = new TFrmHelpFly(FMain->ProductName, FMain->Settings.Program.OnStartHelpFly, FFrame);
        FHelpFly->InitSkin(FMain->Settings.Skin);
        SkinnedWindows().Add(TSkinnedWindow::HelpFly, FHelpFly,
                             [fly = FHelpFly.data()](const TSkin& skin) { fly->InitSkin(skin); });
        FHelpFly->OnShowOnStartupChanged = [main = FMain](bool show) { main->Settings.Program.OnStartHelpFly = show; };
        FHelpFly->OnSavePosition = [this](const QRect&) {
            if (FMain && FMain->PositionFile())
                SaveFormPosition(*FMain->PositionFile(), QStringLiteral("HelpOnFly"), FHelpFly);
        };
    }
    FHelpFly->ShowFor(nullptr);
}

void TFormUiServices::HelpOnPath(const QString& file)
{
    if (FMain)
        FMain->HelpOnPath(file);
}

// The help names the frame's controls: it shows while the frame (or the
// help itself) is the active window, not over a composer or a message window.
void TFormUiServices::EngineTick()
{
    const QWidget* active = QApplication::activeWindow();
    if (FHelpFly)
        FHelpFly->Refresh(active && (active == FFrame || active == FHelpFly.data()));
}

// --- The close ---

void TFormUiServices::ShutdownStep(TShutdownStep step)
{
    switch (step) {
    case TShutdownStep::HideHint:
        if (FrmHint())
            FrmHint()->hide();
        break;
    case TShutdownStep::CloseBegins:
        if (OnCloseBegins)
            OnCloseBegins();
        break;
    case TShutdownStep::DetachTrayMenu:
        FTray.reset();
        break;
    case TShutdownStep::UnloadMessageList:
        if (OnUnloadMessageList)
            OnUnloadMessageList();
        break;
    case TShutdownStep::CloseToolWindows:
        if (FHelpFly && FHelpFly->isVisible())
            FHelpFly->close();
        if (FFrame)
            FFrame->PopupInfo().HidePopupInfo();
        if (OnCloseToolWindows)
            OnCloseToolWindows();
        break;
    case TShutdownStep::CloseShortcutsAndCalendar:
        if (ICalendarViews* calendar = CalendarViews())
            calendar->CloseCalendarWindows();
        break;
    default:
        break;
    }
}
