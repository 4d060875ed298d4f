/*
 * Keeps the opened message windows in opening order in FOpen, each with its item in the window
 * menu. Open() builds a window, places it, hooks its callbacks, lists it and then writes the
 * message into it. What the window later asks goes either to the mail controller, fetched anew
 * through FController() on each call because there may be none, or to this object and its own
 * callbacks. Closing comes back through Closed(), which drops the entry and renumbers the rest;
 * the window's commands go through RunCommand().
 */
#include "mail/ui/forms/FMessageWindows.h"

#include "mail/ui/forms/FFileDrops.h"
#include "mail/ui/forms/FWindowMenu.h"
#include "foundation/FOpenFiles.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CMessageWindowCommands.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FWidgetSettings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// One entry serves all the windows, so each new one starts from the place last saved.
const QString kViewWindow = QStringLiteral("ViewWindow");

} // namespace

TMessageWindows::TMessageWindows(TFrmApp& frame, IMailFrame& mail, std::function<TMailController*()> controller)
    : FFrame(frame), FMail(mail), FController(std::move(controller))
{
}

TMessageWindows::~TMessageWindows()
{
    for (const TOpen& open : std::as_const(FOpen))
        if (open.Window) {
            // Emptied before the delete, so that nothing the window does while it goes can call
            // Closed(), which would change FOpen during this loop.
            open.Window->OnClosed = nullptr;
            open.Window->OnCommand = nullptr;
            open.Window->OnSwitchesChanged = nullptr;
            open.Window->OnInstantReply = nullptr;
            open.Window->OnCloseOnReply = nullptr;
            open.Window->OnAddressMenu = nullptr;
            open.Window->OnStatus = nullptr;
            open.Window->HighlightTerms = nullptr;
            delete open.Window;
        }
}

QList<TFrmMsg*> TMessageWindows::Windows() const
{
    QList<TFrmMsg*> windows;
    for (const TOpen& open : FOpen)
        if (open.Window)
            windows << open.Window;
    return windows;
}

TFrmMsg* TMessageWindows::WindowOf(const QObject* form) const
{
    // A null form finds nothing, since entries without a window are passed over before the
    // comparison.
    for (const TOpen& open : FOpen)
        if (open.Window && open.Window == form)
            return open.Window;
    return nullptr;
}

TFrmMsg* TMessageWindows::Open(TIndexItem* item, const TmsMessage& message, bool readOnly)
{
    auto* window = new TFrmMsg(FMail, false);
    window->resize(640, 480);
    if (TIniFile32* positions = FMail.PositionFile()) {
        // The next window opens 24 pixels further down and right.
        LoadFormPosition(*positions, kViewWindow, window, true);
        // Saved on opening, not only on closing, so a second window opened while this one is up is
        // already shifted.
        SaveFormPosition(*positions, kViewWindow, window, true);
    }
    window->setWindowTitle(message.Subject);
    window->OnOpenFile = [](const QString& path) { return OpenAttachmentFile(path); };
    HookController(*window);
    HookOwner(*window);
    // Appended at the end, where AddWindowMenuItem() looks for the window it belongs to; the menu
    // item is filled in there.
    FOpen << TOpen{window, nullptr};
    Renumber();
    window->show();
    window->WriteMessage(message, item, true, readOnly);
    window->raise();
    window->activateWindow();
    return window;
}

// What the window asks of the mail controller while there is one.
void TMessageWindows::HookController(TFrmMsg& w)
{
    TFrmMsg* window = &w;
    window->HighlightTerms = [this] {
        TMailController* c = FController();
        return c ? c->FocusTerms() : QStringList();
    };
    window->Viewer().OnGoToNewsgroup = [this](const QString& url) {
        if (TMailController* c = FController())
            c->GoToNewsgroup(url);
    };
    window->Viewer().OnNewMessageTo = [this](const QString& url) {
        if (TMailController* c = FController())
            c->NewMessageTo(url);
    };
    TFileDropFilter::Install(window, [this](const QStringList& files) {
        if (TMailController* c = FController())
            c->DropFiles(files);
    });
    window->OnStatus = [this](int kind, const QString& text) {
        if (TMailController* c = FController())
            c->UpdateStatusMessage(kind, text);
    };
}

// What the window tells this list and its owner.
void TMessageWindows::HookOwner(TFrmMsg& w)
{
    TFrmMsg* window = &w;
    window->OnClosed = [this](TFrmMsg& w) { Closed(w); };
    window->OnCommand = [this](TFrmMsg& w, TMsgCommand command) { RunCommand(w, command); };
    window->OnInstantReply = [this](TFrmMsg& w, const QString& text) {
        if (OnInstantReply)
            OnInstantReply(w, text);
    };
    window->OnCloseOnReply = [this](TFrmMsg& w) {
        // Read at the moment of the reply, so a changed setting applies to windows already open.
        if (FMail.Settings().Program.CloseOnReply)
            w.close();
    };
    window->OnAddressMenu = [this](const QString& address, const QPoint& global) {
        if (OnAddressMenu)
            OnAddressMenu(address, global);
    };
    window->OnSwitchesChanged = [this](TFrmMsg& w) {
        if (OnSwitchesChanged)
            OnSwitchesChanged(w);
    };
}

