// The input dialog of scripts: a prompt, an editable drop-down list, and the
// warning that a script, not the program, is asking.
#pragma once
#include "automation/CScriptInput.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrmInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInput(QWidget* parent = nullptr);

    // Fills the simple page from the request.
    void Prepare(const TInputRequest& request);
    // The text chosen or typed after "Proceed..."; none after "Cancel Script" or Escape.
    static std::optional<QString> Ask(const TInputRequest& request, QWidget* parent = nullptr);

    QPlainTextEdit* MemoDesc = nullptr;
    QComboBox* cbData = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QLabel* LblWarning = nullptr;
};
