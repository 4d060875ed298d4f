/*
 * Provides a small HTML pop-up that lives either free inside a frame, where it can be dragged and
 * resized, or hosted, where it fills another widget. TPopupInfoHost creates it on demand, loads
 * the lines, measures them and places it, reusing the same pop-up while it exists. Closing
 * destroys the pop-up, so FPopup must read as null afterwards for the next call to build a new
 * one. The event filter sends mouse events from the title strip to the same handlers that move the
 * pop-up by its body.
 */
#include "shell/forms/FPopupInfo.h"

#include "shell/CHelpTexts.h"
#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FPopupView.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {
const int kTitleHeight = 14;
const int kExtraHeight = 26;
const char* const kBack = "#fff8f0";
const char* const kFrame = "#9aa8c0";
} // namespace

TFrmPopupInfo::TFrmPopupInfo(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmPopupInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    // The rule names the object, so the border stays on the frame and is not inherited by the
    // child widgets.
    setStyleSheet(QStringLiteral("#FrmPopupInfo { border: 1px solid %1; background: %2; }").arg(kFrame, kBack));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    PnlHTMLTop = new QWidget(this);
    PnlHTMLTop->setObjectName(QStringLiteral("PnlHTMLTop"));
    PnlHTMLTop->setFixedHeight(kTitleHeight);
    PnlHTMLTop->setStyleSheet(QStringLiteral("background: %1; border-bottom: 1px solid #d8d0c8;").arg(kBack));
    PnlHTMLTop->installEventFilter(this);
    PnlCloseHTML = new QLabel(QStringLiteral("X"), PnlHTMLTop);
    PnlCloseHTML->setObjectName(QStringLiteral("PnlCloseHTML"));
    PnlCloseHTML->setAlignment(Qt::AlignCenter);
    PnlCloseHTML->setStyleSheet(QStringLiteral("color: #506080; font-size: 9px; border: 1px solid %1;").arg(kFrame));
    PnlCloseHTML->installEventFilter(this);
    PnlCloseHTML->setFixedSize(kTitleHeight - 2, kTitleHeight - 2);
    auto* title = new QHBoxLayout(PnlHTMLTop);
    title->setContentsMargins(0, 1, 1, 1);
    title->addStretch();
    title->addWidget(PnlCloseHTML);
    layout->addWidget(PnlHTMLTop);

    PnlHTML = new QWidget(this);
    PnlHTML->setObjectName(QStringLiteral("PnlHTML"));
    auto* body = new QVBoxLayout(PnlHTML);
    body->setContentsMargins(4, 2, 4, 2);
    HTML = new THtmlPopupView(PnlHTML);
    HTML->setStyleSheet(QStringLiteral("background: %1;").arg(kBack));
    body->addWidget(HTML);
    layout->addWidget(PnlHTML, 1);

    PnlSize = new QSizeGrip(this);
    PnlSize->setObjectName(QStringLiteral("PnlSize"));
    layout->addWidget(PnlSize, 0, Qt::AlignRight | Qt::AlignBottom);

    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("Popup"));
    QAction* copy = Popup->addAction(QStringLiteral("Copy"), this, &TFrmPopupInfo::MenuCopyClick);
    copy->setShortcut(QKeySequence::Copy);
    HTML->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(HTML, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The link under the pointer is stored before the menu opens, because popup() returns at
        // once and the pointer will have moved by the time Copy is chosen.
        HTMLRightClick(HTML->anchorAt(pos));
        Popup->popup(HTML->mapToGlobal(pos));
    });
}

// Skin colours by their place among the named colours.
namespace {
const int kMessageBack = 24;
const int kMessageText = 25;
} // namespace

void TFrmPopupInfo::InitSkin(const TSkin& skin, const QString& listFont, int listFontSize)
{
    // The skin's message background is mixed with a light tone, and the frame and the strip's
    // lower edge are darker shades of the result, so they follow the skin. These sheets replace
    // the ones set by the constructor.
    const QColor back = ToQColor(BlendColor(skin.NamedColour(kMessageBack), 0xFFF0F0));
    const QColor text = ToQColor(skin.NamedColour(kMessageText));
    const QColor frame = back.darker(140);
    setStyleSheet(QStringLiteral("#FrmPopupInfo { border: 1px solid %1; background: %2; }").arg(frame.name(), back.name()));
    PnlHTMLTop->setStyleSheet(
        QStringLiteral("background: %1; border-bottom: 1px solid %2;").arg(back.name(), back.darker(115).name()));
    HTML->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(back.name(), text.name()));
    HTML->setFont(QFont(listFont, listFontSize));
}

void TFrmPopupInfo::SetHosted(bool hosted)
{
    FHosted = hosted;
    // A hosted pop-up takes its place and size from the host, so the strip for moving and closing
    // and the size grip are hidden.
    PnlHTMLTop->setVisible(!hosted);
    PnlSize->setVisible(!hosted);
}

void TFrmPopupInfo::MenuCopyClick()
{
    // A selection wins over the link that was right-clicked.
    if (HTML->textCursor().hasSelection()) {
        HTML->copy();
        return;
    }
    QApplication::clipboard()->setText(FRightClickedLink);
    FRightClickedLink.clear();
}

