// The body's format toolbar: font, size and colour of the text, bold,
// italic, underline, hyperlink, the four alignments, bullets, numbering and
// their levels, a new table. TBodyTableToolbar (WPTool2) edits the table.
#pragma once
#include <QTextListFormat>
#include <QToolBar>
#include <functional>

class QComboBox;
class TWPopOutFntCBox;
class TWPBody;

class TBodyToolbar : public QToolBar {
    Q_OBJECT
public:
    TBodyToolbar(TWPBody* body, QWidget* parent = nullptr);

    // The toolbar follows the format at the caret.
    void ShowCurrentFormat();

    TWPopOutFntCBox* cbFontName = nullptr;
    QComboBox* cbFontSize = nullptr;

    // Called when the user styles text, so a plain message becomes styled.
    std::function<void()> OnStyled;

private:
    void Check(const char* name, const QString& caption, std::function<void(bool)> run);
    void Styled();
    void HyperlinkClick();
    void ColourClick();
    void ListClick(QTextListFormat::Style style);
    void LevelClick(int step);
    void TableClick();

    TWPBody* FBody;
};

// WPTool2: rows inserted and deleted, cells split and combined; enabled
// while the caret is in a table.
class TBodyTableToolbar : public QToolBar {
    Q_OBJECT
public:
    TBodyTableToolbar(TWPBody* body, QWidget* parent = nullptr);

    // The buttons follow the caret.
    void ShowCurrentTable();
    std::function<void()> OnStyled;

private:
    void InsertRow();
    void DeleteRow();
    void SplitCells();
    void CombineCells();
    void Styled();

    TWPBody* FBody;
};
