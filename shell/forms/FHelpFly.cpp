/*
 * Keeps a small frameless window filled with a tip about the control under the mouse, or about one
 * pinned control. Refresh is meant to be called repeatedly: it hides or restores the window with
 * the program's activity and passes the widget under the cursor to LoadHelpForControl. That method
 * collects the widget's names, looks up a text and hands it to LoadText, which lays out all the
 * child widgets by hand and sizes the window to fit. Closing only hides the window, so the same
 * object serves until its parent goes.
 */
#include "shell/forms/FHelpFly.h"

#include "shell/CHelpTexts.h"
#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {
const QSize kMinimumSize(270, 60);
const int kTitleHeight = 16;
} // namespace

TFrmHelpFly::TFrmHelpFly(const QString& productName, bool showOnStartup, QWidget* frame)
    : QWidget(frame, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      FDefaultText(HelpTexts::DefaultHelpFlyText(productName)), FFrame(frame)
{
    setObjectName(QStringLiteral("FrmHelpFly"));
    // Together with WindowDoesNotAcceptFocus this lets the window appear without taking the
    // keyboard from the control the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral("#FrmHelpFly { background: #fffbe6; border: 1px solid #a09060; }"));
    setAttribute(Qt::WA_StyledBackground);
    PnlMiniTitle = new QWidget(this);
    PnlMiniTitle->setObjectName(QStringLiteral("PnlMiniTitle"));
    PnlMiniTitle->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #c8b878, stop:1 #fffbe6);"));
    PnlMiniTitle->setAttribute(Qt::WA_StyledBackground);
    LblTitle = new QLabel(QStringLiteral(" Help On The Fly"), PnlMiniTitle);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    // Presses on the title text fall through to the panel and from there to the window, so the
    // caption drags the window too.
    LblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    BtnClose = new QPushButton(QStringLiteral("X"), PnlMiniTitle);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setToolTip(QStringLiteral("Close"));
    BtnClose->setFlat(true);
    LblQ1 = new QLabel(QStringLiteral("?"), this);
    LblQ1->setObjectName(QStringLiteral("LblQ1"));
    LblQ1->setStyleSheet(QStringLiteral("color: #f3ecd2; font: bold 28px;"));
    LblQ2 = new QLabel(QStringLiteral("?"), this);
    LblQ2->setObjectName(QStringLiteral("LblQ2"));
    LblQ2->setStyleSheet(QStringLiteral("color: #e6dcb4; font: bold 28px;"));
    LblDesc = new QLabel(this);
    LblDesc->setObjectName(QStringLiteral("LblDesc"));
    LblDesc->setTextFormat(Qt::RichText);
    cbShow = new QCheckBox(QStringLiteral("Show on startup"), this);
    cbShow->setObjectName(QStringLiteral("cbShow"));
    cbShow->setChecked(showOnStartup);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    // Uses clicked, which setChecked does not emit, so the callback reports only changes made by
    // the user.
    connect(cbShow, &QCheckBox::clicked, this, [this](bool checked) {
        if (OnShowOnStartupChanged)
            OnShowOnStartupChanged(checked);
    });
    resize(kMinimumSize);
    // Needs every child widget to exist already. It also gives the window its real size, which
    // PlaceNextToFrame relies on.
    LoadText(FDefaultText, true);
    PlaceNextToFrame();
}

void TFrmHelpFly::ShowFor(QWidget* control)
{
    if (control) {
        // Pinning lasts for the life of the window, and Refresh then leaves the text alone. A null
        // control pins nothing and only shows the window.
        FPinned = true;
        FControl = control;
        LoadText(HelpTexts::GetHelpFlyTextFor(NamesOf(control)), false);
    }
    show();
}

void TFrmHelpFly::Refresh(bool programActive)
{
    if (!programActive) {
        // The flag is set only if the window was visible, so one that the user closed earlier is
        // not brought back when the program becomes active.
        if (isVisible()) {
            FHiddenWhileInactive = true;
            hide();
        }
        return;
    }
    if (FHiddenWhileInactive) {
        FHiddenWhileInactive = false;
        show();
    }
    if (!FPinned)
        LoadHelpForControl(QApplication::widgetAt(QCursor::pos()), QCursor::pos());
}

void TFrmHelpFly::LoadHelpForControl(QWidget* control, const QPoint& mouse)
{
    // The inner view of a list or tree stands for the list or tree itself.
    if (control && control->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control->parentWidget()); area && area->viewport() == control)
            control = area;
    if (control == FControl)
        return;
    // The mouse must have moved more than 2 pixels on one axis since the last change of text. From
    // (100, 100), a move to (102, 99) is ignored and one to (103, 100) counts. A control that
    // merely appears under a resting mouse thus leaves the tip as it is. FControl is not updated
    // here, so a later call tries again.
    if (qAbs(mouse.x() - FMouse.x()) <= 2 && qAbs(mouse.y() - FMouse.y()) <= 2)
        return;
    FControl = control;
    FMouse = mouse;
    // An empty text, from no control or no matching tip, falls back to the general text.
    const QString text = control ? HelpTexts::GetHelpFlyTextFor(NamesOf(control)) : QString();
    if (text.isEmpty())
        LoadText(FDefaultText, true);
    else
        LoadText(text, false);
}

