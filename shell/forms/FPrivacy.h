// The privacy sheet: it covers the frame until a key or a click releases it
// in its first three seconds; after that, when the program asks for the
// password to close the sheet, only the program password does.
#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TTrayIcon;

class TFrmPrivacy : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPrivacy(QWidget* parent = nullptr);
    ~TFrmPrivacy() override;

    QLabel* LblPrivacyCounter;
    QLabel* LblPrivacyLocked;
    QLabel* LblDesc;
    QWidget* PnlAuth;
    QLabel* LblPrivacy;
    QLineEdit* EditPrivacy;
    QWidget* Panel2;
    QPushButton* Button1;
    QWidget* PnlPrivacyTitle;
    QLabel* Label1;
    QTabWidget* PC;
    QWidget* Tab1;
    QLabel* Clock;
    QWidget* Tab2;
    QWidget* PnlMemo;
    QLabel* Label2;
    QPlainTextEdit* Memo;
    QTimer PrivacyTimer;

    // "Ask for the password to close the sheet".
    bool PassSheet = true;
    // The program password check.
    std::function<bool(const QString&)> PasswordMatches;

    // Counting down from "2" with PassSheet; else straight to the closing state.
    void StartCountdown();
    void PrivacyTimerTimer();
    bool FormCloseQuery();

    // A sheet is open: commands from a second start are dropped meanwhile.
    static bool IsOpen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateClock();
    QTimer FClockTimer;
};

// "Activate Privacy Sheet": the sheet over the frame's client area; the
// tray's menu and clicks are detached and the frame and its open windows
// hidden until the sheet closes. onClosed runs after all is back.
void PnlPrivacyTitleClick(QWidget* frame, TTrayIcon* tray, bool passSheet,
                          std::function<bool(const QString&)> passwordMatches, std::function<void()> onClosed = {});
