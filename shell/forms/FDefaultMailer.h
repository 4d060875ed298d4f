// The Yes/No question with a "Please, don't ask again" box: first asked
// whether Sorla should be the default mail program, then serving every such
// question of the program.
#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TFrmDefaultMailer : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDefaultMailer(const QString& productName, QWidget* parent = nullptr);

    QLabel* Lbl;
    QCheckBox* cbDontAsk;
    QPushButton* BtnYes;
    QPushButton* BtnNo;
    QPushButton* Button1;

    // Shows caption and text modally; true for Yes. askAgain becomes false
    // when "Please, don't ask again" was ticked.
    bool GenericPrompt(const QString& caption, const QString& text, bool* askAgain);
    // Whether to send after a cancelled spell check.
    bool ContinueSending(bool* askAgain);

    void BtnYesClick();
    void BtnNoClick();

private:
    bool Ask(bool* askAgain);
    void LayOut();
};

// The generic Yes/No prompt: a question window made, asked and freed.
bool ShowGenericPrompt(const QString& caption, const QString& text, bool* askAgain, QWidget* parent = nullptr);
