/*
 * Opens the composer's helper windows, and message files, on behalf of the main window. Commands
 * do nothing until SetMain has supplied a controller. The three lasting windows are created on
 * first use, brought forward on later calls and deleted on close; their QPointers then turn null,
 * so the next call builds a new one with current settings. Each gets what it needs through a host
 * or settings structure, whose callbacks lead back here or into the controller. SetMain therefore
 * deletes the windows before it changes the controller.
 */
#include "compose/forms/FComposerTools.h"

#include "compose/CFileMessage.h"
#include "compose/CTemplates.h"
#include "compose/CTextLists.h"
#include "compose/forms/FAutoComplete.h"
#include "compose/forms/FEditSig.h"
#include "compose/forms/FTemplates.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsMessage.h"
#include "foundation/IUiPrompts.h"
#include "shell/FMain.h"
#include "shell/IComposerService.h"
#include "shell/IMessageWindowOpener.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QFileInfo>

namespace {

// The status text kind of "Retrieving message...".
constexpr int kRetrievingStatus = 6;

// show alone would not bring a window that is already open to the front, hence raise and
// activateWindow.
template <class TWindow>
void BringForward(TWindow* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

// Keeps references only, so all four objects must outlive this one.
TComposerTools::TComposerTools(TFormUiServices& ui, TTextLists& lists, TtwTemplates& templates,
                               IComposerService& composers)
    : FUi(ui), FTextLists(lists), FTemplates(templates), FComposers(composers)
{
}

// The windows' callbacks capture this object, so they must be gone before it is.
TComposerTools::~TComposerTools()
{
    SetMain(nullptr);
}

TFrmAutoComplete* TComposerTools::AutoTextWindow() const { return FAutoText; }
TFrmEditSig* TComposerTools::SignatureWindow() const { return FEditSig; }
TFrmTemplates* TComposerTools::TemplatesWindow() const { return FTemplatesWindow; }

void TComposerTools::SetMain(TFrmMain* main)
{
    // The windows work on the controller's folders and lists: they go with it.
    delete FAutoText.data();
    // Deleted directly, since close() could be refused by the window and WA_DeleteOnClose would
    // delete it only later. Deleting a null pointer is harmless, and each QPointer clears itself.
    delete FEditSig.data();
    delete FTemplatesWindow.data();
    FMain = main;
}

void TComposerTools::MessageBodyAutoComplete1Click()
{
    if (!FMain)
        return;
    if (!FAutoText) {
        TFrmMain& main = *FMain;
        TAutoTextHost host;
        host.ShortcutsFile = main.DataFolder + QStringLiteral("shortcuts.ini");
        host.Enabled = main.Settings.Program.ShortcutsEnabled;
        host.Character = main.Settings.Program.ShortcutsChar;
        host.Positions = main.PositionFile();
        // The path is captured as a copy because host is moved into the window below. The reload
        // returns the fresh names for the window to show.
        host.LoadShortcutsList = [this, file = host.ShortcutsFile] {
            FTextLists.LoadShortcuts(file);
            return FTextLists.ShortcutNames();
        };
        // Writes the window's choices back to the program's settings. The captured reference
        // requires that the window never outlives the controller, which SetMain sees to.
        host.OnClose = [&main](bool enabled, const QString& character) {
            main.Settings.Program.ShortcutsEnabled = enabled;
            main.Settings.Program.ShortcutsChar = character;
        };
        FAutoText = new TFrmAutoComplete(std::move(host), FUi.Frame());
        // A widget with a parent is drawn inside it unless it carries the window flag.
        FAutoText->setWindowFlag(Qt::Window);
        FAutoText->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringForward(FAutoText.data());
}

void TComposerTools::AutoTextChanged()
{
    if (!FMain)
        return;
    // Creating an auto text from the composer turns shortcuts on, even if they were off before.
    // The list is reloaded before an open window is told to refresh.
    FMain->Settings.Program.ShortcutsEnabled = true;
    FTextLists.LoadShortcuts(FMain->DataFolder + QStringLiteral("shortcuts.ini"));
    if (FAutoText)
        FAutoText->Init(true);
}

// Requires FMain to be set; both callers check it first. The result is a snapshot, so an editor
// already open does not see later changes to the folders or the font.
TEditSigSettings TComposerTools::EditSigSettings() const
{
    const TFrmMain& main = *FMain;
    TEditSigSettings settings;
    settings.SignaturesFolder = main.SignaturesFolder;
    settings.TemplatesFolder = main.TemplatesFolder;
    settings.DataFolder = main.DataFolder;
    settings.FontSizeBias = main.Settings.Program.FontSizeBias;
    settings.FontName = main.MessageFont.Name;
    settings.FontSize = main.MessageFont.Size;
    settings.Skin.Assign(main.Settings.Skin);
    settings.Positions = main.PositionFile();
    return settings;
}

void TComposerTools::EditSignature(const QString& name)
{
    if (!FMain)
        return;
    if (!FEditSig) {
        FEditSig = new TFrmEditSig(EditSigSettings(), FUi.Frame());
        FEditSig->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An empty name, as sent by the Edit Signatures command, means the default account's
    // signature; without a default account it stays empty. LoadSig runs for an open editor too,
    // which then switches to the wanted signature.
    const QString wanted = name.isEmpty() && FMain->DefaultAccount ? FMain->DefaultAccount->Sig : name;
    FEditSig->LoadSig(wanted);
    BringForward(FEditSig.data());
}

void TComposerTools::EditPrintTemplate()
{
    if (!FMain)
        return;
    // A local modal editor, separate from FEditSig, so an open signature editor is neither reused
    // nor replaced.
    TFrmEditSig editor(EditSigSettings(), FUi.Frame());
    editor.LoadTemplate();
    editor.exec();
}

void TComposerTools::EditTemplates()
{
    if (!FMain)
        return;
    if (!FTemplatesWindow) {
        TTemplatesHost host;
        host.Templates = &FTemplates;
        host.Positions = FMain->PositionFile();
        host.EditTemplateMessage = [this](const TtwTemplate* templ) { EditTemplateMessage(templ); };
        // The frame's template menus read the collection each time they open.
        host.InitTemplates = [] {};
        // Created without a parent, so no other widget deletes it: it goes when it is closed or
        // when SetMain runs.
        FTemplatesWindow = new TFrmTemplates(std::move(host));
        FTemplatesWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringForward(FTemplatesWindow.data());
}

// Only an open window needs the refresh; a new one is built from the collection when it is opened.
void TComposerTools::InitTemplates()
{
    if (FTemplatesWindow)
        FTemplatesWindow->LoadTemplates();
}

void TComposerTools::EditTemplateMessage(const TtwTemplate* templ)
{
    IComposerWindow* composer = FComposers.CreateComposer();
    if (!composer)
        return;
    // Kind and mode are set before OpenMessage so that the message opens as a template; 2 is
    // kTemplateMode in the compose window. A null templ passes an empty name, and a composer that
    // fails to open is closed again.
    composer->SetKind(0);
    composer->SetEditMode(2);
    TmsMessage message;
    if (!composer->OpenMessage(message, nullptr, 0, templ ? templ->Name : QString(), false, true))
        composer->Close();
}

void TComposerTools::OpenFileMessage(const QString& fileName)
{
    IMessageWindowOpener* opener = MessageWindowOpener();
    // No message window yet: nothing to show the message in.
    if (!FMain || !opener || !QFileInfo(fileName).isFile())
        return;
    const QString retrieving = QStringLiteral("Retrieving message...");
    UiPrompts().SetStatusText(kRetrievingStatus, retrieving);
    TmsMessage message;
    QString error;
    const bool loaded = LoadMessageFile(fileName, message, &error);
    // Cleared before the result is tested, so the status text does not linger after a failed load.
    UiPrompts().SetStatusText(kRetrievingStatus, QString());
    if (!loaded) {
        UiPrompts().ShowMessage(QStringLiteral("Unable to open the message file\n") + error, TMessageKind::Error);
        return;
    }
    // The file's view follows the program's current settings for images and HTML, copied at the
    // moment of opening.
    const TProgramSettings& shown = FMain->Settings.Program;
    TFileMessageView view;
    view.Caption = FileMessageCaption(message);
    view.MenuCaption = WindowMenuItemCaption(view.Caption);
    view.ShowImages = shown.ShowImages;
    view.SanitizeHTML = shown.SanitizeHTML;
    view.StripHTML = shown.StripHTML;
    opener->OpenFileMessageWindow(message, view);
}
