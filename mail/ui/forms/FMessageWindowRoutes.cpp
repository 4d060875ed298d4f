/*
 * Connects menu commands and message links to the message window they concern. The constructor
 * registers handlers in FRoutes; those meant for a window look it up through FWindows when the
 * command comes, and do nothing if there is none. Commands fall into plain window calls, setting
 * switches that go through Toggle() before the display is refreshed, and two link callbacks placed
 * on the controller. The controller, the UI services and the saver are held by reference and must
 * outlive this object.
 */
#include "mail/ui/forms/FMessageWindowRoutes.h"

#include "mail/ui/CMailController.h"
#include "mail/ui/CSaveMessages.h"
#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FUiServices.h"

#include <QAction>
#include <QCursor>

TMessageWindowRoutes::TMessageWindowRoutes(TMailController& controller, TFormUiServices& ui, TSaveMessages& saver,
                                           TWindows windows)
    : FController(controller), FUi(ui), FWindows(std::move(windows)),
      FRoutes(controller.Main().Commands(), "mail windows")
{
    FRoutes.Add(TMenuCommand::SaveMessageToFile, [&saver](const TCommandSender& sender) { saver.SaveMessageToFile(sender); });
    RouteWindowCommands();
    RouteSwitches();
    RouteLinks();
}

TMessageWindowRoutes::~TMessageWindowRoutes()
{
    // These two callbacks capture this object but sit in the controller, so they have to be
    // emptied before it goes.
    FController.OnMessagePartLink = nullptr;
    FController.OnDecryptLink = nullptr;
}

void TMessageWindowRoutes::RouteWindowCommands()
{
    // A command that only calls an argumentless method of one window needs just a row here.
    const std::pair<TMenuCommand, void (TFrmMsg::*)()> routes[] = {
        {TMenuCommand::MenuImageToggleClick, &TFrmMsg::BtnDownloadImagesClick},
        {TMenuCommand::MenuSanitizeClick, &TFrmMsg::BtnSanitizeClick},
        {TMenuCommand::MenuStripHTMLClick, &TFrmMsg::BtnStripHTMLClick},
        {TMenuCommand::OpenMessageInBrowser, &TFrmMsg::OpenMessageInBrowser},
        {TMenuCommand::ShowMessageOptions1Click, &TFrmMsg::ShowOptionsPopup},
        {TMenuCommand::PnlAttachTitleClick, &TFrmMsg::OpenAttachmentsFolder},
        // "Instant Reply" enters the panel of the preview or of the window that asked.
        {TMenuCommand::InstantReply1Click, &TFrmMsg::InstantReply1Click},
    };
    // The capture copies the method pointer into the handler, as the table is gone once this
    // method returns.
    for (const auto& [command, routine] : routes)
        FRoutes.Add(command, [this, routine = routine](const TCommandSender& sender) {
            if (TFrmMsg* window = FWindows.Of(sender))
                (window->*routine)();
        });
    // The three items of "Message Headers Display" carry the mode as their tag.
    FRoutes.Add(TMenuCommand::FullHeadersMenuClick, [this](const TCommandSender& sender) {
        // A sender without a form gives mode 1; a form whose Tag is missing or not a number gives
        // 0, since toInt() falls back to that.
        FController.SetHeadersState(sender, sender.Form ? sender.Form->property("Tag").toInt() : 1);
    });
    // "Search Within Message...": the preview shown, the pop-up down to its find line.
    FRoutes.Add(TMenuCommand::MenuSearchMessageClick, [this](const TCommandSender& sender) {
        // Done before the lookup below, because Of() can answer the preview only while it is
        // shown.
        if (IMailWindows* windows = FController.Windows(); windows && !windows->PreviewShown())
            FController.PreviewMenuClick();
        if (TFrmMsg* window = FWindows.Of(sender)) {
            window->ShowOptionsPopup();
            window->ShrinkOptionsPopup();
        }
    });
}

bool TMessageWindowRoutes::Toggle(TSwitch field, const char* item) const
{
    bool shown = false;
    // The selector returns a reference, so one expression flips the stored value and reads it
    // back: false is stored as true and shown becomes true. The local is captured by reference, so
    // ChangeSettings() has to run the function before it returns.
    FController.Main().ChangeSettings([field, &shown](TMainSettings& settings) { shown = field(settings) = !field(settings); });
    TFrmApp* frame = FUi.Frame();
    if (QAction* action = frame && frame->Menus ? frame->Menus->Action(QLatin1String(item)) : nullptr)
        action->setChecked(shown);
    return shown;
}

void TMessageWindowRoutes::RouteSwitches()
{
    FRoutes.Add(TMenuCommand::ViewAttachments1Click, [this](const TCommandSender& sender) {
        Toggle([](TMainSettings& settings) -> bool& { return settings.Mail.ViewAttach; }, "ViewAttachments1");
        if (TFrmMsg* window = FWindows.Of(sender))
            window->ViewAttachmentsChanged();
    });
    // "Show Index Status Bar": the list's own status strip.
    FRoutes.Add(TMenuCommand::MenuIndexStatusClick, [this](const TCommandSender&) {
        const bool shown =
            Toggle([](TMainSettings& settings) -> bool& { return settings.Program.IndexStatus; }, "MenuIndexStatus");
        if (IMailWindows* windows = FController.Windows())
            windows->ShowStatusStrip(shown);
        FController.UpdateStatusBar();
    });
    // "Show Index Online Toolbar": the list's online toolbar.
    FRoutes.Add(TMenuCommand::MenuIndexOnlineToolbarClick, [this](const TCommandSender&) {
        const bool shown = Toggle([](TMainSettings& settings) -> bool& { return settings.Program.IndexOnlineToolbar; },
                                  "MenuIndexOnlineToolbar");
        if (IMailWindows* windows = FController.Windows())
            windows->ShowOnlineToolbar(shown);
    });
    // "Show Instant Reply" shows or hides every window's panel.
    FRoutes.Add(TMenuCommand::MenuInstantReplyClick, [this](const TCommandSender&) {
        Toggle([](TMainSettings& settings) -> bool& { return settings.Program.ShowInstantReply; }, "MenuInstantReply");
        // Unlike the attachments switch, which refreshes just the window that asked, this goes to
        // all of them, each with its own item.
        for (TFrmMsg* window : FWindows.All())
            window->ShowInstantPanelFor(window->CommandItem());
    });
}

void TMessageWindowRoutes::RouteLinks()
{
    // The number after "tavomessagepart:"; not a number or 0: nothing.
    FController.OnMessagePartLink = [this](const QString& text, const TCommandSender& sender) {
        // toInt() gives 0 for text that is no number; 0 and negative numbers open nothing, while "
        // 3 " is trimmed and means part 3.
        const int number = text.trimmed().toInt();
        if (TFrmMsg* window = number > 0 ? FWindows.Of(sender) : nullptr)
            window->ClickOnPart(number, QCursor::pos());
    };
    // "tavodecrypt:" and "&Decrypt Message for Reading": the window asks for the password.
    FController.OnDecryptLink = [this](const TCommandSender& sender) {
        if (TFrmMsg* window = FWindows.Of(sender))
            window->DecryptMessage(true);
    };
    // Has to follow the assignment above; before it the function would be empty.
    FRoutes.Add(TMenuCommand::DecryptReadMenuClick, FController.OnDecryptLink);
}
