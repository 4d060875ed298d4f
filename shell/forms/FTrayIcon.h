// The program's icon in the desktop's tray: picture, tool tip, menu, and a
// click told from a double click.
#pragma once
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QIcon;
class QMenu;
class QSystemTrayIcon;
class TTrayClicks;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* owner = nullptr);
    ~TTrayIcon() override;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(const QPoint& cursor)> OnRightClick;

    bool Active() const { return FActive; }
    void SetActive(bool active);
    // A picture of the program's artwork by name; an unknown name gives an empty icon.
    void SetIconName(const QString& name);
    QString IconName() const { return FIconName; }
    // Cut to its first 62 characters.
    void SetToolTip(const QString& tip);
    QString ToolTip() const;
    void SetPopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return FMenu; }

    // The desktop shows tray icons at all.
    static bool Available();
    QSystemTrayIcon& Icon() const { return *FIcon; }

private:
    void Activated(int reason);

    std::unique_ptr<QSystemTrayIcon> FIcon;
    TTrayClicks* FClicks;
    QMenu* FMenu = nullptr;
    QString FIconName;
    bool FActive = false;
};
