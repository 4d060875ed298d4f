// The input dialog of scripts: a prompt with an editable drop-down list, or a
// page of forms a script wrote, and the warning that a script, not the
// program, is asking.
#pragma once
#include "automation/CScriptInput.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class THtmlOverviewViewer;
class TSkin;

class TFrmInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInput(QWidget* parent = nullptr, const TSkin* skin = nullptr);

    // Fills the simple page from the request.
    void Prepare(const TInputRequest& request);
    // The text chosen or typed after "Proceed..."; none after "Cancel Script" or Escape.
    static std::optional<QString> Ask(const TInputRequest& request, QWidget* parent = nullptr);
    // Shows the page of HTML lines and waits; the modal result.
    int ShowPage(const QStringList& lines);
    // The page under caption (the dialog's own when empty); true with the
    // submitted pairs, false when cancelled.
    static bool AskPage(const QString& caption, const QStringList& lines, TFormPairs& pairs, QWidget* parent = nullptr,
                        const TSkin* skin = nullptr);

    QStackedWidget* PC = nullptr;
    QWidget* TabSimple = nullptr;
    QPlainTextEdit* MemoDesc = nullptr;
    QComboBox* cbData = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QLabel* LblWarning = nullptr;
    QWidget* TabHTML = nullptr;
    THtmlOverviewViewer* HTML = nullptr;
    QLabel* LblAbout = nullptr;
    QPushButton* BtnOK2 = nullptr;
    QPushButton* BtnCancel2 = nullptr;
    // The pairs the page submitted.
    TFormPairs Results;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildSimplePage();
    QWidget* BuildHtmlPage();
    void HTMLFormSubmit(const TFormPairs& pairs);
    void BtnOK2Click();
    void LblAboutClick();

    const TSkin* FSkin;
};
