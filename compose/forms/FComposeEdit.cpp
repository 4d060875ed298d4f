// The compose window's Edit menu on whichever field has the focus, and the
// quoting tools that rework the body's quoted text.
#include "compose/forms/FCompose.h"

#include "compose/CCompose.h"
#include "compose/forms/WPBody.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

// Sends one edit command to the focused field: the body through the member pointer, a header field
// through a slot looked up by name at run time. FocusedField can return a QLineEdit or a
// QPlainTextEdit, so the slot must exist under the same name in both; a misspelt name still
// compiles. Without a focused field nothing happens.
void TFrmCompose::EditFocused(void (TWPBody::*bodyCommand)(), const char* fieldSlot)
{
    QWidget* field = FocusedField();
    if (field == Body)
        (Body->*bodyCommand)();
    else if (field)
        QMetaObject::invokeMethod(field, fieldSlot);
}

void TFrmCompose::Undo2Click()
{
    EditFocused(&TWPBody::BodyUndo, "undo");
}

void TFrmCompose::Cut2Click()
{
    EditFocused(&TWPBody::BodyCutToClipboard, "cut");
}

void TFrmCompose::Copy2Click()
{
    EditFocused(&TWPBody::BodyCopyToClipboard, "copy");
}

void TFrmCompose::Past1Click()
{
    EditFocused(&TWPBody::BodyPasteFromClipboard, "paste");
}

void TFrmCompose::SelectAll2Click()
{
    EditFocused(&TWPBody::BodySelectAll, "selectAll");
}

// The selection is replaced by nothing.
void TFrmCompose::Delete1Click()
{
    // The two Qt field types have no common slot for deleting a selection, so this command tests
    // the type itself instead of going through EditFocused.
    QWidget* field = FocusedField();
    if (field == Body)
        Body->BodyClearSelection();
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->del();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        memo->textCursor().removeSelectedText();
}

void TFrmCompose::MenuPasteClick()
{
    QWidget* field = FocusedField();
    // Unlike Past1Click, the body is told whether the message is plain text, so this paste can
    // follow the message format.
    if (field == Body)
        Body->BodyPasteDefault(FModel->Format == cfPlain);
    else if (field)
        QMetaObject::invokeMethod(field, "paste");
}

void TFrmCompose::MenuCleanClick()
{
    // Override cursors stack in Qt, so each set needs its restore. Keeping the pair out here
    // covers the early returns inside RunQuoteTool too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunQuoteTool(TQuoteTool::Reflow);
    QApplication::restoreOverrideCursor();
}

void TFrmCompose::MenuQuoteClick()
{
    RunQuoteTool(TQuoteTool::Quote);
}

void TFrmCompose::MenuUnquoteClick()
{
    RunQuoteTool(TQuoteTool::Unquote);
}

void TFrmCompose::PasteQuotedClick()
{
    RunQuoteTool(TQuoteTool::PasteQuoted);
}

// The result goes back as coloured HTML in place of the selection, or of the
// whole body without one; quoting and unquoting bring the caret back.
void TFrmCompose::RunQuoteTool(TQuoteTool tool)
{
    const TComposeSettings& settings = FModel->Settings();
    TQuoteToolSettings quoting;
    quoting.QuoteChar = FWindow.QuoteChar;
    quoting.WrapAt = settings.WrapAt;
    quoting.ColourQuoted = settings.ColourQuoted;
    quoting.QuoteColors = settings.QuoteColors;
    const QColor text = SkinSlot(67);
    quoting.TextColor = MakeColor(text.red(), text.green(), text.blue());

    // Both values are read before HTMLToBody runs, because replacing the text changes the
    // selection and the caret.
    const bool selected = Body->BodyGetSelLength() != 0;
    const int start = Body->BodyGetSelStart();
    QStringList source;
    // A quoted paste takes its source from the clipboard alone; an empty clipboard leaves the body
    // untouched.
    if (tool == TQuoteTool::PasteQuoted) {
        const QString pasted = QApplication::clipboard()->text();
        if (pasted.isEmpty())
            return;
        source = QuoteSourceLines(pasted, QString());
    } else {
        QStringList body;
        Body->BodyToANSI(body);
        source = QuoteSourceLines(selected ? Body->BodyGetSelText() : QString(), body.join(u'\n'));
    }
    const QStringList html = QuotedTextHtml(ApplyQuoteTool(tool, source, quoting), quoting);
    if (html.isEmpty())
        return;
    // The flag is also true for a paste without a selection, so that the pasted quote does not
    // take the place of the whole body.
    Body->HTMLToBody(html, selected || tool == TQuoteTool::PasteQuoted);
    if (tool == TQuoteTool::Quote || tool == TQuoteTool::Unquote)
        Body->BodySetCursorPos(start);
}
