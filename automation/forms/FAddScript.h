// "Add Script": a script and an account for a rule that runs the script on
// all mail. Borderless; dragged by its face; Enter is OK, Escape Cancel.
#pragma once
#include "automation/forms/FAutomationHost.h"

#include <QDialog>
#include <QPoint>

class QComboBox;
class QPushButton;

class TFrmAddScript : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAddScript(const TAutomationHost& host, QWidget* parent = nullptr);

    QComboBox* cbScript = nullptr;
    QComboBox* cbAccount = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    // Over the control (its height minus ours minus 120, in its coordinates),
    // else centred on the main window and kept in the work area.
    void SetPosition(QWidget* control);
    // The script (when listed) and the account (when set and listed).
    void ShowRule(const QString& script, const QString& account);
    QString ChosenScript() const;
    // Empty for "All accounts".
    QString ChosenAccount() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint FDragFrom;
};
