#include "mail/ui/forms/FListEditRoutes.h"

#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/IMailFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The message window (or preview pane) whose page viewer has the keyboard focus.
TFrmMsg* MessageWindowOfFocusedViewer()
{
    bool inViewer = false;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        inViewer = inViewer || dynamic_cast<TMessageViewer*>(w) != nullptr;
        if (auto* window = dynamic_cast<TFrmMsg*>(w))
            return inViewer ? window : nullptr;
    }
    return nullptr;
}

// The control is the folder tree or inside it.
bool InFolderTree(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (dynamic_cast<TFrmMailboxesPane*>(w))
            return true;
    return false;
}

// An edit control with the focus copies its own selection.
void CopyFromEdit(QWidget* focus)
{
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        line->copy();
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        text->copy();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        plain->copy();
}

} // namespace

TListEditRoutes::TListEditRoutes(TMailController& controller, TMessageListPane& pane, std::function<TFrmMsg*()> preview)
    : FController(controller), FPane(&pane), FPreview(std::move(preview)),
      FRoutes(controller.Main().Commands(), "message list")
{
    RouteSelection();
    RouteClipboard();
}

bool TListEditRoutes::ListHasFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    return FPane && focus && FPane->isAncestorOf(focus);
}

// "Select &All" selects the page of the message window whose viewer has the
// focus, else every row of the list; "&Invert Selection" works on the list.
void TListEditRoutes::RouteSelection()
{
    FRoutes.Add(TMenuCommand::SelectAll1Click, [this](const TCommandSender&) {
        if (TFrmMsg* window = MessageWindowOfFocusedViewer())
            window->SelectAll1Click();
        else if (FPane)
            FPane->View()->selectAll();
    });
    FRoutes.Add(TMenuCommand::InvertSelection1Click, [this](const TCommandSender&) {
        if (FPane)
            InvertRowSelection(*FPane->View());
    });
    FRoutes.Add(TMenuCommand::TagDuplicates1Click, [this](const TCommandSender&) {
        if (FPane)
            FPane->List().TagDuplicates();
    });
}

// "&Copy" takes the preview's selected text first, else what has the focus:
// the list's messages, a viewer's selection, an edit's.
void TListEditRoutes::Copy() const
{
    TFrmMsg* preview = FPreview ? FPreview() : nullptr;
    const IMailWindows* windows = FController.Windows();
    if (preview && windows && windows->PreviewShown() && !windows->PreviewSelectedText().isEmpty())
        return preview->Copy1Click();
    if (ListHasFocus()) {
        if (FPane->List().SelectedCount() > 0)
            QGuiApplication::clipboard()->setText(FPane->List().SelectedMessagesText());
    } else if (TFrmMsg* window = MessageWindowOfFocusedViewer()) {
        window->Copy1Click();
    } else {
        CopyFromEdit(QApplication::focusWidget());
    }
}

// Cut works on the list with the focus; Paste also from the folder tree or a viewer.
void TListEditRoutes::RouteClipboard()
{
    FRoutes.Add(TMenuCommand::Copy1Click, [this](const TCommandSender&) { Copy(); });
    FRoutes.Add(TMenuCommand::Cut1Click, [this](const TCommandSender&) {
        if (ListHasFocus())
            FPane->Popup().Cut1Click();
    });
    FRoutes.Add(TMenuCommand::Paste1Click, [this](const TCommandSender&) {
        const bool enabled = ListHasFocus() || InFolderTree(QApplication::focusWidget()) || MessageWindowOfFocusedViewer();
        if (FPane && enabled)
            FPane->Popup().Paste1Click();
    });
}
