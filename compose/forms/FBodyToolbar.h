// The body's format toolbar: font, size and colour of the text, bold,
// italic, underline, hyperlink, the four alignments, bullets and numbering.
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

    TWPBody* FBody;
};
