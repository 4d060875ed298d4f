// The compose window's ways to the program's auxiliary windows: the signature
// editor, the auto-text window, the emoticon picker and the split dialog.
#include "compose/forms/FCompose.h"

#include "compose/CComposerDialogs.h"
#include "compose/forms/FEmoticons.h"
#include "compose/forms/FSendSplit.h"
#include "compose/forms/WPBody.h"
#include "shell/IComposerCommands.h"
#include "shell/IPimServices.h"

#include <QAction>
#include <QSpinBox>
#include <QToolButton>

// Creates the signature action without placing it in a menu, and connects the emoticon button,
// which must exist by now.
void TFrmCompose::CreateToolItems()
{
    FEditSigAction = new QAction(QStringLiteral("Edit Signature"), this);
    FEditSigAction->setObjectName(QStringLiteral("MenuEditSig"));
    connect(FEditSigAction, &QAction::triggered, this, [this] { EditSignatureClick(); });
    connect(BtnEmoticons, &QToolButton::clicked, this, [this] { BtnEmoticonsClick(); });
}

// Does nothing when no command object is available; an empty SignatureName makes TComposerTools
// choose the default account's signature.
void TFrmCompose::EditSignatureClick()
{
    if (IComposerCommands* commands = ComposerCommands())
        commands->EditSignature(FModel->SignatureName);
}

void TFrmCompose::ConfigureAutoTextClick()
{
    if (IComposerCommands* commands = ComposerCommands())
        commands->MessageBodyAutoComplete1Click();
}

// Gives the body callbacks, not values, so changes to FWindow count at the next keystroke that
// asks. Sources that are not set fall back to harmless answers: shortcuts off, a space as the
// trigger, empty lists.
void TFrmCompose::BindAutoText()
{
    TBodyAutoText& autoText = Body->AutoText;
    autoText.Enabled = [this] { return FWindow.ShortcutsEnabled && FWindow.ShortcutsEnabled(); };
    autoText.Trigger = [this] { return FWindow.ShortcutsChar ? FWindow.ShortcutsChar() : QChar(u' '); };
    autoText.Names = [this] { return FWindow.TextLists ? FWindow.TextLists->ShortcutNames() : QStringList(); };
    autoText.Previews = [this] { return FWindow.TextLists ? FWindow.TextLists->ShortcutPreviews() : QStringList(); };
    autoText.Parsed = [this](const QString& name) { return FModel->GetParsedShortcut(FWindow.ShortcutsFile, name); };
    // A failed save returns false with the reason left to SaveAutoText's error argument, and
    // nobody is notified. After a successful one, AutoTextChanged lets the program reload its
    // list; TComposerTools also switches shortcuts on there.
    autoText.Create = [this](const QString& word, const QStringList& lines, QString* error) {
        if (!SaveAutoText(FWindow.ShortcutsFile, word, lines, error))
            return false;
        if (IComposerCommands* commands = ComposerCommands())
            commands->AutoTextChanged();
        return true;
    };
    autoText.Configure = [this] { ConfigureAutoTextClick(); };
}

void TFrmCompose::BtnEmoticonsClick()
{
    TFrmEmoticons picker(Positions, this);
    picker.move(BtnEmoticons->mapToGlobal(QPoint(0, BtnEmoticons->height())));
    // Slot 66 is also the background the body gets when the user has set none.
    picker.LoadImages(FWindow.EmoticonsFolder, SkinSlot(66));
    const QString file = picker.ChooseImage();
    // A picture that went away meanwhile is not inserted.
    if (!file.isEmpty())
        Body->BodyLoadImage(file);
}

// Returns the amount chosen, or -1 when the dialog is not accepted, so callers must test for -1
// before using the result as a size.
int TFrmCompose::AskSplitSize(int recipients, int partSize)
{
    TFrmSendSplit dialog(this);
    dialog.SetRecipients(recipients, partSize);
    return dialog.exec() == QDialog::Accepted ? dialog.EditAmount->value() : -1;
}
