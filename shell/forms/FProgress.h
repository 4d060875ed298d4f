// "Progress": the cancelable window of long local work (compacting folders).
// The work runs on the main thread, so moving the bar lets the window take
// its clicks; it is modal, so no other window takes any meanwhile.
#pragma once
#include "shell/CProgressWindow.h"

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TFrmProgress : public QWidget, public IProgressWindow {
    Q_OBJECT
public:
    TFrmProgress(const QString& text, std::function<void()> onCancel, QWidget* parent = nullptr);

    QLabel* Label;
    QProgressBar* ProgressBar;
    QPushButton* BtnCancel;

    void SetProgress(int percent) override;
    void BtnCancelClick();

    // The maker the controller's progress windows use.
    static std::unique_ptr<IProgressWindow> Make(const QString& text, std::function<void()> onCancel);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> FOnCancel;
};
