/*
 * Wraps the desktop's tray icon and turns its activations into callbacks, each of which may be
 * left empty. Presses and double clicks go to FClicks, which calls back for OnClick or OnDblClick;
 * a context request goes straight to OnRightClick with the pointer's position.
 */
#include "shell/forms/FTrayIcon.h"

#include "shell/CArtwork.h"
#include "shell/CTrayClicks.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

TTrayIcon::TTrayIcon(QObject* owner)
    : QObject(owner), FIcon(std::make_unique<QSystemTrayIcon>()),
      FClicks(new TTrayClicks(QApplication::doubleClickInterval(), this))
{
    FClicks->OnClick = [this] {
        if (OnClick)
            OnClick();
    };
    FClicks->OnDblClick = [this] {
        if (OnDblClick)
            OnDblClick();
    };
    // The reason travels as an int because the header only forward declares QSystemTrayIcon and
    // cannot name its nested enum.
    connect(FIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        Activated(int(reason));
    });
}

TTrayIcon::~TTrayIcon()
{
    FIcon->hide();
}

void TTrayIcon::SetActive(bool active)
{
    if (active == FActive)
        return;
    FActive = active;
    FIcon->setVisible(active);
}

void TTrayIcon::SetIconName(const QString& name)
{
    FIconName = name;
    const QPixmap picture(Artwork::Path(name));
    FIcon->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
}

void TTrayIcon::SetToolTip(const QString& tip)
{
    FIcon->setToolTip(TTrayClicks::CutToolTip(tip));
}

QString TTrayIcon::ToolTip() const
{
    return FIcon->toolTip();
}

void TTrayIcon::SetPopupMenu(QMenu* menu)
{
    FMenu = menu;
    // Qt does not take ownership of the menu, so the caller keeps it alive while it is set here.
    FIcon->setContextMenu(menu);
}

bool TTrayIcon::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::Activated(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    // Not yet a click: it may be the first half of a double click.
    case QSystemTrayIcon::Trigger: FClicks->ButtonDown(); break;
    case QSystemTrayIcon::DoubleClick: FClicks->DoubleClick(); break;
    case QSystemTrayIcon::Context:
        if (OnRightClick)
            OnRightClick(QCursor::pos());
        break;
    default: break;
    }
}