QString TMessageWindows::OpenMessageWindow(TIndexItem* item, TmsMessage& message)
{
    return Open(item, message, false)->windowTitle();
}

// The item belongs to the window opened last, so this has to be called before another is opened.
// Nothing happens when the list is empty or that window is gone.
void TMessageWindows::AddWindowMenuItem(const QString& caption)
{
    if (FOpen.isEmpty() || !FOpen.last().Window)
        return;
    FOpen.last().MenuItem = AddOpenWindowItem(FFrame, FOpen.last().Window, caption);
}

bool TMessageWindows::OpenFileMessageWindow(TmsMessage& message, const TFileMessageView& view)
{
    TFrmMsg* window = Open(nullptr, message, true);
    window->ShowWithoutFolder();
    window->setWindowTitle(view.Caption);
    AddWindowMenuItem(view.MenuCaption);
    return true;
}

void TMessageWindows::ShowPrintPreview(const QStringList& lines)
{
    // The leading :: in the call below is needed: inside this class the plain name means this
    // method, which takes only the lines.
    const TProgramSettings& program = FMail.Settings().Program;
    ::ShowPrintPreview(lines, {program.MessageFont, program.MessageFontSize}, QApplication::activeWindow());
}

void TMessageWindows::ForgetItem(const TIndexItem* item, TIndexItem* replacement)
{
    for (const TOpen& open : std::as_const(FOpen))
        if (open.Window)
            open.Window->ForgetItem(item, replacement);
}

// Open() does not look for a window already showing the item, so several may show one entry and
// the loop goes on after a match.
void TMessageWindows::EntryChanged(const TIndexItem* entry)
{
    for (const TOpen& open : std::as_const(FOpen))
        if (open.Window && ShowsEntry(open.Window->CommandItem(), entry))
            open.Window->ShowEntryState();
}

void TMessageWindows::KeepPosition(TFrmMsg& window)
{
    // A maximized window is left out, so the last normal size and place stay stored.
    if (TIniFile32* positions = FMail.PositionFile(); positions && !window.isMaximized())
        SaveFormPosition(*positions, kViewWindow, &window, false);
}

void TMessageWindows::Renumber()
{
    // Tag follows the place in the list: when the second of three windows closes, the third goes
    // from 2 to 1.
    for (int i = 0; i < FOpen.size(); ++i)
        if (FOpen[i].Window)
            FOpen[i].Window->setProperty("Tag", i);
}

// The window's menu item goes, the list closes up; an empty list disables the menu.
void TMessageWindows::Closed(TFrmMsg& window)
{
    KeepPosition(window);
    // Runs backwards so that removeAt() does not shift entries still to be visited. Entries whose
    // window is already gone are swept out too. The window itself is not deleted here.
    for (int i = FOpen.size() - 1; i >= 0; --i)
        if (!FOpen[i].Window || FOpen[i].Window == &window) {
            delete FOpen[i].MenuItem;
            FOpen.removeAt(i);
        }
    Renumber();
    if (QMenu* menu = FFrame.Menus ? FFrame.Menus->Menu(QStringLiteral("WindowMenu")) : nullptr)
        menu->menuAction()->setEnabled(!menu->actions().isEmpty());
}

namespace {

// The window as the reply bar's commands see it.
class TWindowView final : public IMessageWindowView {
public:
    // Borrows the window for the length of one command. Keeping the position comes in as a
    // function because it needs the position file, which the view does not hold.
    TWindowView(TFrmMsg& window, std::function<void()> keepPosition)
        : FWindow(window), FKeepPosition(std::move(keepPosition))
    {
    }
    bool ReadOnly() const override { return FWindow.ReadOnly(); }
    const TmsMessage& OwnMessage() const override { return FWindow.OwnMessage(); }
    TIndexItem* CommandItem() const override { return FWindow.CommandItem(); }
    TCommandSender Sender() override { return {TCommandSender::TKind::MessageWindow, &FWindow}; }
    void ForgetItem(TIndexItem* item) override { FWindow.ForgetItem(item); }
    void KeepPosition() override { FKeepPosition(); }
    void Close() override { FWindow.close(); }

private:
    TFrmMsg& FWindow;
    std::function<void()> FKeepPosition;
};

} // namespace

void TMessageWindows::RunCommand(TFrmMsg& window, TMsgCommand command)
{
    TMailController* controller = FController();
    if (!controller)
        return;
    // The view and its function refer to the window and to this object, so neither may be kept
    // beyond Run().
    TWindowView view(window, [this, &window] { KeepPosition(window); });
    TMessageWindowCommands commands(*controller);
    commands.SaveMessage = SaveMessage;
    commands.Run(view, command);
}
