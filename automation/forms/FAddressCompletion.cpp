/*
 * Applies address completion to combo boxes and memos, and opens the address picker for a memo.
 * Both completion functions pass the text, caret and selection state to CompleteAddressStep, then
 * write back its text and select the range it returns.
 */
#include "automation/forms/FAddressCompletion.h"

#include "shell/IAddressPicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

void CompleteAddressInCombo(QComboBox* combo, int key, const TAddressCompleter& complete)
{
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    const auto step = CompleteAddressStep(edit->text(), edit->cursorPosition(), edit->hasSelectedText(), key,
                                          QStringLiteral(","), complete);
    if (!step)
        return;
    edit->setText(step->Text);
    // Selected backwards, so the caret stays after what the user typed.
    edit->setSelection(step->SelectionStart + step->SelectionLength, -step->SelectionLength);
}

void CompleteAddressInMemo(QPlainTextEdit* memo, int key, const TAddressCompleter& complete)
{
    if (!memo)
        return;
    QTextCursor cursor = memo->textCursor();
    const auto step = CompleteAddressStep(memo->toPlainText(), cursor.position(), cursor.hasSelection(), key,
                                          QStringLiteral(",\r\n"), complete);
    // Without a step the memo must stay untouched, since setPlainText would clear its undo history
    // and move the caret.
    if (!step)
        return;
    memo->setPlainText(step->Text);
    // The old cursor no longer fits the replaced text, so a new one is taken. The anchor goes to
    // the end and the caret to the start: start 5 and length 4 give anchor 9, caret 5.
    cursor = memo->textCursor();
    cursor.setPosition(step->SelectionStart + step->SelectionLength);
    cursor.setPosition(step->SelectionStart, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

void ShowAddressPicker(QWidget* owner, QPlainTextEdit* memo, QWidget* control)
{
    if (!memo)
        return;
    memo->setFocus();
    if (IAddressPicker* picker = AddressPicker())
        picker->ShowAddressPicker(owner, memo, control);
}
