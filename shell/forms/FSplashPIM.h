// The splash window of the start-up: the picture, the version, today's date
// and the running progress text. It has no frame: any inner point drags it,
// its 5-pixel border resizes it as from the bottom-right corner, and enlarging
// it shows the log of progress texts kept below the picture.
#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QDate;

class TFrmSplashPIM : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplashPIM(QWidget* parent = nullptr);

    QLabel* Image;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* ProgressLabel;
    QLabel* LblSpace;
    QPlainTextEdit* Memo;
    QPushButton* BtnClear;
    QWidget* PnlClose;
    QPushButton* BtnClose;
    QProgressBar* Bar;

    // False when the command line asks for no splash ("/nosplash", "/eml", with "-" too).
    static bool SplashWanted(const QStringList& arguments);
    // Shows the window, painted at once, unless the arguments ask for none.
    void Init(const QStringList& arguments);
    // The current progress text; the memo keeps them all.
    void SetProgress(const QString& text);
    // Only the progress label, painted at once.
    void SetProgressText(const QString& text);
    void SetVersion(const QString& text);
    // "Friday, 11 December".
    static QString DateLine(const QDate& date);

    enum class THitArea { Caption, BottomRight };
    // Where a press inside the window acts: its border resizes, the rest moves.
    static THitArea HitTest(const QPoint& point, const QSize& size);

    void BtnClearClick();
    void BtnCloseClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LoadSplashImage();
    void FormResize();

    bool FShow = true;
    // A drag the window system did not take over.
    enum class TDrag { None, Move, Resize } FDrag = TDrag::None;
    QPoint FPressGlobal;
    QRect FPressGeometry;
};
