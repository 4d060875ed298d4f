#include "mail/ui/forms/FMailWindows.h"

#include "mail/ui/forms/FMessageWindows.h"
#include "mail/ui/forms/FPreviewPane.h"
#include "mail/ui/forms/FWindowMenu.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CListLayout.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FListHeader.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CViewPages.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FAppViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "mail/model/CmsMessage.h"
#include "shell/forms/FStatusPanels.h"
#include "shell/forms/FTrayKit.h"
#include "shell/forms/FUiServices.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTreeView>

void TMailWindows::ListOpened()
{
    FPane.ShowOpenedFolder();
}

namespace {

// The list dock beside the preview (narrow) or above it, at the planned size;
// the frame remembers the size for its splitter.
void ApplyDockLayout(TFrmApp& frame, IMailSettings& settings, const TListLayoutPlan& plan)
{
    TMailArea& area = *frame.PnlMainMail;
    area.SetStacked(!plan.Narrow);
    if (plan.Size > 0) {
        area.Dock5Size = plan.Size;
        settings.ChangeSettings([&plan](TMainSettings& changed) {
            (plan.Narrow ? changed.Position.IdxWidth : changed.Position.IdxHeight) = plan.Size;
        });
    } else if (plan.HalfEach) {
        area.Dock5Size = area.height() / 2;
    }
    area.Relayout();
}

} // namespace

void TMailWindows::SetIndexOrientation(bool populate, TtwMailbox* opening)
{
    TFrmIndex& list = FPane.List();
    TListLayoutInput window = FPane.LayoutInput();
    TFrmApp* frame = FUi.Frame();
    const TMailArea* area = frame ? frame->PnlMainMail : nullptr;
    if (area) {
        const QSize list5 = area->PnlDock5->size();
        const QSize preview6 = area->PnlDock6->size();
        window.DocksEqual = list.WantsNarrowLayout(opening) ? list5.width() == preview6.width()
                                                            : list5.height() == preview6.height();
    }
    const TListLayoutPlan plan = list.SetIndexOrientation(populate, window, opening);
    FPane.ApplyLayout(plan);
    if (area)
        ApplyDockLayout(*frame, FSettings, plan);
    if (TFrmMsg* preview = FPreview ? FPreview->Form() : nullptr; preview && frame)
        preview->SetOrientation(FSettings.Settings().Program.IndexNarrow);
}

// "Show Pre&view Pane": the preview dock and its splitter come and go.
void TMailWindows::SetPreviewShown(bool shown)
{
    FPreviewShown = shown;
    TFrmApp* frame = FUi.Frame();
    if (!frame || !frame->PnlMainMail)
        return;
    TMailArea& area = *frame->PnlMainMail;
    area.PnlDock6->setVisible(shown);
    area.Splitter3->setVisible(shown && PanelHoldsControl(area.PnlDock6));
    area.Relayout();
}

int TMailWindows::ListWidth() const
{
    return FPane.ViewWidth();
}

void TMailWindows::SelectFolder(TtwMailbox* mailbox)
{
    if (QTreeWidgetItem* item = FTree && mailbox ? FTree->ItemOf(mailbox->FolderNode) : nullptr) {
        FTree->setCurrentItem(item);
        FTree->scrollToItem(item);
    }
    // As a click on its row: a folder of messages shows its list, whatever page was in front.
    if (TFrmApp* frame = FUi.Frame(); frame && mailbox && mailbox->ListsMessages)
        frame->SetView(mvMessages);
}

void TMailWindows::FocusList()
{
    FPane.View()->setFocus();
}

void TMailWindows::SetHeaderColours(const TListHeaderColours& colours)
{
    FPane.SetHeaderColours(colours);
}

QString TMailWindows::StatusText(int kind) const
{
    const TStatusPanelsBar* panels = FUi.StatusPanels();
    return panels ? panels->Panels().Text(kind) : QString();
}

bool TMailWindows::ModalDialogShown() const
{
    return QApplication::activeModalWidget() != nullptr;
}

bool TMailWindows::ListEnabled() const
{
    return FPane.View()->isEnabled();
}

void TMailWindows::RememberFocus()
{
    FFocus = QApplication::focusWidget();
}

void TMailWindows::RestoreFocus()
{
    if (FFocus && FFocus->isVisible() && FFocus->isEnabled())
        FFocus->setFocus();
    FFocus = nullptr;
}

// The frame holds the list, the folder tree and the message window.
void TMailWindows::SetInterfaceEnabled(bool enabled)
{
    if (QWidget* frame = FPane.window())
        frame->setEnabled(enabled);
    if (TTrayKit* tray = FUi.Tray(); tray && tray->PopupApp())
        tray->PopupApp()->setEnabled(enabled);
}

void TMailWindows::ClearMessageWindow()
{
    if (FPreview)
        FPreview->Clear();
}

void TMailWindows::WritePreview(TIndexItem* item, TmsMessage& message)
{
    if (FPreview)
        FPreview->Write(item, message);
}

QString TMailWindows::PreviewSelectedText() const
{
    TMessageViewer* viewer = FPreview ? FPreview->Viewer() : nullptr;
    return viewer ? viewer->Html().SelectedText() : QString();
}

QString TMailWindows::OpenMessageWindow(TIndexItem* item, TmsMessage& message)
{
    return FMessageWindows ? FMessageWindows->OpenMessageWindow(item, message) : QString();
}

void TMailWindows::AddWindowMenuItem(const QString& caption)
{
    if (FMessageWindows)
        FMessageWindows->AddWindowMenuItem(caption);
}

