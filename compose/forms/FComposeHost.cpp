// What the compose model asks of its window, the values moving between the
// controls and the model, the send, queue and draft commands, and closing.
#include "compose/forms/FCompose.h"

#include "compose/CBodyLines.h"
#include "compose/forms/WPBody.h"
#include "foundation/IUiPrompts.h"
#include "shell/CSkin.h"
#include "platform/CVersion.h"
#include "shell/forms/FDefaultMailer.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FHintBalloon.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>

namespace {

// QLineEdit::setText moves the caret to the end and drops the selection, so equal text is not set
// again.
void SetTextKeepingCaret(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// setPlainText would send the caret to the start and clear the undo history, so it runs just when
// the text differs.
void SetTextKeepingCaret(QPlainTextEdit* memo, const QString& text)
{
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}

} // namespace

// --- Values ---

void TFrmCompose::ControlsToModel()
{
    TComposeModel& m = *FModel;
    // The raw text is copied only while its view is active; otherwise the model keeps the raw text
    // it has.
    if (m.RawViewActive)
        m.RawViewText = MemoRawView->toPlainText();
    m.MemoTo = MemoTo->toPlainText();
    m.MemoCc = MemoCc->toPlainText();
    m.MemoBcc = MemoBcc->toPlainText();
    m.EditSubject = EditSubject->text();
    m.EditFrom = EditFrom->text();
    m.EditReplyTo = EditReplyTo->text();
    m.EditCustHead = EditCustHead->text();
    m.EditCustData = EditCustData->text();
    m.EditGroup = EditGroup->text();
    m.AccountsList = AccountsList->currentText();
}

void TFrmCompose::ModelToControls()
{
    const TComposeModel& m = *FModel;
    // While this flag is set, StateChanged returns at once, so a notice from the model cannot
    // start another refresh halfway through the copying.
    FSyncing = true;
    SetTextKeepingCaret(MemoTo, m.MemoTo);
    SetTextKeepingCaret(MemoCc, m.MemoCc);
    SetTextKeepingCaret(MemoBcc, m.MemoBcc);
    SetTextKeepingCaret(EditSubject, m.EditSubject);
    SetTextKeepingCaret(EditFrom, m.EditFrom);
    SetTextKeepingCaret(EditReplyTo, m.EditReplyTo);
    SetTextKeepingCaret(EditCustHead, m.EditCustHead);
    SetTextKeepingCaret(EditCustData, m.EditCustData);
    SetTextKeepingCaret(EditGroup, m.EditGroup);
    QStringList listed;
    for (int i = 0; i < AccountsList->count(); ++i)
        listed << AccountsList->itemText(i);
    // The list is rebuilt only when the names or their order differ, since clearing it also loses
    // the current entry.
    if (listed != m.AccountNames) {
        AccountsList->clear();
        AccountsList->addItems(m.AccountNames);
    }
    // findText gives -1 for an account that is not listed, which leaves the combo box with no
    // current entry.
    AccountsList->setCurrentIndex(AccountsList->findText(m.AccountsList.trimmed()));
    for (QPlainTextEdit* memo : {MemoTo, MemoCc, MemoBcc})
        NudgeHeaders(memo, false);
    FSyncing = false;
    ShowModelState();
}

// What the model changes by itself; the typed fields stay as they are, the
// model may not have them yet.
void TFrmCompose::ShowModelState()
{
    const TComposeModel& m = *FModel;
    // The earlier value is put back at the end instead of false, so a call made while a sync is
    // running does not end that sync's protection.
    const bool syncing = FSyncing;
    FSyncing = true;
    ShowSignature();
    UpdateHeadersVisibility();
    UpdateMenus();
    RefreshAttachList();
    Body->BodySetCharset(BodyCharsetOf(m.CodePage));
    // Panels 7, 9 and 11 hold the To, Cc and Bcc counts. They are indexed without a range check,
    // so the status bar needs at least twelve panels by now.
    FPanels[7]->setText(QString::number(m.ToCount));
    FPanels[9]->setText(QString::number(m.CcCount));
    FPanels[11]->setText(QString::number(m.BccCount));
    FSyncing = syncing;
}

// The pane shows the signature, struck out while it is not included.
void TFrmCompose::ShowSignature()
{
    const TComposeModel& m = *FModel;
    SetTextKeepingCaret(MemoSig, m.MemoSig.join(u'\n'));
    QFont font = MemoSig->font();
    font.setStrikeOut(!m.SigMemoEnabled);
    MemoSig->setFont(font);
    MemoSig->setEnabled(m.SigMemoEnabled);
    SetSigPaneVisible(m.SigPaneEnabled);
}

void TFrmCompose::SetSigPaneVisible(bool visible)
{
    // Equal values mean there is work to do: hidden and wanted visible gives true and true.
    // isHidden is used since isVisible is also false for a shown pane while its window is still
    // hidden.
    if (PnlSig->isHidden() != visible)
        return;
    PnlSig->setVisible(visible);
    // The upper part asks for at least 100 pixels. With a height of 500 and SigHeight 80 the sizes
    // are 420 and 80; with a height of 120 they are 100 and 80, which QSplitter scales to fit.
    if (visible)
        Splitter->setSizes({qMax(100, Splitter->height() - FWindow.SigHeight), FWindow.SigHeight});
}

// --- Commands ---

void TFrmCompose::BtnSendClick()
{
    // The model works on its own copies of the fields, so they are brought up to date before the
    // command; otherwise the latest typing would be missing from the message.
    ControlsToModel();
    FModel->BtnSendClick();
}

void TFrmCompose::BtnQueueClick()
{
    ControlsToModel();
    FModel->BtnQueueClick();
}

void TFrmCompose::BtnDraftClick()
{
    ControlsToModel();
    FModel->BtnDraftClick();
}

void TFrmCompose::SetPriority(TmsPriority priority)
{
    // The priority is offered in the Message menu, in a popup and on a button; the refresh brings
    // all three into line after a choice in one of them.
    FModel->SetPriority(priority);
    UpdateMenus();
}

void TFrmCompose::SetFormat(int format)
{
    FModel->SetFormat(format);
}

// --- IComposeHost ---

bool TFrmCompose::ComposerVisible() { return isVisible(); }

void TFrmCompose::HideComposer() { hide(); }

void TFrmCompose::ShowComposer()
{
    // show alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void TFrmCompose::CloseComposer()
{
    // Qt drops a close asked for inside closeEvent ("Yes, queue it again").
    if (FDecidingClose)
        QTimer::singleShot(0, this, [this] { close(); });
    else
        close();
}

void TFrmCompose::ShowBalloon(const QString& text, int kind)
{
    TSkin skin;
    DefaultSkin(skin);
    ShowHintBalloon(this, QCursor::pos(), text, kind, skin);
}

void TFrmCompose::ShowError(const QString& text) { UiPrompts().ShowMessage(text, TMessageKind::Error); }

TComposeAnswer TFrmCompose::Ask(const QString& text, bool withCancel)
{
    const int buttons = pbYes | pbNo | (withCancel ? pbCancel : 0);
    // Yes is the default button. Without a Cancel button any other outcome counts as No, so the
    // caller does not get an answer it did not offer.
    switch (UiPrompts().Ask(text, TMessageKind::Confirmation, buttons, pbYes)) {
    case pbYes: return TComposeAnswer::Yes;
    case pbNo: return TComposeAnswer::No;
    default: return withCancel ? TComposeAnswer::Cancel : TComposeAnswer::No;
    }
}

bool TFrmCompose::AskContinueSending(bool& askAgain)
{
    TFrmDefaultMailer question(QString::fromLatin1(SorlaVersion::kProductName), this);
    return question.ContinueSending(&askAgain);
}

bool TFrmCompose::InputText(const QString& title, const QString& prompt, QString& value)
{
    return UiPrompts().AskText(title, prompt, value);
}

QString TFrmCompose::ChooseFile(const QString& title, const QString& filter, const QString& folder)
{
    QFileDialog dialog(this, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(ConvertDialogFilter(filter));
    // A cancelled dialog and an empty selection both give an empty string, which callers have to
    // take as no file chosen.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

void TFrmCompose::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (OnCaption)
        OnCaption(caption);
}

void TFrmCompose::SetStatusPanel(int panel, const QString& text)
{
    // A panel number outside the list is ignored.
    if (panel >= 0 && panel < int(FPanels.size()))
        FPanels[size_t(panel)]->setText(text);
}

int TFrmCompose::QuotePaneHeight() { return SplitterQ->sizes().value(0); }

void TFrmCompose::HideQuotePane()
{
    // The lower pane takes over the hidden pane's height: 120 and 300 become 0 and 420. A missing
    // size counts as 0.
    const QList<int> sizes = SplitterQ->sizes();
    SplitterQ->setSizes({0, sizes.value(0) + sizes.value(1)});
}

void TFrmCompose::ShowQuoteHtml(const QStringList& html) { HTML->setHtml(html.join(u'\n')); }

void TFrmCompose::StateChanged()
{
    if (!FSyncing)
        ShowModelState();
}

// --- Closing ---

bool TFrmCompose::CloseForProgram()
{
    // close runs closeEvent before it returns, so the flag is seen there and is reset afterwards
    // even when the close is refused. The return value is false after a refusal.
    FProgramClosing = true;
    const bool closed = close();
    FProgramClosing = false;
    return closed;
}

void TFrmCompose::closeEvent(QCloseEvent* event)
{
    ControlsToModel();
    // The flag spans just the question to the model. If the model calls CloseComposer in that
    // time, the close is put off to the event loop.
    FDecidingClose = true;
    const TCloseAnswer answer = FModel->FormCloseQuery(!FProgramClosing);
    FDecidingClose = false;
    if (answer == TCloseAnswer::Refuse) {
        event->ignore();
        return;
    }
    // The timer stops only once the close is decided, so it goes on running in a window that stays
    // open.
    TimerSave->stop();
    TComposeClosingValues values = FModel->FormClose();
    // The menu item holds the wrap choice, so it is read here into the closing values; without the
    // item the model's value stands.
    if (const QAction* wrap = Action(QStringLiteral("MenuForcedWrap")))
        values.WrapAll = wrap->isChecked() ? 1 : 0;
    if (OnClosing)
        OnClosing(values);
    event->accept();
}
