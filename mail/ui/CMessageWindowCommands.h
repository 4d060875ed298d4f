// The reply bar's commands of a separate message window, decided without the
// window: answers of its message, stepping to the next or previous message in
// its place, saving or editing its copy, deleting it. The window is reached
// through IMessageWindowView, the list and the answers through the mail
// controller.
#pragma once
#include <functional>

class TIndexItem;
class TMailController;
class TmsMessage;
struct TCommandSender;

// The reply bar's commands and the window's keys.
enum class TMsgCommand { Reply, ReplyAll, Forward, ForwardAttachment, Redirect, Previous, Next, Delete, Save, Edit };

// What the commands ask of one message window.
class IMessageWindowView {
public:
    virtual ~IMessageWindowView() = default;
    // A message of a file: it is not answered, saved or edited.
    virtual bool ReadOnly() const = 0;
    virtual const TmsMessage& OwnMessage() const = 0;
    // The list entry the window shows (none for a file's message).
    virtual TIndexItem* CommandItem() const = 0;
    virtual TCommandSender Sender() = 0;
    // The entry is going: the window lets go of it.
    virtual void ForgetItem(TIndexItem* item) = 0;
    // The window's place is remembered for the window opened next.
    virtual void KeepPosition() = 0;
    virtual void Close() = 0;
};

class TMessageWindowCommands {
public:
    explicit TMessageWindowCommands(TMailController& controller);

    void Run(IMessageWindowView& window, TMsgCommand command);

    // "&Save Message" of a window: its own message through the save dialog.
    std::function<void(TmsMessage& message)> SaveMessage;

private:
    void Answer(IMessageWindowView& window, TMsgCommand command, TIndexItem* item);
    void Step(IMessageWindowView& window, bool forward, TIndexItem* item);
    void SaveOrEdit(IMessageWindowView& window, bool edit);
    void Delete(IMessageWindowView& window, TIndexItem* item);
    bool CloseOnReply() const;

    TMailController& FController;
};