void TFrmHelpFly::LoadText(const QString& text, bool general)
{
    ++FLoadCount;
    const HelpTexts::THelpFlyText layout = HelpTexts::LayOutHelpFly(text, general);
    QString html;
    if (!layout.Title.isEmpty())
        html += (layout.TitleBold ? QStringLiteral("<b>") + layout.Title.toHtmlEscaped() + QStringLiteral("</b>")
                                  : layout.Title.toHtmlEscaped()) +
                QStringLiteral("<br>");
    QStringList lines;
    // Escaping has to come first, or the ampersand of "&nbsp;" would itself be escaped and shown.
    // The hard spaces keep indents and stop the lines from wrapping.
    for (const QString& line : layout.Lines)
        lines << line.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    html += lines.join(QStringLiteral("<br>"));
    LblDesc->setText(html);
    LblDesc->move(8, kTitleHeight + 4);
    LblDesc->adjustSize();
    cbShow->setVisible(layout.ShowCheckBox);
    cbShow->adjustSize();
    // The box goes 2 pixels below the text but no higher than 40. The text starts at 20, so a
    // height of 30 puts the box at 52, while a height of 13 would give 35 and is raised to 40.
    cbShow->move(8, qMax(40, LblDesc->y() + LblDesc->height() + 2));
    const QRect extent = LblDesc->geometry().united(layout.ShowCheckBox ? cbShow->geometry() : QRect());
    // The window must have its new size before the title parts and question marks are placed,
    // because their positions are taken from width() and height().
    resize(qMax(kMinimumSize.width(), extent.right() + 6), qMax(kMinimumSize.height(), extent.bottom() + 6));
    PnlMiniTitle->setGeometry(0, 0, width(), kTitleHeight);
    LblTitle->setGeometry(0, 0, width() - kTitleHeight, kTitleHeight);
    BtnClose->setGeometry(width() - kTitleHeight, 0, kTitleHeight, kTitleHeight);
    LblQ1->setGeometry(width() - 40, height() - 38, 24, 34);
    LblQ2->setGeometry(width() - 36, height() - 40, 24, 34);
    // Puts the question marks behind the text, which may run across them.
    LblQ1->lower();
    LblQ2->lower();
    // A longer text may have pushed the right or bottom edge off the screen.
    KeepOnScreen();
}

void TFrmHelpFly::InitSkin(const TSkin& skin)
{
    const TColor face = skin.SmallToolbarBack2;
    // A dark face is brightened by much more than a light one. The border and both question marks
    // are derived from this colour, so they keep close to the background with any skin.
    const QColor back = ToQColor(AddColors(face, IsDarkColor(face) ? 0x303030 : 0x080808));
    const QColor text = IsDarkColor(ColorToRGB(face)) ? QColor(Qt::white) : QColor(Qt::black);
    setStyleSheet(QStringLiteral("#FrmHelpFly { background: %1; border: 1px solid %2; } QLabel, QCheckBox { color: %3; }")
                      .arg(back.name(), back.darker(160).name(), text.name()));
    PnlMiniTitle->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);")
            .arg(CssColour(AddColors(skin.SmallToolbarBack1, 0x101010)), palette().window().color().name()));
    LblQ1->setStyleSheet(QStringLiteral("color: %1; font: bold 28px;").arg(back.lighter(108).name()));
    LblQ2->setStyleSheet(QStringLiteral("color: %1; font: bold 28px;").arg(back.darker(112).name()));
    BtnClose->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; }"
                                           "QPushButton:hover { color: %3; } QPushButton:pressed { background: %4; }")
                                .arg(back.name(), CssColour(skin.SmallToolbarText), CssColour(skin.SmallToolbarText),
                                     CssColour(skin.SmallToolbarBack1)));
}

QStringList TFrmHelpFly::NamesOf(QWidget* control)
{
    QStringList names;
    // Goes from the control outwards and lists the object name before the class name at each
    // level. The close button here gives BtnClose, QPushButton, PnlMiniTitle, QWidget, FrmHelpFly
    // and so on. A null control gives an empty list.
    for (QObject* object = control; object; object = object->parent()) {
        if (!object->objectName().isEmpty())
            names << object->objectName();
        names << QString::fromLatin1(object->metaObject()->className());
    }
    return names;
}

void TFrmHelpFly::closeEvent(QCloseEvent* event)
{
    if (OnSavePosition)
        OnSavePosition(geometry());
    // Cleared so that the next Refresh does not reopen a window the user has closed. The event is
    // then ignored, since hide() has already done the work and the object must stay usable.
    FHiddenWhileInactive = false;
    hide();
    event->ignore();
}

// The title and the body both drag the window.
void TFrmHelpFly::mousePressEvent(QMouseEvent* event)
{
    // Remembers where inside the window the press fell, so that the window keeps that point under
    // the cursor while it is dragged.
    FDragOffset = event->globalPosition().toPoint() - pos();
}

void TFrmHelpFly::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - FDragOffset);
}

void TFrmHelpFly::PlaceNextToFrame()
{
    if (!FFrame)
        return;
    // Low on the frame's right: its top right holds the search box and the
    // toolbars, which the window must not cover. Room is left for longer tips.
    const QRect frame = FFrame->frameGeometry();
    // For a frame from (0, 0) to (1199, 799) and a window of 270 by 60, this gives x 889 and y
    // 539. On a low frame the top edge is the limit.
    move(frame.right() - 40 - width(), std::max(frame.top(), frame.bottom() - 200 - height()));
    KeepOnScreen();
}

void TFrmHelpFly::KeepOnScreen()
{
    const QScreen* screen = QApplication::screenAt(geometry().center());
    // The centre can lie off every screen, for instance after a monitor is removed; the primary
    // screen then takes the window.
    if (!screen)
        screen = QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QPoint point = pos();
    // The inner qMax keeps the upper bound from falling below the lower one, which qBound
    // requires. A window wider than the screen is lined up with the left edge, and the next line
    // does the same for the top.
    point.setX(qBound(area.left(), point.x(), qMax(area.left(), area.right() - width())));
    point.setY(qBound(area.top(), point.y(), qMax(area.top(), area.bottom() - height())));
    move(point);
}
