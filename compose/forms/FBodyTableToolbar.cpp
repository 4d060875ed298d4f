/*
 * Offers row and cell commands for the table the caret is in. Moving the caret switches the
 * actions on or off, yet each command looks up the table again and does nothing without one.
 * Commands that act finish with Styled, which runs OnStyled if it is set.
 */
#include "compose/forms/FBodyToolbar.h"

#include "compose/forms/WPBody.h"

#include <QAction>
#include <QTextTable>

TBodyTableToolbar::TBodyTableToolbar(TWPBody* body, QWidget* parent) : QToolBar(parent), FBody(body)
{
    setObjectName(QStringLiteral("WPTool2"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    addAction(QStringLiteral("Insert Row"), this, &TBodyTableToolbar::InsertRow)
        ->setObjectName(QStringLiteral("ToolInsertRow"));
    addAction(QStringLiteral("Delete Row"), this, &TBodyTableToolbar::DeleteRow)
        ->setObjectName(QStringLiteral("ToolDeleteRow"));
    addAction(QStringLiteral("Split Cells"), this, &TBodyTableToolbar::SplitCells)
        ->setObjectName(QStringLiteral("ToolSplitCells"));
    addAction(QStringLiteral("Combine Cells"), this, &TBodyTableToolbar::CombineCells)
        ->setObjectName(QStringLiteral("ToolCombineCells"));
    connect(FBody, &QTextEdit::cursorPositionChanged, this, &TBodyTableToolbar::ShowCurrentTable);
    // No caret movement has been signalled yet, so the starting state is set by hand.
    ShowCurrentTable();
}

void TBodyTableToolbar::ShowCurrentTable()
{
    const bool inTable = FBody->textCursor().currentTable() != nullptr;
    for (QAction* action : actions())
        action->setEnabled(inTable);
}

// Below the caret's row.
void TBodyTableToolbar::InsertRow()
{
    const QTextCursor cursor = FBody->textCursor();
    if (QTextTable* table = cursor.currentTable()) {
        // The new row goes before the given index, so one past the caret's row also works for the
        // last row, where it appends.
        table->insertRows(table->cellAt(cursor).row() + 1, 1);
        Styled();
    }
}

// The rows the selection touches; removing every row removes the table.
void TBodyTableToolbar::DeleteRow()
{
    const QTextCursor cursor = FBody->textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    // One row, the caret's, unless several cells are selected: cells in rows 1 and 2 give firstRow
    // 1 and rows 2. The column values are there only because the call demands them.
    int firstRow = table->cellAt(cursor).row(), rows = 1, firstColumn = 0, columns = 0;
    if (cursor.hasComplexSelection())
        cursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    table->removeRows(firstRow, rows);
    Styled();
}

// A combined cell goes back to single cells.
void TBodyTableToolbar::SplitCells()
{
    const QTextCursor cursor = FBody->textCursor();
    if (QTextTable* table = cursor.currentTable()) {
        const QTextTableCell cell = table->cellAt(cursor);
        table->splitCell(cell.row(), cell.column(), 1, 1);
        Styled();
    }
}

void TBodyTableToolbar::CombineCells()
{
    const QTextCursor cursor = FBody->textCursor();
    // Merging needs a selection of cells; text selected inside one cell does not count.
    if (QTextTable* table = cursor.currentTable(); table && cursor.hasComplexSelection()) {
        table->mergeCells(cursor);
        Styled();
    }
}

void TBodyTableToolbar::Styled()
{
    if (OnStyled)
        OnStyled();
}
