// The spell dialog over an editor's text: the word not in the dictionary, a
// replacement with suggestions, Change, Change All, Ignore, Ignore All, Add
// and Cancel. It walks the text from the start to the end.
#pragma once
#include <QDialog>
#include <QHash>
#include <QTextCursor>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class TSpeller;

class TFrmSpellCheck : public QDialog {
    Q_OBJECT
public:
    TFrmSpellCheck(QTextEdit* editor, TSpeller* speller, const QString& quote, QWidget* parent = nullptr);

    // Checks the whole text; false exactly when the user cancelled. The end
    // is said unless quietEnd. True at once when nothing is marked.
    static bool CheckAll(QTextEdit* editor, TSpeller* speller, const QString& quote, bool quietEnd);

    // Selects the next word to show; false when the text has none left.
    bool FindNext();

    QLabel* LblWord = nullptr;
    QLineEdit* EditChange = nullptr;
    QListWidget* ListSuggestions = nullptr;
    QPushButton* BtnChange = nullptr;
    QPushButton* BtnChangeAll = nullptr;
    QPushButton* BtnIgnore = nullptr;
    QPushButton* BtnIgnoreAll = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void BuildControls();
    void ShowWord(const QTextCursor& word);
    void Replace(const QString& text);
    void Advance();
    void ChangeClick();
    void ChangeAllClick();
    void IgnoreAllClick();
    void AddClick();
    // The text has no word left: the end is said while the dialog still
    // stands over the editor's window, then the dialog closes.
    void Finish();

    QTextEdit* FEditor;
    TSpeller* FSpeller;
    QString FQuote;
    QTextCursor FWord;
    int FNext = 0;
    QHash<QString, QString> FChangeAll;
    bool FSayEnd = false;
};
