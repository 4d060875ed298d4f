// The pop-up notice: a small always-on-top box with a message that closes
// after 4 seconds, on a click or a key, or when another window takes the
// focus, but not during the first half second, whose focus change its own
// appearance causes.
#pragma once
#include <QTimer>
#include <QWidget>

class QLabel;

class TFrmHint : public QWidget {
    Q_OBJECT
public:
    explicit TFrmHint(QWidget* parent = nullptr);
    ~TFrmHint() override;

    QWidget* Pnl;
    QWidget* PnlEx;
    QLabel* Lbl;
    QLabel* LblInfo;
    QLabel* LblEx;
    QTimer Timer;
    QTimer TimerActivate;

    // Shows text at the top-left point (screen), with the "i" or the "!" glyph.
    void Popup(const QString& text, const QPoint& point, bool warning = false);
    bool MayCloseOnDeactivate() const { return FCloseOnDeactivate; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void FormDeactivate();

    bool FCloseOnDeactivate = false;
};

// The notice of the run, made at start-up; null once destroyed.
TFrmHint* FrmHint();
