// The menu commands the message list and the controller itself carry out.
#include "mail/ui/CMailController.h"

#include "mail/ui/FIndex.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

#include <QVariant>

namespace {

// The tag of the item or button that sent the command; 0 for none.
int SenderTag(const TCommandSender& sender)
{
    // A property that was never set reads as an invalid QVariant, which toInt also turns into 0,
    // so a tag of 0 and a missing tag look the same.
    return sender.Form ? sender.Form->property("Tag").toInt() : 0;
}

} // namespace

// Registers the commands that the message list carries out. The handlers look at FList when they
// run, not when they are added, so a command given while there is no list does nothing.
void TMailController::RouteListCommands()
{
    const auto list = [this](TMenuCommand command, void (TFrmIndex::*routine)()) {
        FRoutes.Add(command, [this, routine](const TCommandSender&) {
            // A local, not the member: GCC 12's vptr check miscompiles a
            // member-pointer call on a member read through a lambda's this.
            if (TFrmIndex* list = FList)
                (list->*routine)();
        });
    };
    list(TMenuCommand::MarkasUnread1Click, &TFrmIndex::MarkasUnread1Click);
    list(TMenuCommand::MarkasRead1Click, &TFrmIndex::MarkasRead1Click);
    list(TMenuCommand::AddtoSubject1Click, &TFrmIndex::AddTexttoSubject1Click);
    list(TMenuCommand::EditSubjectText1Click, &TFrmIndex::EditSubjectText1Click);
    list(TMenuCommand::AnnotateMessage1Click, &TFrmIndex::AnnotateMessage1Click);
    list(TMenuCommand::MenuThreadClick, &TFrmIndex::MenuThreadClick);
    list(TMenuCommand::DisplayNextUnread, &TFrmIndex::DisplayNextUnread);
    list(TMenuCommand::UntagAllMessages1Click, &TFrmIndex::UntagAll);
    list(TMenuCommand::SelectTaggedMessages1Click, &TFrmIndex::SelectTaggedMessages1Click);
    list(TMenuCommand::MenuIsSpamMoveClick, &TFrmIndex::MenuIsSpamMoveClick);
    list(TMenuCommand::MenuIsSpamClick, &TFrmIndex::MenuIsSpamClick);
    list(TMenuCommand::MenuIsNotSpamClick, &TFrmIndex::MenuIsNotSpamClick);
    list(TMenuCommand::MenuTagSpamClick, &TFrmIndex::MenuTagSpamClick);
    // The command and the list's method differ in name here; the pairing in this table decides
    // what runs.
    list(TMenuCommand::DeclassifyAsJunk1Click, &TFrmIndex::MenuSubtractJunkClick);
    list(TMenuCommand::MenuSubtractGoodClick, &TFrmIndex::MenuSubtractGoodClick);
    // These commands share one list method and differ only in the value passed to it, which the
    // plain helper above cannot supply.
    const auto junk = [this](TMenuCommand command, TJunkListCommand junkCommand) {
        FRoutes.Add(command, [this, junkCommand](const TCommandSender&) {
            if (FList)
                FList->MenuJunk1Click(junkCommand);
        });
    };
    junk(TMenuCommand::BanSubject1Click, jcBanSubject);
    junk(TMenuCommand::BanSender1Click, jcBanSender);
    junk(TMenuCommand::BanSendersDomain1Click, jcBanDomain);
    junk(TMenuCommand::AllowSender1Click, jcAllowSender);
    junk(TMenuCommand::AllowDomain1Click, jcAllowDomain);
    // The three display commands also share a method; the argument picks what is displayed.
    FRoutes.Add(TMenuCommand::MenuDisplay1Click, [this](const TCommandSender&) {
        if (FList)
            FList->MenuDisplay1Click(qsFromSender);
    });
    FRoutes.Add(TMenuCommand::ThisThread1Click, [this](const TCommandSender&) {
        if (FList)
            FList->MenuDisplay1Click(qsThread);
    });
    FRoutes.Add(TMenuCommand::ThisSender1Click, [this](const TCommandSender&) {
        if (FList)
            FList->MenuDisplay1Click(qsSender);
    });
}

// Registers the commands for folders and those the controller carries out itself.
void TMailController::RouteFolderCommands()
{
    // Only the pointer to the name is captured, which works because the names below are string
    // literals and live as long as the program. A name built at run time would be gone when the
    // command comes.
    const auto folder = [this](TMenuCommand command, const char* name) {
        FRoutes.Add(command, [this, name](const TCommandSender&) { OpenFolderAndFocus(QLatin1String(name)); });
    };
    folder(TMenuCommand::In3Click, "In");
    folder(TMenuCommand::Out3Click, "Out");
    folder(TMenuCommand::Draft1Click, "Draft");
    folder(TMenuCommand::Sent3Click, "Sent");
    folder(TMenuCommand::Trash3Click, "Trash");
    // One route serves all the user mailbox items; the tag of the sending item, read at the click,
    // tells them apart.
    FRoutes.Add(TMenuCommand::MUserMbx1Click,
                 [this](const TCommandSender& sender) { MUserMbx1Click(SenderTag(sender)); });
    // Builds a handler for either direction. The null item stands for no single message, and the
    // last argument is the unread state to set. Without a list nothing is marked.
    const auto allUnread = [this](bool unread) {
        return [this, unread](const TCommandSender&) {
            if (!FList)
                return;
            ToggleUnread(nullptr, false, false, unread);
        };
    };
    FRoutes.Add(TMenuCommand::MenuMakeAllUnreadClick, allUnread(true));
    FRoutes.Add(TMenuCommand::MenuMakeAlReadClick, allUnread(false));
    // For routines that do not care who sent the command; the routine is moved into the route,
    // which then owns it.
    const auto own = [this](TMenuCommand command, std::function<void()> routine) {
        FRoutes.Add(command, [routine = std::move(routine)](const TCommandSender&) { routine(); });
    };
    // The lambda below refers to the frame itself through this reference, so it stays valid after
    // this method returns, for as long as the frame lives.
    IMailFrame& main = FMain;
    own(TMenuCommand::CompressAllMailboxes, [this] { CompressAllMailboxes(); });
    own(TMenuCommand::PreviewMenuClick, [this] { PreviewMenuClick(); });
    own(TMenuCommand::OpenSelectedInNewWindow, [this] { OpenSelectedInNewWindow(); });
    own(TMenuCommand::CheckforNewMail1Click, [this] { CheckMail(QString()); });
    own(TMenuCommand::ShowHelpFly, [&main] { main.Ui().ShowHelpFly(); });
}
