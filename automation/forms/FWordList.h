// A junk-mail word list in the program's own editor, for a desktop that has
// no program for text files: the file's lines, saved back in place.
#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFrmWordList : public QDialog {
    Q_OBJECT
public:
    // caption: the list's button text; path: the file the filters read.
    TFrmWordList(const QString& caption, const QString& path, QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;

    // Writes the text with CR LF line ends and closes; a failed write is
    // shown and the window stays.
    void BtnSaveClick();
    const QString& Path() const { return FPath; }

private:
    QString FPath;
};
