// Auto-text in the body: a shortcut name typed before the trigger character
// becomes its text; the context menu inserts shortcuts and makes new ones
// from the selection.
#include "compose/forms/WPBody.h"

#include "foundation/CSpeller.h"
#include "foundation/FtwCommon.h"
#include "foundation/IUiPrompts.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextTable>

#include <algorithm>

namespace {

// The menus list at most this many shortcuts.
const int kMenuShortcuts = 41;

// The limit of 30 goes to the preview alone; the name in front of it stays whole, however long it
// is.
QString AutoTextMenuCaption(const QString& name, const QString& preview)
{
    return name + QStringLiteral(":  ") + EllipsizeText(preview, 30);
}

} // namespace

// Auto-text gets the key first, then the table's Tab handling, and QTextEdit takes what both
// leave. A key that expands a shortcut ends here, so the trigger character itself is not typed;
// when no shortcut matches, it is typed as usual.
void TWPBody::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // ExpandAutoText stands last because it changes the text, so it must run only after the other
    // tests have passed. Enabled and Trigger are callbacks that may be unset, hence the test of
    // each before its call.
    if (typed.size() == 1 && AutoText.Enabled && AutoText.Trigger && AutoText.Enabled()
        && typed.front() == AutoText.Trigger() && !textCursor().hasSelection() && ExpandAutoText()) {
        event->accept();
        return;
    }
    if (MoveToNextCell(event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Tab and Shift+Tab in a table go to the next and the previous cell, in
// reading order; the first and last cells keep the caret.
bool TWPBody::MoveToNextCell(const QKeyEvent* event)
{
    // Qt reports Shift+Tab as Key_Backtab, so Shift is let through below, while Tab with Ctrl or
    // Alt is left to QTextEdit.
    const bool back = event->key() == Qt::Key_Backtab;
    if ((event->key() != Qt::Key_Tab && !back) || (event->modifiers() & ~Qt::ShiftModifier))
        return false;
    QTextCursor caret = textCursor();
    QTextTable* table = caret.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(caret);
    // Cells are numbered row by row, and a merged cell counts up to its last column. With 3
    // columns, a cell at row 1, column 0 spanning 2 gives 3 + 0 + 2 - 1 = 4, so Tab goes to 5,
    // which is row 1, column 2; Shift+Tab goes to 3 - 1 = 2, the end of row 0.
    const int at = cell.row() * table->columns() + cell.column() + cell.columnSpan() - 1;
    const int next = back ? cell.row() * table->columns() + cell.column() - 1 : at + 1;
    if (next >= 0 && next < table->rows() * table->columns()) {
        const QTextTableCell target = table->cellAt(next / table->columns(), next % table->columns());
        caret = target.firstCursorPosition();
        // The target cell's content ends up selected, so typing replaces it; in an empty cell both
        // positions coincide and only the caret moves.
        caret.setPosition(target.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        setTextCursor(caret);
    }
    // True even when there was no cell to go to: the key counts as handled, so no tab character
    // lands in the first or last cell.
    return true;
}

// Replaces the word that ends at the caret by its shortcut's text. False means the text and caret
// are untouched, and keyPressEvent then types the character.
bool TWPBody::ExpandAutoText()
{
    if (!AutoText.Names || !AutoText.Parsed)
        return false;
    QTextCursor caret = textCursor();
    const QString line = caret.block().text();
    const TWordDelimiters plain;
    const TWordDelimiters& delimiters = FSpeller ? FSpeller->Delimiters() : plain;
    const TWordSpan span = delimiters.WordAt(line, caret.positionInBlock());
    // The word must end exactly at the caret. For a word at 0 of length 3, a caret at 3 expands
    // it, while a caret at 2, inside the word, does not.
    if (span.Length == 0 || span.Start + span.Length != caret.positionInBlock())
        return false;
    const QString word = line.mid(span.Start, span.Length);
    const QStringList names = AutoText.Names();
    // Case is ignored and the first match wins; Parsed then gets the name as the list spells it,
    // not as it was typed.
    const auto found = std::find_if(names.cbegin(), names.cend(),
                                    [&word](const QString& name) { return name.compare(word, Qt::CaseInsensitive) == 0; });
    if (found == names.cend())
        return false;
    // The anchor stays at the caret while the position moves back to the word's start, which
    // selects the word. The span counts from the block's start, so the block's position is added.
    // The selection must be set on the widget, because InsertParagraphs works on textCursor().
    caret.setPosition(caret.block().position() + int(span.Start), QTextCursor::KeepAnchor);
    setTextCursor(caret);
    InsertParagraphs(AutoText.Parsed(*found));
    return true;
}

void TWPBody::InsertAutoText(const QString& name)
{
    if (AutoText.Parsed)
        InsertParagraphs(AutoText.Parsed(name));
}

// CR separates the paragraphs of a shortcut's text.
void TWPBody::InsertParagraphs(const QString& text)
{
    QString lines = text;
    lines.replace(u'\r', u'\n');
    // insertText begins a new paragraph at each line feed and replaces the selection, which is how
    // the typed name disappears.
    textCursor().insertText(lines);
}

// Makes a shortcut from the selection. A name comes from a listed shortcut; an empty one means a
// new shortcut, whose name is asked for.
void TWPBody::MenuAutoClick(const QString& name)
{
    const QTextCursor caret = textCursor();
    if (!caret.hasSelection() || !AutoText.Create)
        return;
    QString word = name;
    if (word.isEmpty()
        && !UiPrompts().AskText(QStringLiteral("Add AutoText"), QStringLiteral("What trigger word should insert selected text:"),
                                word))
        return;
    // Trimming comes before the test for empty, so a name of blanks alone is refused too.
    word = word.trimmed();
    if (word.isEmpty()) {
        UiPrompts().ShowMessage(QStringLiteral("You need to enter some unique text to enable this Auto-Complete shortcut."),
                                TMessageKind::Error);
        return;
    }
    // The selection's paragraphs come as U+2029.
    const QStringList lines = caret.selectedText().split(QChar::ParagraphSeparator);
    QString error;
    if (!AutoText.Create(word, lines, &error))
        UiPrompts().ShowMessage(error, TMessageKind::Error);
}

// Fills either submenu: with create set, an entry hands its name to MenuAutoClick, otherwise to
// InsertAutoText.
void TWPBody::FillAutoTextMenu(QMenu* menu, bool create)
{
    const QStringList names = AutoText.Names ? AutoText.Names() : QStringList();
    const QStringList previews = AutoText.Previews ? AutoText.Previews() : QStringList();
    for (qsizetype i = 0; i < names.size() && i < kMenuShortcuts; ++i) {
        // Names and previews are paired by index; value(i) gives an empty preview when that list
        // is shorter.
        QAction* item = menu->addAction(AutoTextMenuCaption(names[i], previews.value(i)));
        item->setToolTip(names[i]);
        // The name is captured by value because the handler runs after this loop and its list are
        // gone.
        connect(item, &QAction::triggered, this, [this, create, name = names[i]] {
            if (create)
                MenuAutoClick(name);
            else
                InsertAutoText(name);
        });
    }
    if (names.isEmpty())
        menu->addAction(QStringLiteral("No AutoText Defined"))->setEnabled(false);
    menu->addSeparator();
    QAction* configure = menu->addAction(QStringLiteral("Configure AutoText..."));
    configure->setObjectName(QStringLiteral("MenuConfigureAuto"));
    connect(configure, &QAction::triggered, this, [this] {
        if (AutoText.Configure)
            AutoText.Configure();
    });
}

void TWPBody::AddAutoTextItems(QMenu* menu)
{
    if (!AutoText.Names)
        return;
    // The entry that is first now marks the place for the new ones. In an empty menu it is null,
    // and the inserts below then append.
    QAction* first = menu->actions().value(0);
    auto* create = new QMenu(QStringLiteral("Create AutoText from Selection"), menu);
    create->setObjectName(QStringLiteral("MenuAuto"));
    create->menuAction()->setEnabled(textCursor().hasSelection());
    connect(create->addAction(QStringLiteral("Add New AutoText...")), &QAction::triggered, this,
            [this] { MenuAutoClick(QString()); });
    create->addSeparator();
    FillAutoTextMenu(create, true);
    auto* insert = new QMenu(QStringLiteral("Insert AutoText"), menu);
    insert->setObjectName(QStringLiteral("MenuInsertAuto"));
    FillAutoTextMenu(insert, false);
    // Each insert goes right before the same entry, so the order of the calls is the order on
    // screen: create, insert, separator, then the earlier items.
    menu->insertMenu(first, create);
    menu->insertMenu(first, insert);
    menu->insertSeparator(first);
}
