// "Help On The Fly": a small tool window that names whatever the mouse is
// over. It is hidden while the program is not active and shown again when it
// is; it never moves off screen to hide.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TSkin;

class TFrmHelpFly : public QWidget {
    Q_OBJECT
public:
    TFrmHelpFly(const QString& productName, bool showOnStartup, QWidget* frame);

    QWidget* PnlMiniTitle;
    QLabel* LblTitle;
    QPushButton* BtnClose;
    QLabel* LblQ1;
    QLabel* LblQ2;
    QLabel* LblDesc;
    QCheckBox* cbShow;

    // "Show on startup" was changed by the user.
    std::function<void(bool)> OnShowOnStartupChanged;
    // The window closed where it stands: store its position ("HelpOnFly").
    std::function<void(const QRect&)> OnSavePosition;

    // Colours from the skin's button face, button text and toolbar colours.
    void InitSkin(const TSkin& skin);
    // Pinned: describes one control and does not follow the mouse.
    void ShowFor(QWidget* control);
    // The tick's step: hidden while the program is inactive, shown when it is
    // active again, and the control under the mouse described.
    void Refresh(bool programActive);
    void LoadHelpForControl(QWidget* control, const QPoint& mouse);
    void LoadText(const QString& text, bool general);

    // Names of the control and its parents, for the tip table.
    static QStringList NamesOf(QWidget* control);
    QWidget* DescribedControl() const { return FControl; }
    int LoadCount() const { return FLoadCount; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PlaceNextToFrame();
    void KeepOnScreen();

    QString FDefaultText;
    QPointer<QWidget> FFrame;
    QPointer<QWidget> FControl;
    QPoint FMouse{-100, -100};
    bool FPinned = false;
    bool FHiddenWhileInactive = false;
    int FLoadCount = 0;
    QPoint FDragOffset;
};