void TFrmPopupInfo::HTMLRightClick(const QString& link)
{
    // Removes the 7 characters of "mailto:", so that Copy yields the bare address; other links are
    // kept whole.
    FRightClickedLink = link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? link.mid(7) : link;
}

// The body and the title strip both move the pop-up.
void TFrmPopupInfo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !FHosted) {
        FDragging = true;
        // The offset mixes screen and parent coordinates on purpose. With the pointer at (500,
        // 300) and the pop-up at (100, 50) it is (400, 250); moving the pointer to (510, 305) then
        // gives (110, 55), again in the parent's coordinates.
        FDragOffset = event->globalPosition().toPoint() - pos();
    }
    QFrame::mousePressEvent(event);
}

void TFrmPopupInfo::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging)
        move(event->globalPosition().toPoint() - FDragOffset);
    QFrame::mouseMoveEvent(event);
}

void TFrmPopupInfo::mouseReleaseEvent(QMouseEvent* event)
{
    FDragging = false;
    QFrame::mouseReleaseEvent(event);
}

bool TFrmPopupInfo::eventFilter(QObject* watched, QEvent* event)
{
    // The close box takes the press, so the release comes back to it.
    if (watched == PnlCloseHTML && event->type() == QEvent::MouseButtonPress)
        return true;
    // Without the press being taken above, it would pass on to the strip and start a drag.
    if (watched == PnlCloseHTML && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    if (watched == PnlHTMLTop) {
        switch (event->type()) {
        // The handlers use only the button and the global position, so it does no harm that the
        // event's local position belongs to the strip.
        case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent*>(event)); return true;
        case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent*>(event)); return true;
        case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent*>(event)); return true;
        default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFrmPopupInfo::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The correction may call resize() and come back here once more. It then ends, because setting
    // an unchanged size sends no further event.
    KeepInsideParent();
}

// A free pop-up stays within the frame's client area.
void TFrmPopupInfo::KeepInsideParent()
{
    QWidget* frame = parentWidget();
    if (FHosted || !frame)
        return;
    // Only the size is limited, not the position: at x 600 in a frame 800 wide, 199 pixels remain,
    // and a width of 250 shrinks to that. The lower limits of 40 and 30 win when less room is
    // left.
    const int maxWidth = frame->width() - x() - 1;
    const int maxHeight = frame->height() - y() - 2;
    if (width() > maxWidth || height() > maxHeight)
        resize(qMax(40, qMin(width(), maxWidth)), qMax(30, qMin(height(), maxHeight)));
}

TPopupInfoHost::TPopupInfoHost(QWidget* frame) : FFrame(frame) {}

void TPopupInfoHost::ShowPopupInfo(const QStringList& lines, const QPoint& screenPoint, QWidget* host, bool above,
                                   int maxHeight, int width)
{
    if (FPopup) {
        // Hidden and not closed, since closing would delete the pop-up that is about to be reused.
        FPopup->hide();
        if (host && FPopup->parentWidget() != host) {
            // setParent also hides the widget, so the show() at the end is needed after a change
            // of host.
            FPopup->setParent(host);
            FPopup->SetHosted(true);
        }
    } else {
        FPopup = new TFrmPopupInfo(host ? host : FFrame.data());
        FPopup->SetHosted(host != nullptr);
        // NewMessageTo and HandleLink are read when a link is clicked, so handlers assigned after
        // this point still take effect. The callback holds this object, which must outlive the
        // pop-up.
        FPopup->HTML->OnHotSpotClick = [this](const QString& link) { PopupLinkClick(link, NewMessageTo, HandleLink); };
    }
    QWidget* parent = FPopup->parentWidget();
    const QPoint point = parent ? parent->mapFromGlobal(screenPoint) : screenPoint;
    FPopup->HTML->LoadLines(lines);
    FPopup->resize(width, FPopup->height());
    // The width comes first and the text is wrapped to it, because the document's height is only
    // right for the width at which it is laid out.
    FPopup->HTML->document()->setTextWidth(FPopup->HTML->viewport()->width());
    // A document 100 high asks for 126, but gets 120 if that is maxHeight.
    const int height = qMin(maxHeight, FPopup->HTML->DocumentHeight() + kExtraHeight);
    if (host) {
        FPopup->setGeometry(0, 0, width, height);
        // The host is fitted to the pop-up, not the reverse.
        host->resize(width, height);
    } else {
        // With above, the point marks the lower edge: y 200 and height 126 put the top at 74.
        FPopup->setGeometry(point.x(), above ? point.y() - height : point.y(), width, height);
    }
    FPopup->show();
    FPopup->raise();
}

void TPopupInfoHost::HidePopupInfo()
{
    // Closing also deletes the pop-up, so its position and text are not kept for the next time.
    if (FPopup)
        FPopup->close();
}

void TPopupInfoHost::ShowHelpPopupInfo(const QString& text, const QPoint& screenPoint, bool above, int maxHeight,
                                       int width)
{
    // Passing no host asks for a free pop-up, placed at the point.
    ShowPopupInfo(HelpTexts::HelpPopupLines(text), screenPoint, nullptr, above, maxHeight, width);
}
