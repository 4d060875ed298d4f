// The body's find and replace window: "Find Next", and in replace mode
// "Replace" and "Replace All"; an unsuccessful search says "Text not found".
#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TWPBody;

class TFrmBodyFind : public QDialog {
    Q_OBJECT
public:
    TFrmBodyFind(TWPBody* body, bool replace);

    QLineEdit* EditFind = nullptr;
    QLineEdit* EditReplace = nullptr;
    QCheckBox* chkCase = nullptr;
    QPushButton* BtnFindNext = nullptr;
    QPushButton* BtnReplace = nullptr;
    QPushButton* BtnReplaceAll = nullptr;

private:
    void FindNextClick();
    void ReplaceClick();
    void ReplaceAllClick();

    TWPBody* FBody;
};
