/*
 * Applies character, paragraph, list and table formatting to the body and mirrors the caret's
 * character format back into its controls. Handlers change the body and report formatting through
 * Styled, which runs OnStyled if it is set. In the other direction currentCharFormatChanged runs
 * ShowCurrentFormat. The size box and the check buttons listen to signals sent for user actions,
 * not for values set by code, so showing a format does not apply it again.
 */
#include "compose/forms/FBodyToolbar.h"

#include "compose/forms/WPBody.h"
#include "compose/forms/WPPopOutFntCBox.h"
#include "foundation/IUiPrompts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QTextList>
#include <QTextTable>
#include <QToolTip>

TBodyToolbar::TBodyToolbar(TWPBody* body, QWidget* parent) : QToolBar(parent), FBody(body)
{
    setObjectName(QStringLiteral("WPTool"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    cbFontName = new TWPopOutFntCBox(this);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setToolTip(QStringLiteral("Choose font"));
    cbFontName->UseEditorLook();
    cbFontName->AttachedEdit = FBody;
    cbFontName->FillFonts();
    addWidget(cbFontName);
    cbFontName->OnClick = [this] {
        // Holds only the family, so merging leaves the size, weight and colour of the text alone.
        QTextCharFormat f;
        f.setFontFamilies({cbFontName->FontName()});
        FBody->mergeCurrentCharFormat(f);
        Styled();
        FBody->setFocus();
    };
    cbFontSize = new QComboBox(this);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
        cbFontSize->addItem(QString::number(size));
    addWidget(cbFontSize);
    // textActivated comes only from the user; currentTextChanged would also fire when
    // ShowCurrentFormat sets the size.
    connect(cbFontSize, &QComboBox::textActivated, this, [this](const QString& size) {
        FBody->setFontPointSize(size.toInt());
        Styled();
        FBody->setFocus();
    });
    addAction(QStringLiteral("Colour"), this, &TBodyToolbar::ColourClick)->setObjectName(QStringLiteral("ToolColour"));
    Check("ToolBold", QStringLiteral("B"), [this](bool on) { FBody->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    Check("ToolItalic", QStringLiteral("I"), [this](bool on) { FBody->setFontItalic(on); });
    Check("ToolUnderline", QStringLiteral("U"), [this](bool on) { FBody->setFontUnderline(on); });
    addAction(QStringLiteral("Link"), this, &TBodyToolbar::HyperlinkClick)->setObjectName(QStringLiteral("ToolHyperlink"));
    addSeparator();
    const std::tuple<const char*, const char*, Qt::Alignment> aligns[] = {
        {"ToolLeft", "Left", Qt::AlignLeft},
        {"ToolCenter", "Centre", Qt::AlignHCenter},
        {"ToolRight", "Right", Qt::AlignRight},
        {"ToolJustify", "Justify", Qt::AlignJustify}};
    // align is copied into a capture of its own because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [name, caption, align] : aligns)
        addAction(QLatin1String(caption), this, [this, align = align] {
            FBody->setAlignment(align);
            Styled();
        })->setObjectName(QLatin1String(name));
    addSeparator();
    addAction(QStringLiteral("Bullets"), this, [this] { ListClick(QTextListFormat::ListDisc); })
        ->setObjectName(QStringLiteral("ToolBullets"));
    addAction(QStringLiteral("Numbering"), this, [this] { ListClick(QTextListFormat::ListDecimal); })
        ->setObjectName(QStringLiteral("ToolNumbering"));
    addAction(QStringLiteral("Next Level"), this, [this] { LevelClick(1); })->setObjectName(QStringLiteral("ToolNextLevel"));
    addAction(QStringLiteral("Prior Level"), this, [this] { LevelClick(-1); })
        ->setObjectName(QStringLiteral("ToolPriorLevel"));
    addSeparator();
    addAction(QStringLiteral("Table"), this, &TBodyToolbar::TableClick)->setObjectName(QStringLiteral("ToolTable"));
    connect(FBody, &QTextEdit::currentCharFormatChanged, this, &TBodyToolbar::ShowCurrentFormat);
    // Must stay after the actions are added: it looks up three of them by object name and uses the
    // results unchecked, so those names must match the ones given to Check.
    ShowCurrentFormat();
}

void TBodyToolbar::Check(const char* name, const QString& caption, std::function<void(bool)> run)
{
    QAction* a = addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    // triggered, unlike toggled, is not sent for setChecked. The value passed in is the state
    // after the click.
    connect(a, &QAction::triggered, this, [this, run = std::move(run)](bool on) {
        run(on);
        Styled();
    });
}

void TBodyToolbar::Styled()
{
    if (OnStyled)
        OnStyled();
}

void TBodyToolbar::ShowCurrentFormat()
{
    const QFont font = FBody->currentCharFormat().font();
    cbFontName->SetFontName(font.family());
    cbFontSize->setCurrentText(QString::number(qRound(font.pointSizeF())));
    findChild<QAction*>(QStringLiteral("ToolBold"))->setChecked(font.bold());
    findChild<QAction*>(QStringLiteral("ToolItalic"))->setChecked(font.italic());
    findChild<QAction*>(QStringLiteral("ToolUnderline"))->setChecked(font.underline());
}

void TBodyToolbar::HyperlinkClick()
{
    if (!FBody->textCursor().hasSelection()) {
        QToolTip::showText(QCursor::pos(), QStringLiteral("Nothing selected."), this);
        return;
    }
    QString url = QStringLiteral("http://");
    if (!UiPrompts().AskText(QStringLiteral("Hyperlink"), QStringLiteral("Please enter the destination URL:"), url))
        return;
    FBody->BodySetHyperlink(url);
    Styled();
}

void TBodyToolbar::ColourClick()
{
    const QColor colour = QColorDialog::getColor(FBody->textColor(), this);
    if (!colour.isValid())
        return;
    FBody->setTextColor(colour);
    Styled();
}

// One level deeper or shallower: a list item moves to the list of that
// indent, any other paragraph indents.
void TBodyToolbar::LevelClick(int step)
{
    QTextCursor cursor = FBody->textCursor();
    if (QTextList* list = cursor.currentList()) {
        QTextListFormat format = list->format();
        // A list's indent stays at 1 or more: step -1 takes 2 to 1, while at 1 nothing changes and
        // the method leaves without reporting.
        const int indent = qMax(1, format.indent() + step);
        if (indent == format.indent())
            return;
        format.setIndent(indent);
        // The format belongs to the whole list, so the item leaves it for a new list and its
        // neighbours keep their level. The old list may be deleted once its last item is gone, so
        // its format was copied first and list is not used after this.
        list->remove(cursor.block());
        cursor.createList(format);
    } else {
        QTextBlockFormat format = cursor.blockFormat();
        // Paragraphs outside a list may go down to 0.
        format.setIndent(qMax(0, format.indent() + step));
        cursor.setBlockFormat(format);
    }
    Styled();
}

// "Insert Table": rows and columns as two numbers ("2 x 3").
void TBodyToolbar::TableClick()
{
    QString size = QStringLiteral("2 x 2");
    if (!UiPrompts().AskText(QStringLiteral("Insert Table"), QStringLiteral("Rows x columns:"), size))
        return;
    const QStringList parts = size.split(u'x', Qt::SkipEmptyParts);
    // Text that is not a number reads as 0 and is refused below. "2 x 3" gives 2 and 3; "3" alone
    // leaves columns at 0.
    const int rows = parts.value(0).trimmed().toInt();
    const int columns = parts.value(1).trimmed().toInt();
    // The limits are inclusive, and a refused size inserts nothing. The part count is needed for
    // input such as "2x3x4", whose first two numbers would pass.
    if (parts.size() != 2 || rows < 1 || columns < 1 || rows > 100 || columns > 30)
        return;
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    QTextCursor cursor = FBody->textCursor();
    QTextTable* table = cursor.insertTable(rows, columns, format);
    // Typing goes on in the first cell.
    FBody->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    Styled();
}

void TBodyToolbar::ListClick(QTextListFormat::Style style)
{
    QTextCursor cursor = FBody->textCursor();
    // Clicking the style the paragraph already has takes it out of the list. Numbering clicked on
    // a bullet finds another style and goes on to createList.
    if (QTextList* list = cursor.currentList(); list && list->format().style() == style) {
        list->remove(cursor.block());
        // Read after the removal, since leaving the list changes the block's format; indent 0 then
        // puts the paragraph back at the left.
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
        return;
    }
    cursor.createList(style);
    Styled();
}
