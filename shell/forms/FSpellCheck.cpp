/*
 * Walks a document from the start, stopping at each word the speller rejects and letting the user
 * settle it. FindNext searches from FNext, and ShowWord keeps the word found in FWord, where the
 * button handlers read it. A handler must finish with FWord before it calls Replace or Advance,
 * since both move on to the next word. When no word is left, Finish accepts the dialog; Cancel
 * rejects it, and CheckAll turns that difference into its result.
 */
#include "shell/forms/FSpellCheck.h"

#include "foundation/CSpeller.h"
#include "foundation/IUiPrompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

TFrmSpellCheck::TFrmSpellCheck(QTextEdit* editor, TSpeller* speller, const QString& quote, QWidget* parent)
    : QDialog(parent), FEditor(editor), FSpeller(speller), FQuote(quote)
{
    setWindowTitle(QStringLiteral("Spelling"));
    BuildControls();
}

void TFrmSpellCheck::BuildControls()
{
    auto* grid = new QGridLayout(this);
    LblWord = new QLabel(this);
    EditChange = new QLineEdit(this);
    ListSuggestions = new QListWidget(this);
    grid->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 0, 0);
    grid->addWidget(LblWord, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Change to:"), this), 1, 0);
    grid->addWidget(EditChange, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Suggestions:"), this), 2, 0, Qt::AlignTop);
    // The list spans rows 2 to 7, so the buttons stand beside it in column 2 without stretching
    // the rows.
    grid->addWidget(ListSuggestions, 2, 1, 6, 1);
    const auto button = [&](const QString& caption, int row, auto handler) {
        auto* b = new QPushButton(caption, this);
        // With auto-default on, a focused button would take Enter; so Enter in the edit field
        // stays with Change.
        b->setAutoDefault(false);
        grid->addWidget(b, row, 2);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    BtnChange = button(QStringLiteral("&Change"), 1, &TFrmSpellCheck::ChangeClick);
    BtnChangeAll = button(QStringLiteral("Change A&ll"), 2, &TFrmSpellCheck::ChangeAllClick);
    BtnIgnore = button(QStringLiteral("&Ignore"), 3, &TFrmSpellCheck::Advance);
    BtnIgnoreAll = button(QStringLiteral("I&gnore All"), 4, &TFrmSpellCheck::IgnoreAllClick);
    BtnAdd = button(QStringLiteral("&Add"), 5, &TFrmSpellCheck::AddClick);
    BtnCancel = button(QStringLiteral("Cancel"), 6, &QDialog::reject);
    BtnChange->setDefault(true);
    // Choosing a suggestion copies it to the edit field, the only place the change handlers read.
    // A double click can therefore use ChangeClick as it is.
    connect(ListSuggestions, &QListWidget::currentTextChanged, EditChange, &QLineEdit::setText);
    connect(ListSuggestions, &QListWidget::itemDoubleClicked, this, &TFrmSpellCheck::ChangeClick);
}

bool TFrmSpellCheck::FindNext()
{
    QTextDocument* doc = FEditor->document();
    // Starts at the paragraph holding FNext; words of that paragraph before FNext are skipped
    // below.
    for (QTextBlock block = doc->findBlock(FNext); block.isValid(); block = block.next()) {
        for (const TWordSpan& w : FSpeller->Misspelled(block.text(), FQuote)) {
            // The speller counts from the start of the paragraph, the cursor from the start of the
            // document: a word at 4 in a paragraph at 100 starts at 104.
            const int start = block.position() + int(w.Start);
            if (start < FNext)
                continue;
            QTextCursor word(doc);
            word.setPosition(start);
            word.setPosition(start + int(w.Length), QTextCursor::KeepAnchor);
            const QString text = word.selectedText();
            // The lookup is case sensitive, so an entry for "teh" leaves "Teh" to be shown.
            if (FChangeAll.contains(text)) {
                word.insertText(FChangeAll.value(text));
                // Continues behind the replacement, so one that is itself misspelled cannot be
                // found again without end. "colr" at 10 changed to "colour" gives 16.
                FNext = word.position();
                // The spans of this paragraph are stale after the insertion, so the search starts
                // afresh.
                return FindNext();
            }
            ShowWord(word);
            return true;
        }
    }
    return false;
}

void TFrmSpellCheck::ShowWord(const QTextCursor& word)
{
    FWord = word;
    // Stays at the word's start; Advance or Replace moves it past the word.
    FNext = word.selectionStart();
    FEditor->setTextCursor(word);
    FEditor->ensureCursorVisible();
    LblWord->setText(word.selectedText());
    ListSuggestions->clear();
    ListSuggestions->addItems(FSpeller->Suggestions(word.selectedText(), 10));
    // Set after the list is filled, because the list's signal writes to this field too. Without
    // suggestions it holds the word itself.
    EditChange->setText(ListSuggestions->count() ? ListSuggestions->item(0)->text() : word.selectedText());
    if (ListSuggestions->count())
        ListSuggestions->setCurrentRow(0);
}

void TFrmSpellCheck::Advance()
{
    FNext = FWord.selectionEnd();
    if (!FindNext())
        Finish();
}

void TFrmSpellCheck::Replace(const QString& text)
{
    FWord.insertText(text);
    FNext = FWord.position();
    if (!FindNext())
        Finish();
}

void TFrmSpellCheck::Finish()
{
    // Said after the dialog closed, the notice came while no window was
    // active, stood over the frame, and its close raised the frame over the
    // editor's window.
    if (FSayEnd)
        UiPrompts().ShowMessage(QStringLiteral("The spelling check is complete."), TMessageKind::Information);
    accept();
}

void TFrmSpellCheck::ChangeClick()
{
    Replace(EditChange->text());
}

void TFrmSpellCheck::ChangeAllClick()
{
    // Stored before Replace, whose search already applies it to later words and puts another word
    // in FWord.
    FChangeAll.insert(FWord.selectedText(), EditChange->text());
    Replace(EditChange->text());
}

void TFrmSpellCheck::IgnoreAllClick()
{
    // Told to the speller first, since Advance asks it again for the rest of the text.
    FSpeller->IgnoreAll(FWord.selectedText());
    Advance();
}

void TFrmSpellCheck::AddClick()
{
    QString error;
    // A failed add is reported, then the word is passed over as with Ignore.
    if (!FSpeller->Add(FWord.selectedText(), &error))
        UiPrompts().ShowMessage(error, TMessageKind::Error);
    Advance();
}

bool TFrmSpellCheck::CheckAll(QTextEdit* editor, TSpeller* speller, const QString& quote, bool quietEnd)
{
    TFrmSpellCheck dialog(editor, speller, quote, editor);
    dialog.FSayEnd = !quietEnd;
    // Searched before the dialog opens, so a text without rejected words never shows it.
    if (dialog.FindNext()) {
        const bool done = dialog.exec() == QDialog::Accepted;
        // The window manager's choice of the next window after the dialog
        // and its notice may fall on the frame: the editor's window is the
        // one the user goes on in.
        editor->window()->activateWindow();
        return done;
    }
    if (!quietEnd)
        UiPrompts().ShowMessage(QStringLiteral("The spelling check is complete."), TMessageKind::Information);
    return true;
}
