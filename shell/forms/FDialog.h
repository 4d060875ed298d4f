// The text log window that filters and scheduled events write into: always
// on top, kept for the whole run, hidden (not freed) when closed, at most 500
// lines.
#pragma once
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TmsMessage;

class TFrmDialog : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDialog(QWidget* parent = nullptr);

    QPlainTextEdit* Memo;
    QCheckBox* cbClear;
    QPushButton* BtnClose;

    // The message font of the settings, used when the window shows.
    QString MessageFont = QStringLiteral("Tahoma");
    int MessageFontSize = 10;

    // Appends text as one entry (its "%...%" variables expanded against
    // message when one is given), keeps the last 500 lines and shows the window.
    void ShowMessage(const QString& text, TmsMessage* message = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
