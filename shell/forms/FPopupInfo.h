// The HTML pop-up near the pointer (contact cards, help tips, quick tips),
// inside the frame or in a host panel, and the controller's one reference to it.
#pragma once
#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QMenu;
class QSizeGrip;
class THtmlPopupView;
class TSkin;

class TFrmPopupInfo : public QFrame {
    Q_OBJECT
public:
    explicit TFrmPopupInfo(QWidget* parent);

    QWidget* PnlHTML;
    THtmlPopupView* HTML;
    QWidget* PnlHTMLTop;
    QLabel* PnlCloseHTML;
    QSizeGrip* PnlSize;
    QMenu* Popup;

    // The skin's message colours and the program's list font.
    void InitSkin(const TSkin& skin, const QString& listFont, int listFontSize);
    // With a host the pop-up fills it, without title strip and size grip.
    void SetHosted(bool hosted);
    bool Hosted() const { return FHosted; }
    // The link last right-clicked, without "mailto:".
    QString RightClickedLink() const { return FRightClickedLink; }
    void MenuCopyClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HTMLRightClick(const QString& link);
    void KeepInsideParent();

    QString FRightClickedLink;
    bool FHosted = false;
    bool FDragging = false;
    QPoint FDragOffset;
};

// The controller's pop-up: shown, moved and closed through these.
class TPopupInfoHost {
public:
    explicit TPopupInfoHost(QWidget* frame);

    // "mailto:" links of a pop-up start a message to the address.
    std::function<void(const QString& link)> NewMessageTo;
    // The program's link handling (HandleInternalLink when unbound).
    std::function<bool(const QString& link)> HandleLink;

    void ShowPopupInfo(const QStringList& lines, const QPoint& screenPoint, QWidget* host, bool above, int maxHeight,
                       int width);
    void HidePopupInfo();
    // A "Title|text" tip as a pop-up page, without host.
    void ShowHelpPopupInfo(const QString& text, const QPoint& screenPoint, bool above, int maxHeight, int width);
    TFrmPopupInfo* Popup() const { return FPopup; }

private:
    QPointer<QWidget> FFrame;
    QPointer<TFrmPopupInfo> FPopup;
};