QObject* TMailWindows::WindowMenuWindow(int position) const
{
    return FUi.Frame() ? OpenWindowOfItem(*FUi.Frame(), position) : nullptr;
}

void TMailWindows::BringWindowToFront(QObject* window)
{
    if (auto* widget = qobject_cast<QWidget*>(window)) {
        widget->showNormal();
        widget->raise();
        widget->activateWindow();
    }
}

void TMailWindows::ItemGone(const TIndexItem* entry, TIndexItem* replacement)
{
    if (FMessageWindows)
        FMessageWindows->ForgetItem(entry, replacement);
}

TFrmMsg* TMailWindows::FormWindow(const QObject* form) const
{
    if (!form)
        return nullptr;
    if (TFrmMsg* window = FMessageWindows ? FMessageWindows->WindowOf(form) : nullptr)
        return window;
    TFrmMsg* preview = FPreview ? FPreview->Form() : nullptr;
    return preview == form ? preview : nullptr;
}

bool TMailWindows::WindowMessage(const QObject* form, TmsMessage& message) const
{
    const TFrmMsg* window = FormWindow(form);
    if (!window)
        return false;
    message.Assign(window->OwnMessage());
    return true;
}

TIndexItem* TMailWindows::WindowItem(const QObject* form) const
{
    const TFrmMsg* window = FormWindow(form);
    return window ? window->CommandItem() : nullptr;
}

void TMailWindows::RewriteWindow(const QObject* form, const TmsMessage* message)
{
    TFrmMsg* window = FormWindow(form);
    if (window && message)
        window->WriteMessage(*message, window->CommandItem(), false, window->ReadOnly());
    else if (window)
        window->Rewrite();
}

bool TMailWindows::IsPreviewForm(const QObject* form) const
{
    return form && FPreview && FPreview->Form() == form;
}

void TMailWindows::CloseWindow(const QObject* form)
{
    if (TFrmMsg* window = FormWindow(form); window && !window->IsPreview())
        window->close();
}

void TMailWindows::DeleteWindowMessage(const QObject* form)
{
    if (TFrmMsg* window = FormWindow(form))
        window->BtnDelClick();
}

QString TMailWindows::WindowInvitation(const QObject* form, int index) const
{
    TFrmMsg* window = FormWindow(form);
    return window ? window->Viewer().Display().Invitations().value(index) : QString();
}

void TMailWindows::SetFolderCaption(const QString& caption)
{
    if (TFrmApp* frame = FUi.Frame(); frame && frame->BtnMailbox)
        frame->BtnMailbox->setText(caption);
}

void TMailWindows::RewritePreview()
{
    if (TFrmMsg* preview = FPreview ? FPreview->Form() : nullptr; preview && FPreviewItem)
        preview->Rewrite();
}

void TMailWindows::EntryChanged(const TIndexItem* entry)
{
    if (TFrmMsg* preview = FPreview ? FPreview->Form() : nullptr; preview && ShowsEntry(preview->CommandItem(), entry))
        preview->ShowEntryState();
    if (FMessageWindows)
        FMessageWindows->EntryChanged(entry);
}

void TMailWindows::ShowPrintPreview(const QStringList& lines)
{
    if (FMessageWindows)
        FMessageWindows->ShowPrintPreview(lines);
}

void TMailWindows::HeadersChanged()
{
    if (TFrmMsg* preview = FPreview ? FPreview->Form() : nullptr)
        preview->HeadersChanged();
    if (FMessageWindows)
        for (TFrmMsg* window : FMessageWindows->Windows())
            window->HeadersChanged();
    TFrmApp* frame = FUi.Frame();
    if (!frame || !frame->Menus)
        return;
    // "Hide All Headers", "Show Short Headers", "Show Full Headers".
    const int mode = int(FPane.List().Settings().Mail.HeaderMode);
    if (QAction* item = frame->Menus->Action(QStringLiteral("Headers%1").arg(mode + 1)))
        item->setChecked(true);
}

void TMailWindows::ShowStatusStrip(bool shown)
{
    FPane.ShowStatusStrip(shown);
}

void TMailWindows::ShowOnlineToolbar(bool shown)
{
    FPane.ShowOnlineToolbar(shown);
}

bool TMailWindows::MessagePaneZoomable() const
{
    const TFrmApp* frame = FUi.Frame();
    const TMailArea* area = frame ? frame->PnlMainMail : nullptr;
    return area && FPreviewShown && PanelHoldsControl(area->PnlDock5) && PanelHoldsControl(area->PnlDock6);
}

bool TMailWindows::MessagePaneZoomed() const
{
    const TFrmApp* frame = FUi.Frame();
    return frame && frame->PnlMainMail && frame->PnlMainMail->Splitter3->Snapped();
}

// The splitter shuts the list and brings it back at the size it had.
void TMailWindows::SetMessagePaneZoomed(bool zoomed)
{
    TFrmApp* frame = FUi.Frame();
    if (frame && frame->PnlMainMail && frame->PnlMainMail->Splitter3->Snapped() != zoomed)
        frame->PnlMainMail->Splitter3->Snap();
}

bool TMailWindows::ListHasFocus() const
{
    return FPane.isAncestorOf(QApplication::focusWidget());
}

void TMailWindows::SetMenuChecked(const QString& itemName, bool checked)
{
    TFrmApp* frame = FUi.Frame();
    if (QAction* item = frame && frame->Menus ? frame->Menus->Action(itemName) : nullptr)
        item->setChecked(checked);
}
