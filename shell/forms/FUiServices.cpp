#include "shell/forms/FUiServices.h"

#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/forms/FAccBar.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FShortcuts.h"
#include "shell/forms/FWindowKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QStatusBar>

TFormUiServices::TFormUiServices() = default;

TFormUiServices::~TFormUiServices()
{
    delete FFrame;
}

void TFormUiServices::SetController(TFrmMain* main)
{
    FMain = main;
    delete FFrame;
    FFrame = nullptr;
    FPlaced = false;
    if (!main)
        return;
    FFrame = new TFrmApp(*main);
    qApp->installEventFilter(new TInputNoteFilter(
        [this] {
            if (OnUserInput)
                OnUserInput();
        },
        FFrame));
}

bool TFormUiServices::HasWindow() const
{
    // Nobody can answer a dialog on the offscreen platform.
    return FFrame && FFrame->isVisible() && QGuiApplication::platformName() != u"offscreen";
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
};

} // namespace

void TFormUiServices::ShowMessage(const QString& text, TMessageKind kind)
{
    if (!HasWindow())
        return TConsoleUiServices::ShowMessage(text, kind);
    QMessageBox box(IconOf(kind), QStringLiteral("Sorla"), text, QMessageBox::Ok, FFrame);
    box.exec();
}

int TFormUiServices::Ask(const QString& text, TMessageKind kind, int buttons, int defaultButton, bool* dontAskAgain)
{
    if (!HasWindow())
        return TConsoleUiServices::Ask(text, kind, buttons, defaultButton, dontAskAgain);
    QMessageBox box(IconOf(kind), QStringLiteral("Sorla"), text, QMessageBox::NoButton, FFrame);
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

bool TFormUiServices::AskPassword(const QString& caption, const QString& prompt, QString& password)
{
    if (!HasWindow())
        return TConsoleUiServices::AskPassword(caption, prompt, password);
    bool ok = false;
    const QString typed = QInputDialog::getText(FFrame, caption, prompt, QLineEdit::Password, QString(), &ok);
    if (ok)
        password = typed;
    return ok;
}

bool TFormUiServices::AskText(const QString& caption, const QString& prompt, QString& value)
{
    if (!HasWindow())
        return TConsoleUiServices::AskText(caption, prompt, value);
    bool ok = false;
    const QString typed = QInputDialog::getText(FFrame, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}

void TFormUiServices::SetStatusText(int kind, const QString& text)
{
    if (FFrame)
        FFrame->statusBar()->showMessage(text);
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
    }
    if (FMain)
        FFrame->setWindowTitle(FMain->Caption.isEmpty() ? QStringLiteral("Sorla") : FMain->Caption);
    if (FMain && FMain->Settings.Position.Maximized)
        FFrame->showMaximized();
    else
        FFrame->show();
}

void TFormUiServices::HideFrame()
{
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

bool TFormUiServices::CloseChildWindows()
{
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

void TFormUiServices::StartupStep(TStartupStep step)
{
    if (!FFrame || !FMain)
        return;
    switch (step) {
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
    case TStartupStep::ApplyInterfaceOptions:
        FFrame->PositionIndexPC();
        break;
    default:
        break;
    }
}
