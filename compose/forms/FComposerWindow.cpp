/*
 * Lets the mail controller drive one compose window through the IComposerWindow interface. Calls
 * go to the window or its model, and where the controls must show a change to the model, the
 * window's ModelToControls or a direct set follows. The object is a QObject child of its window,
 * so the window owns it and Of can find it again by name.
 */
#include "compose/forms/FComposerWindow.h"

#include "compose/CTemplates.h"
#include "compose/IBodyEditor.h"
#include "compose/forms/FCompose.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CmsAddress.h"

#include <QLineEdit>

TComposerWindow::TComposerWindow(TFrmCompose& window, TtwTemplates& templates)
    : QObject(&window), FWindow(window), FTemplates(templates)
{
    setObjectName(QStringLiteral("ComposerWindow"));
}

TComposerWindow* TComposerWindow::Of(TFrmCompose* window)
{
    // The search covers direct children by name, so the name here and the one set in the
    // constructor must stay the same.
    return window ? window->findChild<TComposerWindow*>(QStringLiteral("ComposerWindow"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool TComposerWindow::Styled() const { return FWindow.Model().Format != cfPlain; }

TColor TComposerWindow::BodyTextColour() const
{
    const TComposeModel& m = FWindow.Model();
    return m.UseDefaultTextColour ? m.DefaultTextColour : 0;
}

// The kind is cut to eight bits, here and in SetAnswer and OpenMessage: 257 would arrive as 1, so
// it must lie in 0 to 255.
void TComposerWindow::SetKind(int kind) { FWindow.Model().AnswerKind = quint8(kind); }

void TComposerWindow::SetEditMode(int mode) { FWindow.Model().SetEditMode(quint8(mode)); }

void TComposerWindow::SetAnswer(const TComposerAnswer& answer)
{
    TComposeModel& m = FWindow.Model();
    m.AnswerKind = quint8(answer.Kind);
    // Without a source, the message already in the model stays, while the other fields are
    // overwritten.
    if (answer.Source)
        m.SourceMessage.Assign(*answer.Source);
    m.QuotePrefix = answer.QuotePrefix;
    m.InReplyTo = answer.InReplyTo;
    m.References = answer.References;
    m.SavedSourceFlags = answer.SourceFlags;
}

// Closing asks to queue or save again what came from Out or Draft.
void TComposerWindow::SetQueueFlags(bool fromOut, bool fromDraft)
{
    TComposeModel& m = FWindow.Model();
    m.WasQueued = fromOut;
    m.DraftSaved = fromDraft;
}

// A stored copy the composer replaces is its draft: saves rewrite it and a
// send or a "No" on closing removes it.
void TComposerWindow::SetEditedItem(TIndexItem* item, bool replaces)
{
    // Just the pointer is kept here, so the item must outlive its use through EditedItem; the
    // draft is a separate copy that the model owns.
    FEditedItem = item;
    TComposeModel& m = FWindow.Model();
    // Reset first, so that a null item or a false replaces also drops a draft set earlier.
    m.DraftItem.reset();
    if (item && replaces) {
        m.DraftItem = std::make_unique<TIndexItem>();
        m.DraftItem->Assign(*item);
    }
}

bool TComposerWindow::OpenMessage(TmsMessage& message, TIndexItem* item, int kind, const QString& templateName,
                                  bool insertSig, bool show)
{
    TtwTemplate* templ = templateName.isEmpty() ? nullptr : FTemplates.FindTemplate(templateName);
    // On failure the controls are not refreshed and the window is not shown.
    if (!FWindow.Model().OpenMessage(message, item, quint8(kind), templ, insertSig, false))
        return false;
    FWindow.ModelToControls();
    FWindow.RefreshAttachList();
    if (show)
        FWindow.ShowComposer();
    return true;
}

void TComposerWindow::InitMailTo(const QString& url, bool decode)
{
    FWindow.Model().InitMailTo(url, decode);
    FWindow.ModelToControls();
}

void TComposerWindow::AttachFiles(const QStringList& files) { FWindow.AttachFiles(files); }

QStringList TComposerWindow::Attachments() const
{
    QStringList captions;
    for (const TAttachEntry& entry : FWindow.Model().ListAttach)
        captions << entry.Caption;
    return captions;
}

void TComposerWindow::EnableStyled() { FWindow.Model().EnableStyled(); }

void TComposerWindow::DisableStyled() { FWindow.Model().DisableStyled(); }

void TComposerWindow::KeepFormatLast() { FWindow.Model().KeepFormatLast = true; }

void TComposerWindow::SetRedirectFrom(const TmsMailAddress& sender)
{
    TComposeModel& m = FWindow.Model();
    m.RedirectFrom.Assign(sender);
    m.EditFrom = sender.Address;
    // Model and control are set together, then the field is locked so that the sender can't be
    // edited.
    FWindow.EditFrom->setText(sender.Address);
    FWindow.EditFrom->setEnabled(false);
}

void TComposerWindow::BodyAddPlainText(const QString& text) { FWindow.Model().Body().BodyAddPlainText(text); }

void TComposerWindow::SendMail1Click() { FWindow.BtnSendClick(); }

void TComposerWindow::ShowSaved()
{
    FWindow.ShowComposer();
    // Set after showing, so the flag ends true whatever ShowComposer does to it.
    FWindow.Model().Saved = true;
}

void TComposerWindow::BringToFront() { FWindow.ShowComposer(); }

void TComposerWindow::Close()
{
    // The flag must be set before close(), which runs the window's close handling at once.
    FWindow.Model().CloseWithoutAsking = true;
    FWindow.close();
}

QString TComposerWindow::Caption() const { return FWindow.windowTitle(); }

QObject* TComposerWindow::Form() const { return &FWindow; }
