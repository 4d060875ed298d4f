// The separate message windows of the running program: each opens offset
// from the last ("ViewWindow" of the positions file), has its item in the
// frame's "&Window" menu and hands its reply bar's commands to
// TMessageWindowCommands. Messages of files open read-only
// (IMessageWindowOpener).
#pragma once
#include "shell/IMessageWindowOpener.h"

#include <QList>
#include <QPointer>

#include <functional>

class QAction;
class IMailFrame;
class QPoint;
class TFrmApp;
class TFrmMsg;
class TIndexItem;
class TMailController;
class TmsMessage;
enum class TMsgCommand;

class TMessageWindows final : public IMessageWindowOpener {
public:
    TMessageWindows(TFrmApp& frame, IMailFrame& mail, std::function<TMailController*()> controller);
    ~TMessageWindows() override;

    // A new window showing the item's message; its caption, empty when none was made.
    QString OpenMessageWindow(TIndexItem* item, TmsMessage& message);
    // The "&Window" menu's item of the window opened last.
    void AddWindowMenuItem(const QString& caption);
    bool OpenFileMessageWindow(TmsMessage& message, const TFileMessageView& view) override;

    // The store let go of the item: the windows act on its replacement (none: nothing).
    void ForgetItem(const TIndexItem* item, TIndexItem* replacement);
    // The entry changed in the store: the windows showing it colour their header bars anew.
    void EntryChanged(const TIndexItem* entry);
    TFrmMsg* WindowOf(const QObject* form) const;
    // The print preview of the lines, modal over the active window.
    void ShowPrintPreview(const QStringList& lines);
    QList<TFrmMsg*> Windows() const;
    // A window flipped a remote-content switch: the other message windows take it up.
    std::function<void(TFrmMsg& window)> OnSwitchesChanged;
    // A window's instant reply to send.
    std::function<void(TFrmMsg& window, const QString& text)> OnInstantReply;
    // "&Save Message" of a window: its own message through the save dialog.
    std::function<void(TmsMessage& message)> SaveMessage;
    // A window's address pop-up (its links and header address).
    std::function<void(const QString& address, const QPoint& global)> OnAddressMenu;

private:
    TFrmMsg* Open(TIndexItem* item, const TmsMessage& message, bool readOnly);
    void Closed(TFrmMsg& window);
    void HookController(TFrmMsg& window);
    void HookOwner(TFrmMsg& window);
    void RunCommand(TFrmMsg& window, TMsgCommand command);
    void KeepPosition(TFrmMsg& window);
    void Renumber();

    TFrmApp& FFrame;
    IMailFrame& FMail;
    std::function<TMailController*()> FController;
    struct TOpen {
        QPointer<TFrmMsg> Window;
        QPointer<QAction> MenuItem;
    };
    QList<TOpen> FOpen;
};
