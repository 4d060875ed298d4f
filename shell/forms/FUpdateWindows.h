// The update check's windows: the wait window while a page is fetched, and
// the read-me window that shows the fetched read-me.
#pragma once
#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TWebFileInfo;

class TFrmReadMe : public QDialog {
public:
    explicit TFrmReadMe(const QStringList& lines, QWidget* parent = nullptr);

    QPlainTextEdit* Memo;
    QPushButton* BtnOk;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Shown without waiting: the fetch runs its own event loop under it; the
// window keeps the user from the program's other windows meanwhile.
class TFrmUpdateWait : public QDialog {
public:
    explicit TFrmUpdateWait(QWidget* parent = nullptr);

    QLabel* Lbl;
};

// The check's wait and read-me hooks shown in these windows, over the window
// parent answers (none: the active window), while this lives; its end takes
// them back and frees the wait window.
class TUpdateWindows {
public:
    explicit TUpdateWindows(TWebFileInfo& info, std::function<QWidget*()> parent = {});
    ~TUpdateWindows();
    TUpdateWindows(const TUpdateWindows&) = delete;
    TUpdateWindows& operator=(const TUpdateWindows&) = delete;

    // Made on the first fetch and reused; none before.
    TFrmUpdateWait* WaitWindow() const { return FWait.data(); }

private:
    QWidget* Owner() const;

    TWebFileInfo& FInfo;
    std::function<QWidget*()> FParent;
    QPointer<TFrmUpdateWait> FWait;
};
